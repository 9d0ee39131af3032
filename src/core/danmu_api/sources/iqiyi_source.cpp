/*
 * Finds shows on iqiyi, lists their episodes and downloads their timed comments. A search turns
 * albums into ids of two shapes, "movie_" plus a number or a page id, and getEpisodes picks its
 * route by that shape. The episode ids it returns go to getDanmu, which resolves them to a tv id
 * and a duration, plans one file per 300 seconds and fetches each with a backup address. Requests
 * share one HTTP client, while hosts and signing values are read from the site settings at each
 * use. The public coroutines turn standard exceptions into empty results, so a caller sees a
 * failure as "nothing found".
 */
#include "core/danmu_api/sources/iqiyi_source.h"

#include "core/danmu_api/sources/iqiyi_segment.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"
#include "core/logging/app_logger.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

// Serves both as the site key for the settings lookups and as the source tag on the shows and
// episodes built here.
const QString kSource = QStringLiteral("iqiyi");
// Sent with the search, film and series requests; the id, video info and comment file requests use
// kInfoUa instead.
const QByteArray kBrowserUa =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
const QByteArray kInfoUa = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                           "Chrome/91.0.4472.124 Safari/537.36";

ModuleLogger &log() { return AppLogger::danmaku(); }

QString textOr(const Json &obj, const char *key, const QString &fallback = {}) {
    return jsonText(obj, key).value_or(fallback);
}

HttpHeaders browserHeaders() {
    // Origin takes the bare base address while the referer adds a slash, so a configured web_base
    // should not end in one.
    const QByteArray web = IqiyiSource::webBase().toUtf8();
    return {{"accept", "*/*"}, {"origin", web}, {"referer", web + "/"}, {"user-agent", kBrowserUa}};
}

HttpHeaders seriesHeaders() { return {{"User-Agent", kBrowserUa}, {"Referer", IqiyiSource::webBase().toUtf8() + "/"}}; }

HttpHeaders infoHeaders() { return {{"Content-Type", "application/json"}, {"User-Agent", kInfoUa}}; }

// The reply body is handed on as received: decodeSegment accepts zlib, gzip or uncompressed bytes.
HttpHeaders segmentHeaders() {
    return {{"Accept-Encoding", "gzip"}, {"Content-Type", "application/xml"}, {"User-Agent", kInfoUa}};
}

// dump() without an indent writes one line with no spaces, which keeps the value short once it is
// percent-encoded into a query.
QString compactJson(const Json &j) { return QString::fromStdString(j.dump()); }

// Just the keyword and the configured user id vary between calls. The page number is fixed at 1
// with a size of 25, so later result pages are not requested.
QUrl searchUrl(const QString &keyword) {
    Json ad = Json::object();
    ad["lm"] = 3;
    ad["azd"] = 1000000000951LL;
    ad["azt"] = 733;
    ad["position"] = "feed";
    Json adExt = Json::object();
    adExt["r"] = "2.1.5-ares6-pure";
    const IqiyiSource::Params params = {
        {u"key"_s, keyword},          {u"current_page"_s, u"1"_s},
        {u"mode"_s, u"1"_s},          {u"source"_s, u"input"_s},
        {u"suggest"_s, QString()},    {u"pcv"_s, u"13.074.22699"_s},
        {u"version"_s, u"13.074.22699"_s}, {u"pageNum"_s, u"1"_s},
        {u"pageSize"_s, u"25"_s},     {u"pu"_s, QString()},
        {u"u"_s, IqiyiSource::searchUserId()}, {u"scale"_s, u"200"_s},
        {u"token"_s, QString()},      {u"userVip"_s, u"0"_s},
        {u"conduit"_s, QString()},    {u"vipType"_s, u"-1"_s},
        {u"os"_s, QString()},         {u"osShortName"_s, u"win10"_s},
        {u"dataType"_s, QString()},   {u"appMode"_s, QString()},
        {u"ad"_s, compactJson(ad)},   {u"adExt"_s, compactJson(adExt)},
    };
    return site::buildUrlWithRawQuery(IqiyiSource::meshBase(), u"/portal/lw/search/homePageV3"_s,
                                      site::encodeUriQuery(params));
}

QString category(const QString &channel) {
    // The first name contained in the channel wins, so the order matters for a channel that holds
    // two of them: one with both 电影 and 综艺 becomes 电影. No match gives an empty string, on which
    // parseAnime drops the album.
    for (const char *c : {"电影", "动漫", "综艺", "纪录片", "电视剧"}) {
        if (channel.contains(QString::fromUtf8(c)))
            return QString::fromUtf8(c);
    }
    return {};
}

