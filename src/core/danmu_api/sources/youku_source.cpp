/*
 * Searches Youku, lists the videos of a show and collects a video's comments in one-minute
 * segments through signed gateway requests. For comments, getDanmu reduces the episode id to a
 * video id, asks for the running time, obtains the tokens once and then fetches the minutes batch
 * by batch with those tokens. buildSegmentRequest and parseSegment receive tokens and times as
 * arguments and send nothing themselves; getSegmentDanmu joins them to the network and the clock.
 * Request addresses, answer excerpts and error texts pass through redact() before they reach the
 * log.
 */
#include "core/danmu_api/sources/youku_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/utf8_bom.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

// Both the settings key for DanmuSiteConfig and the source mark on shows, episodes and comments.
const QString kSource = QStringLiteral("youku");

ModuleLogger &ylog() { return AppLogger::danmaku(); }

// An error text may quote the address it failed on, and some addresses here carry the client id or
// the app key, so it is redacted before logging.
QString errorText(const std::exception &e) { return YoukuSource::redact(QString::fromUtf8(e.what())); }

QString md5Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Secrets appear in debug lines as presence and length only.
QString secretSummary(const QString &value) {
    return value.isEmpty() ? u"(none)"_s : u"(set, %1 chars)"_s.arg(value.size());
}

// Only a JSON number counts: 1 and 1.0 pass, while true and "1" don't.
bool equalsOne(const Json *v) { return v && v->is_number() && v->get<double>() == 1.0; }

// Names the kind for a debug line. Integers are tested before numbers in general, because
// is_number() holds for them as well.
const char *typeName(const Json *v) {
    if (!v || v->is_null())
        return "Null";
    if (v->is_number_integer())
        return "int";
    if (v->is_number())
        return "double";
    if (v->is_string())
        return "String";
    if (v->is_boolean())
        return "bool";
    return v->is_array() ? "List" : "Map";
}

// Cuts toward zero, so 90.7 gives 90. The bounds lie well inside qint64, which keeps the cast
// defined, and a value that is not finite becomes 0.
qint64 clampSeconds(double v) {
    if (!std::isfinite(v))
        return 0;
    return qint64(std::clamp(std::trunc(v), -9.0e15, 9.0e15));
}

// Every "【" + at least one character + "】" removed, nearest "】" first, within
// one line (what "【.+?】" removes), in one pass: a name full of unmatched
// brackets must not cost a scan per bracket.
QString withoutBracketNotes(const QString &text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'【') {
            out += text.at(i++);
            continue;
        }
        // At the end of the text or the line no character can follow inside the note, so the
        // bracket is copied as ordinary text.
        if (i + 1 >= text.size() || text.at(i + 1) == u'\n') {
            out += text.at(i++);
            continue;
        }
        // "【】】" is one note and vanishes whole, while "【】" alone has nothing after its one
        // character to close it and stays.
        qsizetype j = i + 2; // past the one character a note needs, "】" included
        while (j < text.size() && text.at(j) != u'】' && text.at(j) != u'\n')
            ++j;
        if (j < text.size() && text.at(j) == u'】') {
            i = j + 1;
            continue;
        }
        // No closing bracket on this line: neither this "【" nor any other
        // before the line's end opens a note.
        const qsizetype stop = std::min(j, text.size());
        // Copying the whole stretch at once is what keeps the scan to one pass. `i` lands on the
        // newline or the end, and a newline is copied by the next turn.
        out += QStringView(text).sliced(i, stop - i);
        i = stop;
    }
    return out;
}

// A 64-bit integer as the general document keeps one: written without a
// fraction or exponent and within the signed range, or the unsigned one when
// not negative (wider integers it keeps as reals).
struct WholeNumber {
    // Set for every value without a minus sign, not just for those beyond the signed range.
    // `unsignedValue` is then exact and `value` holds the same number, cut to the signed maximum.
    bool isUnsigned = false;
    qint64 value = 0;
    quint64 unsignedValue = 0;
};
std::optional<WholeNumber> wholeNumber(const site::JsonView &v) {
    if (!v.isInteger())
        return std::nullopt;
    const std::string_view raw = v.raw();
    WholeNumber n;
    // The sign picks the type to read into. A number out of range makes from_chars report an
    // error, and the caller then treats it as a real.
    if (raw.front() == '-') {
        if (std::from_chars(raw.data(), raw.data() + raw.size(), n.value).ec != std::errc())
            return std::nullopt;
        return n;
    }
    if (std::from_chars(raw.data(), raw.data() + raw.size(), n.unsignedValue).ec != std::errc())
        return std::nullopt;
    n.isUnsigned = true;
    // 18446744073709551615 becomes 9223372036854775807 here, while unsignedValue keeps the full
    // number.
    n.value = qint64(std::min<quint64>(n.unsignedValue, quint64(std::numeric_limits<qint64>::max())));
    return n;
}

