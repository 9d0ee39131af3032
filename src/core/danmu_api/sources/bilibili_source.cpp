/*
 * Talks to the bilibili web API to find shows, list their episodes and fetch an episode's
 * comments. A search first gets a mixin key, cached for the whole process, then signs and sends
 * one request per result type and joins the answers. The ids carry the state between calls: a
 * prefix such as "ss" or "bv" tells getEpisodes which listing to ask, and the comma-separated
 * episode ids tell getDanmu what to look up. The episode's duration then decides how many comment
 * segments are fetched, six at a time. Nearly all requests pass through httpGet, which repeats a
 * failed one once.
 */
#include "core/danmu_api/sources/bilibili_source.h"

#include "core/danmu_api/sources/bilibili_segment.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/site_json.h"
#include "core/utils/utf8_bom.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("bilibili");
const QByteArray kWindowsUa =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
const QByteArray kMacUa = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "Chrome/120.0.0.0 Safari/537.36";

// The site's signing scheme: the positions of the 64 characters of the two
// published key names that make up the mixin key.
const QString kDefaultMixinTable = QStringLiteral(
    "46,47,18,2,53,8,23,32,15,50,10,31,58,3,45,35,27,43,5,49,33,9,42,19,29,28,14,39,12,38,41,13,"
    "37,48,7,16,24,55,40,61,26,17,0,1,60,51,30,4,22,25,54,21,56,59,6,63,57,62,11,36,20,34,44,52");
// A finished mixin key, appended to the query as it stands; it is not put through the position
// table.
const QString kDefaultFallbackKey = QStringLiteral("7cd084941338484aae1ad9425b84077c");

// Holds the last key derived from the site's answer. The key is unset until a first fetch
// succeeds.
struct KeyCache {
    std::optional<QString> key;
    qint64 fetchedAtSec = 0;
};

// One cache for all BilibiliSource objects, so a new instance reuses a key fetched by an earlier
// one.
KeyCache &keyCache() {
    static KeyCache cache;
    return cache;
}

ModuleLogger &log() { return AppLogger::danmaku(); }

// Takes the last path part up to its first dot: "/wbi/abc.png" gives "abc". Without a slash
// lastIndexOf is -1, so the part starts at 0 and the whole text is used.
QString keyName(const QString &url) {
    const QString tail = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = tail.indexOf(QLatin1Char('.'));
    return dot < 0 ? tail : tail.left(dot);
}

// The address builders live outside the coroutines: GCC 12 cannot keep
// initializer lists alive across a suspension point.
QUrl apiUrl(const QString &path, const BilibiliSource::Params &query = {}) {
    return buildUrl(BilibiliSource::apiBase(), path, query);
}

QUrl apiUrl1(const QString &path, const QString &key, const QString &value) {
    return apiUrl(path, {{key, value}});
}

// The order matters: getPgcEpisodes stops at the first path that gives a list with entries.
QStringList seasonPaths() {
    return {QStringLiteral("/pgc/view/web/season"), QStringLiteral("/pgc/web/season/section")};
}

QUrl seasonUrl(const QString &path, const QString &seasonId) {
    return apiUrl(path, {{QStringLiteral("season_id"), seasonId}});
}

// Segments count from 1. The "_" value is the time plus the segment number, so the segments of one
// batch differ even within the same millisecond: at 1000, segment 3 sends 1003. "pid" is left out
// when no aid is known.
QUrl segmentUrl(const QString &cid, int n, const QString &aid, qint64 nowMs) {
    BilibiliSource::Params q{{QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("oid"), cid}};
    if (!aid.isEmpty())
        q.append({QStringLiteral("pid"), aid});
    q.append({QStringLiteral("segment_index"), QString::number(n)});
    q.append({QStringLiteral("_"), QString::number(nowMs + n)});
    return apiUrl(QStringLiteral("/x/v2/dm/web/seg.so"), q);
}

// The flag picks one of two browser identities; getSegment flips it after a 304. The last two
// headers ask caches on the way not to answer from a stored copy.
HttpHeaders segmentHeaders(bool useAltUa) {
    return {{"User-Agent", useAltUa ? kWindowsUa : kMacUa},
            {"Referer", BilibiliSource::mainPage().toUtf8()},
            {"Cache-Control", "no-cache"},
            {"Pragma", "no-cache"}};
}

