/*
 * Searches a video site for shows, lists the videos of an album and loads the comments of a video,
 * turning each answer into the shared result types. Ids link the steps: the id of a show found by
 * search is the playlist id for getEpisodes, and an episode's id from there is the video id for
 * getDanmu. The coroutines send requests through one shared client and handle errors, while the
 * parse functions work on data already fetched and may throw. An exception caught in a coroutine
 * is logged and yields an empty list, which a caller cannot tell from an answer without results.
 */
#include "core/danmu_api/sources/sohu_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"

#include <QRandomGenerator>

#include <algorithm>
#include <set>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("sohu");
const QByteArray kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/141.0.0.0 Safari/537.36";

QString textOr(const Json &obj, const char *key, const QString &fallback = {}) {
    return jsonText(obj, key).value_or(fallback);
}

QUrl searchUrl(const QString &keyword, qint64 nowMs) {
    // The random 0 to 999 fills the three digits freed by the multiplication: 1700000000000 ms
    // with 42 gives 1700000000000042. Searches within the same millisecond therefore usually
    // differ.
    const qint64 uid = nowMs * 1000 + QRandomGenerator::global()->bounded(1000);
    const QList<QPair<QString, QString>> query = {
        {u"key"_s, keyword},        {u"type"_s, u"1"_s},        {u"page"_s, u"1"_s},
        {u"page_size"_s, u"20"_s},  {u"user_id"_s, QString()}, {u"tabsChosen"_s, u"0"_s},
        {u"poster"_s, u"4"_s},      {u"tuple"_s, u"6"_s},       {u"extSource"_s, u"1"_s},
        {u"show_star_detail"_s, u"3"_s}, {u"pay"_s, u"1"_s},    {u"hl"_s, u"3"_s},
        {u"uid"_s, QString::number(uid)}, {u"passport"_s, QString()}, {u"plat"_s, u"-1"_s},
        {u"ssl"_s, u"0"_s},
    };
    return site::buildUrlWithRawQuery(SohuSource::searchBase(), u"/search/pc/keyword"_s, site::encodeUriQuery(query));
}

QUrl playlistUrl(const QString &albumId) {
    return buildUrl(SohuSource::playlistBase(), u"/videolist"_s,
                    {{u"playlistid"_s, albumId}, {u"api_key"_s, SohuSource::playlistKey()}});
}

// The time in "_" changes the address from one millisecond to the next, a common way to keep a
// cached answer from being reused.
QUrl commentUrl(const QString &videoId, qint64 nowMs) {
    return buildUrl(SohuSource::commentBase(), u"/danmu/v2/danmu"_s,
                    {{u"vid"_s, videoId}, {u"pid"_s, QString()}, {u"_="_s, QString::number(nowMs)}});
}

// The first meta text with a bar decides, and texts without one are skipped. "电视剧|2020" gives 电视剧,
// while "别名|X" gives X, because there the first part is only a label.
std::optional<QString> subtitleFromMeta(const Json &item) {
    for (const Json &m : site::listOf(site::member(item, "meta"), "meta")) {
        const QString txt = m.is_object() ? textOr(m, "txt") : QString();
        if (!txt.contains(QLatin1Char('|')))
            continue;
        const QStringList parts = txt.split(QLatin1Char('|'));
        if (parts.at(0).contains(u"别名"_s) && parts.size() > 1)
            return parts.at(1).trimmed();
        return parts.at(0).trimmed();
    }
    return std::nullopt;
}

} // namespace

// A null clock is replaced by the system clock, so the methods use m_clock without testing it.
SohuSource::SohuSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString SohuSource::searchBase() {
    return DanmuSiteConfig::text(kSource, u"search_base"_s, u"https://so.tv.sohu.com"_s);
}
QString SohuSource::playlistBase() {
    return DanmuSiteConfig::text(kSource, u"playlist_base"_s, u"https://pl.hd.sohu.com"_s);
}
QString SohuSource::commentBase() {
    return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://api.danmu.tv.sohu.com"_s);
}
QString SohuSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://so.tv.sohu.com"_s); }
QString SohuSource::playlistKey() {
    return DanmuSiteConfig::text(kSource, u"playlist_key"_s, u"9854b2afa779e1a6bff1962447a09dbd"_s);
}