std::optional<QString> firstGroup(const QRegularExpression &re, const QString &text) {
    const auto m = re.match(text);
    return m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt;
}

// Takes the id out of a page address: "v_19rrabc.html" gives "19rrabc". Since \w cannot match the
// dot, both patterns capture the same text.
std::optional<QString> pageVideoId(const QString &text, bool lazy) {
    static const QRegularExpression lazyRe(QStringLiteral("v_(\\w+?)\\.html"));
    static const QRegularExpression greedyRe(QStringLiteral("v_(\\w+)\\.html"));
    return firstGroup(lazy ? lazyRe : greedyRe, text);
}

// The two directory names of a comment file: the 4th- and 3rd-last, and the
// last two characters of the id padded to four.
std::pair<QString, QString> directoryParts(const QString &id) {
    // Padding affects short ids alone: "7" becomes "0007" and gives "00" and "07", while
    // "123456789" stays whole and gives "67" and "89". The padding also guarantees that size() - 4
    // is not negative.
    const QString padded = id.rightJustified(4, QLatin1Char('0'));
    return {padded.mid(padded.size() - 4, 2), padded.right(2)};
}

// For id "123456789" and file 1 the path is /bullet/67/89/123456789_300_1.z. File numbers start at
// 1, unlike Segment::index, which starts at 0.
QUrl bulletUrl(const QString &id, int file, const IqiyiSource::Params &params) {
    const auto [first, second] = directoryParts(id);
    const QString path = u"/bullet/"_s + site::encodePathSegment(first) + u"/"_s + site::encodePathSegment(second)
                         + u"/"_s + site::encodePathSegment(id + u"_300_"_s + QString::number(file) + u".z"_s);
    return site::buildUrlWithRawQuery(IqiyiSource::commentBase(), path, site::encodeUriQuery(params));
}


} // namespace

// A null clock is replaced by the system clock, so baseInfoParams and getSegmentDanmu can use
// m_clock without a check.
IqiyiSource::IqiyiSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString IqiyiSource::meshBase() { return DanmuSiteConfig::text(kSource, u"mesh_base"_s, u"https://mesh.if.iqiyi.com"_s); }
QString IqiyiSource::mainBase() { return DanmuSiteConfig::text(kSource, u"main_base"_s, u"https://www.iqiyi.com"_s); }
QString IqiyiSource::intlBase() { return DanmuSiteConfig::text(kSource, u"intl_base"_s, u"https://www.iq.com"_s); }
QString IqiyiSource::pcwBase() { return DanmuSiteConfig::text(kSource, u"pcw_base"_s, u"https://pcw-api.iqiyi.com"_s); }
QString IqiyiSource::commentBase() {
    return DanmuSiteConfig::text(kSource, u"comment_base"_s, u"https://cmts.iqiyi.com"_s);
}
QString IqiyiSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://www.iqiyi.com"_s); }
QString IqiyiSource::searchUserId() {
    return DanmuSiteConfig::text(kSource, u"search_user_id"_s, u"b2a7c91e5d0f4386a1e9c7d3f5b80264"_s);
}
QString IqiyiSource::deviceId() {
    return DanmuSiteConfig::text(kSource, u"device_id"_s, u"q7m2x9k4c1v8b5n3z6l0p2w4e7r9t1y3"_s);
}
QString IqiyiSource::signSecret() { return DanmuSiteConfig::text(kSource, u"sign_secret"_s, u"xkdmqpwnrtz"_s); }
// Accepts hexadecimal with a lower-case "0x" prefix, otherwise decimal: "0x10" is 16 and "10" is
// 10. Text that does not parse, or overflows 64 bits, falls back to the built-in mask, so a bad
// setting does not turn the mask into 0.
quint64 IqiyiSource::entityMask() {
    const QString text = DanmuSiteConfig::text(kSource, u"entity_mask"_s, u"0x75706971676c"_s);
    bool ok = false;
    const quint64 v = text.startsWith(u"0x"_s) ? text.mid(2).toULongLong(&ok, 16) : text.toULongLong(&ok, 10);
    return ok ? v : 0x75706971676cULL;
}

// Built from the current settings, so a host that was reconfigured is accepted for fetched episode
// lists as well. A new base address has to be added here before getSeriesEpisodes will follow
// links to it.
QStringList IqiyiSource::allowedHosts() {
    return {meshBase(), mainBase(), intlBase(), pcwBase(), commentBase(), webBase()};
}

