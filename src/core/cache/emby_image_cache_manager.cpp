#include "core/cache/emby_image_cache_manager.h"

#include "core/logging/app_logger.h"
#include "core/utils/owner_only.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace noxa {

namespace {

std::mutex g_mutex;  // QML loads images on threads of its own
std::unique_ptr<EmbyImageCacheManager> g_instance;
bool g_initFailed = false;
QString g_rootForTesting;

constexpr qint64 kMaxCacheBytes = 2LL * 1024 * 1024 * 1024;

} // namespace

QUrl artworkCacheKey(const QUrl &url) {
    if (!url.hasQuery())
        return url;
    QUrlQuery query(url);
    bool changed = false;
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto &item : items) {
        if (item.first == QLatin1String("api_key")) {
            item.second.clear();
            changed = true;
        }
    }
    if (!changed)
        return url;
    QUrlQuery stripped;
    stripped.setQueryItems(items);
    QUrl key = url;
    key.setQuery(stripped.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return key;
}

namespace {

bool forbidsStoring(const QNetworkCacheMetaData &metaData) {
    for (const auto &[name, value] : metaData.rawHeaders()) {
        if (name.compare("Cache-Control", Qt::CaseInsensitive) != 0)
            continue;
        // Directives are separated by commas; "private" may carry field names.
        for (const QByteArray &part : value.split(',')) {
            const QByteArray directive = part.trimmed().split('=').first().trimmed().toLower();
            if (directive == "no-store" || directive == "private")
                return true;
        }
    }
    return false;
}

} // namespace

// ---- ArtworkDiskCache ----

ArtworkDiskCache::ArtworkDiskCache(const QString &directory, int maxObjects, qint64 stalePeriodMs, QObject *parent)
    : QNetworkDiskCache(parent), m_maxObjects(maxObjects), m_stalePeriodMs(stalePeriodMs) {
    setCacheDirectory(directory);
    setMaximumCacheSize(kMaxCacheBytes);
}

QNetworkCacheMetaData ArtworkDiskCache::metaData(const QUrl &url) {
    return QNetworkDiskCache::metaData(artworkCacheKey(url));
}

void ArtworkDiskCache::updateMetaData(const QNetworkCacheMetaData &metaData) {
    QNetworkCacheMetaData copy = metaData;
    copy.setUrl(artworkCacheKey(metaData.url()));
    QNetworkDiskCache::updateMetaData(copy);
}

QIODevice *ArtworkDiskCache::data(const QUrl &url) {
    return QNetworkDiskCache::data(artworkCacheKey(url));
}

bool ArtworkDiskCache::remove(const QUrl &url) { return QNetworkDiskCache::remove(artworkCacheKey(url)); }

QIODevice *ArtworkDiskCache::prepare(const QNetworkCacheMetaData &metaData) {
    // Entries are shared by every sign-in (their key holds no token), so an
    // answer the server marks as not to be kept, or as for this user alone,
    // is never stored: the next view asks the server again, and an older
    // entry of the address goes.
    if (forbidsStoring(metaData)) {
        QNetworkDiskCache::remove(artworkCacheKey(metaData.url()));
        return nullptr;
    }
    QNetworkCacheMetaData copy = metaData;
    copy.setUrl(artworkCacheKey(metaData.url()));
    // Artwork is kept by use, not by the server's freshness headers: an entry
    // stays fresh until the stale period or the object limit removes it.
    copy.setSaveToDisk(true);
    copy.setExpirationDate(QDateTime::currentDateTimeUtc().addYears(10));
    // The folder may go while this cache lives: clearing the artwork cache
    // removes it, and so may the user. Without it every picture would be
    // fetched anew on every view; it is laid out again for the next one.
    // Where it cannot be made, the picture shows without being kept.
    if (!QFileInfo::exists(cacheDirectory()) && !layOutAgain())
        return nullptr;
    return QNetworkDiskCache::prepare(copy);
}

bool ArtworkDiskCache::layOutAgain() {
    const QString dir = cacheDirectory();
    if (!makeOwnerOnlyFolder(dir))
        return false;
    // Makes the cache's own subfolders again.
    setCacheDirectory(dir);
    return true;
}

