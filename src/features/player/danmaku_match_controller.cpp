/*
 * Runs the loads that fill the comment engine: a match or a picked episode leads to one of two
 * fetches, and both end in takeFetched(), which hands the list to the engine and only then marks
 * the episode as current. Each automatic match takes a new m_version and passes it down, and the
 * load compares it before and after its fetch. Since the methods are coroutines, the controller
 * can be destroyed while one waits, so they hold a QPointer to it and test that before touching a
 * member. Outcomes reach listeners through m_errorMessage, the m_current fields and changed().
 */
#include "features/player/danmaku_match_controller.h"

#include "core/api/danmaku_api.h"
#include "core/danmu_api/danmu_api_service.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_engine_controller.h"
#include "core/utils/failure_message.h"

#include <QPointer>

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::danmaku(); }

// The service is never null afterwards: a missing one is replaced by a newly created one, so the
// loads call it without a check.
std::shared_ptr<DanmuApiService> orNew(std::shared_ptr<DanmuApiService> registry) {
    return registry ? std::move(registry) : DanmuApiService::create();
}

// Counts a running load for the `loading` flag, also across early returns.
struct RunningGuard {
    // The guard lives in a coroutine frame, which can outlast the controller. `counter` points
    // into that controller, so the destructor may use it only while `owner` is still set.
    QPointer<DanmakuMatchController> owner;
    int *counter;
    RunningGuard(DanmakuMatchController *o, int *c) : owner(o), counter(c) {
        // Counted before the signal, so a listener that asks isLoading() from changed() already
        // gets true. The destructor keeps the same order for the way down.
        ++*counter;
        emit o->changed();
    }
    ~RunningGuard() {
        if (owner) {
            --*counter;
            emit owner->changed();
        }
    }
};
} // namespace