// A loosely typed member read exactly as jsonText reads the general
// document's value, so that reading answers in place changes no comment.
std::optional<QString> documentText(const site::JsonView &v) {
    // Whole numbers are printed from the integer, so 9007199254740993 keeps its last digit, which
    // a double would lose. Other numbers pass through a Json real, so that jsonText decides on
    // their form.
    switch (v.kind()) {
    case site::JsonView::Kind::Number:
        if (const auto n = wholeNumber(v))
            return n->isUnsigned ? QString::number(n->unsignedValue) : QString::number(n->value);
        {
            const Json real(*v.real());
            return jsonText(&real);
        }
    case site::JsonView::Kind::Object:
    case site::JsonView::Kind::Array: {
        // Objects and lists are parsed again from their raw text into the general document,
        // because jsonText needs a Json value to render.
        const Json value = parseJsonLenient(QByteArray(v.raw().data(), qsizetype(v.raw().size())));
        return jsonText(&value);
    }
    default:
        return v.text();
    }
}

// site::looseInt over a value read in place.
std::optional<qint64> looseInt(const site::JsonView &v) {
    // Tries a whole number first, then digits in quotes, then whatever text the value gives. A
    // missing member returns nothing, so callers can choose their own default.
    if (v.isMissing())
        return std::nullopt;
    if (const auto n = wholeNumber(v))
        return n->value;
    if (const auto digits = v.digitsInText())
        return digits;
    return site::parseInt(documentText(v).value_or(QString()));
}

} // namespace

// A null clock is replaced by the system clock, so the methods use m_clock without a check.
YoukuSource::YoukuSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString YoukuSource::searchBase() { return DanmuSiteConfig::text(kSource, u"search_base"_s, u"https://search.youku.com"_s); }
QString YoukuSource::openApiBase() { return DanmuSiteConfig::text(kSource, u"openapi_base"_s, u"https://openapi.youku.com"_s); }
QString YoukuSource::gatewayBase() { return DanmuSiteConfig::text(kSource, u"gateway_base"_s, u"https://acs.youku.com"_s); }
QString YoukuSource::analyticsBase() {
    return DanmuSiteConfig::text(kSource, u"analytics_base"_s, u"https://log.mmstat.com"_s);
}
QString YoukuSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://v.youku.com"_s); }
// extractVideoId looks for this text to tell a page address from a bare id.
QString YoukuSource::siteDomain() { return DanmuSiteConfig::text(kSource, u"domain"_s, u"youku.com"_s); }
QString YoukuSource::clientId() { return DanmuSiteConfig::text(kSource, u"client_id"_s, u"23d5a4fd12aabfe2"_s); }
QString YoukuSource::packageName() { return DanmuSiteConfig::text(kSource, u"package"_s, u"com.noxa.player"_s); }
// Goes into the query and into the outer signature of a segment request, and the two must agree.
QString YoukuSource::appKey() { return DanmuSiteConfig::text(kSource, u"app_key"_s, u"14710497"_s); }
// Appended to the encoded message before the inner hash. It is not sent itself, and redact() hides
// it in log text.
QString YoukuSource::signSecret() {
    return DanmuSiteConfig::text(kSource, u"sign_secret"_s, u"sTz6Ckv8MhhZmEilLrlDoae30UkeWdMv"_s);
}

