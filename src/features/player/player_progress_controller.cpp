/*
 * Reports playback to the server: a repeating timer sends the position, track changes are reported
 * in between, and a stop report ends the session. Both kinds of progress report pass through
 * send(), which records success or failure in the playback state. The stop report takes copies of
 * what it needs before it first waits, so it can finish after the controller is gone. Once
 * dispose() has run, new timer reports and stop reports return at once, so a stop report has to be
 * started before it.
 */
#include "features/player/player_progress_controller.h"

#include "core/logging/app_logger.h"
#include "core/utils/duration_format.h"

#include <QCoroFuture>

namespace noxa {

using namespace std::chrono_literals;

namespace {
ModuleLogger &log() { return AppLogger::get(QStringLiteral("PlayerProgressController")); }
// Treats the count as microseconds and drops the remainder: 1500 gives 1, and 999 gives 0, which
// syncProgress() takes as not started.
qint64 ms(Duration d) { return d.count() / 1000; }
// Stream index 0 is valid; only negative values mean that no track is selected.
std::optional<int> indexOrNone(qint64 index) {
    return index >= 0 ? std::optional<int>(static_cast<int>(index)) : std::nullopt;
}
} // namespace

PlayerProgressController::PlayerProgressController(PlayerStateScope *states, std::function<EmbyApi *()> api,
                                                   QString itemId, PlaybackInfoPrefetchService *prefetch,
                                                   std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_states(states), m_api(std::move(api)), m_itemId(std::move(itemId)), m_prefetch(prefetch),
      m_clock(std::move(clock)) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_disposed) {
            m_timer.stop();
            return;
        }
        // Not awaited: a slow server may have two reports in flight.
        syncProgress();
    });
}

void PlayerProgressController::startProgressSync() {
    m_timer.stop();
    if (m_disposed)
        return;
    // Calling this again starts a full interval over. The first report comes after one interval,
    // not at once, and the clock may scale its length.
    m_timer.start(m_clock->scaled(5000ms));
}

QCoro::Task<> PlayerProgressController::syncProgress() {
    if (m_disposed || !m_states)
        co_return;
    // Copies, so that the whole report describes one moment.
    const PlaybackState playback = m_states->playback()->state();
    const PlayerSessionState session = m_states->session()->state();
    const PlayerTrackState track = m_states->track()->state();
    const qint64 ticks = durationToTicks(playback.position);
    // Nothing is sent until position, duration, source and session are all known. A position past
    // the duration, such as 61 s of 60 s, is skipped as well.
    if (ms(playback.position) <= 0 || !track.currentMediaSource || !session.playSessionId ||
        ms(playback.duration) <= 0 || ms(playback.duration) < ms(playback.position) || ticks <= 0)
        co_return;
    // The subtitle on screen goes with every report: a report without one
    // tells the server subtitles are off.
    co_await send(indexOrNone(track.selectedAudioIndex), !playback.isPlaying, track.currentMediaSource->id,
                  session.playMethod, session.playSessionId, ticks, indexOrNone(track.selectedSubtitleIndex));
}

QCoro::Task<> PlayerProgressController::reportPlaybackProgressChange(std::optional<int> audioStreamIndex,
                                                                     std::optional<int> subtitleStreamIndex) {
    if (!m_states)
        co_return;
    const PlaybackState playback = m_states->playback()->state();
    const PlayerSessionState session = m_states->session()->state();
    const PlayerTrackState track = m_states->track()->state();
    if (!track.currentMediaSource)
        co_return;
    // An index passed in wins over the state, which may not hold the switch yet. This path has no
    // test of position or duration, so a change made at position 0 is still reported, and a
    // missing session id is sent as an empty string.
    const std::optional<int> audio = audioStreamIndex ? audioStreamIndex : indexOrNone(track.selectedAudioIndex);
    // Subtitles switched off are already -1 in the state.
    const std::optional<int> subtitle =
        subtitleStreamIndex ? subtitleStreamIndex : indexOrNone(track.selectedSubtitleIndex);
    co_await send(audio, !playback.isPlaying, track.currentMediaSource->id, session.playMethod,
                  session.playSessionId.value_or(QString()), durationToTicks(playback.position), subtitle);
}

