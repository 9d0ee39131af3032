/*
 * Turns the engine's raw events into updates of the playback state and calls to the player's
 * controllers. Each handler that touches the page first asks hooks.gone() and drops the event if
 * the page has left. Since the notifiers emit even for an unchanged value, the handlers compare
 * with the current state and pass on only what matters. A reported end is checked against duration
 * and buffer to tell a finished video from a broken stream.
 */
#include "features/player/player_stream_listener_manager.h"

#include "core/logging/app_logger.h"

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::get(QStringLiteral("PlayerStreamListenerManager")); }
qint64 ms(Duration d) { return d.count() / 1000; }
} // namespace

PlayerStreamListenerManager::PlayerStreamListenerManager(Dependencies deps, std::shared_ptr<Clock> clock,
                                                         QObject *parent)
    : QObject(parent), m_d(std::move(deps)), m_clock(std::move(clock)) {}

// Call it once: a second call would connect each signal again and run every handler twice. The
// connections go to the lifecycle manager, which ends them.
void PlayerStreamListenerManager::setup() {
    PlayerEngine *e = m_d.engine;
    auto reg = [this](QMetaObject::Connection c) { m_d.lifecycle->registerSubscription(std::move(c)); };
    reg(connect(e, &PlayerEngine::positionChanged, this, &PlayerStreamListenerManager::onPosition));
    reg(connect(e, &PlayerEngine::durationChanged, this, &PlayerStreamListenerManager::onDuration));
    reg(connect(e, &PlayerEngine::bufferChanged, this, &PlayerStreamListenerManager::onBuffer));
    reg(connect(e, &PlayerEngine::bufferingChanged, this, &PlayerStreamListenerManager::onBuffering));
    reg(connect(e, &PlayerEngine::bufferingPercentageChanged, this,
                &PlayerStreamListenerManager::onBufferingPercentage));
    reg(connect(e, &PlayerEngine::playingChanged, this, &PlayerStreamListenerManager::onPlaying));
    reg(connect(e, &PlayerEngine::volumeChanged, this, &PlayerStreamListenerManager::onVolume));
    reg(connect(e, &PlayerEngine::completedChanged, this, &PlayerStreamListenerManager::onCompleted));
    reg(connect(e, &PlayerEngine::errorOccurred, this, &PlayerStreamListenerManager::onError));
}

void PlayerStreamListenerManager::onPosition(Duration p) {
    if (m_d.hooks.gone())
        return;
    // Runs for each report, before the throttle, so the overlay follows the engine even while the
    // shown position is held.
    m_d.danmaku.syncDanmaku(p);
    if (m_d.userScrubbing()) {
        // the pointer's position stays on show until the seek is asked for
    } else if (m_d.readUi().isSeeking) {
        // Not throttled, and m_lastPublishedMs is left alone.
        m_d.playback->updatePosition(p);
    } else {
        const qint64 now = m_clock->nowMs();
        const qint64 interval = m_d.readControls().showControls ? 33 : 66;
        // The comparison is strict: with controls shown, a report 33 ms after the last is dropped
        // and one after 34 ms passes. The first report always passes.
        if (!m_lastPublishedMs || now - *m_lastPublishedMs > interval) {
            m_d.playback->updatePosition(p);
            m_lastPublishedMs = now;
        }
    }
    if (m_d.nextEpisode)
        m_d.nextEpisode->checkProgress(p, m_d.readPlayback().duration);
}

void PlayerStreamListenerManager::onDuration(Duration d) {
    if (m_d.hooks.gone())
        return;
    if (d != m_d.readPlayback().duration)
        m_d.playback->updateDuration(d);
}