void ArtworkDiskCache::insert(QIODevice *device) {
    QNetworkDiskCache::insert(device);
    // Counting files costs a directory walk; do it every few inserts.
    if (++m_insertsSinceCleanUp >= std::max(1, std::min(25, m_maxObjects / 10))) {
        m_insertsSinceCleanUp = 0;
        cleanUp();
    }
}

void ArtworkDiskCache::cleanUp() { expire(); }

qint64 ArtworkDiskCache::expire() {
    struct Entry {
        QString path;
        qint64 lastUsed;
        qint64 size;
    };
    QList<Entry> entries;
    QDirIterator it(cacheDirectory(), {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Reading a file moves its access time (at least daily under relatime),
        // which is precise enough for a stale period of days.
        const qint64 used = std::max(info.lastRead().toMSecsSinceEpoch(), info.lastModified().toMSecsSinceEpoch());
        entries.append({info.filePath(), used, info.size()});
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.lastUsed > b.lastUsed; });
    qint64 kept = 0;
    int count = 0;
    for (const Entry &e : entries) {
        const bool stale = now - e.lastUsed > m_stalePeriodMs;
        if (stale || count >= m_maxObjects || kept + e.size > maximumCacheSize()) {
            QFile::remove(e.path);
            continue;
        }
        ++count;
        kept += e.size;
    }
    return kept;
}

// ---- Limits ----

ArtworkLimits ArtworkLimits::fromSettings(const QSettings &settings) {
    ArtworkLimits limits;
    bool ok = false;
    const qint64 mb = settings.value(QStringLiteral("image_max_response_mb")).toLongLong(&ok);
    if (ok && mb > 0)
        limits.maxBytes = mb * 1024 * 1024;
    const qint64 seconds = settings.value(QStringLiteral("image_deadline_s")).toLongLong(&ok);
    if (ok && seconds > 0)
        limits.deadline = std::chrono::seconds(seconds);
    return limits;
}

void guardArtworkReply(QNetworkReply *reply, const ArtworkLimits &limits) {
    // Runs on the thread that loads the pictures; everything here lives with the reply.
    const QPointer<QNetworkReply> guarded(reply);
    const auto refuse = [guarded](const QString &why) {
        if (!guarded || guarded->isFinished())
            return;
        AppLogger::emby().warning(why, maskApiKey(guarded->url().toString(QUrl::FullyEncoded)));
        guarded->abort();
    };
    const qint64 maxBytes = limits.maxBytes;
    const auto checkSize = [guarded, refuse, maxBytes](qint64 received) {
        if (!guarded)
            return;
        bool ok = false;
        const qint64 declared = guarded->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if ((ok && declared > maxBytes) || received > maxBytes || guarded->bytesAvailable() > maxBytes)
            refuse(QStringLiteral("图片超过 %1 字节上限，已放弃").arg(maxBytes));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    // The transfer's idle time-out restarts with every byte; this one does not.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [refuse, limits] {
        refuse(QStringLiteral("图片超过 %1 ms 仍未下载完，已放弃").arg(limits.deadline.count()));
    });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(limits.deadline);
}

// ---- ArtworkNetworkAccessManager ----

namespace {

// A GET for an address another reply is downloading: it waits for that one
// to end, then asks again, which the cache now answers (or the server, when
// the first download failed or was dropped), and hands on what that answer
// brings.
class JoinedArtworkReply : public QNetworkReply {
public:
    using Fetch = std::function<QNetworkReply *(const QNetworkRequest &)>;

    JoinedArtworkReply(const QNetworkRequest &request, QNetworkReply *first, Fetch fetch, QObject *parent)
        : QNetworkReply(parent), m_fetch(std::move(fetch)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
        // Queued: the first reply's own receivers (and the cache's store) run first.
        connect(first, &QNetworkReply::finished, this, &JoinedArtworkReply::start, Qt::QueuedConnection);
        connect(first, &QObject::destroyed, this, &JoinedArtworkReply::start, Qt::QueuedConnection);
    }
    // The answer stays a child of the manager, beside this reply: the
    // manager's destructor deletes every reply among its descendants, and one
    // that this reply owned as well would be deleted twice. It goes once this
    // reply no longer reads it (unless the manager takes it first).
    ~JoinedArtworkReply() override {
        if (m_answer) {
            m_answer->disconnect(this);
            m_answer->deleteLater();
        }
    }

