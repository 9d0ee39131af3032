/*
 * Finds the danmaku episode that fits a title, season and episode number. The studio name picks
 * the sites to ask first, and the title is stripped of season marks to make the search keyword.
 * Each site is then searched, its shows scored, and an episode chosen from the best show's list;
 * the first site that succeeds ends the match. If the settings allow it, a second pass goes
 * through all registered sites with a time limit for each. The match may outlive the matcher
 * object, so it works on its own references after the first wait.
 */
#include "core/danmu_api/matcher/auto_matcher.h"

#include "core/danmu_api/utils/async_util.h"
#include "core/danmu_api/utils/common_util.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

QRegularExpression re(const QString &pattern, bool ignoreCase = false) {
    return QRegularExpression(pattern, ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                  : QRegularExpression::NoPatternOption);
}

// The patterns put "*" directly after this fragment, so it has to be a single regex atom such as a
// character class.
QString ws() { return QLatin1String(kTitleSpace); }

MatchResult failure(const QString &source) {
    MatchResult r;
    r.source = source;
    return r;
}

// Compares the number the site itself gave, where `findEpisodeByParsedNumber` reads it from the
// title.
std::optional<DanmuEpisode> firstWithNumber(const std::vector<DanmuEpisode> &episodes, int n) {
    for (const auto &e : episodes) {
        if (e.episode == n)
            return e;
    }
    return std::nullopt;
}

// One site: search, pick the show, list its episodes, pick the episode. Free
// of the matcher object, since a search cut off by the fallback time-out keeps
// running after the matcher may be gone; it holds the registry it needs.
QCoro::Task<MatchResult> searchAndMatch(std::shared_ptr<DanmuApiService> service, std::optional<int> episode,
                                        QString keyword, QString title, std::optional<int> season, QString sourceId,
                                        int currentYear) {
    // An exception from a site ends as a failed result, so `match` can go on to the next site.
    try {
        const auto results = co_await service->search(keyword, sourceId);
        if (results.empty())
            co_return failure(sourceId);
        const auto anime = DanmuAutoMatcher::selectBestMatch(results, title, season, currentYear);
        if (!anime)
            co_return failure(sourceId);
        const auto all = co_await service->getEpisodes(sourceId, anime->id);
        if (all.empty())
            co_return failure(sourceId);
        // The filter returns the full list when it would drop everything, so `filtered` has at
        // least one entry here and `front` is valid.
        const auto filtered = DanmuAutoMatcher::filterPreviewEpisodes(all, DanmakuSettings::getPreviewFilterKeywords());
        std::optional<DanmuEpisode> chosen;
        if (!episode) {
            chosen = filtered.front();
        } else {
            const int n = *episode;
            // The lookups go from most to least reliable: the number in the title, then the site's
            // own number, first without previews and then in the full list. If episode 3 exists
            // only as an entry the preview filter removed, the third or fourth lookup still finds
            // it. When no lookup hits, the first episode of the full list is taken, so a matched
            // show with episodes always gives a success.
            chosen = DanmuAutoMatcher::findEpisodeByParsedNumber(filtered, n);
            if (!chosen)
                chosen = firstWithNumber(filtered, n);
            if (!chosen)
                chosen = DanmuAutoMatcher::findEpisodeByParsedNumber(all, n);
            if (!chosen)
                chosen = firstWithNumber(all, n);
            if (!chosen)
                chosen = all.front();
        }
        MatchResult r;
        r.success = true;
        r.anime = anime;
        r.episode = chosen;
        r.source = sourceId;
        co_return r;
    } catch (const std::exception &) {
    }
    co_return failure(sourceId);
}

} // namespace

// The clock is the one passed in, else the registry's, else the system clock. It is settled in the
// initializer because the body moves `service` away.
DanmuAutoMatcher::DanmuAutoMatcher(std::shared_ptr<DanmuApiService> service, std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : (service ? service->clock() : Clock::system())) {
    m_service = service ? std::move(service) : DanmuApiService::create(m_clock);
}

int DanmuAutoMatcher::currentYear() const { return QDateTime::fromMSecsSinceEpoch(m_clock->nowMs()).date().year(); }

