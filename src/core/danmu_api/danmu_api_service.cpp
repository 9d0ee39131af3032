/*
 * Keeps an ordered list of named danmaku sources and sends searches, episode lists and comment
 * requests to them. A search without a usable source name starts on every source, collects the
 * answers in registration order and ranks them by how well the title fits the keyword. Episode and
 * comment requests go to exactly one source and fail for an unknown name. The sources have to be
 * registered before any request, which the factory function does right after construction.
 */
#include "core/danmu_api/danmu_api_service.h"

#include "core/danmu_api/sources/bahamut_source.h"
#include "core/danmu_api/sources/bilibili_source.h"
#include "core/danmu_api/sources/hanjutv_source.h"
#include "core/danmu_api/sources/iqiyi_source.h"
#include "core/danmu_api/sources/leshi_source.h"
#include "core/danmu_api/sources/maiduidui_source.h"
#include "core/danmu_api/sources/mango_source.h"
#include "core/danmu_api/sources/migu_source.h"
#include "core/danmu_api/sources/renren_source.h"
#include "core/danmu_api/sources/sohu_source.h"
#include "core/danmu_api/sources/tencent_source.h"
#include "core/danmu_api/sources/xigua_source.h"
#include "core/danmu_api/sources/youku_source.h"
#include "core/logging/app_logger.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

// Catches inside the coroutine, so a site that fails counts as one with no results. Without this
// the exception would surface where `search` awaits the task, and the answers of the other sites
// would be lost. The source and keyword are taken by value because the coroutine still needs them
// after it suspends.
QCoro::Task<std::vector<DanmuAnime>> guardedSearch(std::shared_ptr<BaseDanmuSource> source, QString keyword) {
    try {
        {
            auto result = co_await source->search(keyword);
            co_return result;
        }
    } catch (const std::exception &e) {
        AppLogger::danmaku().warning(u"弹幕源 "_s + source->name() + u" 搜索失败"_s, QString::fromUtf8(e.what()));
    } catch (...) {
        AppLogger::danmaku().warning(u"弹幕源 "_s + source->name() + u" 搜索失败"_s, u"unknown error"_s);
    }
    co_return std::vector<DanmuAnime>{};
}

DanmuSourceError unknownSource(const QString &name) { return DanmuSourceError(QStringLiteral("未知的弹幕源: ") + name); }

} // namespace

DanmuApiService::DanmuApiService(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : Clock::system()) {}

std::shared_ptr<DanmuApiService> DanmuApiService::create(std::shared_ptr<Clock> clock) {
    auto service = std::make_shared<DanmuApiService>(std::move(clock));
    service->registerSources();
    return service;
}

// The order here is visible outside: it decides ties between equally relevant shows and the order
// of `sourceNames`.
void DanmuApiService::registerSources() {
    registerSource(std::make_shared<BilibiliSource>(m_clock));
    registerSource(std::make_shared<IqiyiSource>());
    registerSource(std::make_shared<YoukuSource>(m_clock));
    registerSource(std::make_shared<TencentSource>());
    registerSource(std::make_shared<MangoSource>());
    registerSource(std::make_shared<MiguSource>(m_clock));
    registerSource(std::make_shared<SohuSource>());
    registerSource(std::make_shared<LeshiSource>(m_clock));
    registerSource(std::make_shared<XiguaSource>());
    registerSource(std::make_shared<MaiduiduiSource>(m_clock));
    registerSource(std::make_shared<RenrenSource>(m_clock));
    registerSource(std::make_shared<HanjutvSource>(m_clock));
    registerSource(std::make_shared<BahamutSource>(m_clock));
}

void DanmuApiService::registerSource(std::shared_ptr<BaseDanmuSource> source) {
    // The name is read before the pointer is moved into the list.
    const QString name = source->name();
    for (auto &entry : m_sources) {
        if (entry.first == name) {
            entry.second = std::move(source);
            return;
        }
    }
    m_sources.emplace_back(name, std::move(source));
}

