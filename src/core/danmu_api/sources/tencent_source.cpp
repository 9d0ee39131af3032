/*
 * Finds shows on the Tencent video site, lists the episodes of a cover and collects the timed
 * comments of a video, all over one shared HTTP client. The id that parseAnime takes from a search
 * item is the cover id getEpisodes expects, and the episodes found there carry the video id
 * getDanmu expects. Episodes need two rounds of page-data requests, first for the cover's tabs and
 * then for the items behind each tab. Comments need an index request and then one request per
 * listed segment. The three public coroutines turn a standard exception into an empty list, so a
 * caller can't tell a failure from an empty answer.
 */
#include "core/danmu_api/sources/tencent_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"
#include "core/logging/app_logger.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

// Used both as the settings key handed to DanmuSiteConfig and as the source mark on shows,
// episodes and comments. name() in the header returns the same text from its own literal, so the
// two have to change together.
const QString kSource = QStringLiteral("tencent");
// The default agent of http(), repeated in the search headers. Page-data requests use the phone
// agent below and comment requests the third one.
const QByteArray kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
const QByteArray kMobileUa = "Mozilla/5.0 (iPhone; CPU iPhone OS 16_6 like Mac OS X) AppleWebKit/537.36 (KHTML, like "
                             "Gecko) Version/16.6 Mobile/15E148 Safari/604.1";
const QByteArray kCommentUa = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/91.0.4472.124 Safari/537.36";

// The fallback stands in when jsonText yields nothing. A text that is present but empty is
// returned as it is, so callers that care still test for emptiness.
QString textOr(const Json &obj, const char *key, const QString &fallback = {}) {
    return jsonText(obj, key).value_or(fallback);
}

// The service reports its own status in the body besides the HTTP status. A JSON number equal to
// zero passes; a missing member or the text "0" counts as a failure.
bool retIsZero(const Json &body) {
    const Json *ret = site::member(body, "ret");
    return ret && ret->is_number() && ret->get<double>() == 0;
}