// Pairs of source id and a name under which a studio may appear. An id has to equal a registered
// source name: `DanmuApiService::search` would answer an unknown one by asking every site, and
// `getEpisodes` would then throw.
QList<QPair<QString, QString>> DanmuAutoMatcher::aliasTable() {
    static const char *const fixed[][2] = {
        {"bilibili", "哔哩哔哩"}, {"bilibili", "bilibili"}, {"bilibili", "B站"}, {"bilibili", "哔哩"},
        {"bilibili", "BiliBili"}, {"bilibili", "b站"},
        {"iqiyi", "爱奇艺"}, {"iqiyi", "iQIYI"}, {"iqiyi", "iQiyi"}, {"iqiyi", "QY"}, {"iqiyi", "iqiyi"},
        {"youku", "优酷"}, {"youku", "Youku"}, {"youku", "YouKu"}, {"youku", "优酷视频"},
        {"tencent", "腾讯"}, {"tencent", "Tencent"}, {"tencent", "Tencent Video"}, {"tencent", "腾讯视频"},
        {"tencent", "QQ视频"}, {"tencent", "qq"},
        {"mango", "芒果"}, {"mango", "Mango"}, {"mango", "芒果TV"}, {"mango", "MangoTV"}, {"mango", "MGTv"},
        {"mango", "mgtv"}, {"mango", "湖南卫视"},
        {"migu", "咪咕"}, {"migu", "Migu"}, {"migu", "MIGU"}, {"migu", "miguvideo"},
        {"sohu", "搜狐"}, {"sohu", "Sohu"}, {"sohu", "sohu"},
        {"leshi", "乐视"}, {"leshi", "LeTV"},
        {"xigua", "西瓜视频"}, {"xigua", "西瓜"},
        {"renren", "人人视频"}, {"renren", "人人"}, {"renren", nullptr}, // the site's short web domain
        {"hanjutv", "韩剧TV"}, {"hanjutv", "韩剧"}, {"hanjutv", "hanjutv"},
        {"maiduidui", "埋堆堆"}, {"maiduidui", "maiduidui"},
        {"bahamut", "巴哈姆特"}, {"bahamut", "Bahamut"}, {"bahamut", "巴哈"},
    };
    QList<QPair<QString, QString>> table;
    for (const auto &row : fixed) {
        const QString alias = row[1] ? QString::fromUtf8(row[1])
                                     : DanmuSiteConfig::text(QStringLiteral("renren"), QStringLiteral("short_domain"),
                                                             QStringLiteral("rr.tv"));
        table.append({QString::fromLatin1(row[0]), alias});
    }
    return table;
}

// The result follows the order of the alias table, not of the studio text: "腾讯视频 / 优酷" gives
// "youku", then "tencent". Without a studio or a known alias it is every registered source in
// registration order.
QStringList DanmuAutoMatcher::getPrioritySources(const std::optional<QString> &studio) const {
    QStringList found;
    if (studio && !studio->isEmpty()) {
        const QString s = studio->toLower();
        for (const auto &[id, alias] : aliasTable()) {
            // An empty text is contained in every string, so without the first test an empty
            // configured alias would match every studio.
            if (!alias.isEmpty() && s.contains(alias.toLower()) && !found.contains(id))
                found << id;
        }
    }
    return found.isEmpty() ? m_service->sourceNames() : found;
}

// Removes the season and format marks one pattern after another, since sites may list a show under
// its bare name. "Foo 第2季 (2023)" loses "第2季" to the first pattern and "(2023)" to the last, and
// trimming leaves "Foo".
QString DanmuAutoMatcher::buildSearchKeyword(const QString &title) {
    static const QRegularExpression steps[] = {
        re(u"第"_s + ws() + u"*\\d+"_s + ws() + u"*季"_s),
        re(u"Season"_s + ws() + u"*\\d+"_s, true),
        re(u"S\\d+"_s, true),
        re(u"[\\(（]"_s + ws() + u"*(?:第?"_s + ws() + u"*\\d+"_s + ws() + u"*[季话集]|Season"_s + ws()
               + u"*\\d+|S\\d+|BD|BDRIP|TV|WEB|END|OVA|OAD|SP|MOVIE|剧场版|映画)"_s + ws() + u"*[\\)）]"_s,
           true),
        re(u"[\\(（]"_s + ws() + u"*\\d+"_s + ws() + u"*[\\)）]"_s),
    };
    QString keyword = title;
    for (const auto &step : steps)
        keyword.remove(step);
    return keyword.trimmed();
}

int DanmuAutoMatcher::calculateMatchScore(const DanmuAnime &anime, const QString &title, std::optional<int> season,
                                          int year) {
    const QString t = anime.title.toLower();
    const QString q = title.toLower();
    // `titleMatches` weighs more than plain text overlap: each text case scores far lower when it
    // says no.
    const bool m = titleMatches(anime.title, title);
    int score;
    // With `titleMatches` true, title "Foo" against "Foo 第2季" starts at 80. Season 2, a year
    // within one of `year`, a cover and an episode count add 15 + 10 + 5 + 5, for 115. With
    // `titleMatches` false the same show gets 20 + 35 = 55.
    if (t == q)
        score = m ? 100 : 40;
    else if (t.startsWith(q))
        score = m ? 80 : 20;
    else if (t.contains(q))
        score = m ? 70 : 10;
    else
        score = (m ? 60 : 0) + (q.contains(t) ? 10 : 0);
    // The subtraction is done in 64 bits, so an absurd year from a site cannot overflow it.
    if (anime.year && std::abs(qint64(*anime.year) - year) <= 1)
        score += 10;
    if (season && t.contains(u"第"_s + QString::number(*season) + u"季"_s))
        score += 15;
    if (anime.cover && !anime.cover->isEmpty())
        score += 5;
    if (anime.totalEpisodes && *anime.totalEpisodes >= 1)
        score += 5;
    return score;
}