// The two season addresses nest their lists differently, so both places are tried. The first array
// found wins even when it is empty. The pointer leads into body and is valid only while body
// lives; null means neither place holds an array.
const Json *episodeList(const Json &body) {
    if (const Json *e = jsonAt(body, {"result", "main_section", "episodes"}); e && e->is_array())
        return e;
    if (const Json *e = jsonAt(body, {"result", "episodes"}); e && e->is_array())
        return e;
    return nullptr;
}

QString textOr(const Json &obj, const char *key, const QString &fallback = {}) {
    return jsonText(obj, key).value_or(fallback);
}

template <typename T>
T clampTo(qint64 v) {
    return T(std::clamp<qint64>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

} // namespace

// A null clock becomes the system clock, since delays, signing and cache age all use m_clock
// unchecked.
BilibiliSource::BilibiliSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString BilibiliSource::apiBase() {
    return DanmuSiteConfig::text(kSource, QStringLiteral("api_base"), QStringLiteral("https://api.bilibili.com"));
}
QString BilibiliSource::mainPage() {
    return DanmuSiteConfig::text(kSource, QStringLiteral("main_page"), QStringLiteral("https://www.bilibili.com/"));
}
QString BilibiliSource::searchPage() {
    return DanmuSiteConfig::text(kSource, QStringLiteral("search_page"), QStringLiteral("https://search.bilibili.com/"));
}
QString BilibiliSource::fallbackMixinKey() {
    return DanmuSiteConfig::text(kSource, QStringLiteral("wbi_fallback_key"), kDefaultFallbackKey);
}

QList<int> BilibiliSource::mixinTable() {
    // Accepts a table as a whole or not at all: exactly 64 numbers, each from 0 to 63. A single
    // bad entry, such as 64 or a word, gives an empty list, and the built-in table is used then.
    // The range keeps the indexing in getMixinKey inside the joined text.
    auto parse = [](const QString &text) {
        QList<int> table;
        for (const auto &part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const int v = part.trimmed().toInt(&ok);
            if (!ok || v < 0 || v > 63)
                return QList<int>();
            table << v;
        }
        return table.size() == 64 ? table : QList<int>();
    };
    const QList<int> configured = parse(DanmuSiteConfig::text(kSource, QStringLiteral("wbi_mixin_table"), kDefaultMixinTable));
    return configured.isEmpty() ? parse(kDefaultMixinTable) : configured;
}

DanmuHttpClient &BilibiliSource::http() {
    // Created on first use and then kept, so the Referer here stays as configured at that time.
    // Requests through httpGet bring their own User-Agent and Referer.
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(10),
        {{"User-Agent", kWindowsUa},
         {"Referer", searchPage().toUtf8()},
         {"Accept", "application/json, text/plain, */*"},
         {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"}}});
    return client;
}

void BilibiliSource::resetKeyCacheForTesting() { keyCache() = KeyCache{}; }

HttpHeaders BilibiliSource::headers(bool search) const {
    return {{"User-Agent", kWindowsUa}, {"Referer", (search ? searchPage() : mainPage()).toUtf8()}};
}

QCoro::Task<HttpResult> BilibiliSource::httpGet(QUrl url, HttpHeaders headers) {
    QString lastError;
    // At most two attempts, with a second of waiting before the repeat and none after the last
    // failure. A status of 500 or more, or no status at all, counts as failed: 503 followed by 200
    // returns the second answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            co_await m_clock->delay(std::chrono::milliseconds(1000));
        HttpResult r = co_await http().get(url, headers);
        // Anything below 500 goes back to the caller, including 304 and 404, so callers have to
        // look at the status themselves.
        if (r.hasStatus() && r.status < 500)
            co_return r;
        lastError = r.hasStatus() ? u"HTTP status "_s + QString::number(r.status) : r.errorText;
    }
    throw std::runtime_error((lastError.isEmpty() ? u"请求失败"_s : lastError).toStdString());
}

// ---- signing ----

QString BilibiliSource::getMixinKey(const QString &imgKey, const QString &subKey) {
    const QString joined = imgKey + subKey;
    // The table holds positions up to 63, so the joined text needs at least 64 characters for at()
    // to stay in range.
    if (joined.size() < 64)
        throw std::runtime_error("WBI key names are too short");
    QString out;
    // The characters are picked in table order: the built-in table begins with 46, so the 47th
    // character of the joined names comes first. Only the first 32 picked are kept as the key.
    for (int pos : mixinTable())
        out.append(joined.at(pos));
    return out.left(32);
}

BilibiliSource::Params BilibiliSource::signParams(const Params &params, const QString &mixinKey) const {
    Params signedParams = params;
    // The timestamp has to be added before the digest is made, because it is one of the signed
    // values.
    signedParams.append({QStringLiteral("wts"), QString::number(m_clock->nowMs() / 1000)});
    Params sorted = signedParams;
    // The digest covers the parameters in order of their names, but the list returned keeps the
    // caller's order. For keyword, search_type and wts the hashed text is those three in that
    // order, followed directly by the mixin key.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QString query = encodeFormQuery(sorted);
    const QByteArray digest = QCryptographicHash::hash((query + mixinKey).toUtf8(), QCryptographicHash::Md5);
    // Appended last, as the digest cannot cover itself.
    signedParams.append({QStringLiteral("w_rid"), QString::fromLatin1(digest.toHex())});
    return signedParams;
}

QCoro::Task<QString> BilibiliSource::getWbiMixinKey() {
    KeyCache &cache = keyCache();
    // A key is used for less than an hour: at 3599 seconds it still counts, at 3600 it is fetched
    // again.
    if (cache.key && m_clock->nowMs() / 1000 - cache.fetchedAtSec < 3600) {
        // A copy: co_return of a non-local lvalue would move the cached key out.
        QString cached = *cache.key;
        co_return cached;
    }
    log().info(u"[Bilibili] WBI mixin key 已过期或不存在，正在获取..."_s);
    try {
        const HttpResult r = co_await httpGet(apiUrl(u"/x/web-interface/nav"_s), headers());
        // An answer with another status becomes a null value, fails the object test below and
        // leads to the fallback key.
        const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
        if (body.is_object() && jsonCodeIsZero(body)) {
            const Json *wbi = jsonAt(body, {"data", "wbi_img"});
            const QString img = wbi ? textOr(*wbi, "img_url") : QString();
            const QString sub = wbi ? textOr(*wbi, "sub_url") : QString();
            if (!img.isEmpty() && !sub.isEmpty()) {
                // Throws when the two names together are shorter than 64 characters; the handler
                // below logs that and the fallback key is used.
                const QString key = getMixinKey(keyName(img), keyName(sub));
                cache.key = key;
                cache.fetchedAtSec = m_clock->nowMs() / 1000;
                log().info(u"[Bilibili] 成功获取新的 WBI mixin key"_s);
                co_return key;
            }
        }
    } catch (const std::exception &e) {
        log().warning(u"[Bilibili] 获取 WBI 密钥失败: "_s + site::errorText(e));
    }
    log().info(u"[Bilibili] 使用 fallback WBI key"_s);
    // The fallback is not put into the cache, so the next search tries to fetch a current key
    // again.
    co_return fallbackMixinKey();
}

// ---- search ----

QString BilibiliSource::cleanTitle(const QString &text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression entity(QStringLiteral("&[^;]+;"));
    QString s = text;
    // Tags go first, while entities are still encoded. Text such as "&lt;b&gt;" then survives as
    // "<b>"; decoded earlier, it would be removed as a tag.
    s.remove(tag);
    QString out;
    out.reserve(s.size());
    qsizetype last = 0;
    // A single pass over the text, so nothing is decoded twice: "&amp;lt;" ends as "&lt;".
    // Entities that are not in the list are copied unchanged.
    for (auto it = entity.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const QString e = m.captured();
        if (e == QLatin1String("&lt;"))
            out += QLatin1Char('<');
        else if (e == QLatin1String("&gt;"))
            out += QLatin1Char('>');
        else if (e == QLatin1String("&amp;"))
            out += QLatin1Char('&');
        else if (e == QLatin1String("&quot;"))
            out += QLatin1Char('"');
        else if (e == QLatin1String("&#39;"))
            out += QLatin1Char('\'');
        else
            out += e;
        last = m.capturedEnd();
    }
    // Adds what follows the last entity, or the whole text when there was none.
    out += QStringView(s).mid(last);
    // ASCII colons become full-width ones, so "A: B" and "A： B" end up as the same title.
    out.replace(QLatin1Char(':'), QChar(0xFF1A));
    return out.trimmed();
}

QString BilibiliSource::mediaType(const std::optional<QString> &text) {
    const QString t = text.value_or(QString()).toLower();
    auto any = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *w) { return t.contains(QString::fromUtf8(w)); });
    };
    // The order of the tests decides when several words occur: "动漫电影" is a film. Matching ignores
    // case, and absent or unknown text ends as a television series.
    if (any({"电影", "movie"}))
        return QStringLiteral("电影");
    if (any({"番剧", "国创", "动漫", "anime"}))
        return QStringLiteral("动漫");
    if (any({"纪录片", "documentary"}))
        return QStringLiteral("纪录片");
    if (any({"综艺", "variety"}))
        return QStringLiteral("综艺");
    return QStringLiteral("电视剧");
}

