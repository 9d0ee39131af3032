#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_loader.h"
#include "features/player/scroll_stage/danmaku_option.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace noxa {

class DanmakuEngineController;
class DanmakuFilterController;
class DanmakuMatchController;
class DanmakuSourceController;
class DanmuApiService;

// Re-fetches the loaded episode's comments on a timer and merges the new ones.
class DanmakuRefreshController : public QObject {
    Q_OBJECT
public:
    DanmakuRefreshController(std::shared_ptr<DanmuApiService> registry, DanmakuEngineController *engine,
                             DanmakuSourceController *source, std::shared_ptr<Clock> clock, QObject *parent = nullptr);

    void updateAutoRefreshTimer();
    void stopAutoRefreshTimer();
    bool timerActive() const { return m_timer != nullptr; }
    // One refresh. A tick while one is still running is skipped, and an answer
    // that comes back after another episode was loaded is dropped, so one
    // episode's comments never land in another's and no merge is doubled.
    QCoro::Task<> refreshDanmaku();

private:
    QCoro::Task<> refreshSite(quint64 generation, QSet<QString> snapshot);
    QCoro::Task<> refreshDandan(quint64 generation, QSet<QString> snapshot);
    void merge(quint64 generation, QSet<QString> &snapshot, std::vector<Danmaku> fresh, const QString &doneLog);

    std::shared_ptr<DanmuApiService> m_registry;
    DanmakuEngineController *m_engine;
    DanmakuSourceController *m_source;
    std::shared_ptr<Clock> m_clock;
    QTimer *m_timer = nullptr;
    bool m_inFlight = false;
};

// The loaded comments of the current episode and their timing against the
// playback position: emits what has become due to the canvas, pauses, resumes
// and clears it, and pushes the style to it.
class DanmakuEngineController : public QObject {
    Q_OBJECT
public:
    DanmakuEngineController(std::shared_ptr<DanmuApiService> registry, DanmakuFilterController *filter,
                            DanmakuSourceController *source, std::shared_ptr<Clock> clock = Clock::system(),
                            QObject *parent = nullptr);
    ~DanmakuEngineController() override;

    // At most this many comments reach the canvas per position event.
    static constexpr int kMaxPerEvent = 8;
    // Above this many comments the bucketing runs on a worker thread.
    static constexpr int kAsyncThreshold = 5000;

    void setMatchController(DanmakuMatchController *match) { m_match = match; }
    DanmakuMatchController *matchController() const { return m_match; }
    DanmakuRefreshController *refreshController() const { return m_refresh; }

    // False when a later load or the disposal took over before these
    // comments were in place (they are then dropped).
    QCoro::Task<bool> loadDanmaku(std::vector<Danmaku> comments);
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    void clearScreen();
    void clear();
    void updateDanmakuStyle();
    void updateDanmakuStyleSync();
    void updateAutoRefreshTimer() { m_refresh->updateAutoRefreshTimer(); }
    void syncDanmaku(std::chrono::milliseconds position, bool enabled);
    void setDanmakuScreenController(std::shared_ptr<DanmakuScreenController> canvas);
    const std::shared_ptr<DanmakuScreenController> &screenController() const { return m_canvas; }
    void dispose();
    bool isDisposed() const { return m_disposed; }

    const DanmakuBuckets &danmakuMap() const { return m_buckets; }
    // Changes whenever the buckets are replaced (not when a refresh adds).
    quint64 bucketsGeneration() const { return m_generation; }
    int totalDanmakuCount() const { return DanmakuLoader::totalCount(m_buckets); }
    double timelineOffset() const;
    std::optional<qint64> currentEpisodeId() const;
    std::optional<QString> currentSourceName() const;
    std::optional<QString> currentLocalEpisodeId() const;
    std::optional<QString> currentMatchedSourceType() const;
    // Due comments the per-event cap kept from the canvas since the last load.
    qint64 droppedByCap() const { return m_droppedByCap; }

    // For the refresh: the buckets changed in place, and where keys continue.
    void mergeIntoBuckets(QSet<QString> &ids, const std::vector<Danmaku> &comments);
    void notifyChanged() { emit changed(); }

signals:
    void changed();
    void bucketsReplaced();

private:
    void logDropped();

    DanmakuFilterController *m_filter;
    DanmakuSourceController *m_source;
    DanmakuMatchController *m_match = nullptr;
    DanmakuRefreshController *m_refresh;
    std::shared_ptr<DanmakuScreenController> m_canvas;
    DanmakuBuckets m_buckets;
    QSet<quint64> m_emitted;
    std::optional<qint64> m_previous;
    size_t m_lastStyleHash = 0;
    bool m_paused = false;
    bool m_disposed = false;
    quint64 m_generation = 0;
    quint64 m_nextKey = 0;
    qint64 m_droppedByCap = 0;
};

} // namespace noxa
