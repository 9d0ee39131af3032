/*
 * Drives the editing of an item's pictures: listing, uploading, deleting, opening one in the
 * browser and searching remote providers. The public calls start coroutines without awaiting them,
 * so these watch their controller through a QPointer across waits. Uploads and deletions pass
 * through runChange(), which counts them as busy, reports failures and hands a success to
 * afterChange(), where the cache is cleared and the list loaded again. Load generations make a
 * late answer give way to a newer load. The remote search has a controller and a results model of
 * its own, and a finished download there is announced with downloaded().
 */
#include "features/metadata/image_edit_controller.h"

#include "core/api/emby_api.h"
#include "core/cache/emby_image_cache_manager.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>

#include <algorithm>

namespace noxa {

namespace {

// Throws where there is no client, so being signed out reaches the user the same way as a failed
// request. Call it inside the try block of a task.
EmbyApi &requireApi(EmbyApi *api) {
    if (!api)
        throw EmbyException(QStringLiteral("User not authenticated"));
    return *api;
}

QByteArray readImageFile(const QString &path) {
    const auto tooLarge = [] {
        return EmbyException(QCoreApplication::translate("ImageEditController", "The image is larger than %1 MB")
                                 .arg(ImageEditController::kMaxUploadBytes / (1024 * 1024)));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EmbyException(QCoreApplication::translate("ImageEditController", "Cannot read the file: %1")
                                .arg(file.errorString()));
    // The size is asked first, and the read is bounded too: a file may grow
    // between the two.
    if (file.size() > ImageEditController::kMaxUploadBytes)
        throw tooLarge();
    // One byte more than the limit is asked for: a read of exactly the limit could not tell a file
    // that just fits from one that was cut.
    const QByteArray bytes = file.read(ImageEditController::kMaxUploadBytes + 1);
    if (bytes.size() > ImageEditController::kMaxUploadBytes)
        throw tooLarge();
    return bytes;
}

} // namespace

ImageEditController::ImageEditController(QObject *parent) : ImageEditController(AppScope::current(), parent) {}

ImageEditController::ImageEditController(AppScope *scope, QObject *parent) : MetadataControllerBase(scope, parent) {
    // Held as a callable, so openInBrowser() goes through the member and passes on its answer.
    m_urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

void ImageEditController::setItemId(const QString &id) {
    if (id == m_itemId)
        return;
    m_itemId = id;
    // The old item's tags have to go at once, or imageUrl() would pair them with the new id.
    // Nothing is loaded here; that takes a call to reload().
    m_serverItem.reset();
    emit itemChanged();
}

void ImageEditController::setItemType(const QString &type) {
    if (type == m_itemType)
        return;
    m_itemType = type;
    // The type decides which cards typeCards() builds, hence imagesChanged beside itemChanged.
    m_imageTypes = ImageTypeMapping::forItemType(type);
    emit itemChanged();
    emit imagesChanged();
}

QString ImageEditController::typeLabel(const QString &imageType) const { return metadata::imageTypeLabel(imageType); }
QString ImageEditController::typeIcon(const QString &imageType) const { return metadata::imageTypeIcon(imageType); }

// Four image types have a tag on the item itself. Another type, or an item not read yet, gives no
// tag.
std::optional<QString> ImageEditController::itemTag(const QString &imageType) const {
    if (!m_serverItem)
        return std::nullopt;
    if (imageType == QLatin1String("Primary"))
        return m_serverItem->primaryImageTag;
    if (imageType == QLatin1String("Backdrop"))
        return m_serverItem->backdropImageTag;
    if (imageType == QLatin1String("Thumb"))
        return m_serverItem->thumbImageTag;
    if (imageType == QLatin1String("Logo"))
        return m_serverItem->logoImageTag;
    return std::nullopt;
}

// A tag passed in wins over the item's own tag for that type. Without a client the address is
// empty.
QString ImageEditController::imageUrl(const QString &imageType, std::optional<int> index,
                                      const std::optional<QString> &imageTag) const {
    EmbyApi *client = api();
    if (!client)
        return {};
    return client->getOptimizedImageUrl(m_itemId, imageTag ? imageTag : itemTag(imageType), imageType, index);
}

// One card for each image type of the item except Backdrop, whose pictures get their cards from
// backdrops(). A type without a picture still gets a card with the same keys, so bindings find
// them all; its index is -1, which deleteImage() turns away.
QVariantList ImageEditController::typeCards() const {
    QVariantList cards;
    for (const QString &type : m_imageTypes) {
        if (type == QLatin1String("Backdrop"))
            continue;
        const QList<ItemImageInfo> list = m_images.value(type);
        QVariantMap card{{QStringLiteral("type"), type},
                         {QStringLiteral("label"), metadata::imageTypeLabel(type)},
                         {QStringLiteral("icon"), metadata::imageTypeIcon(type)},
                         {QStringLiteral("hasImage"), !list.isEmpty()}};
        if (!list.isEmpty()) {
            // loadTask() has sorted the list, so the first entry is the one with the lowest index.
            const ItemImageInfo &first = list.first();
            const int index = int(first.imageIndex.value_or(0));
            card[QStringLiteral("imageUrl")] = imageUrl(type, index, first.imageTag);
            card[QStringLiteral("index")] = index;
            card[QStringLiteral("title")] = metadata::imageTypeLabel(type);
            card[QStringLiteral("subtitle")] = metadata::formatDimensions(first.width, first.height);
        } else {
            card[QStringLiteral("imageUrl")] = QString();
            card[QStringLiteral("index")] = -1;
            card[QStringLiteral("title")] = QString();
            card[QStringLiteral("subtitle")] = QString();
        }
        cards.append(card);
    }
    return cards;
}

// Keeps the order loadTask() sorted the list into. Two backdrops that both lack an index become
// "#0" and "#1".
QVariantList ImageEditController::backdrops() const {
    QVariantList out;
    const QList<ItemImageInfo> list = m_images.value(QStringLiteral("Backdrop"));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ItemImageInfo &b = list.at(i);
        // A backdrop without an index is the one at its place in the list:
        // its label and its deletion both use that place, never a guessed 0.
        const int index = b.imageIndex ? int(*b.imageIndex) : int(i);
        out.append(QVariantMap{
            {QStringLiteral("type"), QStringLiteral("Backdrop")},
            {QStringLiteral("label"), metadata::imageTypeLabel(QStringLiteral("Backdrop")) + QStringLiteral(" #") +
                                          QString::number(index)},
            {QStringLiteral("icon"), QStringLiteral("landscape")},
            {QStringLiteral("hasImage"), true},
            {QStringLiteral("imageUrl"), imageUrl(QStringLiteral("Backdrop"), index, b.imageTag)},
            {QStringLiteral("index"), index},
            {QStringLiteral("title"), b.filename.value_or(QString())},
            {QStringLiteral("subtitle"), metadata::formatDimensions(b.width, b.height)},
        });
    }
    return out;
}

// A count and not a flag, so overlapping changes stay busy until the last one ends: +1, +1, -1
// leaves 1. Each +1 needs its -1 on every way out; the floor at 0 only keeps a surplus -1 from
// swallowing a later +1.
void ImageEditController::setBusy(int delta) {
    m_busy = std::max(0, m_busy + delta);
    emit busyChanged();
}

void ImageEditController::reload() { loadTask(); }

QCoro::Task<> ImageEditController::loadTask() {
    if (m_itemId.isEmpty())
        co_return;
    // The controller may be destroyed during a wait; `self` is then null and no member may be
    // touched.
    QPointer<ImageEditController> self(this);
    // Each load takes a new number. If load 3 starts while load 2 is waiting, load 2 finds that 2
    // is no longer current and leaves without writing.
    const quint64 generation = ++m_loadGeneration;
    // A copy, so both requests ask for the same item even if setItemId() is called in between.
    const QString id = m_itemId;
    try {
        EmbyApi &client = requireApi(api());
        // The item's own tags address the cards; the server changes them
        // with the pictures, so read them again with every list.
        std::optional<MediaItem> item;
        // Has its own try because the pictures can be listed without the item; a failure here is
        // only logged.
        try {
            item = co_await client.getItem(id);
        } catch (const std::exception &e) {
            AppLogger::ui().warning(QStringLiteral("Image editor: item not read"), failureMessage(e));
        }
        const QList<ItemImageInfo> list = co_await client.getItemImageInfo(id);
        // Neither the item nor the picture lists are written before this check, so an outdated
        // load leaves them as they were.
        if (!self || generation != m_loadGeneration)
            co_return;
        if (item) {
            // The type is taken from the item only when none is set; one given through
            // setItemType() stays.
            m_serverItem = item;
            if (m_itemType.isEmpty())
                setItemType(item->type);
        }
        QHash<QString, QList<ItemImageInfo>> byType;
        for (const ItemImageInfo &image : list)
            byType[image.imageType].append(image);
        // A missing index sorts as 0, and the stable sort keeps the server's order among equals.
        // backdrops() relies on that order when it numbers pictures by their place.
        for (auto it = byType.begin(); it != byType.end(); ++it)
            std::stable_sort(it->begin(), it->end(), [](const ItemImageInfo &a, const ItemImageInfo &b) {
                return a.imageIndex.value_or(0) < b.imageIndex.value_or(0);
            });
        m_images = std::move(byType);
    } catch (const std::exception &e) {
        // An outdated load that fails says nothing, since the newer one reports for itself.
        if (!self || generation != m_loadGeneration)
            co_return;
        EmbyToast::instance().showError(failureMessage(e));
    }
    // Reached after a failure too, so there are cards to show even when nothing could be read;
    // m_images then keeps what it had.
    if (m_imageTypes.isEmpty())
        m_imageTypes = ImageTypeMapping::forItemType(m_itemType);
    m_loading = false;
    emit imagesChanged();
}

// Follows a successful change. The cache has to be cleared before the reload, or the new cards
// could be drawn with the old pictures. The text is taken by value because the coroutine may
// outlive the caller's string.
QCoro::Task<> ImageEditController::afterChange(QString successText) {
    QPointer<ImageEditController> self(this);
    // The flag is not cleared here, so the signal goes out on the first change and not on later
    // ones.
    if (!m_changed) {
        m_changed = true;
        emit changedChanged();
    }
    if (!successText.isEmpty())
        EmbyToast::instance().showSuccess(successText);
    // Pictures of this item that the cache holds may be the old ones.
    co_await EmbyImageCacheManager::evictItemImages(m_itemId);
    if (self)
        co_await loadTask();
}

// The common path of uploads and deletions. `request` is taken by value, so the callable and what
// it captured live in this coroutine until the call has ended.
QCoro::Task<> ImageEditController::runChange(std::function<QCoro::Task<>(EmbyApi &)> request, QString successText) {
    QPointer<ImageEditController> self(this);
    setBusy(1);
    try {
        // Both requireApi() and the request itself can throw before the first wait, the latter
        // when a file cannot be read. Inside the try they end in the same error message as a
        // failed call.
        co_await request(requireApi(api()));
    } catch (const std::exception &e) {
        if (self) {
            setBusy(-1);
            EmbyToast::instance().showError(failureMessage(e));
        }
        co_return;
    }
    if (!self)
        co_return;
    // Busy covers the request alone; the clearing of the cache and the reload that follow are not
    // counted.
    setBusy(-1);
    co_await afterChange(successText);
}

void ImageEditController::uploadFile(const QString &imageType, const QUrl &file) {
    if (file.isEmpty())
        return;
    // toLocalFile() gives an empty path for other schemes, so such an address goes on as its full
    // text for QFile to try.
    uploadFileTask(imageType, file.isLocalFile() ? file.toLocalFile() : file.toString());
}

QCoro::Task<> ImageEditController::uploadFileTask(QString imageType, QString path) {
    // The lambda uses `this` when runChange() calls it, which happens before the first wait, while
    // the controller is still there. The type and the path are captured by value.
    return runChange(
        [this, imageType, path](EmbyApi &client) {
            // Read within the change, so an unreadable or too large file is
            // told like a failed upload. The bytes' own type goes with them
            // (a PNG is sent as image/png).
            return client.uploadItemImage(m_itemId, imageType, readImageFile(path));
        },
        tr("Image uploaded"));
}

// The result says whether an upload was started, not whether it succeeded; that is told by a toast
// later. An address of blanks only counts as empty.
bool ImageEditController::uploadFromUrl(const QString &imageType, const QString &address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    uploadUrlTask(imageType, trimmed);
    return true;
}

QCoro::Task<> ImageEditController::uploadUrlTask(QString imageType, QString address) {
    return runChange(
        [this, imageType, address](EmbyApi &client) {
            return client.uploadItemImageFromUrl(m_itemId, imageType, address);
        },
        tr("Image uploaded"));
}

void ImageEditController::deleteImage(const QString &imageType, int index) {
    // A negative index belongs to a card without a picture, so there is nothing to delete.
    if (index < 0)
        return;
    deleteTask(imageType, index);
}

QCoro::Task<> ImageEditController::deleteTask(QString imageType, int index) {
    return runChange(
        [this, imageType, index](EmbyApi &client) { return client.deleteItemImage(m_itemId, imageType, index); },
        tr("Image deleted"));
}

void ImageEditController::remoteSearch(const QString &imageType) { remoteSearchTask(imageType); }

// Asks for the providers only and passes their names on with remoteSearchReady; the pictures are
// looked up by RemoteImageSearchController. Without a provider the signal does not go out.
QCoro::Task<> ImageEditController::remoteSearchTask(QString imageType) {
    QPointer<ImageEditController> self(this);
    QList<RemoteImageProviderInfo> providers;
    try {
        providers = co_await requireApi(api()).getRemoteImageProviders(m_itemId);
    } catch (const std::exception &e) {
        if (self)
            EmbyToast::instance().showError(failureMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    if (providers.isEmpty()) {
        EmbyToast::instance().showError(tr("No results found"));
        co_return;
    }
    QStringList names;
    for (const auto &p : providers)
        names << p.name;
    emit remoteSearchReady(imageType, metadata::imageTypeLabel(imageType), names);
}

// The empty text skips the success toast, while the change is still recorded, the cache cleared
// and the list loaded again.
void ImageEditController::remoteImageDownloaded() {
    // The search dialog has told of the download already.
    afterChange({});
}

bool ImageEditController::openInBrowser(const QString &imageType, int index) {
    std::optional<QString> tag;
    const QList<ItemImageInfo> list = m_images.value(imageType);
    // A picture without an index counts as 0. When nothing matches, the tag stays unset and
    // imageUrl() falls back to the item's own.
    for (const auto &i : list)
        if (i.imageIndex.value_or(0) == index)
            tag = i.imageTag;
    // A negative index is passed on as no index at all. Keep withoutAccessKey() around the
    // address, since it is about to be handed to another program.
    const QString url =
        metadata::withoutAccessKey(imageUrl(imageType, index >= 0 ? std::optional<int>(index) : std::nullopt, tag));
    if (url.isEmpty() || !m_urlOpener)
        return false;
    return m_urlOpener(QUrl(url));
}

// ---- remote images ----

int RemoteImagesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_images.size());
}

QVariant RemoteImagesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_images.size())
        return {};
    const RemoteImageInfo &i = m_images.at(index.row());
    switch (role) {
    case UrlRole:
        return i.url;
    case ProviderRole:
        return i.providerName;
    case SizeLanguageRole:
        return metadata::remoteSizeLanguageLine(i);
    case RatingLineRole:
        return metadata::remoteRatingLine(i);
    case AspectRole:
        return metadata::remoteImageAspect(m_type, i);
    }
    return {};
}

