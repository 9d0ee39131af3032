/*
 * Reads one video site in three ways: script data inside the search page's HTML, a JSON block
 * listing a show's videos, and JSON comment windows asked for one after another. The coroutines
 * build a URL, fetch it through one shared client and pass the body to a static parser, which can
 * be run without the network. Failures are logged and end as an empty list, except that a search
 * page broken partway keeps the shows already read and a broken comment window is skipped. The
 * clock only stamps comments with their creation time.
 */
#include "core/danmu_api/sources/leshi_source.h"

#include "core/danmu_api/sources/site_pages.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("leshi");

// The keyword goes out twice, as `wd` and as `query`.
QUrl searchUrl(const QString &keyword) {
    return buildUrl(LeshiSource::searchBase(), u"/s"_s,
                    {{u"wd"_s, keyword},
                     {u"from"_s, u"pc"_s},
                     {u"ref"_s, u"click"_s},
                     {u"click_area"_s, u"search_button"_s},
                     {u"query"_s, keyword},
                     {u"is_default_query"_s, u"0"_s},
                     {u"module"_s, u"search_rst_page"_s}});
}

// `i` counts from zero, while the site's `cid` counts from one and `start` is in seconds: i = 2
// gives cid 3 and start 7200.
QUrl windowUrl(const QString &videoId, int i) {
    return buildUrl(LeshiSource::commentBase(), u"/danmu/list"_s,
                    {{u"vid"_s, videoId},
                     {u"cid"_s, QString::number(i + 1)},
                     {u"start"_s, QString::number(i * 3600)},
                     {u"getcount"_s, u"3600"_s}});
}

} // namespace

