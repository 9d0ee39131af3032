/*
 * Searches one video site, lists a collection's episodes and gathers a video's comments from a
 * fixed number of pages. Each public coroutine fetches JSON and hands it to static parsers, which
 * throw on members of the wrong kind; the coroutines catch that without logging and return an
 * empty list. Comments take a longer path: an information request decides whether there is
 * anything to fetch, then a segment helper calls back for the pages, and each page is turned into
 * comments with their own type and colour conversion.
 */
#include "core/danmu_api/sources/mango_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("mango");

// A member that gives no text yields the fallback, which is an empty string unless the caller
// names another.
QString textOr(const Json &obj, const char *key, const QString &fallback = {}) {
    return jsonText(obj, key).value_or(fallback);
}

// Tries alternative names for one member in order of preference. The first one found wins even if
// its value later proves unusable; the remaining names are then not tried. Gives null when none is
// found.
const Json *firstOf(const Json &obj, std::initializer_list<const char *> keys) {
    for (const char *k : keys) {
        if (const Json *v = site::member(obj, k))
            return v;
    }
    return nullptr;
}

QUrl searchUrl(const QString &keyword) {
    return buildUrl(MangoSource::searchBase(), u"/msite/search/v2"_s,
                    {{u"q"_s, keyword},
                     {u"pc"_s, u"30"_s},
                     {u"pn"_s, u"1"_s},
                     {u"sort"_s, u"-99"_s},
                     {u"ty"_s, u"0"_s},
                     {u"du"_s, u"0"_s},
                     {u"pt"_s, u"0"_s},
                     {u"corr"_s, u"1"_s},
                     {u"abroad"_s, u"0"_s},
                     {u"_support"_s, u"10000000000000000"_s}});
}

QUrl episodesUrl(const QString &collectionId) {
    return buildUrl(MangoSource::apiBase(), u"/episode/list"_s,
                    {{u"collection_id"_s, collectionId}, {u"size"_s, u"100"_s}, {u"page"_s, u"1"_s}});
}

QUrl infoUrl(const QString &videoId) {
    return buildUrl(MangoSource::commentBase(), u"/v2/danmu/info"_s, {{u"vid"_s, videoId}, {u"count"_s, u"1000"_s}});
}

// `page` counts from one and is sent as `cid`; pageFetcher does the shift from its zero-based
// index.
QUrl pageUrl(const QString &videoId, int page) {
    return buildUrl(MangoSource::commentBase(), u"/v2/danmu/list"_s,
                    {{u"vid"_s, videoId}, {u"cid"_s, QString::number(page)}, {u"size"_s, u"1000"_s}});
}

QColor packedColor(qint64 v) { return site::colorFromRgb(v); }

} // namespace

QString MangoSource::searchBase() {
    return DanmuSiteConfig::text(kSource, u"search_base"_s, u"https://mobileso.bz.mgtv.com"_s);
}
QString MangoSource::apiBase() { return DanmuSiteConfig::text(kSource, u"api_base"_s, u"https://pcweb.api.mgtv.com"_s); }
QString MangoSource::commentBase() {
    return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://galaxy.bz.mgtv.com"_s);
}
QString MangoSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://www.mgtv.com"_s); }

DanmuHttpClient &MangoSource::http() {
    // Created on first use and shared from then on, so the Referer keeps the web base that was
    // configured at that time.
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(30),
        {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36"},
         {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

// ---- search ----

QString MangoSource::normalizeType(const QString &text) {
    // Lower-casing lets "Movie" match "movie". The order of the tests below matters when a text
    // holds several words: 动漫电影 is filed as a film because that test comes first.
    const QString t = text.toLower();
    auto any = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *w) { return t.contains(QString::fromUtf8(w)); });
    };
    if (any({"电影", "movie"}))
        return u"电影"_s;
    if (any({"动漫", "动画", "anime"}))
        return u"动漫"_s;
    if (any({"综艺", "variety"}))
        return u"综艺"_s;
    if (any({"纪录片", "documentary"}))
        return u"纪录片"_s;
    // Text that matches no word counts as a TV series, the same category parseAnime assumes when
    // the type is missing.
    return u"电视剧"_s;
}

