/*
 * Finds the comment episode that belongs to a title, using the app's own matcher, the 弹弹Play
 * search, or the first with the second as fallback. match() chooses the path from the source mode,
 * read at the start of each call. matchLocal() and matchDandan() each turn an answer, an empty
 * answer or a std::exception into a DanmakuMatchResult, so callers test `success` instead of
 * catching. Arguments are taken by value because the coroutines still need them after a wait, when
 * the caller's own variables may be gone.
 */
#include "features/player/danmaku_auto_match_controller.h"

#include "core/api/danmaku_api.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"
#include "core/utils/failure_message.h"

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::danmaku(); }
QString orNull(const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("null"); }
} // namespace

QString DanmakuSourceController::sourceMode() const { return DanmakuSettings::getDanmakuSource(); }
QString DanmakuSourceController::priorityPlatform() const { return DanmakuSettings::getPriorityPlatform(); }

// The source is a plain pointer that is not owned here and may be null; the methods then fall back
// to "local" and "auto".
DanmakuAutoMatchController::DanmakuAutoMatchController(DanmakuSourceController *source,
                                                       std::shared_ptr<DanmuApiService> registry)
    : m_source(source), m_matcher(std::move(registry)) {}

QCoro::Task<DanmakuMatchResult> DanmakuAutoMatchController::match(QString title, std::optional<int> episode,
                                                                   std::optional<int> season,
                                                                   std::optional<QString> studio) {
    // "local" is also where any unrecognised mode ends up, since only "dandan" and "hybrid" are
    // tested for.
    const QString mode = m_source ? m_source->sourceMode() : QStringLiteral("local");
    if (mode == QLatin1String("dandan")) {
        log().info(QStringLiteral("使用弹弹Play API匹配"));
        co_return co_await matchDandan(title, episode);
    }
    if (mode == QLatin1String("hybrid")) {
        log().info(QStringLiteral("混合模式: 先尝试自有弹幕服务"));
        // From this wait on, only parameters and locals, which live in the coroutine's frame, and
        // the static matchDandan() are used; touching a member here would need the controller to
        // be still alive. If the local match fails, its message is dropped and the fallback's
        // outcome is returned instead.
        DanmakuMatchResult local = co_await matchLocal(title, episode, season, studio);
        if (local.success)
            co_return local;
        log().info(QStringLiteral("工作室匹配失败，回退到弹弹Play..."));
        co_return co_await matchDandan(title, episode);
    }
    log().info(QStringLiteral("使用自有弹幕服务匹配"));
    co_return co_await matchLocal(title, episode, season, studio);
}

QCoro::Task<DanmakuMatchResult> DanmakuAutoMatchController::matchLocal(QString title, std::optional<int> episode,
                                                                        std::optional<int> season,
                                                                        std::optional<QString> studio) {
    try {
        log().info(QStringLiteral("开始自有弹幕服务匹配: title=%1, ep=%2, season=%3, studio=%4")
                       .arg(title, orNull(episode), orNull(season), studio.value_or(QStringLiteral("null"))));
        const QString platform = m_source ? m_source->priorityPlatform() : QStringLiteral("auto");
        log().info(QStringLiteral("优先平台设置: ") + platform);
        if (platform != QLatin1String("auto")) {
            // The matcher takes no platform argument, so the preferred site travels in the studio
            // text: studio "A" with platform "x" is passed on as "A x". With "auto" the studio
            // goes through unchanged.
            studio = studio.value_or(QString()) + QLatin1Char(' ') + platform;
            log().info(QStringLiteral("有效工作室字段: ") + *studio);
        }
        log().info(QStringLiteral("调用自动匹配器..."));
        const MatchResult result = co_await m_matcher.match(episode, season, studio, title);
        // `success` alone is not enough: anime and episode are both dereferenced below, so an
        // answer lacking either is treated as a failure.
        if (result.success && result.anime && result.episode) {
            log().info(QStringLiteral("匹配成功: %1 - %2 (来源: %3)")
                           .arg(result.anime->title, result.episode->title, result.source));
            DanmakuMatchResult out;
            out.success = true;
            out.localEpisodeId = result.episode->id;
            out.source = result.source;
            out.animeTitle = result.anime->title;
            out.episodeTitle = result.episode->title;
            co_return out;
        }
        log().warning(QStringLiteral("自动匹配失败: ") + result.message.value_or(QString()));
        co_return DanmakuMatchResult::failure(result.message.value_or(QStringLiteral("未找到匹配的弹幕源")));
    } catch (const std::exception &e) {
        // The log gets the raw exception text, while the result carries the wording from
        // failureMessage().
        log().error(QStringLiteral("自有弹幕服务匹配失败: ") + QString::fromUtf8(e.what()));
        co_return DanmakuMatchResult::failure(QStringLiteral("匹配失败: ") + failureMessage(e));
    }
}

QCoro::Task<DanmakuMatchResult> DanmakuAutoMatchController::matchDandan(QString title, std::optional<int> episode) {
    try {
        // The search takes a 64-bit number; an unknown episode stays absent and does not become 0.
        const std::optional<qint64> number = episode ? std::optional<qint64>(*episode) : std::nullopt;
        const DanmakuSearchResponse response = co_await DanmakuApi::searchEpisodes(title, number);
        if (response.success && !response.animes.empty()) {
            // Only the first anime of the answer is considered, so the order of the search results
            // decides between several titles.
            const DanmakuAnime &anime = response.animes.front();
            if (anime.episodes.empty())
                co_return DanmakuMatchResult::failure(QStringLiteral("该番剧没有分集信息"));
            // The first episode stands unless one with the requested number is found: for episode
            // 5 in a list numbered 1 to 12, the loop switches to 5. Episodes without a number
            // never match. The pointer refers into `response`, which lives until the coroutine
            // ends, and the needed values are copied out before that.
            const DanmakuEpisode *chosen = &anime.episodes.front();
            if (episode) {
                for (const DanmakuEpisode &e : anime.episodes)
                    if (e.episodeNumber && *e.episodeNumber == *episode) {
                        chosen = &e;
                        break;
                    }
            }
            DanmakuMatchResult out;
            out.success = true;
            out.episodeId = chosen->episodeId;
            out.animeTitle = anime.animeTitle;
            out.episodeTitle = chosen->episodeTitle;
            co_return out;
        }
        co_return DanmakuMatchResult::failure(QStringLiteral("未找到匹配的番剧"));
    } catch (const std::exception &e) {
        log().error(QStringLiteral("弹弹Play匹配失败: ") + QString::fromUtf8(e.what()));
        co_return DanmakuMatchResult::failure(QStringLiteral("匹配失败: ") + failureMessage(e));
    }
}

} // namespace noxa
