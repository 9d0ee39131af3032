/*
 * Fetches shows, episodes and comments from the bahamut site, the first two out of HTML pages and
 * the comments out of one JSON answer. Search yields serial numbers, which getEpisodes sends back
 * as "sn" to get the episode links, and getDanmu sends an episode's serial the same way. Each
 * operation catches its own exceptions and logs them. A failed search or comment fetch then gives
 * an empty list, while getEpisodes falls back to one episode made from the show itself.
 */
#include "core/danmu_api/sources/bahamut_source.h"

#include "core/danmu_api/sources/site_pages.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/site_json.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("bahamut");

// Outside the coroutines: GCC 12 miscompiles range loops over temporaries there.
std::vector<DanmuAnime> showsOf(const QByteArray &page) {
    std::vector<DanmuAnime> out;
    for (auto &card : pages::bahamutSearchResults(QString::fromUtf8(page))) {
        DanmuAnime a;
        a.id = std::move(card.id);
        a.title = std::move(card.title);
        a.cover = std::move(card.cover);
        a.source = kSource;
        out.push_back(std::move(a));
    }
    return out;
}

// The episode number comes from the link and also forms the title, so number 3 is shown as "第3集".
// The show's id is copied into each episode.
std::vector<DanmuEpisode> episodesOf(const QByteArray &page, const QString &animeId) {
    std::vector<DanmuEpisode> out;
    for (const auto &link : pages::bahamutEpisodeLinks(QString::fromUtf8(page)))
        out.push_back(DanmuEpisode{link.id, link.number, u"第"_s + QString::number(link.number) + u"集"_s, animeId, kSource});
    return out;
}

// The serial stands as episode id and show id at once, which works because the episode page and
// the comment request both take a serial as "sn".
DanmuEpisode mainFeature(const QString &serial) { return DanmuEpisode{serial, 1, u"正片"_s, serial, kSource}; }

} // namespace

// A null clock is replaced by the system clock, so getDanmu can use m_clock without a check.
BahamutSource::BahamutSource(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

QString BahamutSource::siteBase() { return DanmuSiteConfig::text(kSource, u"site_base"_s, u"https://ani.gamer.com.tw"_s); }
QString BahamutSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://ani.gamer.com.tw"_s); }

DanmuHttpClient &BahamutSource::http() {
    // Built on the first call and shared by all instances from then on. The Referer is therefore
    // fixed with the web base configured at that moment, while siteBase() is asked again for each
    // request.
    static DanmuHttpClient client(DanmuHttpOptions{std::chrono::seconds(10), std::chrono::seconds(30),
                                                   {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36"},
                                                    {"Accept", "application/json, text/plain, */*"},
                                                    {"Accept-Language", "zh-TW,zh;q=0.9,en;q=0.8"},
                                                    {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

QCoro::Task<std::vector<DanmuAnime>> BahamutSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        // Only the first result page is requested.
        const QUrl url = buildUrl(siteBase(), u"/search.php"_s, {{u"kw"_s, keyword}, {u"page"_s, u"1"_s}});
        const HttpResult r = co_await http().get(url);
        r.requireSuccess();
        out = showsOf(r.body);
    } catch (const std::exception &e) {
        logError(u"巴哈姆特搜索失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<DanmuEpisode>> BahamutSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        const QUrl url = buildUrl(siteBase(), u"/animeVideo.php"_s, {{u"sn"_s, animeId}});
        const HttpResult r = co_await http().get(url);
        r.requireSuccess();
        out = episodesOf(r.body, animeId);
    } catch (const std::exception &e) {
        logError(u"获取巴哈姆特剧集列表失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    // A show found by search can always be chosen.
    if (out.empty())
        out.push_back(mainFeature(animeId));
    co_return out;
}

namespace {
// A comment's colour, hexadecimal text ("FF0000"); white when absent or
// unreadable, or written with a "0x" prefix.
QColor colorOf(const site::JsonView &color) {
    // Plain digits, the site's own form, are read from the bytes.
    const std::string_view raw = color.raw();
    // The raw form includes both quotes, so 3 to 17 bytes mean 1 to 15 digits. Fifteen hexadecimal
    // digits take 60 bits and cannot overflow the signed 64-bit value.
    if (color.isString() && raw.size() >= 3 && raw.size() <= 17) {
        qint64 v = 0;
        bool plain = true;
        // Starts after the opening quote and stops before the closing one. "FF0000" adds up to
        // 16711680; a character that is no hexadecimal digit, such as a backslash, ends the loop
        // and leaves the text to the slower path below.
        for (std::size_t k = 1; plain && k + 1 < raw.size(); ++k) {
            const char c = raw[k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            plain = d >= 0;
            v = v * 16 + d;
        }
        if (plain)
            return site::colorFromRgb(v);
    }
    const QString colorText = color.text().value_or(u"FFFFFF"_s);
    bool ok = false;
    const qint64 rgb = colorText.toLongLong(&ok, 16);
    // The prefix needs its own test because toLongLong in base 16 accepts "0x" and would report
    // success.
    return ok && !colorText.startsWith(u"0x"_s, Qt::CaseInsensitive) ? site::colorFromRgb(rgb) : QColor(255, 255, 255);
}
} // namespace

std::vector<DanmuComment> BahamutSource::parseComments(const QByteArray &body, const QString &serial, qint64 nowSec) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment answer");
    std::vector<DanmuComment> out;
    site::forEachComment(doc.root()["anime"]["danmu"], "danmu", [&](const site::JsonFields &c, QString text) {
        // A missing time counts as 0, but one of another kind throws. The exception leaves the
        // whole parse, so getDanmu then returns no comments at all, not just one fewer.
        const JsonView time = c["time"];
        if (!time.isMissing() && !time.isNumber())
            throw site::SiteKindError("time is not a number");
        const JsonView color = c["color"];
        if (!color.isMissing() && !color.isString())
            throw site::SiteKindError("color is not a text");
        DanmuComment d;
        d.time = time.real().value_or(0.0);
        d.content = std::move(text);
        d.color = colorOf(color);
        d.id = site::commentIdOr(c, serial, d.time, time.raw());
        d.user = site::taggedUser(u"[Bahamut]"_s, c, "userid");
        // The caller's time is used as creation time, so all comments of one answer carry the same
        // value.
        d.createTime = nowSec;
        d.source = kSource;
        out.push_back(std::move(d));
    }, site::OtherElements::Skip, "text");
    sortByTime(out);
    return out;
}

QCoro::Task<std::vector<DanmuComment>> BahamutSource::getDanmu(QString episodeId, ProgressCallback) {
    std::vector<DanmuComment> out;
    try {
        const QUrl url = buildUrl(siteBase(), u"/ajax/danmuGet.php"_s, {{u"sn"_s, episodeId}});
        const HttpResult r = co_await http().get(url);
        r.requireSuccess();
        // The clock gives milliseconds and createTime holds whole seconds: 1500 becomes 1. It is
        // read after the answer has arrived.
        out = parseComments(r.body, episodeId, m_clock->nowMs() / 1000);
    } catch (const std::exception &e) {
        logError(u"获取巴哈姆特弹幕失败"_s, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

} // namespace noxa