    void abort() override {
        if (isFinished())
            return;
        if (m_answer) {
            m_answer->abort();
            return;
        }
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        emit errorOccurred(OperationCanceledError);
        end();
    }
    // What drops a picture that is still loading closes its reply.
    void close() override {
        abort();
        QNetworkReply::close();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return QNetworkReply::bytesAvailable() + (m_answer ? m_answer->bytesAvailable() : 0);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 read = m_answer ? m_answer->read(data, maxSize) : 0;
        return read <= 0 && isFinished() ? -1 : read;
    }

private:
    void start() {
        if (m_answer || isFinished())
            return;
        m_answer = m_fetch(request());
        connect(m_answer, &QNetworkReply::metaDataChanged, this, [this] {
            takeMetaData();
            emit metaDataChanged();
        });
        connect(m_answer, &QIODevice::readyRead, this, &QIODevice::readyRead);
        connect(m_answer, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
        connect(m_answer, &QNetworkReply::errorOccurred, this, [this](NetworkError code) {
            setError(code, m_answer->errorString());
            emit errorOccurred(code);
        });
        connect(m_answer, &QNetworkReply::finished, this, [this] {
            takeMetaData();
            end();
        });
    }
    void takeMetaData() {
        for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
                                     QNetworkRequest::RedirectionTargetAttribute,
                                     QNetworkRequest::SourceIsFromCacheAttribute})
            setAttribute(attribute, m_answer->attribute(attribute));
        for (const RawHeaderPair &header : m_answer->rawHeaderPairs())
            setRawHeader(header.first, header.second);
    }
    void end() {
        setFinished(true);
        emit finished();
    }

    Fetch m_fetch;
    QPointer<QNetworkReply> m_answer;
};

} // namespace

ArtworkNetworkAccessManager::ArtworkNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent) {}

ArtworkNetworkAccessManager::ArtworkNetworkAccessManager(ArtworkLimits limits, QObject *parent)
    : QNetworkAccessManager(parent), m_limits(limits) {}

QNetworkReply *ArtworkNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData) {
    if (op != GetOperation)
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    const QPointer<QNetworkReply> downloading = m_downloading.value(request.url());
    if (downloading && !downloading->isFinished())
        return new JoinedArtworkReply(request, downloading, [this](const QNetworkRequest &r) { return fetch(r); }, this);
    QNetworkReply *reply = fetch(request);
    m_downloading.insert(request.url(), reply);
    connect(reply, &QNetworkReply::finished, this, [this, url = request.url(), guarded = QPointer(reply)] {
        if (m_downloading.value(url) == guarded)
            m_downloading.remove(url);
    });
    return reply;
}

QNetworkReply *ArtworkNetworkAccessManager::fetch(const QNetworkRequest &request) {
    QNetworkRequest r(request);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    r.setTransferTimeout(int(m_limits.idleTimeout.count()));
    QNetworkReply *reply = QNetworkAccessManager::createRequest(GetOperation, r, nullptr);
    guardArtworkReply(reply, m_limits);
    return reply;
}

// ---- EmbyImageCacheManager ----

QString EmbyImageCacheManager::cacheDirectory() {
    QString root;
    {
        std::lock_guard lock(g_mutex);
        root = g_rootForTesting;
    }
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(root).filePath(QLatin1String(cacheKey));
}

void EmbyImageCacheManager::setCacheRootForTesting(const QString &root) {
    std::lock_guard lock(g_mutex);
    g_rootForTesting = root;
    g_instance.reset();
    g_initFailed = false;
}

EmbyImageCacheManager::EmbyImageCacheManager(QString directory) : m_directory(std::move(directory)) {}

std::unique_ptr<EmbyImageCacheManager> EmbyImageCacheManager::createCacheManager() {
    AppLogger::emby().info(QStringLiteral("初始化图片缓存管理器"));
    const QString dir = cacheDirectory();
    if (!makeOwnerOnlyFolder(dir))
        throw std::runtime_error("cannot create the artwork cache folder " + dir.toStdString());
    auto manager = std::unique_ptr<EmbyImageCacheManager>(new EmbyImageCacheManager(dir));
    ArtworkDiskCache(dir, maxNrOfCacheObjects, stalePeriodMs).cleanUp();
    return manager;
}