QHash<int, QByteArray> RemoteImagesModel::roleNames() const {
    return {{UrlRole, "url"},
            {ProviderRole, "provider"},
            {SizeLanguageRole, "sizeLanguage"},
            {RatingLineRole, "ratingLine"},
            {AspectRole, "aspect"}};
}

void RemoteImagesModel::setImages(QString imageType, QList<RemoteImageInfo> images) {
    // Type and pictures change within one reset because AspectRole is worked out from both. A view
    // never sees new pictures with the old type.
    beginResetModel();
    m_type = std::move(imageType);
    m_images = std::move(images);
    endResetModel();
    emit countChanged();
}

RemoteImageSearchController::RemoteImageSearchController(QObject *parent)
    : RemoteImageSearchController(AppScope::current(), parent) {}

RemoteImageSearchController::RemoteImageSearchController(AppScope *scope, QObject *parent)
    : MetadataControllerBase(scope, parent), m_results(this) {}

// A real change searches again at once and thereby outdates a search still waiting. An empty
// provider means that none is named in the request.
void RemoteImageSearchController::setProvider(const QString &provider) {
    if (provider == m_provider)
        return;
    m_provider = provider;
    emit settingsChanged();
    load();
}

void RemoteImageSearchController::setIncludeAllLanguages(bool value) {
    if (value == m_allLanguages)
        return;
    m_allLanguages = value;
    emit settingsChanged();
    load();
}