std::optional<DanmuAnime> MangoSource::parseAnime(const Json &item) {
    const Json *clip = site::member(item, "clip");
    // An element without a clip is just passed over, while a clip of the wrong kind throws and
    // thereby costs the whole search result.
    if (!clip)
        return std::nullopt;
    if (!clip->is_object())
        throw site::SiteKindError("clip is not an object");
    const auto title = jsonText(*clip, "title");
    const auto id = jsonText(firstOf(*clip, {"videoId", "collectionId", "id"}));
    if (!title || !id)
        return std::nullopt;
    // Matches markup inside a title, which is removed so that plain text remains. Being static,
    // the pattern is compiled once rather than for each show.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    DanmuAnime a;
    a.id = *id;
    a.title = QString(*title).remove(tags);
    a.subtitle = jsonText(*clip, "subTitle");
    a.cover = jsonText(firstOf(*clip, {"img", "image"}));
    a.source = kSource;
    if (const auto y = jsonText(*clip, "year")) {
        if (const auto v = site::parseInt(*y))
            a.year = site::clampInt(*v);
    }
    const auto typeText = jsonText(firstOf(*clip, {"typeName", "type"}));
    // Exactly one tag is set, and it is one of the five categories of normalizeType, never the
    // site's own wording.
    a.tags = QStringList{normalizeType(typeText.value_or(u"电视剧"_s))};
    if (const auto n = jsonText(firstOf(*clip, {"total", "totalCount"}))) {
        if (const auto v = site::parseInt(*n))
            a.totalEpisodes = site::clampInt(*v);
    }
    return a;
}

