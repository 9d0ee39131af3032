/*
 * Serves several JSON sites with one implementation: the paths, key names, failure texts and
 * limits come from the JsonApiSite given at construction. Search, episode list and comments take
 * the same route: build a URL on the API base, download it through fetch(), and hand the body to a
 * static parser that needs only its arguments. Parsers and fetch() report trouble by throwing; the
 * three public coroutines catch it, log it with the site's own failure text and return an empty
 * list. A caller therefore can't tell a failed request from an empty result except through the
 * log. HTTP clients are shared by all sources with the same site name.
 */
#include "core/danmu_api/sources/json_api_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_json.h"

#include <map>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

} // namespace

// A null clock falls back to the system clock, so getDanmu() can use m_clock without a check.
JsonApiSource::JsonApiSource(const JsonApiSite &site, std::shared_ptr<Clock> clock)
    : m_site(site), m_clock(clock ? std::move(clock) : Clock::system()) {}

QString JsonApiSource::apiBase() const { return DanmuSiteConfig::text(m_site.name, u"api_base"_s, m_site.defaultApiBase); }
QString JsonApiSource::webBase() const { return DanmuSiteConfig::text(m_site.name, u"web_base"_s, m_site.defaultWebBase); }

DanmuHttpClient &JsonApiSource::http() const {
    // One client per site, made on first use; sites never share one.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<DanmuHttpClient>> clients;
    // The lock covers both lookup and creation, so two threads asking for the same new site can't
    // build two clients. It is released on return, before any request runs.
    std::lock_guard lock(mutex);
    auto &client = clients[m_site.name];
    if (!client) {
        // The options are fixed here: a web base changed later does not reach the Referer of a
        // client that already exists.
        client = std::make_unique<DanmuHttpClient>(DanmuHttpOptions{
            m_site.connectTimeout, std::chrono::seconds(30),
            {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36"},
             {"Accept", "application/json, text/plain, */*"},
             {"Accept-Language", "zh-CN,zh;q=0.9"},
             {"Referer", (webBase() + u"/"_s).toUtf8()}}});
    }
    // The reference stays valid after the lock is gone, because entries are never erased and the
    // client lives behind a unique_ptr.
    return *client;
}

QCoro::Task<QByteArray> JsonApiSource::fetch(QUrl url) {
    const HttpResult r = co_await http().get(url);
    if (!r.hasStatus())
        throw std::runtime_error(r.errorText.toStdString());
    // Without failOnErrorStatus, the body of an error answer such as a 404 goes on to the parser
    // like any other.
    if (m_site.failOnErrorStatus && !r.isSuccess())
        throw std::runtime_error("HTTP status " + std::to_string(r.status));
    co_return r.body;
}

// ---- search ----

std::vector<DanmuAnime> JsonApiSource::parseSearch(const JsonApiSite &site, const QByteArray &body) {
    std::vector<DanmuAnime> out;
    // An empty body counts as "no results" here, whereas parseEpisodes() passes it on to
    // requireJson().
    if (body.isEmpty())
        return out;
    const Json root = site::requireJson(body, "search answer");
    for (const Json &item : site::listOf(jsonAt(root, {"data", "list"}), "list")) {
        const auto id = jsonText(item, "id");
        if (!id)
            continue;
        DanmuAnime a;
        a.id = *id;
        a.title = jsonText(item, site.titleKey).value_or(QString());
        a.subtitle = jsonText(item, site.subtitleKey);
        a.cover = jsonText(item, site.coverKey);
        a.source = site.name;
        // A year that is missing or doesn't parse leaves the field at its default and keeps the
        // show.
        if (const auto y = jsonText(item, "year"))
            if (const auto v = site::parseInt(*y))
                a.year = site::clampInt(*v);
        out.push_back(std::move(a));
    }
    return out;
}