DanmuHttpClient &IqiyiSource::http() {
    // Created on the first call and then shared by all instances; C++ guarantees that this
    // initialization runs once even when threads race for it.
    static DanmuHttpClient client(DanmuHttpOptions{std::chrono::seconds(15), std::chrono::seconds(30), {}});
    return client;
}

// ---- search ----

std::optional<DanmuAnime> IqiyiSource::parseAnime(const Json &album) {
    if (!album.is_object())
        throw site::SiteKindError("album is not an object");
    // This candidate is tested for presence alone. The id that is returned comes from qipuId or
    // playQipuId for a film and from the page address for a series.
    const Json *idCandidate = site::member(album, "albumId");
    if (!idCandidate)
        idCandidate = site::member(album, "qipuId");
    const Json *titleCandidate = site::member(album, "title");
    if (!titleCandidate)
        titleCandidate = site::member(album, "name");
    if (!idCandidate || !titleCandidate)
        return std::nullopt;
    // Albums whose button says that they are paid playback on another site are left out of the
    // results.
    if (jsonText(album, "btnText") == u"外站付费播放"_s)
        return std::nullopt;
    const QString type = category(textOr(album, "channel"));
    if (type.isEmpty())
        return std::nullopt;

    std::optional<int> year;
    // The year is an object whose "value" is preferred to its "name". Text that is not an integer
    // leaves the year unset and keeps the album, but a year of another JSON kind throws.
    if (const Json *y = site::member(album, "year")) {
        if (!y->is_object())
            throw site::SiteKindError("year is not an object");
        auto text = jsonText(*y, "value");
        if (!text)
            text = jsonText(*y, "name");
        if (text) {
            if (const auto v = site::parseInt(*text))
                year = site::clampInt(*v);
        }
    }
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString title = jsonText(titleCandidate).value_or(QString());
    // The tags go first, then each ASCII colon becomes the full-width one (U+FF1A).
    title.remove(tags);
    title.replace(QLatin1Char(':'), QChar(0xFF1A));
    auto cover = jsonText(album, "img");
    if (!cover)
        cover = jsonText(album, "imgH");

    DanmuAnime a;
    if (type == u"电影"_s) {
        auto qipu = jsonText(album, "qipuId");
        if (!qipu)
            qipu = jsonText(album, "playQipuId");
        if (!qipu)
            return std::nullopt;
        // The prefix is a contract with getEpisodes, which recognizes a film by "movie_" and cuts
        // off exactly these six characters to get the number back.
        a.id = u"movie_"_s + *qipu;
        a.totalEpisodes = 1;
    } else {
        const auto pageUrl = jsonText(album, "pageUrl");
        if (!pageUrl)
            return std::nullopt;
        const auto vid = pageVideoId(*pageUrl, true);
        if (!vid)
            return std::nullopt;
        a.id = *vid;
        // A list of videos gives the episode count directly and takes precedence; the badge text
        // is read just when there is no such list.
        if (const Json *videos = site::member(album, "videos"); videos && videos->is_array()) {
            a.totalEpisodes = int(videos->size());
        } else if (const auto sub = jsonText(album, "subscriptContent")) {
            // Matches a count inside a phrase: "更新至12集" gives 12 and "全 40 集" gives 40. Text that
            // is nothing but a number, such as "24", is left to the second pattern; with neither
            // match totalEpisodes keeps its default.
            static const QRegularExpression counted(QStringLiteral("(?:更新至|全|共)\\s*(\\d+)\\s*(?:集|话|期)"));
            static const QRegularExpression bare(QStringLiteral("^(\\d+)$"));
            auto n = firstGroup(counted, *sub);
            if (!n)
                n = firstGroup(bare, sub->trimmed());
            if (n) {
                if (const auto v = site::parseInt(*n))
                    a.totalEpisodes = site::clampInt(*v);
            }
        }
    }
    a.title = title;
    a.cover = cover;
    a.source = kSource;
    a.year = year;
    // The category is all the search tells about a show; it helps to tell a
    // film from a series of the same name.
    a.tags = QStringList{type};
    return a;
}