// Matches a word anywhere in the title, so "某片幕后" is an extra. parseAnime asks this for films
// only, which means a series with such a word in its name is kept.
bool isFilmExtra(const QString &title) {
    for (const char *word : {"花絮", "彩蛋", "幕后", "独家", "解说", "特辑", "探班", "拍摄", "制作", "导演", "记录",
                             "回顾", "盘点", "混剪", "解析", "抢先"}) {
        if (title.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

// Walks the item lists of one page-data answer. `visit` sees every element of
// an item list with its 1-based position in that list, skipped ones counted.
template <typename Visit>
void walkItems(const Json &answer, Visit visit) {
    // The way down is data, module_list_datas[], module_datas[], item_data_lists, item_datas[].
    // Entries that are not objects are stepped over on each level, so one odd module doesn't end
    // the walk.
    for (const Json &module : site::listOf(jsonAt(answer, {"data", "module_list_datas"}), "module_list_datas")) {
        if (!module.is_object())
            continue;
        for (const Json &data : site::listOf(site::member(module, "module_datas"), "module_datas")) {
            if (!data.is_object())
                continue;
            const Json *lists = site::member(data, "item_data_lists");
            const Json *items = lists ? site::member(*lists, "item_datas") : nullptr;
            // Checked by hand: a missing or differently shaped item list skips this one data entry
            // and the walk goes on.
            if (!items || !items->is_array())
                continue;
            // Starts again for every item list, so positions can repeat when an answer holds
            // several lists.
            int position = 0;
            for (const Json &item : *items) {
                // Counted before the filters below. If the second of three items is a trailer,
                // `visit` gets positions 1 and 3.
                ++position;
                if (!item.is_object())
                    continue;
                const Json *params = site::member(item, "item_params");
                // vidOf dereferences the "vid" member without a null check and relies on this test
                // having been made.
                if (!params || !site::member(*params, "vid"))
                    continue;
                // An absent is_trailer gives an empty optional, which doesn't equal "1", so such
                // an item stays.
                if (jsonText(*params, "is_trailer") == u"1"_s)
                    continue;
                visit(*params, position);
            }
        }
    }
}

// Requires that "vid" exists, as walkItems ensures. A vid of another kind throws and ends the
// walk: getTabEpisodesByContext then keeps the entries read so far, while getEpisodes drops its
// whole list.
QString vidOf(const Json &params) {
    const Json *vid = site::member(params, "vid");
    if (!vid->is_string())
        throw site::SiteKindError("vid is not text");
    return QString::fromStdString(vid->get<std::string>());
}

// Built anew for each search, because the referer carries the keyword, percent-encoded, and the
// other values come from the settings at that moment.
HttpHeaders searchHeaders(const QString &keyword) {
    const QByteArray web = TencentSource::webBase().toUtf8();
    return {
        {"Content-Type", "application/json"},
        {"Origin", web},
        {"User-Agent", kUserAgent},
        {"Accept", "application/json, text/plain, */*"},
        {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"},
        {"Referer", web + "/x/search/?q=" + site::encodeUriComponent(keyword) + "&stag=&smartbox_ab="},
        {"H38", TencentSource::headerH38().toUtf8()},
        {"H42", TencentSource::headerH42().toUtf8()},
        {"Uk", TencentSource::headerUk().toUtf8()},
        {"Cookie", ("tvfe_boss_uuid=" + TencentSource::cookieBossUuid() + "; pgv_pvid=" + TencentSource::cookiePvid()
                    + "; video_platform=2; ptag=" + TencentSource::pageTag() + "; main_login=qq")
                       .toUtf8()},
    };
}

// One body shape serves both rounds of getEpisodes; the cover id and the page context are the only
// parts that vary. Unused members are sent as empty text instead of being left out.
QByteArray pageDataBody(const QString &coverId, const QString &pageContext) {
    Json params = Json::object();
    params["req_from"] = "web_vsite";
    params["page_id"] = "vsite_episode_list";
    params["page_type"] = "detail_operation";
    params["id_type"] = "1";
    params["page_size"] = "";
    params["cid"] = coverId.toStdString();
    params["vid"] = "";
    params["lid"] = "";
    params["page_num"] = "";
    params["page_context"] = pageContext.toStdString();
    params["detail_page_type"] = "1";
    Json body = Json::object();
    body["has_cache"] = 1;
    body["page_params"] = params;
    return QByteArray::fromStdString(body.dump());
}

// The referer names the cover's own page, so the id is percent-encoded here even though the body
// carries it as it is.
HttpHeaders pageDataHeaders(const QString &coverId) {
    const QByteArray web = TencentSource::webBase().toUtf8();
    return {
        {"Content-Type", "application/json"},
        {"Origin", web},
        {"Referer", web + "/x/cover/" + site::encodeUriComponent(coverId) + ".html"},
        {"User-Agent", kMobileUa},
        {"Accept", "application/json"},
        {"Accept-Language", "zh-CN,zh;q=0.9"},
    };
}

HttpHeaders commentHeaders() { return {{"User-Agent", kCommentUa}}; }

// getDanmuSegments has already refused ids that are not one plain path segment; the encoding deals
// with the characters that remain.
QUrl indexUrl(const QString &videoId) {
    return site::buildUrlWithRawQuery(TencentSource::commentBase(), u"/barrage/base/"_s + site::encodePathSegment(videoId), {});
}

// The query goes in raw, so callers must pass it already encoded. Both callers use fixed ASCII
// text.
QUrl apiUrl(const QString &path, const QString &rawQuery) {
    return site::buildUrlWithRawQuery(TencentSource::apiBase(), path, rawQuery);
}

} // namespace

QString TencentSource::apiBase() {
    return DanmuSiteConfig::text(kSource, u"api_base"_s, u"https://pbaccess.video.qq.com"_s);
}
QString TencentSource::commentBase() {
    return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://dm.video.qq.com"_s);
}
QString TencentSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://v.qq.com"_s); }
QString TencentSource::searchUuid() {
    return DanmuSiteConfig::text(kSource, u"search_uuid"_s, u"3F8A2C1D-7B4E-4F60-9A15-C2D8E0B7F413"_s);
}
QString TencentSource::headerH38() {
    return DanmuSiteConfig::text(kSource, u"h38"_s, u"2a9c5e1f7b3d8064c2e9a5f1d7"_s);
}
QString TencentSource::headerH42() {
    return DanmuSiteConfig::text(
        kSource, u"h42"_s, u"5c1e9a7f3b2d8064e1c7a9f5b3d2e8064a1c7e9f5b3d2a8064c1e7a9f5b3d2e80641c7e"_s);
}
QString TencentSource::headerUk() {
    return DanmuSiteConfig::text(kSource, u"uk"_s, u"8d3f1a7c5e9b2064f8a1c3e5d7b9f204"_s);
}
QString TencentSource::cookieBossUuid() {
    return DanmuSiteConfig::text(kSource, u"cookie_tvfe_boss_uuid"_s, u"6e2b9f4a1c7d3e85"_s);
}
QString TencentSource::cookiePvid() { return DanmuSiteConfig::text(kSource, u"cookie_pgv_pvid"_s, u"4827163950"_s); }
// With the default web base the host v.qq.com gives v_qq_com. QUrl finds no host in a base written
// without a scheme, and the default tag is then empty.
QString TencentSource::pageTag() {
    const QString host = QUrl(webBase()).host();
    return DanmuSiteConfig::text(kSource, u"ptag"_s, QString(host).replace(QLatin1Char('.'), QLatin1Char('_')));
}

// Built at the first call and kept until the program ends. The Origin and Referer defaults
// therefore hold the web base as it was set at that moment, while the header builders above read
// it again for each request.
DanmuHttpClient &TencentSource::http() {
    static DanmuHttpClient client(DanmuHttpOptions{std::chrono::seconds(10), std::chrono::seconds(30),
                                                   {{"User-Agent", kUserAgent},
                                                    {"Accept", "application/json, text/plain, */*"},
                                                    {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"},
                                                    {"Origin", webBase().toUtf8()},
                                                    {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

// ---- search ----

QByteArray TencentSource::searchBody(const QString &keyword) {
    Json extra = Json::object();
    extra["multi_terminal_pc"] = "1";
    extra["themeType"] = "1";
    // This member is the text "{}", not an empty object.
    extra["sugRelatedIds"] = "{}";
    extra["appVersion"] = "";
    Json body = Json::object();
    body["version"] = "25071701";
    body["clientType"] = 1;
    body["filterValue"] = "";
    body["uuid"] = searchUuid().toStdString();
    body["query"] = keyword.toStdString();
    body["retry"] = 0;
    // search() sends a single request, so the hits are limited to what the service returns for
    // page 0 with a page size of 30.
    body["pagenum"] = 0;
    body["isPrefetch"] = true;
    body["pagesize"] = 30;
    body["queryFrom"] = 0;
    body["searchDatakey"] = "";
    body["transInfo"] = "";
    body["isneedQc"] = true;
    body["preQid"] = "";
    body["adClientInfo"] = "";
    body["extraInfo"] = extra;
    return QByteArray::fromStdString(body.dump());
}

// A chain of filters followed by the filling of the show. Dropping an item returns nothing and the
// search goes on; a throw on a wrong kind leaves the loop in search() and empties the whole
// result.
std::optional<DanmuAnime> TencentSource::parseAnime(const Json &item) {
    const Json *info = site::member(item, "videoInfo");
    const Json *doc = site::member(item, "doc");
    if (!info || !doc)
        return std::nullopt;
    // A missing id drops the item here. An id that is present but empty passes this function and
    // is dropped by search().
    const auto coverId = jsonText(*doc, "id");
    static const QRegularExpression em(QStringLiteral("<em>|</em>"));
    // Hits come with the matching part marked, so "<em>三</em>体" becomes "三体". Stripping comes
    // before the emptiness test, so a title made of tags alone is dropped too.
    const QString title = textOr(*info, "title").remove(em);
    if (title.isEmpty() || !coverId)
        return std::nullopt;
    const Json *yearValue = site::member(*info, "year");
    if (!yearValue)
        return std::nullopt;
    // The unchecked dereference relies on the test for a missing year just before it.
    const double year = *site::numberOf(yearValue, "year");
    // An item with year 0 is dropped, not kept as a show of unknown year.
    if (year == 0)
        return std::nullopt;
    if (jsonText(*info, "subTitle") == u"全网搜"_s)
        return std::nullopt;
    // Only the JSON number 2 drops the item; a missing flag or one of another kind lets it pass.
    if (const Json *flag = site::member(*info, "playFlag"); flag && flag->is_number() && flag->get<double>() == 2)
        return std::nullopt;
    const QString type = textOr(*info, "typeName");
    static const QStringList kinds = {u"电视剧"_s, u"动漫"_s, u"电影"_s, u"纪录片"_s, u"综艺"_s, u"综艺节目"_s};
    // The type must equal one entry of the list, so a missing typeName, read as empty text, drops
    // the item as well.
    if (type.contains(u"短剧"_s) || !kinds.contains(type))
        return std::nullopt;
    // Holds pointers into the lists of `item` instead of copies; they are used within this call
    // only.
    std::vector<const Json *> sites;
    for (const char *key : {"playSites", "episodeSites"}) {
        for (const Json &s : site::listOf(site::member(*info, key), key))
            sites.push_back(&s);
    }
    // An item that names no site at all is kept. Once either list names one, at least one entry
    // has to be qq.
    if (!sites.empty()) {
        const bool own = std::any_of(sites.begin(), sites.end(),
                                     [](const Json *s) { return s->is_object() && jsonText(*s, "enName") == u"qq"_s; });
        if (!own)
            return std::nullopt;
    }
    const bool film = type == u"电影"_s;
    if (film && isFilmExtra(title))
        return std::nullopt;
    DanmuAnime a;
    a.id = *coverId;
    a.title = title;
    a.subtitle = type;
    a.cover = jsonText(*info, "imgUrl");
    a.source = kSource;
    // The finiteness test and the clamp come before the cast, because converting a double outside
    // the range of qint64 is undefined in C++. 2021.0 becomes 2021 and a value that is not finite
    // becomes 0.
    a.year = std::isfinite(year) ? site::clampInt(qint64(std::clamp(year, -1e9, 1e9))) : 0;
    a.tags = QStringList{type};
    // A film counts as one episode whatever videoNum says. For the other kinds an absent number
    // gives 0.
    a.totalEpisodes = film ? 1 : site::clampInt(site::intOf(jsonAt(*info, {"subjectDoc", "videoNum"}), "videoNum").value_or(0));
    return a;
}

QCoro::Task<std::vector<DanmuAnime>> TencentSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const HttpResult r = co_await http().post(
            apiUrl(u"/trpc.videosearch.mobile_search.MultiTerminalSearch/MbSearch"_s, u"vplatform=2"_s),
            searchBody(keyword), searchHeaders(keyword));
        const auto body = site::successJson(r);
        if (!body || !retIsZero(*body))
            co_return out;
        // The first MainNeed box that has an itemList supplies the hits; later boxes are not
        // looked at.
        const Json *items = nullptr;
        for (const Json &box : site::listOf(jsonAt(*body, {"data", "areaBoxList"}), "areaBoxList")) {
            if (box.is_object() && jsonText(box, "boxId") == u"MainNeed"_s && site::member(box, "itemList")) {
                items = site::member(box, "itemList");
                break;
            }
        }
        // The normal list is the second choice, taken when no such box was found or its list is an
        // empty array.
        if (!items || (items->is_array() && items->empty()))
            items = jsonAt(*body, {"data", "normalList", "itemList"});
        for (const Json &item : site::listOf(items, "itemList")) {
            if (!item.is_object())
                continue;
            if (auto a = parseAnime(item); a && !a->id.isEmpty())
                out.push_back(std::move(*a));
        }
    } catch (const std::exception &) {
        // Hits collected before the fault are dropped too, so a search gives a complete list or an
        // empty one.
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

QCoro::Task<std::optional<Json>> TencentSource::pageData(QString coverId, QString pageContext) {
    // Exceptions pass through to the two callers, which treat them differently. An empty optional
    // means an HTTP answer that successJson rejects or a "ret" other than zero.
    const HttpResult r = co_await http().post(
        apiUrl(u"/trpc.universal_backend_service.page_server_rpc.PageServer/GetPageData"_s,
               u"video_appid=3000010&vversion_name=8.2.96&vversion_platform=2"_s),
        pageDataBody(coverId, pageContext), pageDataHeaders(coverId));
    auto answer = site::successJson(r);
    if (!answer || !retIsZero(*answer))
        co_return std::nullopt;
    co_return answer;
}

// Reads the items behind one tab. The parameters are taken by value so that the coroutine's frame
// owns them while the request is pending.
QCoro::Task<std::vector<TencentSource::TabEntry>> TencentSource::getTabEpisodesByContext(QString coverId,
                                                                                        QString pageContext) {
    std::vector<TabEntry> entries;
    try {
        const auto answer = co_await pageData(coverId, pageContext);
        if (!answer || !site::member(*answer, "data"))
            co_return entries;
        // The position is ignored here, because getEpisodes numbers the entries across all tabs.
        walkItems(*answer, [&](const Json &params, int) {
            if (!params.is_object())
                return;
            TabEntry e;
            e.vid = vidOf(params);
            e.title = textOr(params, "title");
            // An absent union_title takes the title. An empty one stays empty, and getEpisodes
            // makes that choice later.
            e.unionTitle = jsonText(params, "union_title").value_or(e.title);
            entries.push_back(std::move(e));
        });
    } catch (const std::exception &) {
        // What was read before the fault stays.
    }
    co_return entries;
}

// The first answer serves twice: it holds the list of tabs, and its own items are the fallback
// when the tabs give no episode.
QCoro::Task<std::vector<DanmuEpisode>> TencentSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        // This first page context is put together from the cover id; the later ones are copied
        // from the page_context of each tab.
        const auto answer = co_await pageData(
            animeId, u"cid="_s + animeId + u"&detail_page_type=1&req_from=web_vsite&req_from_second_type=&req_type=0"_s);
        if (!answer)
            co_return out;

        Json tabs = Json::array();
        for (const Json &module : site::listOf(jsonAt(*answer, {"data", "module_list_datas"}), "module_list_datas")) {
            if (!module.is_object())
                continue;
            for (const Json &data : site::listOf(site::member(module, "module_datas"), "module_datas")) {
                const Json *text = data.is_object() ? jsonAt(data, {"module_params", "tabs"}) : nullptr;
                if (!text || !text->is_string())
                    continue;
                // The tabs arrive as JSON text inside the JSON answer and need a second decoding.
                Json decoded = parseJsonLenient(QByteArray::fromStdString(text->get<std::string>()));
                if (decoded.is_array()) {
                    tabs = std::move(decoded);
                    break;
                }
            }
            // An empty tab array ends the inner loop only, so the next module is still tried. A
            // filled one ends both loops.
            if (!tabs.empty())
                break;
        }

        // Runs on across the tabs: with 30 entries in the first and 12 in the second, the second
        // tab starts at episode 31.
        int k = 0;
        for (const Json &tab : tabs) {
            const QString context = tab.is_object() ? textOr(tab, "page_context") : QString();
            if (context.isEmpty())
                continue;
            // Tabs are requested one after another, which keeps the episodes in tab order. A tab
            // that fails adds what it had read, possibly nothing.
            const auto entries = co_await getTabEpisodesByContext(animeId, context);
            for (const TabEntry &e : entries) {
                ++k;
                QString title = !e.unionTitle.isEmpty() ? e.unionTitle : e.title;
                if (title.isEmpty())
                    title = u"第"_s + QString::number(k) + u"集"_s;
                out.push_back(DanmuEpisode{e.vid, k, title, animeId, kSource});
            }
        }
        // Here the number is the item's place in its own list, with trailers counted, unlike the
        // running number used for tabs.
        if (out.empty()) {
            walkItems(*answer, [&](const Json &params, int position) {
                const QString title = jsonText(params, "title").value_or(u"第"_s + QString::number(position) + u"集"_s);
                out.push_back(DanmuEpisode{vidOf(params), position, title, animeId, kSource});
            });
        }
    } catch (const std::exception &) {
        out.clear();
    }
    co_return out;
}

// ---- comments ----

int TencentSource::parseDanmuMode(const site::JsonView &style) {
    // Mode 1 is the answer whenever there is no style object or no readable position.
    if (!style.isObject())
        return 1;
    const site::JsonView value = style["position"];
    // Declared outside the condition so that it lives as long as `bytes`, which is read from it or
    // from the document.
    std::string scratch;
    if (const auto bytes = value.utf8(scratch))
        return site::modeFromPositionUtf8(*bytes);
    const auto position = value.text();
    return position ? site::modeFromPositionText(*position) : 1;
}

QColor TencentSource::parseColor(const site::JsonView &value) {
    // A color that can't be read as text becomes white, the same value parseSegment uses for a
    // comment without a style.
    const auto text = value.text();
    return text ? site::colorFromText(*text) : QColor(255, 255, 255);
}

std::vector<DanmuComment> TencentSource::parseSegment(const QByteArray &bytes) {
    using site::JsonView;
    std::vector<DanmuComment> out;
    // Parsed over a view of `bytes` and read in place, without a general Json tree. An answer that
    // is not JSON, or has no barrage_list array, gives an empty list and doesn't throw.
    const auto doc = site::JsonDocument::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!doc)
        return out;
    const JsonView list = doc->root()["barrage_list"];
    if (!list.isArray())
        return out;
    // One shared QString: the copies in the comments refer to the same buffer instead of
    // allocating one per comment.
    const QString source = kSource;
    const QString tag = u"[tencent]"_s;
    site::forEachComment(list, "barrage_list", [&](const site::JsonFields &e, QString content) {
        // Anything but an object is replaced by a missing view, so that mode and color below fall
        // back to 1 and white.
        JsonView style = e["content_style"];
        if (!style.isObject())
            style = JsonView();
        JsonView offset = e["time_offset"];
        if (offset.isMissing())
            offset = e["timeOffset"];
        // The offset may be a number, digits in quotes or other numeric text: 1500 and "1500" both
        // end as 1.5 seconds. An unreadable one leaves 0, which keeps the comment and puts it at
        // the start.
        double ms = 0;
        if (const auto digits = offset.digitsInText()) {
            ms = double(*digits);
        } else if (offset.isNumber()) {
            ms = *offset.real();
        } else if (const auto t = offset.text()) {
            bool ok = false;
            ms = t->trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(ms))
                ms = 0;
        }
        JsonView created = e["create_time"];
        if (created.isMissing())
            created = e["createTime"];
        // Tried from the exact forms to the loose ones. A real number is clamped to 9e18 either
        // way before the cast, since that lies inside the qint64 range and a cast from beyond it
        // is undefined.
        qint64 createTime = 0;
        if (const auto digits = created.digitsInText())
            createTime = *digits;
        else if (created.isInteger())
            createTime = *created.integer();
        else if (created.isNumber())
            createTime = qint64(std::clamp(*created.real(), -9e18, 9e18));
        else if (const auto t = created.text())
            createTime = site::parseInt(*t).value_or(0);
        DanmuComment c;
        c.id = e["id"].text().value_or(QString());
        c.content = std::move(content);
        c.time = ms / 1000.0;
        c.mode = parseDanmuMode(style);
        c.color = style.isObject() ? parseColor(style["color"]) : QColor(255, 255, 255);
        c.createTime = createTime;
        // The tag comes first and the nickname is appended to it.
        c.user = tag;
        e["nick"].appendText(c.user);
        c.source = source;
        out.push_back(std::move(c));
    });
    return out;
}

std::vector<QUrl> TencentSource::segmentUrls(const Json &index, const QString &videoId) {
    std::vector<QUrl> urls;
    if (!index.is_object())
        return urls;
    const QString vid = site::encodePathSegment(videoId);
    // The keys of the index are not read; an entry counts through its segment_name.
    for (const auto &item : index.items()) {
        const Json &entry = item.value();
        const QString name = entry.is_object() ? textOr(entry, "segment_name") : QString();
        // Names go into a path: one plain segment each, or the entry is passed over.
        if (name.isEmpty() || !site::isPlainPathSegment(name))
            continue;
        // Tested after the name filter, so entries passed over don't use up the limit, and the
        // warning appears only when a further usable name is being cut.
        if (int(urls.size()) >= kMaxSegments) {
            AppLogger::danmaku().warning(u"[Tencent] 弹幕分段过多，只请求前 "_s + QString::number(kMaxSegments) + u" 段"_s);
            break;
        }
        urls.push_back(site::buildUrlWithRawQuery(
            commentBase(), u"/barrage/segment/"_s + vid + u"/"_s + site::encodePathSegment(name), {}));
    }
    return urls;
}

// An empty optional stands for a refused id, a rejected answer or an exception, an empty vector
// for an index without usable entries. getDanmu answers both with no comments.
QCoro::Task<std::optional<std::vector<QUrl>>> TencentSource::getDanmuSegments(QString videoId) {
    try {
        // The id goes into a path: one plain segment, or no request at all.
        if (!site::isPlainPathSegment(videoId))
            co_return std::nullopt;
        const HttpResult r = co_await http().get(indexUrl(videoId), commentHeaders());
        const auto body = site::successJson(r);
        if (!body)
            co_return std::nullopt;
        const Json *index = site::member(*body, "segment_index");
        co_return index ? segmentUrls(*index, videoId) : std::vector<QUrl>{};
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

// A refused segment gives no comments. A failure that throws is not caught here and goes to
// whoever awaits the task.
QCoro::Task<std::vector<DanmuComment>> TencentSource::fetchSegmentDanmu(QUrl url) {
    const HttpResult r = co_await http().get(url, commentHeaders());
    if (!r.isSuccess())
        co_return std::vector<DanmuComment>{};
    co_return parseSegment(r.body);
}

// Built outside the coroutine: GCC 12 mishandles lambdas captured there.
site::SegmentFetch<DanmuComment> TencentSource::segmentFetcher(std::vector<QUrl> urls) {
    // The closure owns the addresses and fetchSegmentDanmu takes its QUrl by value, so a running
    // request doesn't depend on the vector. It also captures `this`, so the source must outlive
    // the requests.
    return [this, urls = std::move(urls)](int i) { return fetchSegmentDanmu(urls[std::size_t(i)]); };
}

QCoro::Task<std::vector<DanmuComment>> TencentSource::getDanmu(QString episodeId, ProgressCallback progress) {
    try {
        const auto segments = co_await getDanmuSegments(episodeId);
        if (!segments || segments->empty())
            co_return std::vector<DanmuComment>{};
        // `i` runs from 0 over the indexed segments, and progress is reported by fetchSegments
        // itself.
        auto all = co_await site::fetchSegments<DanmuComment>(int(segments->size()), segmentFetcher(*segments), progress);
        co_return all;
    } catch (const std::exception &) {
    }
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