// The parameter is moved from in the first initialiser, so the two helper controllers must be
// given m_registry instead. That works because m_registry is declared before them in the class;
// moving it below them would pass on an unset pointer.
DanmakuMatchController::DanmakuMatchController(std::shared_ptr<DanmuApiService> registry,
                                               DanmakuEngineController *engine, DanmakuSourceController *source,
                                               std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_registry(orNew(std::move(registry))), m_engine(engine), m_autoMatch(source, m_registry),
      m_search(m_registry, std::move(clock)) {}

void DanmakuMatchController::setError(std::optional<QString> text) { m_errorMessage = std::move(text); }

// The arguments are taken by value because the frame needs them after the caller has gone on. The
// result is true only when the comments were applied and marked current.
QCoro::Task<bool> DanmakuMatchController::autoMatchAndLoad(QString title, std::optional<int> episode,
                                                           std::optional<int> season, std::optional<QString> studio) {
    if (m_disposed) {
        log().info(QStringLiteral("DanmakuMatchController 已释放，跳过匹配"));
        co_return false;
    }
    QPointer<DanmakuMatchController> self(this);
    RunningGuard running(this, &m_running);
    m_initialAnimeName = title;
    // A newer call makes older ones stale. If the first call holds 1 and a second raises m_version
    // to 2 while the first still waits for its match, the first passes 1 to its load, where 1 != 2
    // ends it.
    const int version = ++m_version;
    log().info(QStringLiteral("DanmakuMatchController: 开始自动匹配 (version: %1)").arg(version));
    setError(std::nullopt);
    emit changed();
    try {
        const DanmakuMatchResult result = co_await m_autoMatch.match(title, episode, season, studio);
        // `self` comes first: m_disposed is itself a member and may not be read once the
        // controller is gone.
        if (!self || m_disposed)
            co_return false;
        if (!result.success) {
            setError(result.message);
            emit changed();
            co_return false;
        }
        // The site load needs both the source and its text id. With either missing, the numeric id
        // goes to the comment service. Awaiting the load here keeps `running` alive, so the count
        // is 2 during the load and isLoading() does not drop between match and load.
        if (result.source && result.localEpisodeId)
            co_return co_await loadDanmakuFromLocal(result.animeTitle.value_or(QString()), *result.localEpisodeId,
                                                    result.episodeTitle.value_or(QString()), *result.source, version);
        co_return co_await loadDanmaku(result.animeTitle.value_or(QString()), result.episodeId.value_or(0),
                                       result.episodeTitle.value_or(QString()), version);
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        log().error(QStringLiteral("弹幕匹配失败"), QString::fromUtf8(e.what()));
        setError(QStringLiteral("匹配失败: ") + failureMessage(e));
        emit changed();
        co_return false;
    }
}

// Called before the load makes its RunningGuard, so a refused load neither counts as running nor
// emits changed().
bool DanmakuMatchController::startLoad(const std::optional<int> &expectedVersion) {
    if (m_disposed) {
        log().info(QStringLiteral("DanmakuMatchController 已释放，跳过加载"));
        return false;
    }
    // A load without an expected version is never stale, which also makes the dereference below
    // valid: stale() is true only when a value is present.
    if (stale(expectedVersion)) {
        log().info(QStringLiteral("版本不匹配，跳过加载结果 (expected: %1, current: %2)")
                       .arg(*expectedVersion)
                       .arg(m_version));
        return false;
    }
    setError(std::nullopt);
    return true;
}

QCoro::Task<bool> DanmakuMatchController::loadDanmaku(QString animeTitle, qint64 episodeId, QString episodeTitle,
                                                      std::optional<int> expectedVersion) {
    if (!startLoad(expectedVersion))
        co_return false;
    QPointer<DanmakuMatchController> self(this);
    RunningGuard running(this, &m_running);
    try {
        std::vector<Danmaku> comments = co_await DanmakuApi::getComments(episodeId, DanmakuSettings::getChConvert());
        if (!self)
            co_return false;
        // sourceName and localEpisodeId stay empty here, so marking this target current also
        // clears what an earlier site load left in them.
        Current target;
        target.episodeId = episodeId;
        target.animeTitle = std::move(animeTitle);
        target.episodeTitle = std::move(episodeTitle);
        target.matchedSourceType = QStringLiteral("dandan");
        co_return co_await takeFetched(std::move(target), std::move(comments), expectedVersion);
    } catch (const std::exception &e) {
        if (self)
            fail(QStringLiteral("加载弹幕失败: "), e);
        co_return false;
    }
}

QCoro::Task<bool> DanmakuMatchController::loadDanmakuFromLocal(QString animeTitle, QString episodeId,
                                                               QString episodeTitle, QString source,
                                                               std::optional<int> expectedVersion) {
    log().info(QStringLiteral("开始从本地服务加载弹幕: source=%1, episodeId=%2, expectedVersion=%3")
                   .arg(source, episodeId, expectedVersion ? QString::number(*expectedVersion) : QStringLiteral("null")));
    if (!startLoad(expectedVersion))
        co_return false;
    QPointer<DanmakuMatchController> self(this);
    RunningGuard running(this, &m_running);
    try {
        log().info(QStringLiteral("调用弹幕API获取弹幕..."));
        const std::vector<DanmuComment> raw = co_await m_registry->getDanmu(
            source, episodeId, [](double p) { log().debug(QStringLiteral("弹幕加载进度: %1%").arg(p)); });
        if (!self)
            co_return false;
        log().info(QStringLiteral("获取到 %1 条原始弹幕").arg(raw.size()));
        Current target;
        // A site's id is text while the current id is a number, so a hash stands in for it. It
        // only marks that an episode is loaded; the id to fetch with is kept in localEpisodeId.
        target.episodeId = qint64(qHash(episodeId));
        target.animeTitle = std::move(animeTitle);
        target.episodeTitle = std::move(episodeTitle);
        target.sourceName = source;
        target.localEpisodeId = episodeId;
        target.matchedSourceType = source;
        co_return co_await takeFetched(std::move(target), DanmakuLoader::convertComments(raw), expectedVersion);
    } catch (const std::exception &e) {
        if (self)
            fail(QStringLiteral("加载失败: "), e);
        co_return false;
    }
}

// Callers have checked that the controller still exists after their own fetch, and there is no
// suspension between that check and the first lines here.
QCoro::Task<bool> DanmakuMatchController::takeFetched(Current target, std::vector<Danmaku> comments,
                                                      std::optional<int> expectedVersion) {
    if (m_disposed)
        co_return false;
    // startLoad() compared the versions before the fetch; a newer match may have begun during it.
    if (stale(expectedVersion)) {
        log().info(QStringLiteral("版本不匹配（API返回后），跳过加载结果"));
        emit changed();
        co_return false;
    }
    // An empty list never reaches the engine, so this path leaves the m_current fields as they
    // were and only sets the error.
    if (comments.empty()) {
        log().warning(QStringLiteral("该集暂无弹幕"));
        setError(QStringLiteral("该集暂无弹幕"));
        emit changed();
        co_return false;
    }
    QPointer<DanmakuMatchController> self(this);
    // Taken now because the list is moved into the engine below.
    const auto count = comments.size();
    // False when a later load took the engine over while this one was
    // bucketing: that load marks what is current, not this one, so a refresh
    // never fetches this episode into the other's comments.
    const bool applied = co_await m_engine->loadDanmaku(std::move(comments));
    if (!self || m_disposed || !applied)
        co_return false;
    log().info(QStringLiteral("弹幕加载完成: %1 条").arg(count));
    // No suspension lies between these assignments, so no other coroutine on this thread sees one
    // episode's title with another's id.
    m_currentEpisodeId = target.episodeId;
    m_currentAnimeTitle = std::move(target.animeTitle);
    m_currentEpisodeTitle = std::move(target.episodeTitle);
    m_currentSourceName = std::move(target.sourceName);
    m_currentLocalEpisodeId = std::move(target.localEpisodeId);
    m_currentMatchedSourceType = std::move(target.matchedSourceType);
    // The engine armed its refresh before this episode was marked current,
    // when it still saw nothing loaded; arm it now that it is.
    m_engine->updateAutoRefreshTimer();
    emit changed();
    co_return true;
}

// Touches members, so the caller must have checked that the controller still exists.
void DanmakuMatchController::fail(const QString &prefix, const std::exception &e) {
    log().error(QStringLiteral("弹幕加载失败"), QString::fromUtf8(e.what()));
    setError(prefix + failureMessage(e));
    emit changed();
}

// Passes no expected version, so a manual pick is not dropped for being stale. The load's bool is
// discarded; a caller learns the outcome from the error text and the current fields.
QCoro::Task<> DanmakuMatchController::selectUnifiedEpisode(UnifiedSearchResult result, UnifiedEpisode episode) {
    log().info(QStringLiteral("选择分集: %1 - %2 - %3").arg(result.source, result.title, episode.title));
    if (result.source == QLatin1String("dandan")) {
        // The id in the raw episode is preferred. Otherwise the text id is parsed: "123" gives
        // 123, and text that is not a number gives 0.
        qint64 id = 0;
        if (const auto *raw = std::get_if<DanmakuEpisode>(&episode.rawEpisode))
            id = raw->episodeId;
        else
            id = episode.id.toLongLong();
        co_await loadDanmaku(result.title, id, episode.title);
    } else {
        QString id = episode.id;
        if (const auto *raw = std::get_if<DanmuEpisode>(&episode.rawEpisode))
            id = raw->id;
        co_await loadDanmakuFromLocal(result.title, id, episode.title, result.source);
    }
}

QCoro::Task<> DanmakuMatchController::searchAnime(QString keyword) {
    log().info(QStringLiteral("DanmakuMatchController: 开始搜索番剧: ") + keyword);
    QPointer<DanmakuMatchController> self(this);
    setError(std::nullopt);
    // Emptied before the wait, so a search that fails leaves no results of the previous keyword
    // behind.
    m_searchResults.clear();
    emit changed();
    try {
        std::vector<UnifiedSearchResult> results = co_await m_search.search(keyword);
        if (!self)
            co_return;
        m_searchResults = std::move(results);
        if (m_searchResults.empty())
            setError(QStringLiteral("未找到匹配的番剧"));
    } catch (const DanmakuSearchError &e) {
        // This error brings its own message, which is shown unchanged and not logged; other
        // exceptions are logged and go through failureMessage().
        if (!self)
            co_return;
        setError(e.message());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        log().error(QStringLiteral("搜索番剧失败"), QString::fromUtf8(e.what()));
        setError(failureMessage(e));
    }
    // Reached by success and by both kinds of failure, so listeners get one signal after the
    // results or the error are set.
    emit changed();
}

} // namespace noxa