QCoro::Task<std::vector<DanmuAnime>> JsonApiSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        // Works on a copy, so the placeholder in m_site survives for the next search. Only a value
        // that is exactly "{keyword}" is replaced, not one that merely contains it.
        QList<QPair<QString, QString>> query = m_site.searchQuery;
        for (auto &item : query) {
            if (item.second == u"{keyword}"_s)
                item.second = keyword;
        }
        const QUrl url = buildUrl(apiBase(), m_site.searchPath, query);
        const QByteArray body = co_await fetch(url);
        out = parseSearch(m_site, body);
    } catch (const std::exception &e) {
        logError(m_site.searchFailure, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- episodes ----

std::vector<DanmuEpisode> JsonApiSource::parseEpisodes(const JsonApiSite &site, const QByteArray &body,
                                                       const QString &animeId) {
    const Json root = site::requireJson(body, "detail answer");
    std::vector<DanmuEpisode> out;
    int n = 0;
    for (const Json &e : site::listOf(jsonAt(root, {"data", "episodes"}), "episodes")) {
        // Counted before the id check, so skipped entries still use up a position: if the second
        // of three has no id, the third still falls back to number 3 and title "第3集".
        ++n;
        const auto id = jsonText(e, "id");
        if (!id)
            continue;
        const int number = site::clampInt(site::looseInt(site::member(e, "episode")).value_or(n));
        const QString title = jsonText(e, site.episodeTitleKey).value_or(u"第"_s + QString::number(n) + u"集"_s);
        out.push_back(DanmuEpisode{*id, number, title, animeId, site.name});
    }
    return out;
}

QCoro::Task<std::vector<DanmuEpisode>> JsonApiSource::getEpisodes(QString animeId) {
    std::vector<DanmuEpisode> out;
    try {
        const QUrl url = buildUrl(apiBase(), m_site.detailPath, {{u"id"_s, animeId}});
        const QByteArray body = co_await fetch(url);
        out = parseEpisodes(m_site, body, animeId);
    } catch (const std::exception &e) {
        logError(m_site.episodesFailure, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

// ---- comments ----

std::vector<DanmuComment> JsonApiSource::parseComments(const JsonApiSite &site, const QByteArray &body,
                                                       const QString &episodeId, qint64 nowSec) {
    using site::JsonView;
    const site::JsonDocument doc = site::JsonDocument::require(body, "comment answer");
    std::vector<DanmuComment> out;
    const std::string_view timeKey(site.commentTimeKey);
    site::forEachComment(doc.root()["data"], "data", [&](const site::JsonFields &c, QString content) {
        // A missing time is accepted and becomes 0.0 below, but one of another kind, such as the
        // string "12.5", throws and discards the whole answer, not just this comment.
        const JsonView time = c[timeKey];
        if (!time.isMissing() && !time.isNumber())
            throw site::SiteKindError("comment time is not a number");
        DanmuComment d;
        d.time = time.real().value_or(0.0);
        d.content = std::move(content);
        d.id = site::commentIdOr(c, episodeId, d.time, time.raw());
        d.user = site::taggedUser(site.userTag, c, "userId");
        d.createTime = nowSec;
        d.source = site.name;
        out.push_back(std::move(d));
    });
    sortByTime(out);
    return out;
}

QCoro::Task<std::vector<DanmuComment>> JsonApiSource::getDanmu(QString episodeId, ProgressCallback) {
    std::vector<DanmuComment> out;
    try {
        const QUrl url = buildUrl(apiBase(), m_site.commentPath, {{u"episodeId"_s, episodeId}});
        const QByteArray body = co_await fetch(url);
        // Milliseconds become whole seconds, so 1999 gives 1. The clock is read once, giving all
        // comments of one answer the same creation time.
        out = parseComments(m_site, body, episodeId, m_clock->nowMs() / 1000);
    } catch (const std::exception &e) {
        logError(m_site.commentsFailure, site::errorText(e), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

} // namespace noxa