QCoro::Task<std::vector<DanmuAnime>> IqiyiSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const HttpResult r = co_await http().get(searchUrl(keyword), browserHeaders());
        if (!r.isSuccess())
            co_return out;
        const Json body = parseJsonLenient(r.body);
        for (const Json &t : site::listOf(jsonAt(body, {"data", "templates"}), "templates")) {
            if (!t.is_object())
                throw site::SiteKindError("template is not an object");
            const Json *kind = site::member(t, "template");
            const auto number = kind && kind->is_number_integer() ? site::intOf(kind) : std::nullopt;
            // These pointers refer into body, which therefore has to stay alive and unchanged
            // until the loop over albums is done.
            std::vector<const Json *> albums;
            // Template 112 carries a list of albums, while 101, 102 and 103 carry a single one.
            // Other numbers, and a template number that is missing or not an integer, add nothing.
            if (number == 112) {
                for (const Json &a : site::listOf(site::member(t, "intentAlbumInfos"), "intentAlbumInfos"))
                    albums.push_back(&a);
            } else if (number == 101 || number == 102 || number == 103) {
                if (const Json *a = site::member(t, "albumInfo"))
                    albums.push_back(a);
            }
            for (const Json *a : albums) {
                if (auto anime = parseAnime(*a); anime && !anime->id.isEmpty())
                    out.push_back(std::move(*anime));
            }
        }
    } catch (const std::exception &) {
        // Albums from earlier templates are discarded too, so a reply that fails halfway gives an
        // empty list and not a partial one.
        out.clear();
    }
    co_return out;
}

// ---- signing and ids ----

QString IqiyiSource::createSign(const Params &params) {
    Params sorted;
    for (const auto &p : params) {
        // An existing signature is left out, so signing a list that already has one gives the same
        // result as signing it without.
        if (p.first != u"sign"_s)
            sorted.append(p);
    }
    // The order depends on the name alone, and the stable sort keeps parameters of the same name
    // in their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList pairs;
    for (const auto &[k, v] : sorted)
        pairs << k + u"="_s + v;
    const QString text = pairs.join(QLatin1Char('&')) + u"&secret_key="_s + signSecret();
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

// Reads the page id as a base-36 number, XORs it with the entity mask and writes the result in
// decimal. A number of several 32-bit limbs is used because 64 characters far exceed 64 bits.
// Upper and lower case letters count the same, and another character gives nothing.
std::optional<QString> IqiyiSource::videoIdToEntityId(const QString &videoId) {
    // Page ids are short; a long one is not an id, and would only cost time.
    if (videoId.isEmpty() || videoId.size() > 64)
        return std::nullopt;
    std::vector<quint32> limbs{0}; // little-endian, base 2^32
    for (QChar ch : videoId) {
        const char16_t c = ch.unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        quint64 carry = quint64(d);
        for (auto &limb : limbs) {
            // Multiplies the whole number by 36 and adds the new digit, limb by limb: for "10" the
            // limb goes from 1 to 36. Limb times 36 plus carry fits in 64 bits, so the upper half
            // can move on to the next limb.
            const quint64 v = quint64(limb) * 36 + carry;
            limb = quint32(v);
            carry = v >> 32;
        }
        if (carry)
            limbs.push_back(quint32(carry));
    }
    const quint64 mask = entityMask();
    // The mask spans two limbs, so a short id needs a zero upper limb before the XOR below indexes
    // limbs[1].
    if (limbs.size() < 2)
        limbs.push_back(0);
    limbs[0] ^= quint32(mask);
    limbs[1] ^= quint32(mask >> 32);
    // The XOR can clear upper limbs. They have to go, because the small-value test and the
    // division loop both recognize the end of the number by limbs.size() == 1.
    while (limbs.size() > 1 && limbs.back() == 0)
        limbs.pop_back();
    // Results below 900000 are moved into another range: 5 becomes (5 + 900000) * 100 = 90000500.
    // Zero takes this path as well, so it does not reach the division loop.
    if (limbs.size() == 1 && limbs[0] < 900000)
        return QString::number(100 * (quint64(limbs[0]) + 900000));
    // Decimal digits by repeated division by 10^9.
    QString digits;
    // Each round divides the number by 10^9 from the top limb down, and the remainder is the next
    // nine decimal digits from the right.
    while (!(limbs.size() == 1 && limbs[0] == 0)) {
        quint64 rem = 0;
        for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
            const quint64 cur = (rem << 32) | *it;
            *it = quint32(cur / 1000000000ULL);
            rem = cur % 1000000000ULL;
        }
        while (limbs.size() > 1 && limbs.back() == 0)
            limbs.pop_back();
        const QString chunk = QString::number(rem);
        // Chunks below the leading one need their zeros: 5000000007 splits into 7 and 5, and
        // without padding would read "57" instead of "5000000007". The leading chunk is the one
        // that leaves the number at zero.
        digits.prepend(limbs.size() == 1 && limbs[0] == 0 ? chunk : chunk.rightJustified(9, QLatin1Char('0')));
    }
    return digits.isEmpty() ? u"0"_s : digits;
}

