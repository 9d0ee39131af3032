/*
 * Decides when the player's controls and the cursor are visible. Taps, pointer moves and
 * showControlsUI() write the new state to the notifier, run the fade and emit
 * showControlsChanged(). Activity restarts one single-shot timer, which leads to hideDue() and
 * from there to hide(). The moment of hiding is also kept as a clock time in m_dueAt, which
 * hideDue() trusts over the timer.
 */
#include "features/player/player_controls_visibility_controller.h"

namespace noxa {

using namespace std::chrono_literals;

namespace {
constexpr auto kHideAfter = 3000ms;
}

PlayerControlsVisibilityController::PlayerControlsVisibilityController(PlayerAnimationController *animation,
                                                                       PlayerControlsNotifier *notifier,
                                                                       Callbacks callbacks,
                                                                       std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_animation(animation), m_notifier(notifier), m_cb(std::move(callbacks)),
      m_clock(std::move(clock)) {
    if (!m_cb.panelOpen)
        m_cb.panelOpen = [] { return false; };
    if (!m_cb.requestFocus)
        m_cb.requestFocus = [] {};
    if (!m_cb.readControls)
        m_cb.readControls = [n = m_notifier] { return n ? n->state() : PlayerControlsState{}; };
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &PlayerControlsVisibilityController::hideDue);
}

bool PlayerControlsVisibilityController::showControls() const { return m_cb.readControls().showControls; }

void PlayerControlsVisibilityController::startHideTimer() {
    // The due time is in clock milliseconds, while the timer gets the scaled wait. At clock time
    // 10000 the controls are due at 13000.
    m_dueAt = m_clock->nowMs() + kHideAfter.count();
    m_hideTimer.start(m_clock->scaled(kHideAfter));
}

void PlayerControlsVisibilityController::cancelHideTimer() {
    m_hideTimer.stop();
    m_dueAt.reset();
}

void PlayerControlsVisibilityController::keyPressed() {
    if (m_hideTimer.isActive())
        startHideTimer();
}

// The timer only wakes the check: the wait is measured on the clock, from the
// last activity, so a key that came meanwhile moved it on.
void PlayerControlsVisibilityController::hideDue() {
    const qint64 now = m_clock->nowMs();
    if (m_dueAt && now < *m_dueAt) {
        // Woken at 12400 with 13000 due, the timer is started again for the remaining 600 ms.
        m_hideTimer.start(m_clock->scaled(std::chrono::milliseconds(*m_dueAt - now)));
        return;
    }
    m_dueAt.reset();
    // Paused or under a panel they stay; whoever ends that starts the wait again.
    if (m_cb.hooks.gone() || !m_cb.isPlaying() || m_cb.panelOpen())
        return;
    // After a tap has hidden the controls the timer still comes here to hide the cursor, and
    // hiding() must not be sent a second time.
    if (showControls())
        emit hiding();
    hide();
}

void PlayerControlsVisibilityController::hide() {
    m_notifier->setShowControls(false);
    m_notifier->setCursorVisible(false);
    if (m_animation)
        m_animation->reverse();
    emit showControlsChanged();
}

// This does not start the hide timer; a caller that wants the controls to go away again also calls
// startHideTimer().
void PlayerControlsVisibilityController::showControlsUI() {
    m_notifier->setShowControls(true);
    m_notifier->setCursorVisible(true);
    if (m_animation)
        m_animation->forward();
    m_cb.requestFocus();
    emit showControlsChanged();
}

void PlayerControlsVisibilityController::onMouseHover(double y, double viewHeight) {
    const PlayerControlsState state = m_cb.readControls();
    if (!state.isCursorVisible)
        m_notifier->setCursorVisible(true);
    // In a view 1000 high the zones are y below 120 and y above 820. A height of 0 has no zones.
    const bool inEdgeZone = viewHeight > 0 && (y < viewHeight * 0.12 || y > viewHeight * 0.82);
    if (!state.showControls && inEdgeZone) {
        m_notifier->setShowControls(true);
        if (m_animation)
            m_animation->forward();
        emit showControlsChanged();
    }
    if (m_cb.isPlaying())
        startHideTimer();
}

void PlayerControlsVisibilityController::onScreenTap() {
    const bool playing = m_cb.isPlaying();
    const bool show = !m_cb.readControls().showControls;
    if (!show)
        emit hiding();
    m_notifier->setShowControls(show);
    if (show) {
        m_notifier->setCursorVisible(true);
        if (m_animation)
            m_animation->forward();
        if (playing)
            startHideTimer();
        m_cb.requestFocus();
    } else {
        if (m_animation)
            m_animation->reverse();
        // While playing, the cursor stays until the timer runs out. When paused, hideDue() would
        // return without hiding it, so it is hidden right here.
        if (playing)
            startHideTimer();
        else
            m_notifier->setCursorVisible(false);
    }
    emit showControlsChanged();
}

} // namespace noxa