std::optional<int> BilibiliSource::year(const Json *value) {
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        // An unsigned number is capped before the cast, since one above the signed maximum would
        // turn negative.
        const qint64 secs = value->is_number_unsigned() ? clampTo<qint64>(qint64(std::min<quint64>(value->get<quint64>(), quint64(INT64_MAX))))
                                                         : value->get<qint64>();
        // Beyond what a calendar can hold, there is no year to give.
        if (secs < -62135596800LL || secs > 253402300799LL)
            return std::nullopt;
        // The date is taken in local time, so a moment close to New Year can give either year
        // depending on the time zone.
        return QDateTime::fromSecsSinceEpoch(secs).date().year();
    }
    if (value->is_string()) {
        const QString s = QString::fromStdString(value->get_ref<const std::string &>());
        if (s.size() < 4)
            return std::nullopt;
        bool ok = false;
        // Text counts by its first four characters: "2023-04-01" gives 2023, while "soon" gives no
        // year.
        const int y = s.left(4).toInt(&ok);
        return ok ? std::optional<int>(y) : std::nullopt;
    }
    return std::nullopt;
}

DanmuAnime BilibiliSource::parseAnime(const Json &hit) {
    if (!hit.is_object())
        throw std::runtime_error("search hit is not an object");
    DanmuAnime a;
    const auto seasonId = jsonText(hit, "season_id");
    const auto bvid = jsonText(hit, "bvid");
    // The season id is preferred over the video id. A video "BV1x" becomes "bvBV1x", and
    // getUgcEpisodes cuts the first two characters off again. With neither, the id stays empty and
    // searchByType leaves the hit out.
    if (seasonId && !seasonId->isEmpty())
        a.id = u"ss"_s + *seasonId;
    else if (bvid && !bvid->isEmpty())
        a.id = u"bv"_s + *bvid;
    a.title = cleanTitle(textOr(hit, "title"));
    a.subtitle = jsonText(hit, "areas");
    a.cover = jsonText(hit, "cover");
    a.source = kSource;
    a.year = year(jsonAt(hit, {"pubdate"}));
    if (const auto styles = jsonText(hit, "styles"))
        a.tags = styles->split(QLatin1Char(','));
    a.description = jsonText(hit, "desc");
    // A film counts as one episode and its "ep_size" is not looked at. For other kinds a missing
    // size gives 0 and one that is no integer throws.
    if (mediaType(jsonText(hit, "season_type_name")) == u"电影"_s) {
        a.totalEpisodes = 1;
    } else {
        const Json *size = jsonAt(hit, {"ep_size"});
        if (size && !size->is_number_integer())
            throw std::runtime_error("\"ep_size\" is not an integer");
        a.totalEpisodes = size ? clampTo<int>(size->is_number_unsigned() ? qint64(std::min<quint64>(size->get<quint64>(), quint64(INT64_MAX)))
                                                                          : size->get<qint64>())
                               : 0;
    }
    return a;
}

