/*
 * Runs one keyword search against the dandan service and the ticked registry sites, and gathers
 * the shows with their episodes into one vector. search() reads the ticked names, starts
 * searchDandanPlay() and searchLocalSources() side by side and awaits both. The two append to the
 * same shared vector as answers arrive, so the order of the result depends on timing. Both catch
 * standard exceptions and log them, so an empty result can mean a failure as well as no match.
 */
#include "features/player/danmaku_search_controller.h"

#include "core/api/danmaku_api.h"
#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/utils/async_util.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"

#include <QCoreApplication>

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::danmaku(); }

// Taking the arguments by value stores them in the coroutine frame, so the source stays alive for
// as long as this search runs, whoever else lets go of it.
QCoro::Task<std::vector<DanmuAnime>> searchOne(std::shared_ptr<BaseDanmuSource> source, QString keyword) {
    co_return co_await source->search(keyword);
}
QCoro::Task<std::vector<DanmuEpisode>> episodesOf(std::shared_ptr<BaseDanmuSource> source, QString id) {
    co_return co_await source->getEpisodes(id);
}
} // namespace

// A null registry or clock is replaced by a default here, so the methods use both without a null
// check.
DanmakuSearchController::DanmakuSearchController(std::shared_ptr<DanmuApiService> registry,
                                                 std::shared_ptr<Clock> clock)
    : m_registry(registry ? std::move(registry) : DanmuApiService::create()),
      m_clock(clock ? std::move(clock) : Clock::system()) {}

QCoro::Task<std::vector<UnifiedSearchResult>> DanmakuSearchController::search(QString keyword) {
    log().info(QStringLiteral("DanmakuSearchController: 开始搜索番剧: ") + keyword);
    const QStringList ticked = DanmakuSettings::getManualSearchSources();
    log().info(QStringLiteral("选中的搜索源: ") + ticked.join(QStringLiteral(", ")));
    // This is a coroutine, so the error reaches the caller when it awaits the task, not at the
    // call itself.
    if (ticked.isEmpty())
        throw DanmakuSearchError(QCoreApplication::translate("DanmakuSearchController", "No search source selected"));
    auto out = std::make_shared<std::vector<UnifiedSearchResult>>();
    QStringList sites = ticked;
    // dandan has its own API call and is not looked up in the registry. With dandan alone ticked,
    // sites ends up empty and the local search is not started.
    sites.removeAll(QStringLiteral("dandan"));
    std::optional<QCoro::Task<>> dandan;
    std::optional<QCoro::Task<>> local;
    // A QCoro task starts running when it is created, so both searches are under way before the
    // first co_await below.
    if (ticked.contains(QStringLiteral("dandan")))
        dandan.emplace(searchDandanPlay(keyword, out));
    if (!sites.isEmpty())
        local.emplace(searchLocalSources(keyword, out, sites));
    if (dandan)
        co_await std::move(*dandan);
    if (local)
        co_await std::move(*local);
    log().info(QStringLiteral("搜索完成，共找到 %1 个结果").arg(out->size()));
    std::vector<UnifiedSearchResult> results = *out;
    co_return results;
}

