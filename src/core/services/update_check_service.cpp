/*
 * Asks the release server for the latest release in a coroutine and publishes the outcome through
 * `changed`. `ensureChecked`, `invalidate` and `recheck` all end in `check`, which builds the
 * address from the settings, waits for the reply and hands status and body to `readAnswer`. Checks
 * may overlap, and a generation counter decides which one may write the shared state.
 * `openReleasePage` passes the stored address through `isAllowedDownload` before it reaches the
 * opener.
 */
#include "core/services/update_check_service.h"

#include "core/api/reply_await.h"
#include "core/utils/guarded_json.h"
#include "core/utils/program_exit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>


namespace noxa {
namespace {

const QString kDefaultHost = QStringLiteral("api.github.com");
const QString kDefaultPageHost = QStringLiteral("github.com");
const QString kDefaultOwner = QStringLiteral("noxa-player");
const QString kDefaultRepo = QStringLiteral("noxa");

// An absent member and a null one both read as empty text, which `readAnswer` refuses for the tag
// and the page. A member of another type throws.
QString textMember(const nlohmann::ordered_json &obj, const char *key) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw std::runtime_error("member of another type");
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

UpdateCheckService::UpdateCheckService(std::shared_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_nam(new QNetworkAccessManager(this)),
      m_open([](const QUrl &url) { return QDesktopServices::openUrl(url); }) {}

QString UpdateCheckService::stripV(const QString &text) {
    return text.startsWith(QLatin1Char('v')) ? text.mid(1) : text;
}

std::optional<LatestRelease> UpdateCheckService::readAnswer(const QString &installed, int status,
                                                            const QByteArray &body) {
    // Stateless decoding reports a sequence cut off at the end as an error instead of keeping it
    // for a next call. The decoding itself happens on conversion to QString, so `hasError` means
    // something only after that line.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw std::runtime_error("malformed UTF-8");
    if (status != 200)
        throw std::runtime_error("answered with status " + std::to_string(status));
    const auto json = parseGuardedJson(text.toUtf8(), kMaxAnswerBytes);
    if (!json.is_object())
        throw std::runtime_error("not an object");
    const QString tag = textMember(json, "tag_name").trimmed();
    const QString page = textMember(json, "html_url").trimmed();
    // Stays unset when the member is absent or null, which `hasNotes` tells apart from notes that
    // are present but empty.
    std::optional<QString> notes;
    if (json.contains("body") && !json["body"].is_null())
        notes = textMember(json, "body");
    if (tag.isEmpty() || page.isEmpty())
        throw std::runtime_error("no tag or no page");
    // Compares for equality only, without ordering versions: with 1.4.0 installed, "v1.4.0" gives
    // none, while "v1.5.0" and "v1.3.9" are both offered.
    if (stripV(tag) == stripV(installed))
        return std::nullopt;
    return LatestRelease{tag, notes, page};
}

QString UpdateCheckService::apiBase() const {
    const QString host = m_settings->value(kHostKey, kDefaultHost).toString().trimmed();
    // A full origin (a stand-in in tests) is taken as given; a bare host is https.
    if (host.startsWith(QLatin1String("http://")) || host.startsWith(QLatin1String("https://")))
        return host.endsWith(QLatin1Char('/')) ? host.chopped(1) : host;
    return QStringLiteral("https://") + host;
}

void UpdateCheckService::ensureChecked() {
    if (m_started)
        return;
    // Stays set after a failed check too, so a later call here does not retry; `invalidate` and
    // `recheck` do.
    m_started = true;
    check();
}

void UpdateCheckService::invalidate() {
    m_started = true;
    // The old outcome is cleared before the signal, so bound views drop it while the new check
    // runs.
    m_release.reset();
    m_failed = false;
    emit changed();
    check();
}

QCoro::Task<std::optional<LatestRelease>> UpdateCheckService::recheck() {
    m_started = true;
    m_release.reset();
    m_failed = false;
    emit changed();
    co_return co_await check();
}

QCoro::Task<std::optional<LatestRelease>> UpdateCheckService::check() {
    // Only the newest check publishes. If check 1 is answered after check 2 has begun, its caller
    // still gets the result, but `m_release`, `m_failed` and `m_loading` are left to check 2.
    const int generation = ++m_generation;
    QPointer<UpdateCheckService> self(this);
    m_loading = true;
    emit changed();

    const QString owner = m_settings->value(kOwnerKey, kDefaultOwner).toString();
    const QString repo = m_settings->value(kRepoKey, kDefaultRepo).toString();
    QUrl url(apiBase());
    // Owner and repository are path segments, never path syntax.
    url.setPath(QStringLiteral("/repos/") + QString::fromUtf8(QUrl::toPercentEncoding(owner)) + QLatin1Char('/')
                    + QString::fromUtf8(QUrl::toPercentEncoding(repo)) + QStringLiteral("/releases/latest"),
                QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Noxa");
    request.setRawHeader("Accept", "application/json");
    // This limit starts anew whenever data moves, so it ends only a silent connection. The
    // single-shot timer below bounds the whole transfer, at 3 × 10 s = 30 s by default.
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    std::optional<LatestRelease> result;
    bool failed = false;
    QNetworkReply *reply = m_nam->get(request);
    // The reply belongs to the network manager and so goes with the service. Both pointers are
    // tested after the await, before either object is used again.
    QPointer<QNetworkReply> guard(reply);
    // A release answer is a few kilobytes. One that grows past the reader's
    // limit is cut off as it arrives (the reply would otherwise hold all of
    // it), and one still trickling in after three idle time-outs ends.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes)
            reply->abort();
    });
    QTimer::singleShot(3 * m_timeoutMs, reply, [reply] {
        if (!reply->isFinished())
            reply->abort();
    });
    // Leaving abandons the check, so the coroutine ends before this service goes.
    const ProgramExit::Work work;
    const auto leaving = ProgramExit::token().onCancel(reply, [reply] { reply->abort(); });
    // Covers an exit that had already begun before the handler was registered.
    if (ProgramExit::begun())
        reply->abort();
    co_await ReplyFinished(reply, this);
    QObject::disconnect(leaving);
    if (!self || !guard)
        co_return std::nullopt;
    try {
        // Without an HTTP answer the attribute is invalid and reads as 0. An error status such as
        // 404 goes on to `readAnswer`, which throws with that status, so both ways end as a failed
        // check.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply cut off (over the size limit, too slow) carries a status
        // but not the whole answer.
        if (reply->error() != QNetworkReply::NoError && (status <= 0 || status == 200))
            throw std::runtime_error("no answer");
        result = readAnswer(QCoreApplication::applicationVersion(), status, reply->readAll());
    } catch (const std::exception &) {
        result.reset();
        failed = true;
    }
    reply->deleteLater();
    if (generation == m_generation) {
        m_release = result;
        m_failed = failed;
        m_loading = false;
        emit changed();
    }
    co_return result;
}

bool UpdateCheckService::isAllowedDownload(const QString &text) const {
    const QUrl url(text, QUrl::StrictMode);
    // The whole host must match, ignoring case, so a subdomain of the page host is refused. A host
    // setting left blank refuses every address.
    const QString host = m_settings->value(kPageHostKey, kDefaultPageHost).toString().trimmed().toLower();
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty()
           && !host.isEmpty() && url.host().toLower() == host;
}

QString UpdateCheckService::openReleasePage() {
    const QString page = releaseUrl();
    // Without a release the address is empty, hence invalid, and the caller gets this message too.
    if (!isAllowedDownload(page))
        return tr("This download address is not on the release site and was not opened.");
    m_open(QUrl(page, QUrl::StrictMode));
    return {};
}

} // namespace noxa