QCoro::Task<std::vector<DanmuAnime>> MangoSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const auto body = site::successJson(co_await http().get(searchUrl(keyword)));
        if (!body)
            co_return out;
        for (const Json &item : site::listOf(jsonAt(*body, {"data", "list"}), "list")) {
            // parseAnime drops a missing id, but an id that is present and empty gets through it
            // and is stopped here.
            if (auto a = parseAnime(item); a && !a->id.isEmpty())
                out.push_back(std::move(*a));
        }
    } catch (const std::exception &) {
        // The loop lies in the same try block, so one faulty element also discards the shows
        // collected before it.
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

std::vector<DanmuEpisode> MangoSource::parseEpisodes(const Json &body, const QString &animeId) {
    std::vector<DanmuEpisode> out;
    int p = 0;
    for (const Json &e : site::listOf(jsonAt(body, {"data", "list"}), "list")) {
        // Counts elements that are skipped for lack of an id too, so the fallback number below
        // stays the position in the site's list.
        ++p;
        if (!e.is_object())
            throw site::SiteKindError("episode is not an object");
        const QString vid = textOr(e, "video_id");
        if (vid.isEmpty())
            continue;
        const auto number = site::intOf(firstOf(e, {"episode", "order"}), "episode");
        const auto title = jsonText(firstOf(e, {"title", "name"}));
        out.push_back(DanmuEpisode{vid, number ? site::clampInt(*number) : p,
                                   title.value_or(u"第"_s + QString::number(p) + u"集"_s), animeId, kSource});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> MangoSource::getEpisodes(QString animeId) {
    try {
        const auto body = site::successJson(co_await http().get(episodesUrl(animeId)));
        // Both an answer without a body to parse and an exception fall through to the empty list
        // at the end.
        if (body)
            co_return parseEpisodes(*body, animeId);
    } catch (const std::exception &) {
    }
    co_return std::vector<DanmuEpisode>{};
}

// ---- comments ----

int MangoSource::parseDanmuType(const site::JsonView &value) {
    // Declared outside the condition because the bytes returned may point into it and must remain
    // valid while they are read.
    std::string scratch;
    if (const auto bytes = value.utf8(scratch))
        return site::modeFromPositionUtf8(*bytes);
    // Reached only by values that offer no bytes directly. If they have no text either, the type
    // is 1.
    const auto text = value.text();
    return text ? site::modeFromPositionText(*text) : 1;
}

// Gives a packed colour from an integer, a numeric string or an object of channels. The result -1
// means that no colour could be read, and transformV2Color tests for exactly this value.
qint64 MangoSource::rgbToInt(const site::JsonView &value) {
    if (value.isMissing())
        return -1;
    if (value.isInteger())
        return *value.integer();
    if (value.isString())
        return site::parseInt(*value.text()).value_or(-1);
    if (value.isObject()) {
        const site::JsonFields fields(value);
        qint64 channels[3];
        const std::string_view names[3][2] = {{"r", "red"}, {"g", "green"}, {"b", "blue"}};
        for (int i = 0; i < 3; ++i) {
            // The short name goes first, the long one is tried only if it is missing. A channel
            // absent under both counts as 0, so an object without channels gives 0 and not -1.
            site::JsonView v = fields[names[i][0]];
            if (v.isMissing())
                v = fields[names[i][1]];
            // One channel of the wrong kind rejects the whole colour rather than just that
            // channel.
            if (!v.isMissing() && !v.isInteger())
                return -1;
            // Wide values keep the site's packing: shifted and OR-ed, unclamped
            // (bounded only so the shift stays defined).
            channels[i] = v.isMissing() ? 0 : std::clamp<qint64>(*v.integer(), -(1LL << 40), 1LL << 40);
        }
        // Red 255, green 128 and blue 0 give 16711680 + 32768 + 0 = 16744448.
        return (channels[0] << 16) | (channels[1] << 8) | channels[2];
    }
    return -1;
}

// Reduces a colour with a left and a right side to a single one. White is the answer whenever
// neither side can be read.
QColor MangoSource::transformV2Color(const site::JsonView &value) {
    const QColor white(255, 255, 255);
    if (!value.isObject())
        return white;
    const site::JsonFields sides(value);
    const site::JsonView left = sides["color_left"];
    const site::JsonView right = sides["color_right"];
    if (left.isMissing() && right.isMissing())
        return white;
    const qint64 a = rgbToInt(left);
    const qint64 b = rgbToInt(right);
    if (a == -1 && b == -1)
        return white;
    // With one readable side its colour is used alone; -1 must not reach the calculation below as
    // if it were a colour.
    if (a == -1)
        return packedColor(b);
    if (b == -1)
        return packedColor(a);
    return packedColor((a + b) / 2);
}

std::vector<DanmuComment> MangoSource::parsePage(const QByteArray &body) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment page");
    std::vector<DanmuComment> out;
    const QString source = kSource;
    const QString tag = u"[mango]"_s;
    site::forEachComment(doc.root()["data"]["items"], "items", [&](const site::JsonFields &e, QString content) {
        const JsonView time = e["time"];
        // The list is local, so a throw here loses the page's earlier comments too.
        if (!time.isMissing() && !time.isNumber())
            throw site::SiteKindError("time is not a number");
        const JsonView created = e["create_time"];
        if (!created.isMissing() && !created.isInteger())
            throw site::SiteKindError("create_time is not an integer");
        DanmuComment c;
        c.id = e["id"].text().value_or(QString());
        c.content = std::move(content);
        // The site counts in milliseconds, comments in seconds: 12500 becomes 12.5.
        c.time = time.real().value_or(0.0) / 1000.0;
        c.mode = parseDanmuType(e["type"]);
        c.color = transformV2Color(e["v2_color"]);
        c.createTime = created.integer().value_or(0);
        // The copy shares its text with `tag` until the user id is appended; Qt then gives it a
        // buffer of its own, so `tag` stays unchanged for the next comment.
        c.user = tag;
        e["uid"].appendText(c.user);
        c.source = source;
        out.push_back(std::move(c));
    }, site::OtherElements::Fail);
    return out;
}

// The id is taken by value so that the coroutine owns it across the suspension. An unsuccessful
// status gives an empty page, whereas a malformed body throws.
QCoro::Task<std::vector<DanmuComment>> MangoSource::fetchSegmentDanmu(QString videoId, int page) {
    const HttpResult r = co_await http().get(pageUrl(videoId, page));
    if (!r.isSuccess())
        co_return std::vector<DanmuComment>{};
    co_return parsePage(r.body);
}

// Built outside the coroutine: GCC 12 mishandles lambdas capturing a
// coroutine's parameters.
site::SegmentFetch<DanmuComment> MangoSource::pageFetcher(const QString &videoId) {
    // Indexes 0 to 9 become pages 1 to 10. The id is copied, but `this` is only a pointer, so the
    // source must outlive the fetches.
    return [this, videoId](int i) { return fetchSegmentDanmu(videoId, i + 1); };
}

QCoro::Task<std::vector<DanmuComment>> MangoSource::getDanmu(QString episodeId, ProgressCallback progress) {
    try {
        const auto info = site::successJson(co_await http().get(infoUrl(episodeId)));
        // Only the presence of the list matters. Its content is not read, and the number of pages
        // asked for does not depend on it.
        if (!info || !jsonAt(*info, {"data", "list"}))
            co_return std::vector<DanmuComment>{};
        auto all = co_await site::fetchSegments<DanmuComment>(kPages, pageFetcher(episodeId), progress);
        co_return all;
    } catch (const std::exception &) {
    }
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