// A null clock is replaced by the system clock, so getDanmu can use m_clock without a check.
LeshiSource::LeshiSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString LeshiSource::searchBase() { return DanmuSiteConfig::text(kSource, u"search_base"_s, u"https://so.le.com"_s); }
QString LeshiSource::detailBase() { return DanmuSiteConfig::text(kSource, u"detail_base"_s, u"https://d-api-m.le.com"_s); }
QString LeshiSource::commentBase() { return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://hd-my.le.com"_s); }
QString LeshiSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://so.le.com"_s); }

DanmuHttpClient &LeshiSource::http() {
    // Built on the first call and kept for the life of the process. The Referer is therefore fixed
    // to the web base configured at that moment, while the base functions ask for their setting on
    // each call.
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(30),
        {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/141.0.0.0 Safari/537.36"},
         {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8"},
         {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"},
         {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

// ---- search ----

QString LeshiSource::categoryOf(const QString &type) {
    if (type == u"tv"_s)
        return u"电视剧"_s;
    if (type == u"movie"_s)
        return u"电影"_s;
    if (type == u"cartoon"_s || type == u"comic"_s)
        return u"动漫"_s;
    // An unknown or empty type counts as a TV series, so a show always has a category.
    return u"电视剧"_s;
}

void LeshiSource::parseSearchPage(const QByteArray &page, std::vector<DanmuAnime> &out) {
    const auto json = pages::leshiSearchResult(page);
    // A page without the script data is an empty result, not an error; data that is present but is
    // not JSON throws.
    if (!json)
        return;
    const Json root = site::requireJson(*json, "searchResult");
    for (const Json &item : site::listOf(jsonAt(root, {"data", "list", "itemList"}), "itemList")) {
        const auto pid = jsonText(item, "pid");
        const auto title = jsonText(item, "title");
        // Both are needed: the id is what getEpisodes is later called with, and the title is what
        // a search hit shows.
        if (!pid || !title)
            continue;
        DanmuAnime a;
        a.id = *pid;
        a.title = *title;
        a.subtitle = categoryOf(jsonText(item, "type").value_or(QString()));
        a.cover = jsonText(item, "imageUrl");
        a.source = kSource;
        // The year is read as text and parsed; text that is no number leaves the field unset and
        // keeps the show.
        if (const auto y = jsonText(item, "year"))
            if (const auto v = site::parseInt(*y))
                a.year = site::clampInt(*v);
        if (const auto count = site::intOf(site::member(item, "episodeCount"), "episodeCount"))
            a.totalEpisodes = site::clampInt(*count);
        out.push_back(std::move(a));
    }
}

QCoro::Task<std::vector<DanmuAnime>> LeshiSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const QUrl url = searchUrl(keyword);
        const HttpResult r = co_await http().get(url);
        r.requireSuccess();
        if (r.body.isEmpty())
            co_return out;
        // The inner handler keeps what parseSearchPage appended before the fault. Without it the
        // outer handler would clear those shows as well.
        try {
            parseSearchPage(r.body, out);
        } catch (const std::exception &e) {
            logWarning(u"乐视搜索结果解析失败: "_s + site::errorText(e));
        }
    } catch (const std::exception &e) {
        logError(u"乐视视频搜索失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

std::vector<DanmuEpisode> LeshiSource::parseEpisodes(const Json &body, const QString &pid) {
    std::vector<DanmuEpisode> out;
    int n = 0;
    for (const Json &v : site::listOf(jsonAt(body, {"data", "episode", "videolist"}), "videolist")) {
        // Counted before the check for an id, so a skipped video still uses up its number: if the
        // second of three has no `vid`, the others become 1 and 3.
        ++n;
        const auto vid = jsonText(v, "vid");
        if (!vid)
            continue;
        // The subtitle is preferred, then the title; the last resort is built from the position,
        // such as 第3集.
        QString title = jsonText(v, "subtitle").value_or(jsonText(v, "title").value_or(u"第"_s + QString::number(n) + u"集"_s));
        out.push_back(DanmuEpisode{*vid, n, std::move(title), pid, kSource});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> LeshiSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        const QUrl url = buildUrl(detailBase(), u"/detail/block"_s, {{u"pid"_s, animeId}, {u"ref"_s, u"pc"_s}});
        const HttpResult r = co_await http().get(url);
        // An answer that cannot be read throws here and ends in the handler below, so the caller
        // sees an empty list.
        const Json body = site::requireJson(r, "detail answer");
        out = parseEpisodes(body, animeId);
    } catch (const std::exception &e) {
        logError(u"获取乐视视频剧集列表失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- comments ----

qsizetype LeshiSource::appendWindow(const QByteArray &body, const QString &videoId, qint64 nowSec,
                                    std::vector<DanmuComment> &out) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment window");
    return qsizetype(site::forEachComment(doc.root()["data"], "data", [&](const site::JsonFields &c, QString content) {
        // A missing time is accepted and becomes 0.0 below, but one of another kind throws.
        // Comments of this window that were already appended stay in `out`.
        const JsonView showTime = c["showTime"];
        if (!showTime.isMissing() && !showTime.isNumber())
            throw site::SiteKindError("showTime is not a number");
        const JsonView position = c["position"];
        if (!position.isMissing() && !position.isInteger())
            throw site::SiteKindError("position is not an integer");
        const qint64 pos = position.integer().value_or(4);
        DanmuComment d;
        d.time = showTime.real().value_or(0.0);
        d.content = std::move(content);
        d.mode = pos == 1 ? 5 : pos == 3 ? 4 : 1;
        // Needs `d.time` to be set already, as the time is one of the inputs for the id.
        d.id = site::commentIdOr(c, videoId, d.time, showTime.raw());
        d.user = site::taggedUser(u"[Leshi]"_s, c, "uid");
        d.createTime = nowSec;
        d.source = kSource;
        out.push_back(std::move(d));
    }));
}

QCoro::Task<std::vector<DanmuComment>> LeshiSource::getDanmu(QString episodeId, ProgressCallback progress) {
    std::vector<DanmuComment> out;
    try {
        // Windows are asked for strictly in turn, because the size of one decides whether the next
        // is wanted. At most twenty requests are made.
        for (int i = 0; i < kWindows; ++i) {
            try {
                const QUrl url = windowUrl(episodeId, i);
                const HttpResult r = co_await http().get(url);
                r.requireSuccess();
                const qsizetype held = appendWindow(r.body, episodeId, m_clock->nowMs() / 1000, out);
                // The share is taken of all twenty windows: the third reports 0.15, and an early
                // stop leaves the last report below 1.
                if (progress)
                    progress(double(i + 1) / kWindows);
                // The count includes elements the parser skipped, so a full window of unusable
                // comments does not end the loop. A window that throws never gets here and so does
                // not end it either.
                if (held < kFullWindow)
                    break;
            } catch (const std::exception &) {
                // A broken window loses only itself; the next one follows.
            }
        }
        // Sorted once after the loop, since the order of elements inside a window is not relied
        // on.
        sortByTime(out);
    } catch (const std::exception &e) {
        logError(u"获取乐视视频弹幕失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

} // namespace noxa