IqiyiSource::Params IqiyiSource::baseInfoParams(const QString &entityId, bool film) const {
    const QString version = film ? u"13.103.23529"_s : u"13.082.22866"_s;
    Json adExt = Json::object();
    adExt["r"] = film ? "2.5.0-ares6-pure" : "2.2.0-ares6-pure";
    Params p = {
        {u"entity_id"_s, entityId},     {u"device_id"_s, deviceId()},
        {u"auth_cookie"_s, QString()},  {u"user_id"_s, u"0"_s},
        {u"vip_type"_s, u"-1"_s},       {u"vip_status"_s, u"0"_s},
        {u"conduit_id"_s, QString()},   {u"pcv"_s, version},
        {u"app_version"_s, version},    {u"ext"_s, QString()},
        {u"app_mode"_s, u"standard"_s}, {u"scale"_s, film ? u"125"_s : u"100"_s},
        {u"timestamp"_s, QString::number(m_clock->nowMs())},
        {u"src"_s, u"pca_tvg"_s},       {u"os"_s, QString()},
        {u"ad_ext"_s, compactJson(adExt)},
    };
    // The signature covers the timestamp and every other entry, so it must be added last; a
    // parameter changed or appended after this point would no longer match it.
    p.append({u"sign"_s, createSign(p)});
    return p;
}

// ---- episodes ----

