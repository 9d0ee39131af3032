#include "core/api/danmaku_api.h"

#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

using Json = nlohmann::ordered_json;

const QString kSource = QStringLiteral("dandan");

// Built-in addresses; both are settings ("danmu_site_dandan_relay",
// "danmu_site_dandan_api_root").
const QString kDefaultRelay = QStringLiteral("https://danmu-relay.noxa.app");
const QString kDefaultApiRoot = QStringLiteral("https://api.dandanplay.net/api/v2");

Json parseObject(const QByteArray &body) {
    Json json = Json::parse(body.constData(), body.constData() + body.size());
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
    QString relay = DanmuSiteConfig::text(kSource, QStringLiteral("relay"), kDefaultRelay);
    relay.remove(QRegularExpression(QStringLiteral("/+$")));
    const QString root = DanmuSiteConfig::text(kSource, QStringLiteral("api_root"), kDefaultApiRoot);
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

QCoro::Task<std::vector<Danmaku>> DanmakuApi::getComments(qint64 episodeId, qint64 chConvert) {
    try {
        const HttpResult r = co_await http().get(commentUrl(episodeId, chConvert));
        if (!r.isSuccess())
            throw std::runtime_error(describe(r).toStdString());
        co_return parseComments(r.body);
    } catch (const std::exception &e) {
        AppLogger::danmaku().warning(u"获取弹幕失败: episodeId="_s + QString::number(episodeId) + u", "_s
                                     + QString::fromUtf8(e.what()));
    }
    co_return std::vector<Danmaku>{};
}

} // namespace noxa