std::vector<std::shared_ptr<BaseDanmuSource>> DanmuApiService::sources() const {
    std::vector<std::shared_ptr<BaseDanmuSource>> out;
    out.reserve(m_sources.size());
    for (const auto &entry : m_sources)
        out.push_back(entry.second);
    return out;
}

QStringList DanmuApiService::sourceNames() const {
    QStringList out;
    for (const auto &entry : m_sources)
        out << entry.first;
    return out;
}

// Null means the name is not registered: `search` then asks every source, while `getEpisodes` and
// `getDanmu` throw.
std::shared_ptr<BaseDanmuSource> DanmuApiService::source(const QString &name) const {
    for (const auto &entry : m_sources) {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

// The title tests run from strictest to loosest, since an equal title would also pass the later
// ones. The bonuses add at most 15 and the steps are at least 20 apart, so a cover or year orders
// shows within a step but never lifts one past a better title. Keyword "foo" against "Foo Bar"
// with a cover and a year gives 80 + 10 + 5 = 95.
int DanmuApiService::calculateRelevance(const DanmuAnime &anime, const QString &keyword) {
    const QString title = anime.title.toLower();
    const QString key = keyword.toLower();
    int score = 0;
    if (title == key)
        score = 100;
    else if (title.startsWith(key))
        score = 80;
    else if (title.contains(key))
        score = 60;
    else if (key.contains(title))
        score = 40;
    if (anime.cover && !anime.cover->isEmpty())
        score += 10;
    if (anime.year)
        score += 5;
    return score;
}

QCoro::Task<std::vector<DanmuAnime>> DanmuApiService::search(QString keyword, std::optional<QString> sourceName) {
    if (sourceName) {
        if (auto s = source(*sourceName))
            {
                // This call is not guarded: an error of a source asked for by name reaches the
                // caller, unlike in the search over all sources.
                auto result = co_await s->search(keyword);
                co_return result;
            }
    }
    // Every site at once; each result is appended when awaited, which keeps
    // equal-relevance shows in registration order after the stable sort.
    std::vector<QCoro::Task<std::vector<DanmuAnime>>> running;
    running.reserve(m_sources.size());
    // A QCoro task starts when it is called, so all searches are under way before the first is
    // awaited below.
    for (const auto &entry : m_sources)
        running.push_back(guardedSearch(entry.second, keyword));
    std::vector<DanmuAnime> all;
    for (auto &task : running) {
        auto found = co_await std::move(task);
        std::move(found.begin(), found.end(), std::back_inserter(all));
    }
    std::vector<std::pair<int, DanmuAnime>> scored;
    scored.reserve(all.size());
    for (auto &a : all) {
        // Each show is scored once and the score kept beside it, so the sort only compares
        // integers.
        const int relevance = calculateRelevance(a, keyword);
        scored.emplace_back(relevance, std::move(a));
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
    std::vector<DanmuAnime> out;
    out.reserve(scored.size());
    for (auto &s : scored)
        out.push_back(std::move(s.second));
    co_return out;
}

QCoro::Task<std::vector<DanmuEpisode>> DanmuApiService::getEpisodes(QString sourceName, QString animeId) {
    auto s = source(sourceName);
    if (!s)
        throw unknownSource(sourceName);
    {
        auto result = co_await s->getEpisodes(animeId);
        co_return result;
    }
}

QCoro::Task<std::vector<DanmuComment>> DanmuApiService::getDanmu(QString sourceName, QString episodeId,
                                                                 ProgressCallback progress) {
    auto s = source(sourceName);
    if (!s)
        throw unknownSource(sourceName);
    auto comments = co_await s->getDanmu(episodeId, std::move(progress));
    for (auto &c : comments) {
        // Only comments that name no source are labelled; for source "youku", user "abc" becomes
        // "[youku]abc". Setting `source` as well marks the comment as labelled.
        if (c.source.isEmpty() || c.source == QLatin1String("Unknown")) {
            c.user = QLatin1Char('[') + sourceName + QLatin1Char(']') + c.user;
            c.source = sourceName;
        }
    }
    co_return comments;
}

} // namespace noxa
