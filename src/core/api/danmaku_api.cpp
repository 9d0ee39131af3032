#include "core/api/danmaku_api.h"

#include "core/api/json_off_thread.h"
#include "core/api/models/json_read.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

using Json = nlohmann::ordered_json;

const QString kSource = QStringLiteral("dandan");

// The API root is a setting ("danmu_site_dandan_api_root") with this default.
// A relay ("danmu_site_dandan_relay") has no default: a desktop program needs
// no cross-origin relay, and a built-in relay host would see every title
// users search for.
const QString kDefaultApiRoot = QStringLiteral("https://api.dandanplay.net/api/v2");

Json parseObject(const QByteArray &body) {
    Json json = json::parseGuarded(body.constData(), body.constData() + body.size());
    if (!json.is_object())
        throw DanmakuFormatError("answer is not an object");
    return json;
}

QString describe(const HttpResult &r) {
    if (!r.hasStatus())
        return r.errorText;
    return QStringLiteral("HTTP status ") + QString::number(r.status);
}

// Built outside the coroutines: GCC 12 cannot keep initializer lists alive
// across a suspension point.
QUrl searchUrl(const QString &anime, std::optional<qint64> episode) {
    QList<QPair<QString, QString>> query{{QStringLiteral("anime"), anime}};
    if (episode)
        query.append({QStringLiteral("episode"), QString::number(*episode)});
    return buildUrl(DanmakuApi::baseUrl(), QStringLiteral("/search/episodes"), query);
}

QUrl commentUrl(qint64 episodeId, qint64 chConvert) {
    return buildUrl(DanmakuApi::baseUrl(), QStringLiteral("/comment/") + QString::number(episodeId),
                    {{QStringLiteral("withRelated"), QStringLiteral("true")},
                     {QStringLiteral("chConvert"), QString::number(chConvert)}});
}

} // namespace

DanmuHttpClient &DanmakuApi::http() {
    static DanmuHttpClient client(DanmuHttpOptions{std::chrono::seconds(5), std::chrono::seconds(30), {}});
    return client;
}

QString DanmakuApi::defaultBaseUrl() {
    QString root = DanmuSiteConfig::text(kSource, QStringLiteral("api_root"), kDefaultApiRoot);
    root.remove(QRegularExpression(QStringLiteral("/+$")));
    QString relay = DanmuSiteConfig::text(kSource, QStringLiteral("relay"), QString());
    relay.remove(QRegularExpression(QStringLiteral("/+$")));
    if (relay.isEmpty())
        return root;
    return relay + QStringLiteral("/cors/") + root;
}

QString DanmakuApi::baseUrl() {
    const auto custom = DanmakuSettings::getCustomApiUrl();
    if (!custom || custom->isEmpty())
        return defaultBaseUrl();
    QString url = *custom;
    url.remove(QRegularExpression(QStringLiteral("/+$")));
    // Only a web address is ever sent a request: anything else (a file path,
    // another scheme, a bare host) falls back to the built-in service.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty()) {
        AppLogger::danmaku().warning(QStringLiteral("自定义弹幕服务地址无效，使用默认地址: ") + url);
        return defaultBaseUrl();
    }
    return url;
}

QCoro::Task<DanmakuSearchResponse> DanmakuApi::searchEpisodes(QString anime, std::optional<qint64> episode) {
    try {
        const HttpResult r = co_await http().get(searchUrl(anime, episode));
        if (!r.isSuccess())
            throw std::runtime_error(describe(r).toStdString());
        co_return DanmakuSearchResponse::fromJson(parseObject(r.body));
    } catch (const std::exception &e) {
        AppLogger::danmaku().warning(u"搜索弹幕失败: "_s + QString::fromUtf8(e.what()));
    }
    DanmakuSearchResponse failed;
    failed.success = false;
    co_return failed;
}

std::vector<Danmaku> DanmakuApi::parseComments(const QByteArray &body) { return parseDanmakuComments(body); }

namespace {

// Handed back by pointer: a future's result is read by copy.
struct DecodedComments {
    std::vector<Danmaku> comments;
    std::size_t dropped = 0;
    std::exception_ptr error;
};

std::shared_ptr<DecodedComments> decode(const QByteArray &body) {
    auto out = std::make_shared<DecodedComments>();
    try {
        out->comments = parseDanmakuComments(body, &out->dropped);
    } catch (...) {
        out->error = std::current_exception();
    }
    return out;
}

QFuture<std::shared_ptr<DecodedComments>> decodeOnWorker(QByteArray body) {
    return QtConcurrent::run([body = std::move(body)] { return decode(body); });
}

} // namespace

QCoro::Task<std::vector<Danmaku>> DanmakuApi::getComments(qint64 episodeId, qint64 chConvert) {
    try {
        const HttpResult r = co_await http().get(commentUrl(episodeId, chConvert));
        if (!r.isSuccess())
            throw std::runtime_error(describe(r).toStdString());
        std::shared_ptr<DecodedComments> decoded;
        if (r.body.size() < kJsonOffThreadBytes) {
            decoded = decode(r.body);
        } else {
            // An episode of tens of thousands of comments takes long enough to
            // decode that the video would stutter. The future is made outside the
            // await: GCC 12 destroys a lambda temporary inside a co_await twice.
            QFuture<std::shared_ptr<DecodedComments>> work = decodeOnWorker(r.body);
            decoded = co_await work;
        }
        if (decoded->error)
            std::rethrow_exception(decoded->error);
        if (decoded->dropped > 0)
            AppLogger::danmaku().warning(u"跳过无法读取的弹幕: episodeId="_s + QString::number(episodeId) + u", "_s
                                         + QString::number(decoded->dropped) + u" 条"_s);
        co_return std::move(decoded->comments);
    } catch (const std::exception &e) {
        AppLogger::danmaku().warning(u"获取弹幕失败: episodeId="_s + QString::number(episodeId) + u", "_s
                                     + QString::fromUtf8(e.what()));
    }
    co_return std::vector<Danmaku>{};
}

} // namespace noxa
