/*
 * Gives the player one QObject to talk to for on-screen comments. Read calls are answered inline:
 * the matched episode, search results and errors come from the match controller, the loaded
 * buckets and their generation from the engine, and the block and style settings from the filter.
 * Only the enabled and disposed flags are kept here. Those getters dereference the sub-controller
 * pointers unchecked, so all of these must be set before the first read.
 */
#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_auto_match_controller.h"
#include "features/player/danmaku_engine_controller.h"
#include "features/player/danmaku_filter_controller.h"
#include "features/player/danmaku_match_controller.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace noxa {

// The player's comment facade: owns the filter, source, engine and match
// controllers, forwards to them and re-announces their changes as one.
class DanmakuController : public QObject {
    Q_OBJECT
public:
    explicit DanmakuController(std::shared_ptr<DanmuApiService> registry,
                               std::shared_ptr<Clock> clock = Clock::system(), QObject *parent = nullptr);
    ~DanmakuController() override;

    void initSettings();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isDisposed() const { return m_disposed; }

    // Arguments come by value because a coroutine keeps its own copies in its frame; a reference
    // could dangle once the caller has gone on and the task is still suspended.
    QCoro::Task<bool> autoMatchAndLoad(QString title, std::optional<int> episode, std::optional<int> season,
                                       std::optional<QString> studio);
    QCoro::Task<> searchAnime(QString keyword);
    QCoro::Task<> selectUnifiedEpisode(UnifiedSearchResult result, UnifiedEpisode episode);
    void updateDanmakuStyle();
    void clear();
    void pause();
    void resume();
    void syncDanmaku(std::chrono::milliseconds position);
    void setDanmakuScreenController(std::shared_ptr<DanmakuScreenController> canvas);
    void setPlaybackRate(double rate);
    void dispose();

    // A reference into the match controller's state, not a snapshot: copy the value if it must
    // survive a co_await or a new match.
    const std::optional<qint64> &currentEpisodeId() const { return m_match->currentEpisodeId(); }
    const std::optional<QString> &currentAnimeTitle() const { return m_match->currentAnimeTitle(); }
    const std::optional<QString> &currentEpisodeTitle() const { return m_match->currentEpisodeTitle(); }
    const std::optional<QString> &errorMessage() const { return m_match->errorMessage(); }
    const std::optional<QString> &currentMatchedSourceType() const { return m_match->currentMatchedSourceType(); }
    const std::optional<QString> &initialAnimeName() const { return m_match->initialAnimeName(); }
    const std::vector<UnifiedSearchResult> &searchResults() const { return m_match->searchResults(); }
    bool isLoading() const { return m_match->isLoading(); }
    int totalDanmakuCount() const { return m_engine->totalDanmakuCount(); }
    const DanmakuBuckets &danmakuMap() const { return m_engine->danmakuMap(); }
    // Compare this with an earlier reading to learn whether the buckets were replaced; a refresh
    // that only adds comments leaves it unchanged.
    quint64 bucketsGeneration() const { return m_engine->bucketsGeneration(); }

    const DanmakuFilterController::Cache &cached() const { return m_filter->cache(); }
    DanmakuFilterController *filterController() const { return m_filter; }
    DanmakuEngineController *engineController() const { return m_engine; }
    DanmakuMatchController *matchController() const { return m_match; }
    DanmakuSourceController *sourceController() const { return m_source; }

signals:
    void changed();
    void bucketsReplaced();

private:
    void onSubControllerChanged();

    DanmakuFilterController *m_filter;
    DanmakuSourceController *m_source;
    DanmakuEngineController *m_engine;
    DanmakuMatchController *m_match;
    bool m_enabled = false;
    bool m_disposed = false;
};

} // namespace noxa
