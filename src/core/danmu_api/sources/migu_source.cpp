/*
 * Searches a video site with a JSON POST request, then works from one content-information answer
 * per id, which supplies both the episode list and the playing time. The playing time decides how
 * many one-minute comment windows are requested, one after another, up to a fixed limit. Parsers
 * are kept apart from the coroutines, which log a failure and return an empty list. A single
 * failed comment window is the exception: it is skipped and the others are kept.
 */
#include "core/danmu_api/sources/migu_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("migu");

// Bounds are in milliseconds and neighbouring windows share one: i = 2 asks for 120000 to 180000.
QUrl windowUrl(const QString &contentId, qint64 i) {
    return buildUrl(MiguSource::commentBase(), u"/webbms/webPage/v2/danmu/content"_s,
                    {{u"contId"_s, contentId},
                     {u"startTime"_s, QString::number(i * 60000)},
                     {u"endTime"_s, QString::number((i + 1) * 60000)}});
}

} // namespace

// Falls back to the system clock when given null, since getDanmu dereferences the clock unchecked.
MiguSource::MiguSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString MiguSource::searchBase() { return DanmuSiteConfig::text(kSource, u"search_base"_s, u"https://jadeite.migu.cn"_s); }
QString MiguSource::programBase() {
    return DanmuSiteConfig::text(kSource, u"program_base"_s, u"https://v3-sc.miguvideo.com"_s);
}
QString MiguSource::commentBase() {
    return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://webapi.miguvideo.com"_s);
}
QString MiguSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://www.miguvideo.com"_s); }
QString MiguSource::sid() {
    // A placeholder in the site's form: the site accepts only identifiers it issued.
    return DanmuSiteConfig::text(kSource, u"sid"_s, u"UJZDE8GXD6NCF10EPF91DHODZDOC9IS0J8HT9LGMXG9EDN581U33XTPLPFT75V2S"_s);
}