EmbyImageCacheManager &EmbyImageCacheManager::instance() {
    // Folder creation may call back into cacheDirectory(), which takes the lock itself.
    {
        std::lock_guard lock(g_mutex);
        if (g_instance)
            return *g_instance;
        if (g_initFailed)
            throw std::runtime_error("the artwork cache could not be created");
    }
    try {
        auto created = createCacheManager();
        std::lock_guard lock(g_mutex);
        if (!g_instance)
            g_instance = std::move(created);
        return *g_instance;
    } catch (const std::exception &e) {
        AppLogger::emby().error(QStringLiteral("图片缓存管理器初始化失败"), QString::fromUtf8(e.what()), NOXA_HERE);
        std::lock_guard lock(g_mutex);
        g_initFailed = true;
        throw;
    }
}

std::unique_ptr<QNetworkAccessManager> EmbyImageCacheManager::createNetworkAccessManager(ArtworkLimits limits) const {
    auto nam = std::make_unique<ArtworkNetworkAccessManager>(limits);
    nam->setCache(new ArtworkDiskCache(m_directory, maxNrOfCacheObjects, stalePeriodMs));
    return nam;
}

namespace {
std::function<void()> &fileWorkObserver() {
    static std::function<void()> observer;
    return observer;
}

// Hundreds of files on a slow disk take seconds: the walk runs on a worker
// so the window keeps drawing meanwhile.
qint64 folderSize(const QString &dir) {
    if (fileWorkObserver())
        fileWorkObserver()();
    qint64 total = 0;
    if (QFileInfo::exists(dir)) {
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

bool removeFolder(const QString &dir) {
    if (fileWorkObserver())
        fileWorkObserver()();
    return !QFileInfo::exists(dir) || QDir(dir).removeRecursively();
}
} // namespace

void EmbyImageCacheManager::setFileWorkObserverForTesting(std::function<void()> observer) {
    fileWorkObserver() = std::move(observer);
}

QCoro::Task<qint64> EmbyImageCacheManager::getCacheSizeBytes() {
    const qint64 total = co_await QtConcurrent::run(&folderSize, cacheDirectory());
    co_return total;
}

QCoro::Task<bool> EmbyImageCacheManager::clearCache() {
    AppLogger::emby().info(QString::fromUtf8("清空图片缓存"));
    const QString dir = cacheDirectory();
    const bool removed = co_await QtConcurrent::run(&removeFolder, dir);
    if (!removed)
        AppLogger::emby().error(QString::fromUtf8("清空图片缓存失败"), dir);
    {
        std::lock_guard lock(g_mutex);
        g_instance.reset();
        g_initFailed = false;
    }
    co_return removed;
}

namespace {
int removeItemEntries(const QString &dir, const QString &itemId) {
    if (itemId.isEmpty() || !QFileInfo(dir).isDir())
        return 0;
    const QString marker = QStringLiteral("/Items/") + QString::fromLatin1(QUrl::toPercentEncoding(itemId)) +
                           QStringLiteral("/Images/");
    QNetworkDiskCache reader;
    reader.setCacheDirectory(dir);
    int removed = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QNetworkCacheMetaData meta = reader.fileMetaData(file);
        if (meta.isValid() && meta.url().path(QUrl::FullyEncoded).contains(marker) && QFile::remove(file))
            ++removed;
    }
    return removed;
}
} // namespace

QCoro::Task<int> EmbyImageCacheManager::evictItemImages(QString itemId) {
    const int removed = co_await QtConcurrent::run(&removeItemEntries, cacheDirectory(), itemId);
    co_return removed;
}

QNetworkAccessManager *EmbyImageNetworkAccessManagerFactory::create(QObject *parent) {
    try {
        auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager(m_limits);
        nam->setParent(parent);
        return nam.release();
    } catch (const std::exception &) {
        // Images still load, only without the disk cache, and within the same limits.
        return new ArtworkNetworkAccessManager(m_limits, parent);
    }
}

} // namespace noxa
