#pragma once

#include "core/api/emby_api.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/utils/clock.h"
#include "features/player/player_state.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// Tells the server how far playback has come: every 5 s while a session is
// open, at once after a track change, and the stop when the player leaves the
// item. Reports never raise; a failure marks `progressSyncFailed`.
class PlayerProgressController : public QObject {
    Q_OBJECT

public:
    PlayerProgressController(PlayerStateScope *states, std::function<EmbyApi *()> api, QString itemId,
                             PlaybackInfoPrefetchService *prefetch = nullptr,
                             std::shared_ptr<Clock> clock = Clock::system(), QObject *parent = nullptr);

    void startProgressSync();
    // Pauses the periodic report (a stop has been reported ahead of a switch).
    void stopProgressSync() { m_timer.stop(); }
    QCoro::Task<> syncProgress();
    QCoro::Task<> reportPlaybackProgressChange(std::optional<int> audioStreamIndex = std::nullopt,
                                               std::optional<int> subtitleStreamIndex = std::nullopt);
    QCoro::Task<> reportPlaybackStopped(std::optional<Duration> savedPosition = std::nullopt);
    QCoro::Task<> reportPlaybackStoppedToApi(QString mediaSourceId, std::optional<QString> playSessionId,
                                             qint64 positionTicks);
    // Stop reports of every page still on their way: waiting for their
    // session's start, or for the server's answer. Held by the sender for
    // as long as it goes, so whoever ends the client waits for it first.
    static int stopReportsUnderway();
    class StopUnderway {
    public:
        StopUnderway();
        ~StopUnderway();
        StopUnderway(const StopUnderway &) = delete;
        StopUnderway &operator=(const StopUnderway &) = delete;
    };
    // The session's start report on its way: a stop report waits for it, so
    // that the server never hears the start after the stop.
    void setStartReport(QFuture<void> started) { m_started = std::move(started); }
    void dispose();

    bool isDisposed() const { return m_disposed; }
    bool isSyncing() const { return m_timer.isActive(); }

private:
    QCoro::Task<> send(std::optional<int> audioIndex, bool paused, QString mediaSourceId, QString playMethod,
                       std::optional<QString> playSessionId, qint64 ticks, std::optional<int> subtitleIndex);

    QPointer<PlayerStateScope> m_states;
    std::function<EmbyApi *()> m_api;
    const QString m_itemId;
    QPointer<PlaybackInfoPrefetchService> m_prefetch;
    std::shared_ptr<Clock> m_clock;
    QTimer m_timer;
    bool m_disposed = false;
    std::optional<QFuture<void>> m_started;
};

} // namespace noxa