// After the one wait the shows are appended without another suspension, so they stay together in
// the result. An unsuccessful or empty response adds nothing.
QCoro::Task<> DanmakuSearchController::searchDandanPlay(QString keyword,
                                                        std::shared_ptr<std::vector<UnifiedSearchResult>> out) {
    try {
        log().info(QStringLiteral("开始搜索弹弹Play..."));
        const DanmakuSearchResponse response = co_await DanmakuApi::searchEpisodes(keyword);
        if (response.success && !response.animes.empty()) {
            for (const DanmakuAnime &anime : response.animes) {
                UnifiedSearchResult r;
                r.source = QStringLiteral("dandan");
                r.sourceName = DanmakuSourceType::getDisplayName(r.source);
                r.title = anime.animeTitle;
                r.description = anime.typeDescription;
                r.imageUrl = anime.imageUrl;
                for (const DanmakuEpisode &e : anime.episodes) {
                    // The numeric id becomes text to fit UnifiedEpisode, an episode without a
                    // number keeps nullopt, and the service's own record travels along as the last
                    // field.
                    UnifiedEpisode u{QString::number(e.episodeId),
                                     e.episodeNumber ? std::optional<int>(int(*e.episodeNumber)) : std::nullopt,
                                     e.episodeTitle, e};
                    r.episodes.push_back(std::move(u));
                }
                out->push_back(std::move(r));
            }
            log().info(QStringLiteral("弹弹Play搜索完成，找到 %1 个结果").arg(response.animes.size()));
        }
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("弹弹Play搜索失败: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> DanmakuSearchController::searchLocalSources(QString keyword,
                                                          std::shared_ptr<std::vector<UnifiedSearchResult>> out,
                                                          QStringList ids) {
    // The player that asked may be left while a site is awaited, and this
    // controller goes with it: nothing of it is read after the first wait.
    const std::shared_ptr<Clock> clock = m_clock;
    try {
        log().info(QStringLiteral("开始搜索自有弹幕源..."));
        std::vector<std::shared_ptr<BaseDanmuSource>> kept;
        QStringList names;
        // Sites come out in registry order, not in the order they were ticked, and a ticked name
        // with no source here is skipped.
        for (const auto &source : m_registry->sources())
            if (ids.contains(source->name())) {
                kept.push_back(source);
                names << source->name();
            }
        log().info(QStringLiteral("可用弹幕源: ") + names.join(QStringLiteral(", ")));
        if (kept.empty()) {
            log().info(QStringLiteral("没有选中的自有弹幕源，跳过搜索"));
            co_return;
        }
        std::vector<QCoro::Task<std::optional<std::vector<DanmuAnime>>>> searches;
        // The searches all start before the first is awaited, each with its own limit, so the
        // waits overlap: three silent sites cost about 8 seconds, not 24.
        for (const auto &source : kept)
            searches.push_back(withTimeout(searchOne(source, keyword), kSearchTimeout, clock));
        // found[i] belongs to kept[i]; a site that timed out or failed leaves its slot empty and
        // adds no shows below.
        std::vector<std::vector<DanmuAnime>> found(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const QString name = kept[i]->name();
            try {
                auto result = co_await std::move(searches[i]);
                if (!result) {
                    log().warning(name + QStringLiteral(" 搜索超时"));
                    continue;
                }
                found[i] = std::move(*result);
                log().info(QStringLiteral("%1 搜索完成，找到 %2 个结果").arg(name).arg(found[i].size()));
            } catch (const std::exception &e) {
                log().warning(name + QStringLiteral(" 搜索失败: ") + QString::fromUtf8(e.what()));
            }
        }
        // Episode lists are fetched one show at a time, so this phase grows with the number of
        // shows found.
        for (size_t i = 0; i < kept.size(); ++i) {
            for (const DanmuAnime &anime : found[i]) {
                // Declared outside the try so that a show whose list timed out or failed is still
                // added, with no episodes.
                std::vector<DanmuEpisode> episodes;
                try {
                    auto result = co_await withTimeout(episodesOf(kept[i], anime.id), kEpisodesTimeout, clock);
                    if (result)
                        episodes = std::move(*result);
                    else
                        log().warning(QStringLiteral("获取 %1 剧集列表超时").arg(anime.title));
                } catch (const std::exception &e) {
                    log().warning(QStringLiteral("获取 %1 剧集列表失败: %2").arg(anime.title, QString::fromUtf8(e.what())));
                }
                UnifiedSearchResult r;
                r.source = kept[i]->name();
                r.sourceName = DanmakuSourceType::getDisplayName(r.source);
                r.title = anime.title;
                r.description = anime.subtitle;
                r.imageUrl = anime.cover;
                for (const DanmuEpisode &e : episodes)
                    r.episodes.push_back(UnifiedEpisode{e.id, e.episode, e.title, e});
                out->push_back(std::move(r));
            }
        }
        log().info(QStringLiteral("自有弹幕源搜索完成"));
    } catch (const std::exception &e) {
        log().error(QStringLiteral("自有弹幕源搜索失败"), QString::fromUtf8(e.what()));
    }
}

} // namespace noxa