// Referer and Origin are fixed when the first call builds the client. The base addresses of the
// requests are asked for again each time, so a later change of the web base does not reach these
// two headers.
DanmuHttpClient &SohuSource::http() {
    static DanmuHttpClient client(DanmuHttpOptions{std::chrono::seconds(10), std::chrono::seconds(30),
                                                   {{"User-Agent", kUserAgent},
                                                    {"Accept", "application/json, text/plain, */*"},
                                                    {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"},
                                                    {"Referer", (webBase() + u"/"_s).toUtf8()},
                                                    {"Origin", webBase().toUtf8()}}});
    return client;
}

// ---- search ----

std::optional<DanmuAnime> SohuSource::parseAnime(const Json &item) {
    if (!item.is_object())
        return std::nullopt;
    const auto aid = jsonText(item, "aid");
    const auto albumName = jsonText(item, "album_name");
    // Both are required: the id is what getEpisodes needs later, and the name is the title shown.
    if (!aid || !albumName)
        return std::nullopt;
    // The kind is tested before the number is read, so a flag stored as text neither throws nor
    // marks the item as a trailer.
    if (const Json *trailer = site::member(item, "is_trailer"); trailer && trailer->is_number() && trailer->get<double>() == 1)
        return std::nullopt;
    if (jsonText(jsonAt(item, {"corner_mark", "text"})) == u"预告"_s)
        return std::nullopt;
    DanmuAnime a;
    a.id = *aid;
    // The triple brackets can stand anywhere in the name: "<<<AB>>> C" becomes "AB C".
    a.title = QString(*albumName).remove(u"<<<"_s).remove(u">>>"_s);
    a.subtitle = subtitleFromMeta(item);
    a.cover = jsonText(item, "ver_big_pic");
    a.source = kSource;
    // A year that does not parse leaves the field unset and keeps the show.
    if (const auto year = jsonText(item, "year")) {
        if (const auto y = site::parseInt(*year))
            a.year = site::clampInt(*y);
    }
    if (const auto total = site::intOf(site::member(item, "total_video_count"), "total_video_count"))
        a.totalEpisodes = site::clampInt(*total);
    return a;
}

// The keyword is taken by value because it has to live in the coroutine frame; a reference could
// dangle once co_await suspends.
QCoro::Task<std::vector<DanmuAnime>> SohuSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const HttpResult r = co_await http().get(searchUrl(keyword, m_clock->nowMs()));
        r.requireSuccess();
        if (r.body.isEmpty())
            co_return out;
        const Json body = site::requireJson(r.body, "search answer");
        for (const Json &item : site::listOf(jsonAt(body, {"data", "items"}), "items")) {
            if (auto a = parseAnime(item))
                out.push_back(std::move(*a));
        }
    } catch (const std::exception &e) {
        logError(u"搜狐视频搜索失败"_s, site::errorText(e), NOXA_HERE);
        // Shows read before the fault are dropped too, so the result is either the whole answer or
        // nothing.
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

std::vector<DanmuEpisode> SohuSource::parseEpisodes(const QByteArray &body, const QString &albumId) {
    const Json root = site::requireJson(site::unwrapJsonp(body), "playlist answer");
    std::vector<DanmuEpisode> out;
    int k = 0;
    for (const Json &v : site::listOf(site::member(root, "videos"), "videos")) {
        // Counted before any check, so an episode number is the position in the site's list: with
        // a null in second place, the first and third videos keep numbers 1 and 3.
        ++k;
        if (v.is_null())
            continue;
        if (!v.is_object())
            throw site::SiteKindError("video is not an object");
        const QString vid = textOr(v, "vid");
        const QString numbered = u"第"_s + QString::number(k) + u"集"_s;
        QString title = textOr(v, "video_name", numbered);
        // A title equal to the numbered form is the sign that video_name gave nothing, so name is
        // tried next. With neither present, the third video is called 第3集.
        if (title == numbered && site::member(v, "name"))
            title = textOr(v, "name");
        // An id of "0" is treated like a missing one, as comments are requested by this id.
        if (vid.isEmpty() || vid == u"0"_s)
            continue;
        out.push_back(DanmuEpisode{vid, k, title, albumId, kSource});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> SohuSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        const HttpResult r = co_await http().get(playlistUrl(animeId));
        if (!r.hasStatus())
            throw std::runtime_error(r.errorText.toStdString());
        // Any other status gives an empty list without a log entry, while a request that got no
        // status at all throws above and is logged.
        if (r.status == 200)
            out = parseEpisodes(r.body, animeId);
    } catch (const std::exception &e) {
        logError(u"获取搜狐视频剧集列表失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- comments ----

std::vector<DanmuComment> SohuSource::parseComments(const QByteArray &body, const QString &videoId, qint64 nowSec) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment answer");
    std::vector<DanmuComment> out;
    const QString source = kSource;
    const QString tag = u"[Sohu]"_s;
    site::forEachComment(doc.root()["data"]["comments"], "comments", [&](const site::JsonFields &c, QString content) {
        DanmuComment d;
        d.content = std::move(content);
        const JsonView showTime = c["showTime"];
        // A missing time counts as 0, but one of the wrong kind throws and gives up the whole
        // answer. The position and the creation time below follow the same rule.
        if (!showTime.isMissing() && !showTime.isNumber())
            throw site::SiteKindError("showTime is not a number");
        d.time = showTime.real().value_or(0.0);
        const JsonView position = c["position"];
        if (!position.isMissing() && !position.isInteger())
            throw site::SiteKindError("position is not an integer");
        const qint64 pos = position.integer().value_or(1);
        d.id = site::commentIdOr(c, videoId, d.time, showTime.raw());
        const JsonView color = c["color"];
        // More lenient than the other fields: a colour that is missing or not an integer becomes
        // white.
        d.color = color.isInteger() ? site::colorFromRgb(*color.integer()) : QColor(255, 255, 255);
        const JsonView created = c["createTime"];
        if (!created.isMissing() && !created.isInteger())
            throw site::SiteKindError("createTime is not an integer");
        d.createTime = created.integer().value_or(nowSec);
        d.user = site::taggedUser(tag, c, "userId");
        // Values 4 and 5 change places, and everything else, including the default 1 for a missing
        // position, becomes 1.
        d.mode = pos == 4 ? 5 : pos == 5 ? 4 : 1;
        d.source = source;
        out.push_back(std::move(d));
    }, site::OtherElements::Fail);
    return out;
}

QCoro::Task<std::vector<DanmuComment>> SohuSource::getDanmu(QString episodeId, ProgressCallback progress) {
    // The comment request names no page or time window: asking again returns
    // the same comments, so one request is all there is to send.
    std::vector<DanmuComment> out;
    try {
        const HttpResult r = co_await http().get(commentUrl(episodeId, m_clock->nowMs()));
        r.requireSuccess();
        // The clock gives milliseconds, but creation times are in seconds. This value stands in
        // for comments that carry no time.
        std::vector<DanmuComment> got = parseComments(r.body, episodeId, m_clock->nowMs() / 1000);
        // A comment the site repeats is kept once. Comments without an id of
        // their own share one when sent at the same moment, so the text
        // tells those apart.
        std::set<std::pair<QString, QString>> seen;
        for (auto &c : got) {
            // The set keeps its own copies of id and text, so the comment can be moved out
            // afterwards. The first of several equal pairs stays: id 7 with "a", "b" and "a"
            // leaves two comments.
            if (seen.emplace(c.id, c.content).second)
                out.push_back(std::move(c));
        }
        // The default argument leaves the callback empty, hence the test. An exception it throws
        // ends in the handler below and empties the result.
        if (progress)
            progress(1.0);
        sortByTime(out);
    } catch (const std::exception &e) {
        logError(u"获取搜狐视频弹幕失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

} // namespace noxa