void PlayerStreamListenerManager::onBuffer(Duration b) {
    if (m_d.hooks.gone())
        return;
    const auto diff = (b - m_d.readPlayback().bufferedPosition).count();
    // Half a second in microseconds, in either direction, so a buffer that shrinks after a seek is
    // published too.
    if (std::abs(diff) > 500'000)
        m_d.playback->updateBufferedPosition(b);
}

void PlayerStreamListenerManager::onBuffering(bool buffering) {
    if (m_d.hooks.gone())
        return;
    const PlaybackState state = m_d.readPlayback();
    if (buffering == state.isBuffering)
        return;
    if (buffering) {
        // A seek to 60 s with 90 s buffered should resume at once, so it neither polls nor shows
        // the indicator. With an unknown duration of zero this is never assumed.
        const bool insideBuffer = m_d.readUi().isSeeking && ms(state.duration) > 0 &&
                                  ms(state.position) <= ms(state.bufferedPosition);
        if (!insideBuffer)
            m_d.bufferInfo->startPolling();
        m_d.playback->setBufferingInfo(true, !insideBuffer, m_d.bufferInfo->bufferingPercentage());
    } else {
        // Reset comes first so that the percentage published next is the one after the reset.
        m_d.bufferInfo->reset();
        m_d.playback->setBufferingInfo(false, false, m_d.bufferInfo->bufferingPercentage());
    }
}

void PlayerStreamListenerManager::onBufferingPercentage(double v) {
    if (m_d.hooks.gone())
        return;
    // A late percentage that arrives after buffering has ended is ignored.
    if (m_d.readPlayback().isBuffering)
        m_d.bufferInfo->setBufferingPercentage(v);
}

void PlayerStreamListenerManager::onPlaying(bool playing) {
    if (m_d.hooks.gone())
        return;
    if (playing == m_d.readPlayback().isPlaying)
        return;
    m_d.playback->setPlaying(playing);
    if (playing) {
        if (m_d.controlsVisibility)
            m_d.controlsVisibility->startHideTimer();
        m_d.danmaku.resume();
        const PlayerUiState ui = m_d.readUi();
        if (!ui.firstFrameLogged && ui.playStartTime) {
            // Set before logging, so later resumes skip this block. With a start at 10,000 ms and
            // now at 10,850 ms, 850 is logged.
            m_d.setFirstFrameLogged(true);
            const qint64 elapsed = m_clock->nowMs() - ui.playStartTime->toMSecsSinceEpoch();
            if (m_d.logFirstFrame)
                m_d.logFirstFrame(QStringLiteral("首帧渲染时间 (TTFT): ") + QString::number(elapsed) +
                                  QStringLiteral("ms"));
        }
    } else {
        // A pause (or the end) brings the controls back: they are what the
        // user reaches for next.
        if (m_d.controlsVisibility) {
            // A timer left running could hide the controls again during the pause.
            m_d.controlsVisibility->cancelHideTimer();
            if (!m_d.readControls || !m_d.readControls().showControls)
                m_d.controlsVisibility->showControlsUI();
        }
        m_d.danmaku.pause();
    }
}

void PlayerStreamListenerManager::onVolume(double v) {
    if (m_d.hooks.gone())
        return;
    if (m_d.volume)
        m_d.volume->updateVolumeFromPlayer(v);
}

void PlayerStreamListenerManager::onCompleted(bool completed) {
    if (m_d.hooks.gone() || !completed)
        return;
    const PlaybackState s = m_d.readPlayback();
    // Within 10 s of the end by buffer, or 5 s by position, counts as finished. At 1190 s of 3600
    // s with 1200 s buffered, neither holds, so the stream broke off.
    if ((s.duration - s.bufferedPosition).count() <= 10'000'000 || (s.duration - s.position).count() <= 5'000'000) {
        if (m_d.nextEpisode)
            m_d.nextEpisode->onPlayerCompleted();
        return;
    }
    log().info(QStringLiteral("检测到缓冲耗尽（缓冲: ") + QString::number(s.bufferedPosition.count() / 1'000'000) +
               QStringLiteral("s / 总时长: ") + QString::number(s.duration.count() / 1'000'000) +
               QStringLiteral("s），保持缓冲状态"));
    // The buffering state is published before the hook below runs, so the page finds it already
    // set.
    m_d.bufferInfo->startPolling();
    m_d.playback->setBufferingInfo(true, true, m_d.bufferInfo->bufferingPercentage());
    // Nothing more will come on its own: with "keep-open" the engine waits at
    // the last frame for ever.
    if (m_d.streamEndedEarly)
        m_d.streamEndedEarly();
}

// Only logs; the error state is not changed here.
void PlayerStreamListenerManager::onError(const QString &message) {
    log().warning(QStringLiteral("播放器错误: ") + message);
}

} // namespace noxa