QCoro::Task<> PlayerProgressController::send(std::optional<int> audioIndex, bool paused, QString mediaSourceId,
                                             QString playMethod, std::optional<QString> playSessionId, qint64 ticks,
                                             std::optional<int> subtitleIndex) {
    // The parameters are taken by value and live in the coroutine, but the controller itself can
    // be destroyed during the request.
    QPointer<PlayerProgressController> self(this);
    const qint64 sentTicks = ticks < 1 ? 0 : ticks;
    bool ok = false;
    QString error;
    try {
        EmbyApi *api = m_api();
        // Thrown so that a missing client ends like a failed request, with a log entry and the
        // failure flag set.
        if (!api)
            throw std::runtime_error("no server client");
        co_await api->reportPlaybackProgress(m_itemId, mediaSourceId, sentTicks, paused, playMethod, playSessionId,
                                             audioIndex, subtitleIndex);
        ok = true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // self is tested first, because m_states is a member and cannot be read once the controller is
    // gone.
    if (!self || !m_states)
        co_return;
    if (!ok)
        log().warning(QString::fromUtf8("播放进度报告失败: ") + error);
    // Overwritten by every report that gets this far, so the next success clears an earlier
    // failure.
    m_states->playback()->setProgressSyncFailed(!ok);
}

QCoro::Task<> PlayerProgressController::reportPlaybackStopped(std::optional<Duration> savedPosition) {
    if (m_disposed || !m_states)
        co_return;
    const PlayerTrackState track = m_states->track()->state();
    if (!track.currentMediaSource)
        co_return;
    // A position handed in by the caller wins over the one now in the playback state.
    const Duration position = savedPosition.value_or(m_states->playback()->state().position);
    co_await reportPlaybackStoppedToApi(track.currentMediaSource->id, m_states->session()->state().playSessionId,
                                        durationToTicks(position));
}

namespace {
int g_stopReportsUnderway = 0; // UI thread only
} // namespace

// Counts by lifetime, so the number drops again however the coroutine ends, by return or by
// exception.
PlayerProgressController::StopUnderway::StopUnderway() { ++g_stopReportsUnderway; }
PlayerProgressController::StopUnderway::~StopUnderway() { --g_stopReportsUnderway; }
// One count for all controllers, including those destroyed while their report was still being
// sent.
int PlayerProgressController::stopReportsUnderway() { return g_stopReportsUnderway; }

QCoro::Task<> PlayerProgressController::reportPlaybackStoppedToApi(QString mediaSourceId,
                                                                   std::optional<QString> playSessionId,
                                                                   qint64 positionTicks) {
    if (m_disposed)
        co_return;
    // Created after the disposed test, so a refused call is not counted. It lives in the coroutine
    // and covers both waits below.
    const StopUnderway underway;
    QPointer<PlayerProgressController> self(this);
    // Local copies, because members must not be touched after the first wait. The service is held
    // weakly and may be gone by then.
    QPointer<PlaybackInfoPrefetchService> prefetch = m_prefetch;
    const QString itemId = m_itemId;
    // Sent for whoever the session was opened for: a sign-in refused while
    // it played keeps the report for that user's next sign-in.
    // Named before the co_await: g++ 12 mishandles temporaries inside one.
    PlaybackStopReport report{{}, {}, itemId, mediaSourceId, playSessionId, std::max<qint64>(0, positionTicks)};
    if (m_states) {
        const PlayerSessionState session = m_states->session()->state();
        report.serverUrl = session.cachedServerUrl;
        report.userId = session.cachedUserId;
    }
    const std::optional<QFuture<void>> started = m_started;
    // Everything is read: the wait below may outlast this controller, and
    // the client too.
    QPointer<EmbyApi> api = m_api();
    // Holds the stop report back until the work behind m_started has finished, so the two cannot
    // overtake each other.
    if (started && !started->isFinished()) {
        QFuture<void> start = *started;
        co_await start;
    }
    try {
        // Tested after the wait, since the client may have been destroyed during it.
        if (!api)
            throw std::runtime_error("no server client");
        co_await api->reportPlaybackStopped(report);
        log().debug(QString::fromUtf8("HTTP 播放停止报告成功"));
    } catch (const std::exception &e) {
        // The failure ends here: callers see a normal return, and the prefetched entry is removed
        // either way.
        log().warning(QString::fromUtf8("HTTP 播放停止报告失败: ") + QString::fromUtf8(e.what()));
    }
    // The next play of this item must fetch fresh playback information.
    if (prefetch)
        prefetch->remove(itemId);
}

void PlayerProgressController::dispose() {
    // Reports already under way are not cancelled; a stop report that is waiting still goes out.
    m_disposed = true;
    m_timer.stop();
}

} // namespace noxa