// Built at the first call and kept, so its Referer holds the web base set at that moment.
// getSegmentDanmu reads the setting again for its own Referer.
DanmuHttpClient &YoukuSource::http() {
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(30),
        {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/79.0.3945.88 Safari/537.36"},
         {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

QString YoukuSource::redact(QString text, const QStringList &more) {
    // The configured values are hidden in each call; `more` adds those known only at run time,
    // such as the tokens of a segment request.
    QStringList secrets = {clientId(), appKey(), signSecret()};
    secrets << more;
    // Longest first, so a secret that contains another is replaced whole.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &s : secrets) {
        // Short values are left alone. An empty search text would match between all characters,
        // and one of a few characters would star out ordinary words.
        if (s.size() >= 4)
            text.replace(s, u"***"_s);
    }
    return text;
}

// ---- search ----

QString YoukuSource::categoryOf(const QString &cats) {
    // The first match decides, so "动漫电影" is filed under 动漫. Text that matches nothing, empty text
    // included, becomes 电视剧.
    const QString t = cats.toLower();
    if (t.contains(u"动漫"_s) || t.contains(u"anime"_s))
        return u"动漫"_s;
    if (t.contains(u"电影"_s) || t.contains(u"movie"_s))
        return u"电影"_s;
    if (t.contains(u"综艺"_s) || t.contains(u"variety"_s))
        return u"综艺"_s;
    return u"电视剧"_s;
}

// Checks for a title, a Youku mark, an id and a wanted name, and only then fills the hit. As with
// the episode list, a failed check returns nothing and doesn't throw.
std::optional<YoukuSource::SearchHit> YoukuSource::filterSearchItem(const Json &data) {
    const Json *titleDto = site::member(data, "titleDTO");
    if (!titleDto)
        return std::nullopt;
    // Either flag is enough; the item is dropped when neither equals 1.
    if (!equalsOne(site::member(data, "isYouku")) && !equalsOne(site::member(data, "hasYouku")))
        return std::nullopt;
    const QString displayName = jsonText(*titleDto, "displayName").value_or(QString());
    const auto showId = jsonText(data, "showId");
    if (!showId || displayName.isEmpty())
        return std::nullopt;
    // Tested on the name as received, before notes are removed, so "【中配版】" drops the item instead
    // of being stripped off. The last entry drops names that quote a title in 《》.
    for (const char *word : {"中配版", "抢先看", "非正片", "解读", "揭秘", "赏析", "《"}) {
        if (displayName.contains(QString::fromUtf8(word)))
            return std::nullopt;
    }
    SearchHit hit;
    hit.mediaId = *showId;
    // Takes the first four digits of this form in the feature text, so "2023·中国" gives 2023.
    // Without a match the year keeps its default.
    static const QRegularExpression yearRe(QStringLiteral("[12][890][0-9][0-9]"));
    if (const auto m = yearRe.match(jsonText(data, "feature").value_or(QString())); m.hasMatch())
        hit.year = m.captured(0).toInt();
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    // Tags go first, then the notes, then the outer spaces, then the colons are widened.
    // "<em>三体</em>: 【4K】" passes through "三体: 【4K】" and "三体: " to "三体：". Trimming has to follow
    // the removal of notes, which can leave a space at the end.
    hit.title = withoutBracketNotes(QString(displayName).remove(tags)).trimmed().replace(u':', u'：');
    if (const Json *poster = site::member(data, "posterDTO"))
        hit.imageUrl = jsonText(*poster, "vThumbUrl");
    hit.cats = categoryOf(jsonText(data, "cats").value_or(QString()));
    // Read as text and then parsed, so a number and digits in quotes go the same way. Text that
    // can't be parsed leaves the count at its default.
    if (const auto total = jsonText(data, "episodeTotal"))
        if (const auto n = site::parseInt(*total))
            hit.episodeCount = site::clampInt(*n);
    return hit;
}

// Sends one request for page 1. An answer that is not usable JSON or an item that throws empties
// the result without a log line.
QCoro::Task<std::vector<DanmuAnime>> YoukuSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const QUrl url = buildUrl(searchBase(), u"/api/search"_s,
                                  {{u"keyword"_s, keyword}, {u"pg"_s, u"1"_s}, {u"scene"_s, u"page"_s}, {u"type"_s, u"show"_s}});
        const HttpResult r = co_await http().get(url);
        const Json body = site::requireJson(r, "search answer");
        for (const Json &component : site::listOf(site::member(body, "pageComponentList"), "pageComponentList")) {
            const Json *data = site::member(component, "commonData");
            if (!data)
                continue;
            const auto hit = filterSearchItem(*data);
            // filterSearchItem refuses a missing id but lets an empty one through, and an empty id
            // would be of no use to getEpisodes.
            if (!hit || hit->mediaId.isEmpty())
                continue;
            DanmuAnime a;
            a.id = hit->mediaId;
            a.title = hit->title;
            a.subtitle = hit->cats;
            a.cover = hit->imageUrl;
            a.source = kSource;
            a.year = hit->year;
            a.tags = QStringList{hit->cats};
            a.totalEpisodes = hit->episodeCount;
            out.push_back(std::move(a));
        }
    } catch (const std::exception &) {
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

std::vector<DanmuEpisode> YoukuSource::parseEpisodes(const Json &body, const QString &showId) {
    std::vector<DanmuEpisode> out;
    // Counts each element, including those skipped below. If the second of three has no id, the
    // third still counts as 3 in its fallback number and title.
    int n = 0;
    for (const Json &v : site::listOf(site::member(body, "videos"), "videos")) {
        ++n;
        if (!v.is_object())
            continue;
        const QString id = jsonText(v, "id").value_or(QString());
        if (id.isEmpty())
            continue;
        // "episode" goes before "episode_seq". When neither is there, or the one found can't be
        // read as an integer, the place in the list is used.
        const Json *number = site::member(v, "episode");
        if (!number)
            number = site::member(v, "episode_seq");
        const int episode = number ? site::clampInt(site::looseInt(number).value_or(n)) : n;
        const QString title = jsonText(v, "title").value_or(u"第"_s + QString::number(n) + u"集"_s);
        out.push_back(DanmuEpisode{id, episode, title, showId, kSource});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> YoukuSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        // A single request for page 1 with a count of 100; further pages are not asked for.
        const QUrl url = buildUrl(openApiBase(), u"/v2/shows/videos.json"_s,
                                  {{u"client_id"_s, clientId()},
                                   {u"package"_s, packageName()},
                                   {u"ext"_s, u"show"_s},
                                   {u"show_id"_s, animeId},
                                   {u"page"_s, u"1"_s},
                                   {u"count"_s, u"100"_s}});
        const HttpResult r = co_await http().get(url);
        const Json body = site::requireJson(r, "video list");
        out = parseEpisodes(body, animeId);
    } catch (const std::exception &) {
        out.clear();
    }
    co_return out;
}

// ---- video information ----

QString YoukuSource::extractVideoId(const QString &id) {
    // An id without the site's domain is taken as bare and returned untouched. The patterns below
    // apply to pasted addresses only.
    if (!id.contains(siteDomain()))
        return id;
    // The first pattern stops at a dot, so "id_XMTIz.html" gives XMTIz. The second stops at an
    // ampersand, so "vid=XMTIz&a=1" gives the same id.
    static const QRegularExpression idRe(QStringLiteral("id_([^.]+)"));
    static const QRegularExpression vidRe(QStringLiteral("vid=([^&]+)"));
    if (const auto m = idRe.match(id); m.hasMatch())
        return m.captured(1);
    if (const auto m = vidRe.match(id); m.hasMatch())
        return m.captured(1);
    return id;
}

// Whole seconds from a loosely typed member: 125, 125.6 and "125.6" all give 125. A missing, null
// or unreadable value gives 0, at which getDanmu stops.
qint64 YoukuSource::parseDuration(const Json *value) {
    if (!value || value->is_null())
        return 0;
    if (value->is_number_integer())
        return site::intOf(value).value_or(0);
    if (value->is_number())
        return clampSeconds(value->get<double>());
    if (value->is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok ? clampSeconds(d) : 0;
    }
    return site::parseInt(jsonText(value).value_or(QString())).value_or(0);
}

// An empty optional means the request failed or the answer described no video. A video without a
// usable running time still gives an info, with duration 0.
QCoro::Task<std::optional<YoukuSource::VideoInfo>> YoukuSource::getVideoInfo(QString videoId) {
    try {
        // The video id is encoded like every other value (it may come from a
        // pasted address).
        const QUrl url = site::buildUrlWithRawQuery(openApiBase(), u"/v2/videos/show.json"_s,
                                                    site::encodeUriQuery({{u"client_id"_s, clientId()},
                                                                          {u"video_id"_s, videoId},
                                                                          {u"package"_s, packageName()},
                                                                          {u"ext"_s, u"show"_s}}));
        ylog().debug(u"[Youku] 获取视频信息: "_s + redact(url.toString()) + u" client_id "_s + secretSummary(clientId()));
        const HttpResult r = co_await http().get(url);
        ylog().debug(u"[Youku] 视频信息响应: "_s + redact(QString::fromUtf8(r.body).left(500)));
        const Json body = site::requireJson(r, "video information");
        // An answer without an id is taken as carrying no video, even when the HTTP status was
        // good.
        if (!site::member(body, "id")) {
            ylog().warning(u"[Youku] 视频信息中没有id字段"_s);
            co_return std::nullopt;
        }
        const Json *raw = site::member(body, "duration");
        VideoInfo info;
        // If the id is there but can't be read as text, the requested one is kept.
        info.videoId = jsonText(body, "id").value_or(videoId);
        info.duration = parseDuration(raw);
        info.title = jsonText(body, "title").value_or(QString());
        ylog().debug(u"[Youku] 解析到的时长: "_s + QString::number(info.duration) + u" (原始值: "_s +
                    (raw ? QString::fromStdString(raw->dump()) : u"null"_s) + u", 类型: "_s +
                    QString::fromLatin1(typeName(raw)) + u")"_s);
        co_return info;
    } catch (const std::exception &e) {
        ylog().error(u"[Youku] 获取视频信息失败: "_s + errorText(e));
    }
    co_return std::nullopt;
}

// ---- authentication ----

QString YoukuSource::randomCna() {
    static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString out;
    out.reserve(24);
    // 24 characters drawn from an alphabet of 62. getAuthInfo uses the result when the analytics
    // host gives no value.
    for (int i = 0; i < 24; ++i)
        out += alphabet.at(int(QRandomGenerator::global()->bounded(quint32(alphabet.size()))));
    return out;
}

YoukuSource::AuthInfo YoukuSource::tokensFromCookies(const QList<QByteArray> &setCookies) {
    // The equals sign in the pattern keeps it from matching "_m_h5_tk_enc=", which begins with the
    // same letters. Both captures end before the first semicolon, so cookie attributes stay out.
    static const QRegularExpression tokenRe(QStringLiteral("_m_h5_tk=([^;]+)"));
    static const QRegularExpression encRe(QStringLiteral("_m_h5_tk_enc=([^;]+)"));
    // The values go back out in a Cookie header: one with control characters
    // (a header break) is not taken.
    const auto plain = [](const QString &v) {
        return std::none_of(v.begin(), v.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    };
    AuthInfo auth;
    // The two values may come in separate header lines. For each, the first acceptable one is kept
    // and later lines don't replace it.
    for (const QByteArray &line : setCookies) {
        const QString text = QString::fromUtf8(line);
        if (auth.token.isEmpty())
            if (const auto m = tokenRe.match(text); m.hasMatch() && plain(m.captured(1)))
                auth.token = m.captured(1);
        if (auth.tokenEnc.isEmpty())
            if (const auto m = encRe.match(text); m.hasMatch() && plain(m.captured(1)))
                auth.tokenEnc = m.captured(1);
    }
    return auth;
}

// Two independent steps, each with its own try block, so a failure of one leaves the result of the
// other. It always returns an info: cna is filled by the random fallback if need be, while the
// tokens may stay empty.
QCoro::Task<YoukuSource::AuthInfo> YoukuSource::getAuthInfo() {
    AuthInfo auth;
    try {
        const QUrl url = buildUrl(analyticsBase(), u"/eg.js"_s);
        const HttpResult r = co_await http().get(url);
        r.requireSuccess();
        // value(0) gives an empty array when the header is absent. The quotes belong to the ETag
        // syntax and not to the value.
        auth.cna = QString::fromUtf8(r.headerValues("etag").value(0)).remove(u'"');
        ylog().debug(u"[Youku] 从etag获取cna: "_s + auth.cna);
    } catch (const std::exception &e) {
        ylog().warning(u"[Youku] 获取cna失败: "_s + errorText(e));
    }
    // Covers both a failed request and an answer without the header.
    if (auth.cna.isEmpty()) {
        auth.cna = randomCna();
        ylog().debug(u"[Youku] 使用随机cna: "_s + auth.cna);
    }
    try {
        // Called for the cookies it sets; the body of the answer is not read.
        const QUrl url = buildUrl(gatewayBase(), u"/h5/mtop.com.youku.aplatform.weakget/1.0/"_s,
                                  {{u"jsv"_s, u"2.5.1"_s}, {u"appKey"_s, appKey()}});
        const HttpHeaders headers = {{"Content-Type", "application/json"}};
        const HttpResult r = co_await http().get(url, headers);
        r.requireSuccess();
        const AuthInfo tokens = tokensFromCookies(r.headerValues("set-cookie"));
        auth.token = tokens.token;
        auth.tokenEnc = tokens.tokenEnc;
        ylog().debug(u"[Youku] 获取token: _m_h5_tk "_s + secretSummary(auth.token) + u", _m_h5_tk_enc "_s +
                    secretSummary(auth.tokenEnc));
    } catch (const std::exception &e) {
        ylog().warning(u"[Youku] 获取token失败: "_s + errorText(e));
    }
    co_return auth;
}

// ---- comments ----

YoukuSource::SignedRequest YoukuSource::buildSegmentRequest(const AuthInfo &auth, int minute, const QString &videoId,
                                                            qint64 nowMs, qint64 nowMs2) {
    // The request has two layers. The message is encoded and signed with the site secret, and the
    // resulting object is signed again together with the token, the time and the app key. A change
    // to any signed part has to happen before the hash over it is taken.
    Json message = Json::object();
    message["ctime"] = nowMs;
    message["ctype"] = 10004;
    message["cver"] = "v1.0";
    // The cna from getAuthInfo identifies the client in the message, while the tokens go into the
    // outer signature and the cookie.
    message["guid"] = auth.cna.toStdString();
    message["mat"] = minute;
    message["mcount"] = 1;
    message["pid"] = 0;
    message["sver"] = "3.1.0";
    message["type"] = 1;
    message["vid"] = videoId.toStdString();
    const QByteArray msg = QByteArray::fromStdString(message.dump()).toBase64();
    const QString innerSign = md5Hex(msg + signSecret().toUtf8());
    Json signedData = Json::object();
    signedData["msg"] = msg.toStdString();
    signedData["sign"] = innerSign.toStdString();
    SignedRequest out;
    // The dumped bytes are kept because the outer signature covers them byte for byte, and the
    // body must carry the same text.
    out.data = QByteArray::fromStdString(signedData.dump());
    // The same text goes into the signature and into the query parameter "t". It comes from its
    // own clock reading and may differ from "ctime" in the message.
    const QString t = QString::number(nowMs2);
    // The signed text is token&t&appKey&data. Only the first 32 characters of the token take part;
    // a shorter token is used whole, and the cookie carries it in full length.
    const QString outerSign = md5Hex(auth.token.left(32).toUtf8() + '&' + t.toUtf8() + '&' + appKey().toUtf8() + '&' + out.data);
    const QString query = site::encodeUriQuery({{u"jsv"_s, u"2.5.6"_s},
                                                {u"appKey"_s, appKey()},
                                                {u"t"_s, t},
                                                {u"sign"_s, outerSign},
                                                {u"api"_s, u"mopen.youku.danmu.list"_s},
                                                {u"v"_s, u"1.0"_s},
                                                {u"type"_s, u"originaljson"_s},
                                                {u"dataType"_s, u"jsonp"_s},
                                                {u"timeout"_s, u"20000"_s},
                                                {u"jsonpIncPrefix"_s, u"utility"_s}});
    out.url = site::buildUrlWithRawQuery(gatewayBase(), u"/h5/mopen.youku.danmu.list/1.0/"_s, query);
    // The body is a form, where a bare plus sign from the base64 text would be read as a space, so
    // the data is percent-encoded.
    out.body = "data=" + site::encodeUriComponent(QString::fromUtf8(out.data));
    return out;
}

std::vector<DanmuComment> YoukuSource::parseSegment(const QByteArray &body, int minute, qint64 nowSec) {
    using site::JsonView;
    std::vector<DanmuComment> out;
    const QByteArray trimmed = withoutUtf8Bom(body).trimmed();
    // A JSONP answer such as cb({...}) doesn't begin with a brace and has its wrapper taken off
    // first.
    const QByteArray json = trimmed.startsWith('{') ? trimmed : site::unwrapJsonp(trimmed);
    auto outer = site::JsonDocument::parse(std::string_view(json.constData(), std::size_t(json.size())));
    // Text that is not JSON throws, and getSegmentDanmu logs it. Missing members further down are
    // taken as a minute without comments.
    if (!outer)
        throw std::runtime_error("segment answer is not JSON");
    JsonView result = outer->root()["data"]["result"];
    if (result.isMissing())
        return out;
    // The gateway sends the list either as it is or as the JSON text of it.
    std::string innerText;
    // `result` is pointed at the root of this second document below and is read until the function
    // ends, so the document and its text are declared outside the condition.
    std::optional<site::JsonDocument> inner;
    if (result.isString()) {
        inner = site::JsonDocument::parse(*result.utf8(innerText));
        if (!inner)
            return out;
        result = inner->root();
    }
    // Tests for the text "-1" and takes it as no comments.
    const JsonView code = result["code"];
    if (code.isString() && code.text() == u"-1"_s)
        return out;
    const JsonView comments = result["data"]["result"];
    if (comments.isMissing())
        return out;
    // A result of another kind throws, so that it shows up in the log and isn't mistaken for an
    // empty minute.
    if (!comments.isArray())
        throw site::SiteKindError("result is not a list");
    const QString source = kSource;
    const QString userTag = u"[youku]"_s;
    // Comments without an id get one from the minute and the count of comments kept so far: in
    // minute 3 the first is "3_0". The prefix keeps such ids apart between minutes.
    const QString idPrefix = QString::number(minute) + u'_';
    std::string propsText;
    int taken = 0;
    site::JsonCursor cursor(comments);
    JsonView element;
    while (cursor.next(element)) {
        if (!element.isObject())
            continue;
        const site::JsonFields e(element);
        // Read through documentText so that content sent as a number still gives text. Empty
        // content is skipped before `taken` moves on.
        QString content = documentText(e["content"]).value_or(QString());
        if (content.isEmpty())
            continue;
        DanmuComment c;
        c.content = std::move(content);
        // The answer gives milliseconds, so 61500 becomes 61.5 seconds. An unreadable value puts
        // the comment at 0.
        c.time = double(looseInt(e["playat"]).value_or(0)) / 1000.0;
        // 16777215 is 0xFFFFFF, white. It and mode 1 stay when the properties are missing or can't
        // be decoded.
        qint64 rgb = 16777215;
        int mode = 1;
        const JsonView props = e["propertis"];
        // The properties come as an object or as the JSON text of one. This document has to live
        // as long as `decoded`, which points into it for the rest of the turn.
        std::optional<site::JsonDocument> propsDoc;
        JsonView decoded = props;
        if (props.isString()) {
            propsDoc = site::JsonDocument::parse(*props.utf8(propsText));
            decoded = propsDoc ? propsDoc->root() : JsonView();
        }
        if (decoded.isObject()) {
            const site::JsonFields p(decoded);
            if (const JsonView color = p["color"]; !color.isMissing())
                rgb = looseInt(color).value_or(16777215);
            // Position 1 gives mode 5 and position 2 gives mode 4. Any other value, or none, gives
            // mode 1, since an empty optional equals neither number.
            const std::optional<double> pos = p["pos"].real();
            mode = pos == 1.0 ? 5 : pos == 2.0 ? 4 : 1;
        }
        c.color = site::colorFromRgb(rgb);
        c.mode = mode;
        if (auto id = documentText(e["id"]))
            c.id = std::move(*id);
        else
            c.id = idPrefix + QString::number(taken);
        c.user = userTag;
        if (auto uid = documentText(e["uid"]))
            c.user.append(*uid);
        // The time of the fetch as passed by the caller, in seconds; nothing in the answer is used
        // for it.
        c.createTime = nowSec;
        c.source = source;
        out.push_back(std::move(c));
        ++taken;
    }
    return out;
}

// Fetches one minute. A standard exception is logged and gives an empty list, so one bad minute
// doesn't cost the others in the batch.
QCoro::Task<std::vector<DanmuComment>> YoukuSource::getSegmentDanmu(AuthInfo auth, int minute, QString videoId) {
    try {
        const SignedRequest req = buildSegmentRequest(auth, minute, videoId, m_clock->nowMs(), m_clock->nowMs());
        const QStringList secrets = {auth.token, auth.tokenEnc};
        // Minute 1 is the first one getDanmu asks for, so the address and the start of the answer
        // are logged once per video and not for each segment.
        if (minute == 1) {
            ylog().debug(u"[Youku] 第一个弹幕请求URL: "_s + redact(req.url.toString(), secrets));
            ylog().debug(u"[Youku] 请求数据: "_s + u"(%1 bytes)"_s.arg(req.data.size()));
        }
        // The cookie has to carry the token the signature in the address was made with; both come
        // from the same `auth`.
        const HttpHeaders headers = {
            {"Content-Type", "application/x-www-form-urlencoded"},
            {"Cookie", "_m_h5_tk=" + auth.token.toUtf8() + ";_m_h5_tk_enc=" + auth.tokenEnc.toUtf8() + ";"},
            {"Referer", webBase().toUtf8()}};
        const HttpResult r = co_await http().post(req.url, req.body, headers);
        r.requireSuccess();
        if (minute == 1)
            ylog().debug(u"[Youku] 弹幕响应: "_s + redact(QString::fromUtf8(r.body).left(200), secrets));
        co_return parseSegment(r.body, minute, m_clock->nowMs() / 1000);
    } catch (const std::exception &e) {
        ylog().error(u"[Youku] 获取分段弹幕失败: "_s + redact(QString::fromUtf8(e.what()), {auth.token, auth.tokenEnc}));
    }
    co_return std::vector<DanmuComment>{};
}

// Built outside the coroutine: GCC 12 mishandles lambdas capturing a
// coroutine's parameters.
site::SegmentFetch<DanmuComment> YoukuSource::segmentFetcher(const AuthInfo &auth, int firstMinute, const QString &videoId) {
    // The closure holds its own copies of the tokens and the id. `i` counts from 0 within a batch,
    // so firstMinute 21 and i 2 ask for minute 23. It also captures `this`, so the source must
    // outlive the requests.
    return [this, auth, firstMinute, videoId](int i) { return getSegmentDanmu(auth, firstMinute + i, videoId); };
}

// Each step depends on the one before it: video id, running time, tokens, minutes. A step without
// a usable result ends the call with an empty list.
QCoro::Task<std::vector<DanmuComment>> YoukuSource::getDanmu(QString episodeId, ProgressCallback progress) {
    std::vector<DanmuComment> out;
    try {
        ylog().debug(u"[Youku] 开始获取弹幕, episodeId: "_s + episodeId);
        const QString videoId = extractVideoId(episodeId);
        ylog().debug(u"[Youku] 提取到的videoId: "_s + videoId);
        if (videoId.isEmpty()) {
            ylog().error(u"[Youku] 无法提取有效的videoId"_s);
            co_return out;
        }
        const auto info = co_await getVideoInfo(videoId);
        if (!info) {
            ylog().error(u"[Youku] 获取视频信息失败"_s);
            co_return out;
        }
        const qint64 duration = info->duration;
        ylog().debug(u"[Youku] 视频时长: "_s + QString::number(duration) + u"秒"_s);
        // A negative running time is as unusable as none.
        if (duration <= 0)
            co_return out;
        // Obtained once, after the running time is known to be usable, and shared by all segment
        // requests of this call.
        const AuthInfo auth = co_await getAuthInfo();
        ylog().debug(u"[Youku] cna: "_s + auth.cna + u", _m_h5_tk: "_s + secretSummary(auth.token));
        // Rounds up to whole minutes: 125 seconds give 3 segments and 120 give 2.
        const qint64 segments = duration / 60 + (duration % 60 ? 1 : 0);
        ylog().debug(u"[Youku] 分段数量: "_s + QString::number(segments));
        // `start` is zero-based, and no batch begins at segment 100 or later however long the
        // video is.
        for (qint64 start = 0; start < segments && start < 100; start += kBatch) {
            // Minutes sent to the site count from 1 and both ends are included. If kBatch were 20,
            // start 20 would give 21 to 40, or 21 to 30 for a video of 30 segments.
            const int first = int(start) + 1;
            const int last = int(std::min<qint64>(start + kBatch, segments));
            // The empty callback is deliberate in effect: fetchSegments sees one batch only, so
            // progress is reported below against the segments of the whole video. Each batch is
            // awaited before the next starts, and its comments are appended in that order.
            auto batch = co_await site::fetchSegments<DanmuComment>(
                last - first + 1, segmentFetcher(auth, first, videoId), {}, kBatch);
            std::move(batch.begin(), batch.end(), std::back_inserter(out));
            if (progress)
                progress(double(last) / double(segments));
        }
        ylog().debug(u"[Youku] 总共获取到 "_s + QString::number(out.size()) + u" 条弹幕"_s);
    } catch (const std::exception &e) {
        ylog().error(u"[Youku] 获取弹幕异常: "_s + errorText(e));
        // An exception that reaches this point also drops the batches already collected.
        out.clear();
    }
    co_return out;
}

} // namespace noxa