DanmuHttpClient &MiguSource::http() {
    // One client for all instances, set up at the first call; Origin and Referer keep the web base
    // configured then.
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(30),
        {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.0.36 (KHTML, like Gecko) "
                        "Chrome/120.0.0.0 Safari/537.0"},
         {"Accept", "application/json, text/plain, */*"},
         {"Accept-Language", "zh-CN,zh;q=0.9"},
         {"Origin", webBase().toUtf8()},
         {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

// ---- search ----

QByteArray MiguSource::searchBody(const QString &keyword) {
    // Built as a JSON object instead of by joining text, so that quotes or backslashes in the
    // keyword are escaped by dump.
    Json body = Json::object();
    body["appVersion"] = "6.1.1.00";
    body["ct"] = 101;
    body["isCorrectWord"] = 1;
    // toStdString yields UTF-8, the encoding JSON text needs for Chinese keywords.
    body["k"] = keyword.toStdString();
    body["mediaSource"] = 9000000;
    body["packId"] = "1002581,1002601";
    body["pageIdx"] = 1;
    body["pageSize"] = 20;
    body["sid"] = sid().toStdString();
    body["copyrightTerminal"] = 3;
    body["searchScene"] = 2;
    body["uiVersion"] = "A3.26.0";
    return QByteArray::fromStdString(body.dump());
}

// Turns one search element into a show, or gives nothing if it is not marked as a long video or
// has no usable id.
std::optional<DanmuAnime> MiguSource::parseAnime(const Json &element) {
    const Json *asset = site::member(element, "shortMediaAsset");
    if (!asset || !asset->is_object())
        return std::nullopt;
    const Json *isLong = site::member(*asset, "isLong");
    // Only a boolean true passes. The kind is tested before the value is read, so a number or a
    // string counts as not long instead of throwing.
    if (!isLong || !isLong->is_boolean() || !isLong->get<bool>())
        return std::nullopt;
    std::optional<QString> id;
    // Where extraData exists, the first entry of its episode list becomes the show's id; `pID` is
    // used only when extraData is absent. An extraData without usable episodes therefore drops the
    // show and does not fall back to `pID`.
    if (const Json *extra = site::member(*asset, "extraData")) {
        const Json *episodes = site::member(*extra, "episodes");
        if (!episodes)
            return std::nullopt;
        const Json &list = site::listOf(episodes, "episodes");
        // front must not be called on an empty list; `id` then stays unset and the show is dropped
        // below.
        if (!list.empty())
            id = jsonText(&list.front());
    } else {
        id = jsonText(*asset, "pID");
    }
    if (!id)
        return std::nullopt;
    DanmuAnime a;
    a.id = *id;
    // A missing name does not drop the show, it only leaves the title empty.
    a.title = jsonText(*asset, "name").value_or(QString());
    a.subtitle = jsonText(*asset, "contDisplayName");
    if (const Json *pics = site::member(*asset, "h5pics"))
        a.cover = jsonText(*pics, "highResolutionV");
    a.source = kSource;
    if (const auto y = jsonText(*asset, "year"))
        if (const auto v = site::parseInt(*y))
            a.year = site::clampInt(*v);
    return a;
}

QCoro::Task<std::vector<DanmuAnime>> MiguSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const QUrl url = buildUrl(searchBase(), u"/search/v3/open-search"_s);
        const HttpHeaders headers = {{"Content-Type", "application/json"}, {"appId", "miguvideo"}, {"terminalId", "www"}};
        const HttpResult r = co_await http().post(url, searchBody(keyword), headers);
        // A successful but empty answer means no hits. It has to leave before requireJson, because
        // empty text is not JSON.
        if (r.isSuccess() && r.body.isEmpty())
            co_return out;
        const Json body = site::requireJson(r, "search answer");
        for (const Json &element : site::listOf(jsonAt(body, {"body", "contentInfoList"}), "contentInfoList")) {
            if (auto a = parseAnime(element))
                out.push_back(std::move(*a));
        }
    } catch (const std::exception &e) {
        // Shows read before a fault are discarded, so the caller gets either the full list or
        // none.
        logError(u"咪咕视频搜索失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- content information and episodes ----

QCoro::Task<Json> MiguSource::contentInfo(QString contentId) {
    // The id becomes one path segment; anything that could climb or split the
    // path is refused before a request is made.
    if (!site::isPlainPathSegment(contentId))
        throw std::runtime_error("content id is not a plain path segment");
    const QString path = u"/program/v4/cont/content-info/"_s + site::encodePathSegment(contentId) + u"/1"_s;
    QUrl url(programBase());
    // A slash at the end of the configured base is cut off so that joining does not double it:
    // "/x/" and "/program" become "/x/program". StrictMode takes the path as already encoded,
    // which keeps the escapes of the id as they are.
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + path, QUrl::StrictMode);
    const HttpHeaders headers = {{"user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36"}};
    const HttpResult r = co_await http().get(url, headers);
    // Failures are not handled here but passed on to getEpisodes and getDanmu, which log them with
    // their own message.
    co_return site::requireJson(r, "content information");
}

std::vector<DanmuEpisode> MiguSource::parseEpisodes(const Json &info, const QString &contentId) {
    std::vector<DanmuEpisode> out;
    int n = 0;
    for (const Json &e : site::listOf(jsonAt(info, {"body", "data", "eps", "eps"}), "eps")) {
        // Advances for entries without an id as well, so numbers and titles derived from it
        // reflect the place in the site's list.
        ++n;
        const auto id = jsonText(e, "epsId");
        if (!id)
            continue;
        // The site's number is used if it can be read as one, otherwise the position; either is
        // brought into the range of int.
        const int number = site::clampInt(site::looseInt(site::member(e, "eps")).value_or(n));
        const QString title = jsonText(e, "epsName").value_or(u"第"_s + QString::number(n) + u"集"_s);
        out.push_back(DanmuEpisode{*id, number, title, contentId, kSource});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> MiguSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        const Json info = co_await contentInfo(animeId);
        out = parseEpisodes(info, animeId);
    } catch (const std::exception &e) {
        logError(u"获取咪咕视频剧集列表失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- comments ----

void MiguSource::appendWindow(const QByteArray &body, const QString &contentId, qint64 nowSec,
                              std::vector<DanmuComment> &out) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment window");
    site::forEachComment(doc.root()["body"]["content"], "content", [&](const site::JsonFields &c, QString content) {
        // A missing time counts as 0, but a time that is not an integer ends the window. What was
        // appended before it stays in `out`.
        const JsonView sendTime = c["sendTime"];
        if (!sendTime.isMissing() && !sendTime.isInteger())
            throw site::SiteKindError("sendTime is not an integer");
        DanmuComment d;
        // Milliseconds become seconds: 61500 gives 61.5. This comes before the id, which is formed
        // with the time.
        d.time = double(sendTime.integer().value_or(0)) / 1000.0;
        d.content = std::move(content);
        d.id = site::commentIdOr(c, contentId, d.time);
        d.user = site::taggedUser(u"[Migu]"_s, c, "userId");
        d.createTime = nowSec;
        // Mode and colour are not set here, so these comments keep the defaults of DanmuComment.
        d.source = kSource;
        out.push_back(std::move(d));
    });
}

QCoro::Task<std::vector<DanmuComment>> MiguSource::getDanmu(QString episodeId, ProgressCallback progress) {
    std::vector<DanmuComment> out;
    try {
        const Json info = co_await contentInfo(episodeId);
        // A missing duration counts as 0 and yields no comments, because without a length there is
        // no telling which windows exist.
        const qint64 duration = site::intOf(jsonAt(info, {"body", "data", "playing", "duration"}), "duration").value_or(0);
        if (duration <= 0)
            co_return out;
        // Rounded up so that the last partial minute is covered: 125 seconds give 2 + 1 = 3
        // windows, 120 give exactly 2.
        const qint64 windows = duration / 60 + (duration % 60 ? 1 : 0);
        // The cap limits the requests one video can cause, however long a duration the site
        // reports.
        const qint64 fetched = std::min<qint64>(windows, kMaxWindows);
        for (qint64 i = 0; i < fetched; ++i) {
            try {
                const QUrl url = windowUrl(episodeId, i);
                const HttpResult r = co_await http().get(url);
                // A failed window is passed over without a progress report, and the loop goes on
                // with the next minute.
                if (!r.isSuccess())
                    continue;
                // nowMs is divided by 1000 because creation times are kept in seconds.
                appendWindow(r.body, episodeId, m_clock->nowMs() / 1000, out);
                // Measured against all windows of the video and not just those fetched, so when
                // the cap applies the last report stays below 1.
                if (progress)
                    progress(double(i + 1) / double(windows));
            } catch (const std::exception &) {
                // A broken window loses only itself; the next one follows.
            }
        }
        sortByTime(out);
    } catch (const std::exception &e) {
        // Window faults are caught inside the loop, so this mainly reports a content-information
        // request that failed or could not be read.
        logError(u"获取咪咕视频弹幕失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

} // namespace noxa