QCoro::Task<std::vector<DanmuAnime>> BilibiliSource::searchByType(QString keyword, QString searchType, QString mixinKey) {
    std::vector<DanmuAnime> out;
    try {
        Params params;
        params.append(qMakePair(u"keyword"_s, keyword));
        params.append(qMakePair(u"search_type"_s, searchType));
        // Signed once all parameters are in the list; one added afterwards would not be covered by
        // the digest.
        const QUrl url = apiUrl(u"/x/web-interface/wbi/search/type"_s, signParams(params, mixinKey));
        const HttpResult r = co_await httpGet(url, headers(true));
        const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
        if (body.is_object() && jsonCodeIsZero(body)) {
            if (const Json *result = jsonAt(body, {"data", "result"}); result && result->is_array()) {
                for (const auto &hit : *result) {
                    // An exception from one malformed hit ends the loop, and the handler empties
                    // the list for this result type.
                    DanmuAnime a = parseAnime(hit);
                    if (!a.id.isEmpty())
                        out.push_back(std::move(a));
                }
            }
        }
    } catch (const std::exception &e) {
        log().error(u"B站搜索失败(type="_s + searchType + u"): "_s + site::errorText(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<DanmuAnime>> BilibiliSource::search(QString keyword) {
    log().info(u"B站搜索: keyword="_s + keyword);
    std::vector<DanmuAnime> out;
    try {
        const QString key = co_await getWbiMixinKey();
        // Both searches use the same key and run one after the other. Each catches its own
        // failures, so when one of them fails the hits of the other are still returned.
        auto bangumi = co_await searchByType(keyword, u"media_bangumi"_s, key);
        auto films = co_await searchByType(keyword, u"media_ft"_s, key);
        std::set<QString> seen;
        // Films go behind the series, so when both lists hold the same id the entry from the first
        // list stays.
        std::move(films.begin(), films.end(), std::back_inserter(bangumi));
        for (auto &a : bangumi) {
            // The set takes a copy of the id, which has to happen before the entry is moved.
            if (seen.insert(a.id).second)
                out.push_back(std::move(a));
        }
        log().info(u"B站搜索完成: 找到 "_s + QString::number(out.size()) + u" 个结果"_s);
    } catch (const std::exception &e) {
        log().error(u"B站搜索失败: "_s + site::errorText(e));
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

QCoro::Task<std::optional<QString>> BilibiliSource::resolveMediaId(QString mediaId) {
    try {
        const HttpResult r = co_await httpGet(apiUrl1(u"/pgc/review/user"_s, u"media_id"_s, mediaId),
                                              headers());
        const Json body = parseJsonLenient(r.body);
        // The season id gets the "ss" prefix so that getEpisodes can go on with it as if it had
        // been passed in. Without one, or after a failure, nothing is returned and the episode
        // list is empty.
        if (const auto season = jsonText(jsonAt(body, {"result", "media", "season_id"})))
            co_return u"ss"_s + *season;
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<DanmuEpisode>> BilibiliSource::getPgcEpisodes(QString seasonId) {
    std::vector<DanmuEpisode> out;
    try {
        Json current = Json::array();
        const QStringList paths = seasonPaths();
        for (const QString &path : paths) {
            // A failure on one path is logged and the loop goes on, so the second path still gets
            // its turn.
            try {
                const HttpResult r = co_await httpGet(seasonUrl(path, seasonId), headers());
                const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
                if (body.is_object() && jsonCodeIsZero(body)) {
                    const Json *list = episodeList(body);
                    // Copied, because the pointer leads into body, which is gone after this round.
                    current = list ? *list : Json::array();
                    if (!current.empty())
                        break;
                }
            } catch (const std::exception &e) {
                logError(u"getEpisodes failed: "_s + site::errorText(e));
            }
        }
        // Whole and decimal numbers are put between "第" and "话": "12.5" becomes "第12.5话", while a
        // title such as "SP" stays as it is.
        static const QRegularExpression numeric(QStringLiteral("^\\d+(\\.\\d+)?$"));
        int i = 0;
        for (const auto &ep : current) {
            if (!ep.is_object())
                throw std::runtime_error("episode is not an object");
            // An episode without a title is called by its place in the list. The long title
            // follows after a space unless it says the same: "3" and "Home" give "第3话 Home".
            const QString titleText = textOr(ep, "title", QString::number(i + 1));
            const QString longTitle = textOr(ep, "long_title");
            QString label = numeric.match(titleText).hasMatch() ? u"第"_s + titleText + u"话"_s : titleText;
            if (!longTitle.isEmpty() && longTitle != titleText)
                label += u" "_s + longTitle;
            DanmuEpisode e;
            // The parts keep fixed places, aid, cid, id. A missing one leaves its comma behind, as
            // in ",22,33", because getVideoInfo finds them by position.
            e.id = textOr(ep, "aid") + u","_s + textOr(ep, "cid") + u","_s + textOr(ep, "id");
            // Numbered by place in the list, not by the site's title, so a "12.5" listed after
            // twelve others is number 13.
            e.episode = i + 1;
            e.title = label.trimmed();
            e.animeId = u"ss"_s + seasonId;
            e.source = kSource;
            out.push_back(std::move(e));
            ++i;
        }
    } catch (const std::exception &) {
        // One malformed entry discards the whole list instead of returning episodes up to that
        // point.
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<DanmuEpisode>> BilibiliSource::getUgcEpisodes(QString id) {
    std::vector<DanmuEpisode> out;
    try {
        // The first two characters are the prefix added in parseAnime; the site gets the id behind
        // it.
        const HttpResult r = co_await httpGet(apiUrl1(u"/x/web-interface/view"_s, u"bvid"_s, id.mid(2)),
                                              headers());
        const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
        if (body.is_object() && jsonCodeIsZero(body)) {
            const Json *pages = jsonAt(body, {"data", "pages"});
            const QString aid = jsonText(jsonAt(body, {"data", "aid"})).value_or(QString());
            if (pages && !pages->is_array())
                throw std::runtime_error("pages is not a list");
            int i = 0;
            // An absent list is walked as an empty one and gives no episodes, whereas a value that
            // is no list has already thrown above.
            for (const auto &page : pages ? *pages : Json::array()) {
                if (!page.is_object())
                    throw std::runtime_error("page is not an object");
                const QString cid = textOr(page, "cid");
                DanmuEpisode e;
                e.id = aid.isEmpty() ? cid : aid + u","_s + cid;
                e.episode = i + 1;
                // A page without its own title is named by its position: P1, P2 and so on.
                e.title = textOr(page, "part", u"P"_s + QString::number(i + 1)).trimmed();
                e.animeId = id;
                e.source = kSource;
                out.push_back(std::move(e));
                ++i;
            }
        }
    } catch (const std::exception &) {
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<DanmuEpisode>> BilibiliSource::getEpisodes(QString animeId) {
    log().info(u"B站获取剧集: id="_s + animeId);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    try {
        QString id = animeId;
        // Tested first because a media id turns into a season id: "md28" may resolve to "ss12",
        // which the next test then sends to getPgcEpisodes as "12". The prefixes are compared with
        // case, and an id of no known form ends in an empty list.
        if (id.startsWith(u"md"_s)) {
            const auto resolved = co_await resolveMediaId(id.mid(2));
            if (!resolved)
                co_return std::vector<DanmuEpisode>{};
            id = *resolved;
        }
        if (id.startsWith(u"ss"_s))
            {
                auto result = co_await getPgcEpisodes(id.mid(2));
                co_return result;
            }
        if (id.startsWith(u"bv"_s))
            {
                auto result = co_await getUgcEpisodes(id);
                co_return result;
            }
        // An id of digits alone is taken as a season id.
        if (digits.match(id).hasMatch())
            {
                auto result = co_await getPgcEpisodes(id);
                co_return result;
            }
    } catch (const std::exception &e) {
        log().error(u"B站获取剧集失败: "_s + site::errorText(e));
    }
    co_return std::vector<DanmuEpisode>{};
}

// ---- comments ----

QCoro::Task<std::optional<BilibiliSource::VideoInfo>> BilibiliSource::getVideoInfo(QString episodeId) {
    const QStringList parts = episodeId.split(QLatin1Char(','));
    VideoInfo info;
    info.aid = parts.value(0);
    // An id without a comma gives its one part to both fields; "11,22" gives aid 11 and cid 22 and
    // leaves the episode id empty.
    info.cid = parts.size() > 1 ? parts.at(1) : parts.value(0);
    const QString epId = parts.value(2);
    // Keeps a cid already taken from the id from being replaced by an empty one or the word
    // "null".
    auto usable = [](const std::optional<QString> &cid) { return cid && !cid->isEmpty() && *cid != u"null"_s; };

    if (!epId.isEmpty()) {
        try {
            const HttpResult r = co_await httpGet(apiUrl1(u"/pgc/view/web/season"_s, u"ep_id"_s, epId),
                                                  headers());
            const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
            if (body.is_object() && jsonCodeIsZero(body)) {
                const Json *list = episodeList(body);
                for (const auto &ep : list ? *list : Json::array()) {
                    // The answer lists the whole season; only the entry with the requested id is
                    // used.
                    if (!ep.is_object() || jsonText(ep, "id") != epId)
                        continue;
                    if (const auto cid = jsonText(ep, "cid"); usable(cid))
                        info.cid = *cid;
                    // This answer counts in milliseconds, so 1440000 becomes 1440 seconds. The
                    // second lookup below gives seconds already and is not divided.
                    if (const Json *d = jsonAt(ep, {"duration"}); d && d->is_number_integer())
                        info.duration = d->is_number_unsigned() ? qint64(std::min<quint64>(d->get<quint64>(), quint64(INT64_MAX))) / 1000
                                                                 : d->get<qint64>() / 1000;
                    break;
                }
            }
        } catch (const std::exception &e) {
            logError(u"getVideoInfo cid fallback failed: "_s + site::errorText(e));
        }
    }
    // Asked only when the first lookup brought no duration and there is an aid to ask with. A
    // failure here is logged, and an unknown duration is left for segmentCount to handle.
    if (!info.duration && !info.aid.isEmpty()) {
        try {
            const HttpResult r = co_await httpGet(apiUrl1(u"/x/web-interface/view"_s, u"aid"_s, info.aid),
                                                  headers());
            const Json body = r.status == 200 ? parseJsonLenient(r.body) : Json();
            if (body.is_object() && jsonCodeIsZero(body)) {
                if (const auto cid = jsonText(jsonAt(body, {"data", "cid"})); usable(cid))
                    info.cid = *cid;
                if (const Json *d = jsonAt(body, {"data", "duration"}); d && d->is_number_integer())
                    info.duration = d->is_number_unsigned() ? qint64(std::min<quint64>(d->get<quint64>(), quint64(INT64_MAX)))
                                                             : d->get<qint64>();
            }
        } catch (const std::exception &e) {
            logError(u"getVideoInfo second attempt failed: "_s + site::errorText(e));
        }
    }
    // The segment requests are addressed by cid, so without one there is nothing to fetch.
    if (info.cid.isEmpty())
        co_return std::nullopt;
    co_return info;
}

QCoro::Task<std::vector<DanmuComment>> BilibiliSource::getSegment(QString cid, int n, QString aid, int retry,
                                                                 bool useAltUa) {
    const HttpResult r = co_await httpGet(segmentUrl(cid, n, aid, m_clock->nowMs()), segmentHeaders(useAltUa));
    const QString segment = QString::number(n);
    // httpGet passes a 304 on because it is below 500. It is repeated once with the other
    // User-Agent, and only if no earlier repeat was made, as both kinds of repeat share one
    // counter.
    if (r.status == 304) {
        if (retry < 1) {
            log().warning(u"B站分段"_s + segment + u"返回304，切换UA重试"_s);
            co_await m_clock->delay(std::chrono::milliseconds(1500));
            {
                auto result = co_await getSegment(cid, n, aid, retry + 1, !useAltUa);
                co_return result;
            }
        }
        throw std::runtime_error((u"分段"_s + segment + u"持续返回304"_s).toStdString());
    }
    if (r.status != 200)
        throw std::runtime_error((u"分段"_s + segment + u"请求失败: status="_s + QString::number(r.status)).toStdString());
    const QByteArray &body = r.body;
    // A refusal comes as JSON where the segment would be (never valid protobuf).
    const QByteArray json = withoutUtf8Bom(body);
    if (!json.isEmpty() && json.size() < 200 && json.at(0) == '{') {
        const QString text = QString::fromUtf8(json);
        // Allows two repeats, after 3 and then 6 seconds for counters 0 and 1. If a 304 has
        // already used up one, a single repeat after 6 seconds is left.
        if (text.contains(u"-352"_s) && retry < 2) {
            log().warning(u"B站分段"_s + segment + u"返回-352风控码，等待后重试(retry="_s + QString::number(retry) + u")"_s);
            co_await m_clock->delay(std::chrono::milliseconds(3000 * (retry + 1)));
            {
                auto result = co_await getSegment(cid, n, aid, retry + 1, false);
                co_return result;
            }
        }
        throw std::runtime_error((u"分段"_s + segment + u"返回JSON: "_s + text).toStdString());
    }
    // An empty body is a segment without comments, not a failure, so getDanmu goes on to later
    // segments.
    if (body.isEmpty()) {
        log().debug(u"B站分段"_s + segment + u": 空数据"_s);
        co_return std::vector<DanmuComment>{};
    }
    auto comments = parseDanmaku(body);
    log().debug(u"B站分段"_s + segment + u": "_s + QString::number(body.size()) + u"字节, "_s
                + QString::number(comments.size()) + u"条弹幕"_s);
    co_return comments;
}

// Turns an exception into a value. getDanmu can then await each task of a batch to its end and
// keep the segments that worked, where a throw would leave its loop at the first failure.
QCoro::Task<BilibiliSource::SegmentOutcome> BilibiliSource::getSegmentOutcome(QString cid, int n, QString aid) {
    SegmentOutcome outcome;
    try {
        outcome.comments = co_await getSegment(cid, n, aid);
    } catch (const std::exception &e) {
        outcome.error = site::errorText(e);
    }
    co_return outcome;
}

// A segment covers 360 seconds: 1440 seconds make 4 segments and 1441 make 5. An unknown duration,
// or one below a second, is taken as 36 segments.
int BilibiliSource::segmentCount(std::optional<qint64> durationSeconds) {
    if (!durationSeconds || *durationSeconds < 1)
        return 36;
    // Rounded up without adding first: the site may claim any 64-bit length.
    const qint64 segments = *durationSeconds / 360 + (*durationSeconds % 360 != 0 ? 1 : 0);
    // One more than the limit is let through on purpose, so that getDanmu can see the excess and
    // log it before cutting down. The cap also makes the cast to int fit.
    return int(std::min<qint64>(segments, kMaxSegments + 1));
}

QCoro::Task<std::vector<DanmuComment>> BilibiliSource::getDanmu(QString episodeId, ProgressCallback progress) {
    std::vector<DanmuComment> all;
    try {
        log().info(u"B站获取弹幕: episodeId="_s + episodeId);
        const auto info = co_await getVideoInfo(episodeId);
        if (!info)
            co_return all;
        int total = segmentCount(info->duration);
        log().info(u"B站弹幕分段: duration="_s + (info->duration ? QString::number(*info->duration) : u"null"_s)
                   + u", totalSegments="_s + QString::number(total));
        if (total > kMaxSegments) {
            log().warning(u"B站弹幕分段过多，只请求前 "_s + QString::number(kMaxSegments) + u" 段"_s);
            total = kMaxSegments;
        }
        // Eight segments run as 1 to 6, then 7 and 8. A batch starts only after the one before it
        // has finished.
        for (int first = 1; first <= total; first += 6) {
            const int last = std::min(first + 5, total);
            std::vector<QCoro::Task<SegmentOutcome>> batch;
            // A QCoro task starts running when it is created, so the requests of a batch are under
            // way together before the first is awaited.
            for (int n = first; n <= last; ++n)
                batch.push_back(getSegmentOutcome(info->cid, n, info->aid));
            bool failed = false;
            // Awaited in segment order, which puts the comments into that order whichever answer
            // arrives first.
            for (auto &task : batch) {
                SegmentOutcome outcome = co_await std::move(task);
                if (!outcome.comments.empty()) {
                    std::move(outcome.comments.begin(), outcome.comments.end(), std::back_inserter(all));
                } else if (outcome.error) {
                    log().warning(u"B站分段请求失败: "_s + *outcome.error);
                }
                failed = failed || outcome.error.has_value();
            }
            // Stops only after the whole batch was collected, so the comments of its good segments
            // are kept. Later batches are not requested, and a batch with a failure reports no
            // progress.
            if (failed)
                break;
            if (progress)
                progress(double(last) / double(total));
        }
        log().info(u"B站弹幕获取完成: 共 "_s + QString::number(all.size()) + u" 条"_s);
    } catch (const std::exception &e) {
        // The list is not cleared here, so comments gathered before the exception are still
        // returned.
        log().error(u"B站弹幕获取失败"_s, site::errorText(e), NOXA_HERE);
    }
    co_return all;
}

// ---- wire format ----

std::optional<std::pair<quint64, std::size_t>> BilibiliSource::readVarint(const unsigned char *data, std::size_t size,
                                                                          std::size_t pos) {
    // The namespace has to be written out: the bare name would find this member again and call
    // itself without end. The same holds for the two functions below.
    return bilibili_segment::readVarint(data, size, pos);
}

std::optional<DanmuComment> BilibiliSource::parseElem(const unsigned char *data, std::size_t size) {
    return bilibili_segment::parseElem(data, size);
}

std::vector<DanmuComment> BilibiliSource::parseDanmaku(const QByteArray &bytes) {
    // This is what getSegment calls. A damaged reply gives the comments before the fault and no
    // error, so it counts as a successful segment.
    return bilibili_segment::parseDanmaku(bytes);
}

} // namespace noxa