int RemoteImageSearchController::columns(bool mobile) const { return metadata::remoteGridColumns(m_imageType, mobile); }

void RemoteImageSearchController::load() { loadTask(); }

QCoro::Task<> RemoteImageSearchController::loadTask() {
    if (m_itemId.isEmpty())
        co_return;
    QPointer<RemoteImageSearchController> self(this);
    // Changing the settings quickly makes searches overlap. Only the one with the latest number
    // may fill the results and clear m_loading; an outdated one leaves the flag to its successor.
    const quint64 generation = ++m_generation;
    // A copy, so the request, the filter below and the model all use one type even if m_imageType
    // changes during the wait.
    const QString type = m_imageType;
    m_loading = true;
    emit loadingChanged();
    // Built before the wait: GCC 12 mishandles a conditional's temporary
    // inside a co_await expression (destroyed twice).
    std::optional<QString> provider;
    if (!m_provider.isEmpty())
        provider = m_provider;
    try {
        EmbyApi &client = requireApi(api());
        const QList<RemoteImageInfo> all =
            co_await client.getAvailableRemoteImages(m_itemId, type, m_allLanguages, std::move(provider));
        if (!self || generation != m_generation)
            co_return;
        // Only pictures whose type matches exactly reach the model; if none does, the results
        // become empty.
        QList<RemoteImageInfo> kept;
        for (const auto &i : all)
            if (i.type == type)
                kept.append(i);
        m_results.setImages(type, std::move(kept));
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return;
        // The earlier results stay in the model after a failure, and the loading flag is still
        // cleared below.
        EmbyToast::instance().showError(failureMessage(e));
    }
    m_loading = false;
    emit loadingChanged();
}

void RemoteImageSearchController::download(int row) { downloadTask(row); }

QCoro::Task<> RemoteImageSearchController::downloadTask(int row) {
    // One download at a time: a call made while another is running is ignored, not queued.
    if (m_downloading || row < 0 || row >= m_results.rowCount())
        co_return;
    // A copy and not a reference, because a new search may replace the model's list during the
    // wait.
    const RemoteImageInfo image = m_results.images().at(row);
    QPointer<RemoteImageSearchController> self(this);
    m_downloading = true;
    emit loadingChanged();
    try {
        co_await requireApi(api()).downloadRemoteImage(m_itemId, image.type, image.providerName, image.url);
    } catch (const std::exception &e) {
        if (self) {
            m_downloading = false;
            emit loadingChanged();
            EmbyToast::instance().showError(failureMessage(e));
        }
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before downloaded() goes out, so a receiver can start the next download straight
    // away.
    m_downloading = false;
    emit loadingChanged();
    EmbyToast::instance().showSuccess(tr("Remote image downloaded"));
    emit downloaded();
}

} // namespace noxa