QCoro::Task<std::optional<QString>> IqiyiSource::getMovieVideoId(QString qipuId) {
    // An exception or a missing field ends in nullopt, which getEpisodes turns into an empty
    // episode list.
    try {
        const QUrl url = site::buildUrlWithRawQuery(meshBase(), u"/tvg/v2/lw/base_info"_s,
                                                    site::encodeUriQuery(baseInfoParams(qipuId, true)));
        const HttpResult r = co_await http().get(url, browserHeaders());
        if (!r.isSuccess())
            co_return std::nullopt;
        const Json body = parseJsonLenient(r.body);
        const Json *base = jsonAt(body, {"data", "base_data"});
        if (!base)
            co_return std::nullopt;
        // The share address is tried first, and the page address serves when the first is absent
        // or holds no video id.
        for (const char *key : {"share_url", "page_url"}) {
            if (const auto address = jsonText(*base, key)) {
                if (auto vid = pageVideoId(*address, false))
                    co_return vid;
            }
        }
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

// Has no handler of its own: an exception passes to getEpisodes, which returns an empty list, so
// episodes collected up to then are lost.
QCoro::Task<std::vector<DanmuEpisode>> IqiyiSource::getSeriesEpisodes(QString animeId, QString entityId) {
    std::vector<DanmuEpisode> collected;
    const QUrl url = site::buildUrlWithRawQuery(mainBase(), u"/prelw/tvg/v2/lw/base_info"_s,
                                                site::encodeUriQuery(baseInfoParams(entityId, false)));
    const HttpResult r = co_await http().get(url, seriesHeaders());
    if (!r.isSuccess())
        co_return collected;
    const Json body = parseJsonLenient(r.body);
    const Json *status = site::member(body, "status_code");
    // The reply counts as good only with a numeric status_code of 0 and a template; a status sent
    // as text is refused.
    if (!status || !status->is_number() || status->get<double>() != 0 || !jsonAt(body, {"data", "template"}))
        co_return collected;
    const Json &tabs = site::listOf(jsonAt(body, {"data", "template", "tabs"}), "tabs");
    if (tabs.empty())
        co_return collected;
    // Only the first tab is read, and its blocks are copied out of body.
    const Json blocks = site::listOf(site::member(tabs.at(0), "blocks"), "blocks");

    auto addEntry = [&](const Json &e) {
        if (!e.is_object())
            throw site::SiteKindError("episode entry is not an object");
        const Json *kind = site::member(e, "content_type");
        // Entries with another content type, or without a numeric tvid in their play address, are
        // skipped without an error. That tvid becomes the episode id from which getDanmu starts.
        if (!kind || !kind->is_number() || kind->get<double>() != 1)
            return;
        static const QRegularExpression tvid(QStringLiteral("tvid=(\\d+)"));
        const auto id = firstGroup(tvid, textOr(e, "play_url"));
        if (!id)
            return;
        QString title = jsonText(e, "short_display_name").value_or(jsonText(e, "title").value_or(u"未知分集"_s));
        // The subtitle is added unless the title already has it: "第1集" with "启程" becomes "第1集 启程",
        // and a title that already reads so stays as it is.
        if (const auto subtitle = jsonText(e, "subtitle"); subtitle && !title.contains(*subtitle))
            title += u" "_s + *subtitle;
        // Without a readable album_order the position decides: the entry after three collected
        // ones gets number 4. Repeated tv ids count here, because duplicates are merged later.
        int number = int(collected.size()) + 1;
        if (const Json *order = site::member(e, "album_order")) {
            if (order->is_number_integer())
                number = site::clampInt(*site::intOf(order));
            else if (const auto v = site::parseInt(jsonText(order).value_or(QString())))
                number = site::clampInt(*v);
        }
        collected.push_back(DanmuEpisode{*id, number, title, animeId, kSource});
    };

    for (const Json &block : blocks) {
        if (!block.is_object())
            continue;
        const QString kind = textOr(block, "bk_type");
        const Json *data = jsonAt(block, {"data", "data"});
        if (!data)
            continue;
        if (kind == u"video_list"_s) {
            // Other video lists of the page are passed over; just the ones tagged as episodes
            // belong to the show.
            if (!textOr(block, "tag").contains(u"episodes"_s))
                continue;
            for (const Json &group : site::listOf(data, "data")) {
                for (const Json &video : site::listOf(site::member(group, "videos"), "videos")) {
                    for (const Json &e : site::listOf(site::member(video, "data"), "data"))
                        addEntry(e);
                }
            }
        } else if (kind == u"album_episodes"_s) {
            for (const Json &group : site::listOf(data, "data")) {
                const Json *videosMember = site::member(group, "videos");
                // Declared outside the branch below because videos may point to it until the end
                // of this round.
                Json fetched;
                const Json *videos = videosMember;
                // The videos are either given in place as an object or named by an address from
                // which the same object is fetched. A failed fetch skips this group and keeps the
                // others.
                if (videosMember && videosMember->is_string()) {
                    // In strict mode Qt marks a malformed address as invalid instead of repairing
                    // it, so the host check sees what the site really sent.
                    const QUrl address(QString::fromStdString(videosMember->get<std::string>()), QUrl::StrictMode);
                    // Only the site's own hosts: an answer must not send us anywhere else.
                    if (!site::isOnHosts(address, allowedHosts())) {
                        log().warning(u"[iQiyi] 忽略站外分集地址: "_s + address.host());
                        continue;
                    }
                    const HttpResult page = co_await http().get(address);
                    if (!page.isSuccess())
                        continue;
                    fetched = parseJsonLenient(page.body);
                    videos = &fetched;
                }
                if (!videos || !videos->is_object())
                    continue;
                const Json *paged = site::member(*videos, "feature_paged");
                if (!paged || !paged->is_object())
                    continue;
                // The page labels are ignored because the final sort orders the episodes, but the
                // order of the walk still matters for entries that get their number by position.
                for (const auto &[key, list] : paged->items()) {
                    (void)key;
                    for (const Json &e : site::listOf(&list, "feature_paged"))
                        addEntry(e);
                }
            }
        }
    }

    // One episode per tv id: the first place, the last values.
    std::vector<DanmuEpisode> merged;
    std::map<QString, std::size_t> at;
    for (auto &e : collected) {
        const auto found = at.find(e.id);
        if (found == at.end()) {
            // The index has to be recorded before the push: merged.size() is then the slot about
            // to be filled, and e.id has not been moved away yet.
            at.emplace(e.id, merged.size());
            merged.push_back(std::move(e));
        } else {
            // With tv ids A, B, A the result has A in the first slot with the values of the third
            // entry, followed by B.
            merged[found->second] = std::move(e);
        }
    }
    // Episodes with equal numbers stay in the order in which the site listed them.
    std::stable_sort(merged.begin(), merged.end(), [](const auto &a, const auto &b) { return a.episode < b.episode; });
    co_return merged;
}

QCoro::Task<std::vector<DanmuEpisode>> IqiyiSource::getEpisodes(QString animeId) {
    try {
        if (animeId.startsWith(u"movie_"_s)) {
            const auto vid = co_await getMovieVideoId(animeId.mid(6));
            if (!vid)
                co_return std::vector<DanmuEpisode>{};
            // A film is one episode with number 1. Its id is a page video id and not a tv id,
            // which getDanmuSegments handles through the decode request.
            co_return std::vector<DanmuEpisode>{DanmuEpisode{*vid, 1, u"正片"_s, animeId, kSource}};
        }
        // An id made of digits is taken as an entity id already and skips the base-36 conversion,
        // even though such text would also be valid base 36.
        const std::optional<QString> entityId = site::isDigits(animeId) ? std::optional<QString>(animeId)
                                                                        : videoIdToEntityId(animeId);
        if (!entityId)
            co_return std::vector<DanmuEpisode>{};
        auto episodes = co_await getSeriesEpisodes(animeId, *entityId);
        co_return episodes;
    } catch (const std::exception &) {
    }
    co_return std::vector<DanmuEpisode>{};
}

// ---- comments ----

std::vector<IqiyiSource::Segment> IqiyiSource::planSegments(const QString &tvId, const QString &givenId,
                                                            qint64 durationSec, const QString &albumId,
                                                            const QString &categoryId) {
    // An unknown duration of 0 is treated as 2700 seconds, which gives 9 files. The division
    // rounds up, so 300 seconds need 1 file and 301 need 2; a negative duration gives none.
    const qint64 d = durationSec != 0 ? durationSec : 2700;
    const qint64 count = d > 0 ? (d + 299) / 300 : 0;
    if (count > kMaxSegments)
        log().warning(u"[iQiyi] 弹幕分段过多 ("_s + QString::number(count) + u")，只请求前 "_s
                      + QString::number(kMaxSegments) + u" 段"_s);
    std::vector<Segment> out;
    for (int i = 0; i < count && i < kMaxSegments; ++i) {
        // Built anew for each segment, so every pair of addresses has its own random "rn", shared
        // by the main and the backup address.
        Params params = {
            {u"rn"_s, u"0."_s + site::randomDigits(16)},
            {u"business"_s, u"danmu"_s},
            {u"is_iqiyi"_s, u"true"_s},
            {u"is_video_page"_s, u"true"_s},
            {u"tvid"_s, tvId},
            {u"albumid"_s, albumId},
            {u"categoryid"_s, categoryId},
            {u"qypid"_s, u"010102101000000000"_s},
        };
        Segment s;
        s.index = i;
        s.url = bulletUrl(tvId, i + 1, params);
        // Position 4 is "tvid" in the list above; inserting a parameter before it would overwrite
        // the wrong value. When both ids are equal, the backup address is identical to the main
        // one.
        params[4].second = givenId;
        s.backupUrl = bulletUrl(givenId, i + 1, params);
        out.push_back(std::move(s));
    }
    return out;
}

QCoro::Task<std::vector<IqiyiSource::Segment>> IqiyiSource::getDanmuSegments(QString episodeId) {
    try {
        VideoFacts facts;
        QString given = episodeId;
        // Accepts a page address as well as a bare id: text with a slash that contains "v_abc" is
        // reduced to "abc". Without such a part the slashes remain for the check below.
        if (given.contains(QLatin1Char('/'))) {
            static const QRegularExpression vid(QStringLiteral("v_(\\w+)"));
            if (const auto m = firstGroup(vid, given))
                given = *m;
        }
        // The id names paths on three hosts: one plain segment, or nothing.
        if (!site::isPlainPathSegment(given)) {
            log().error(u"[iQiyi] 获取弹幕分段失败: 无效的视频 id"_s);
            co_return std::vector<Segment>{};
        }
        facts.givenId = given;
        // The given id stands in as tv id until the decode reply supplies a better one, so an
        // unsuccessful status there does not end the lookup.
        facts.tvId = given;
        const QString encodedGiven = site::encodePathSegment(given);

        const HttpResult decoded = co_await http().get(
            site::buildUrlWithRawQuery(intlBase(), u"/api/decode/"_s + encodedGiven,
                                       u"platformId=3&modeCode=intl&langCode=sg"_s),
            infoHeaders());
        if (decoded.isSuccess()) {
            const Json body = parseJsonLenient(decoded.body);
            const QString data = jsonText(jsonAt(body, {"data"})).value_or(QString());
            // A tv id is a number; anything else keeps the given id.
            if (!data.isEmpty() && data != u"0"_s && site::isDigits(data))
                facts.tvId = data;
        }

        // Each call overwrites the duration, album id and category id together. A missing or
        // unreadable duration becomes 0, the value that triggers the second lookup.
        auto readFacts = [&facts](const Json &data) {
            const Json *d = site::member(data, "durationSec");
            if (!d)
                d = site::member(data, "duration");
            facts.duration = site::looseInt(d).value_or(0);
            facts.albumId = jsonText(data, "albumId");
            facts.categoryId = jsonText(data, "channelId");
            if (!facts.categoryId)
                facts.categoryId = jsonText(data, "categoryId");
        };
        const HttpResult info = co_await http().get(
            site::buildUrlWithRawQuery(intlBase(), u"/api/videoInfo/"_s + site::encodePathSegment(facts.tvId), {}),
            infoHeaders());
        if (info.status == 200) {
            const Json body = parseJsonLenient(info.body);
            if (const Json *data = jsonAt(body, {"data"}); data && data->is_object())
                readFacts(*data);
        }
        // The second service is asked by the given id and not by the decoded one. If it has no
        // duration either, planSegments falls back to its assumed length.
        if (facts.duration == 0) {
            const HttpResult base = co_await http().get(
                site::buildUrlWithRawQuery(pcwBase(), u"/video/video/baseinfo/"_s + encodedGiven, {}), infoHeaders());
            if (base.isSuccess()) {
                const Json body = parseJsonLenient(base.body);
                if (const Json *data = jsonAt(body, {"data"}); data && data->is_object())
                    readFacts(*data);
            }
        }
        co_return planSegments(facts.tvId, facts.givenId, facts.duration, facts.albumId.value_or(QString()),
                               facts.categoryId.value_or(QString()));
    } catch (const std::exception &e) {
        log().error(u"[iQiyi] 获取弹幕分段失败: "_s + QString::fromUtf8(e.what()));
    }
    co_return std::vector<Segment>{};
}

std::vector<DanmuComment> IqiyiSource::parseDanmuXml(QStringView xml, int segmentIndex, qint64 nowSec) {
    return iqiyi_segment::parseXml(xml, segmentIndex, nowSec);
}

std::vector<DanmuComment> IqiyiSource::decodeSegment(const QByteArray &bytes, int segmentIndex, qint64 nowSec) {
    return iqiyi_segment::decode(bytes, segmentIndex, nowSec);
}

QCoro::Task<std::vector<DanmuComment>> IqiyiSource::getSegmentDanmu(QUrl url, int index) {
    const HttpResult r = co_await http().get(url, segmentHeaders());
    if (!r.isSuccess())
        co_return std::vector<DanmuComment>{};
    // The comments get the time of the download, in whole seconds, as their creation time.
    co_return decodeSegment(r.body, index, m_clock->nowMs() / 1000);
}

QCoro::Task<std::vector<DanmuComment>> IqiyiSource::getSegmentDanmuWithFallback(Segment segment) {
    try {
        auto primary = co_await getSegmentDanmu(segment.url, segment.index);
        // An empty result moves on to the backup just as an exception does, so a segment that
        // truly has no comments costs a second request.
        if (!primary.empty())
            co_return primary;
    } catch (const std::exception &e) {
        log().error(u"getSegmentDanmuWithFallback primary failed: "_s + QString::fromUtf8(e.what()));
    }
    if (segment.backupUrl.isEmpty())
        co_return std::vector<DanmuComment>{};
    try {
        auto backup = co_await getSegmentDanmu(segment.backupUrl, segment.index);
        co_return backup;
    } catch (const std::exception &e) {
        log().error(u"getSegmentDanmuWithFallback backup failed: "_s + QString::fromUtf8(e.what()));
    }
    co_return std::vector<DanmuComment>{};
}

// Built outside the coroutine: GCC 12 mishandles lambdas captured there.
site::SegmentFetch<DanmuComment> IqiyiSource::segmentFetcher(std::vector<Segment> segments) {
    // The closure owns its copy of the segments but keeps a bare this, so the source must outlive
    // the fetch. The index must stay below the number of segments given to fetchSegments.
    return [this, segments = std::move(segments)](int i) { return getSegmentDanmuWithFallback(segments[std::size_t(i)]); };
}

QCoro::Task<std::vector<DanmuComment>> IqiyiSource::getDanmu(QString episodeId, ProgressCallback progress) {
    try {
        const std::vector<Segment> segments = co_await getDanmuSegments(episodeId);
        if (segments.empty())
            co_return std::vector<DanmuComment>{};
        // The segment count and the fetcher come from the same list, which keeps each index valid.
        // segmentFetcher receives a copy, so the local list stays intact.
        auto all = co_await site::fetchSegments<DanmuComment>(int(segments.size()), segmentFetcher(segments), progress);
        co_return all;
    } catch (const std::exception &e) {
        // The error ends here: the caller receives an empty list, and the log entry is what tells
        // a failure from a video without comments.
        log().error(u"[iQiyi] 获取弹幕失败: "_s + QString::fromUtf8(e.what()));
    }
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
