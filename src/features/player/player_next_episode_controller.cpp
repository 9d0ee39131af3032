/*
 * Decides when the next-episode prompt shows and when playback moves on. Progress updates raise
 * the prompt through checkProgress(), while an end reported by the engine first waits in a short
 * timer and is then checked again before handlePlaybackCompleted() acts on it. The visible and
 * triggered flags are separate: the first follows the card, the second stops it from coming back
 * after it was hidden.
 */
#include "features/player/player_next_episode_controller.h"

#include "core/logging/app_logger.h"

namespace noxa {

using namespace std::chrono_literals;

namespace {
// An end reported within this time of a seek is ignored: after a seek at 10000 ms, one at 11400 is
// dropped and one at 11500 counts.
constexpr qint64 kSeekGraceMs = 1500;
}

PlayerNextEpisodeController::PlayerNextEpisodeController(PlayerAnimationController *promptAnimation,
                                                         Callbacks callbacks, std::shared_ptr<Clock> clock,
                                                         QObject *parent)
    : QObject(parent), m_animation(promptAnimation), m_cb(std::move(callbacks)), m_clock(std::move(clock)) {
    m_promptTimer.setSingleShot(true);
    connect(&m_promptTimer, &QTimer::timeout, this, [this] {
        // Hiding clears the visible flag but leaves the triggered one set, so
        // handlePlaybackCompleted() passes both prompt branches and reaches playNext.
        hidePrompt();
        // A prompt raised by the end itself counts down to the next episode:
        // the end will not come again to start it.
        if (!m_cb.hooks.gone() && !m_cb.isSeeking() && m_cb.engineCompleted())
            runCompletion();
    });
    m_completionTimer.setSingleShot(true);
    connect(&m_completionTimer, &QTimer::timeout, this, [this] {
        // The state may have changed during the delay, for example by a seek, so it is asked
        // again.
        if (m_cb.hooks.gone() || m_cb.isSeeking() || !m_cb.engineCompleted())
            return;
        const Duration duration = m_cb.duration();
        // At most 5 s may remain: with a duration of 1200 s, position 1194 is ignored and 1196
        // accepted.
        if (duration <= Duration{0} || duration - m_cb.position() <= Duration{5'000'000})
            runCompletion();
    });
}

// Called from timer handlers, where an exception must not escape into Qt's event loop.
void PlayerNextEpisodeController::runCompletion() {
    try {
        handlePlaybackCompleted();
    } catch (const std::exception &e) {
        AppLogger::player().warning(QStringLiteral("播放完成处理失败: ") + QString::fromUtf8(e.what()));
    }
}

bool PlayerNextEpisodeController::seekBlocks() const {
    if (m_cb.isSeeking())
        return true;
    const auto last = m_cb.lastSeekTime();
    return last && m_clock->nowMs() - last->toMSecsSinceEpoch() < kSeekGraceMs;
}

// A negative index means the current episode is not in the list. With 10 episodes, index 8 has a
// next one and 9 does not.
bool PlayerNextEpisodeController::hasNextEpisode() const {
    const qint64 index = m_cb.currentIndex();
    return index >= 0 && index < m_cb.episodeCount() - 1;
}

bool PlayerNextEpisodeController::isPromptTime(Duration position, Duration duration) {
    // Fractions are cut before the ratio is taken: at 31 s, position 27.9 counts as 27 (0.87, too
    // early) and 28 gives 0.90.
    const qint64 d = duration.count() / 1'000'000;
    const qint64 p = position.count() / 1'000'000;
    return d > 30 && static_cast<double>(p) / static_cast<double>(d) >= 0.9;
}

void PlayerNextEpisodeController::checkProgress(Duration position, Duration duration) {
    // The length test keeps a shown card when the duration reads as zero or short, for which
    // isPromptTime() is false as well.
    if (m_promptVisible && duration.count() / 1'000'000 > 30 && !isPromptTime(position, duration)) {
        // A seek back before the card's time: the episode is far from its end
        // again, so the card goes at once and comes back when that time does.
        hidePrompt();
        m_promptTriggered = false;
        return;
    }
    if (!m_promptEnabled || m_promptVisible || m_promptTriggered)
        return;
    if (!hasNextEpisode())
        return;
    if (isPromptTime(position, duration)) {
        m_promptTriggered = true;
        displayPrompt();
    }
}

void PlayerNextEpisodeController::onPlayerCompleted() {
    if (m_cb.hooks.gone() || seekBlocks())
        return;
    // Restarting merges repeated end reports into one check, 500 ms after the last of them.
    m_completionTimer.stop();
    m_completionTimer.start(m_clock->scaled(500ms));
}

void PlayerNextEpisodeController::handlePlaybackCompleted() {
    if (seekBlocks() || !m_cb.engineCompleted())
        return;
    const qint64 d = m_cb.duration().count() / 1'000'000;
    // Also keeps a zero duration away from the division below.
    if (d <= 30)
        return;
    const qint64 p = m_cb.position().count() / 1'000'000;
    if (static_cast<double>(p) / static_cast<double>(d) < 0.9)
        return;
    if (m_promptVisible) {
        // The episode ended under the prompt that announced it: go on as the
        // end does without one, instead of staying on the last frame.
        hidePrompt();
        if (m_cb.playNext)
            m_cb.playNext();
        return;
    }
    // The end came before any progress update raised the card, so it is shown now and its
    // countdown starts the next episode.
    if (!m_promptTriggered && m_promptEnabled && hasNextEpisode()) {
        m_promptTriggered = true;
        displayPrompt();
        return;
    }
    if (m_cb.playNext)
        m_cb.playNext();
}

void PlayerNextEpisodeController::displayPrompt() {
    if (m_cb.hooks.gone())
        return;
    m_promptTimer.stop();
    if (m_animation)
        m_animation->reset();
    m_promptVisible = true;
    if (m_animation)
        m_animation->forward();
    emit changed();
    // This timer ends the prompt, not the animation, so the prompt works without one.
    m_promptTimer.start(m_clock->scaled(15000ms));
}

void PlayerNextEpisodeController::hidePrompt() {
    m_promptTimer.stop();
    if (m_animation)
        m_animation->reset();
    // On a page that is leaving or unmounted the timer and animation still stop, but the flag
    // stays and no signal goes out.
    if (!m_cb.hooks.isLeaving() && m_cb.hooks.isMounted()) {
        m_promptVisible = false;
        emit changed();
    }
}

void PlayerNextEpisodeController::onCancelPrompt() {
    m_promptTimer.stop();
    hidePrompt();
}

void PlayerNextEpisodeController::onJumpToNext() {
    m_promptTimer.stop();
    hidePrompt();
    m_promptTriggered = false;
    if (m_cb.playNext)
        m_cb.playNext();
}

void PlayerNextEpisodeController::dispose() {
    m_promptTimer.stop();
    m_completionTimer.stop();
}

} // namespace noxa