std::optional<DanmuAnime> DanmuAutoMatcher::selectBestMatch(const std::vector<DanmuAnime> &results, const QString &title,
                                                            std::optional<int> season, int year) {
    int best = -1;
    const DanmuAnime *chosen = nullptr;
    for (const auto &a : results) {
        const int s = calculateMatchScore(a, title, season, year);
        // The strict comparison keeps the earlier show on a tie, so the order of the search
        // results decides.
        if (s > best) {
            best = s;
            chosen = &a;
        }
    }
    // Below 30 no show is taken. A prefix hit that `titleMatches` rejects has 20, for example, and
    // needs at least 10 from the bonuses.
    if (chosen && best >= 30)
        return *chosen;
    return std::nullopt;
}

std::vector<DanmuEpisode> DanmuAutoMatcher::filterPreviewEpisodes(const std::vector<DanmuEpisode> &episodes,
                                                                  const QStringList &keywords) {
    if (keywords.isEmpty())
        return episodes;
    QStringList lower;
    for (const auto &k : keywords)
        lower << k.toLower();
    std::vector<DanmuEpisode> kept;
    for (const auto &e : episodes) {
        const QString t = e.title.toLower();
        if (std::none_of(lower.begin(), lower.end(), [&](const QString &k) { return t.contains(k); }))
            kept.push_back(e);
    }
    return kept.empty() ? episodes : kept;
}

// The first pattern that matches decides, and a number too large for an int then gives no result
// instead of trying the next pattern. "第3话" gives 3, "S01E05" gives 5, "1x07" gives 7 and "P2"
// gives 2.
std::optional<int> DanmuAutoMatcher::parseEpisodeFromTitle(const QString &title) {
    if (title.isEmpty())
        return std::nullopt;
    static const QRegularExpression patterns[] = {
        re(u"第"_s + ws() + u"*(\\d+)"_s + ws() + u"*[话集]"_s),
        re(u"[Ee](\\d+)"_s),
        re(u"^\\d+x(\\d+)"_s, true),
        re(u"(?:P|Part"_s + ws() + u"*|第)(\\d+)"_s, true),
    };
    for (const auto &p : patterns) {
        const auto m = p.match(title);
        if (m.hasMatch()) {
            bool ok = false;
            const int n = m.captured(1).toInt(&ok);
            return ok ? std::optional<int>(n) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<DanmuEpisode> DanmuAutoMatcher::findEpisodeByParsedNumber(const std::vector<DanmuEpisode> &episodes,
                                                                        int number) {
    for (const auto &e : episodes) {
        // A title without a number yields an empty optional, which equals no number.
        if (parseEpisodeFromTitle(e.title) == number)
            return e;
    }
    return std::nullopt;
}

QCoro::Task<MatchResult> DanmuAutoMatcher::match(std::optional<int> episode, std::optional<int> season,
                                                 std::optional<QString> studio, QString title) {
    // The registry and clock are held here so the match outlives nothing it uses.
    const auto service = m_service;
    const auto clock = m_clock;
    // Becomes null when the matcher's lifetime object is destroyed, which lets the coroutine
    // notice this without touching `this`.
    const QPointer<QObject> alive = m_lifetime.get();
    QString errorMessage;
    try {
        const bool sequential = DanmakuSettings::getStudioSequentialMatch();
        const bool fallback = DanmakuSettings::getFallbackAllPlatforms();
        // This call and `currentYear` use members, so they have to stay before the first
        // `co_await`; after it the matcher may be gone.
        const QStringList priority = getPrioritySources(studio);
        const QString keyword = buildSearchKeyword(title);
        const int year = currentYear();

        // Without sequential matching only the first priority site is asked in this pass.
        const qsizetype tries = sequential ? priority.size() : std::min<qsizetype>(1, priority.size());
        for (qsizetype i = 0; i < tries; ++i) {
            // Nobody waits for a match of a matcher that is gone: with the
            // sites out of reach, each one asked would take its full time-out.
            if (!alive)
                co_return MatchResult{};
            MatchResult r = co_await searchAndMatch(service, episode, keyword, title, season, priority.at(i), year);
            if (r.success)
                co_return r;
        }
        if (fallback) {
            const QStringList all = service->sourceNames();
            for (const QString &id : all) {
                if (!alive)
                    co_return MatchResult{};
                try {
                    // An empty result is passed over like a failed one, and the loop moves on to
                    // the next site.
                    auto r = co_await withTimeout(searchAndMatch(service, episode, keyword, title, season, id, year),
                                                  kFallbackTimeout, clock, alive.data());
                    // The matcher may have gone during the wait; even a found match is then
                    // dropped.
                    if (!alive)
                        co_return MatchResult{};
                    if (r && r->success)
                        co_return *r;
                } catch (const std::exception &) {
                }
            }
        }
        MatchResult none;
        none.message = u"所有平台均未找到匹配弹幕"_s;
        co_return none;
    } catch (const std::exception &e) {
        // `searchAndMatch` handles its own standard exceptions, so this covers the steps around
        // it. The caller gets a result with a message, not an exception.
        errorMessage = QString::fromUtf8(e.what());
    }
    MatchResult failed;
    failed.message = u"匹配失败: "_s + errorMessage;
    co_return failed;
}

} // namespace noxa
