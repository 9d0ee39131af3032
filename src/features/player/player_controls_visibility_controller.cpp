#include "features/player/player_controls_visibility_controller.h"

#include "core/tv/keyboard_focus.h"
#include "core/utils/responsive_utils.h"

namespace noxa {

using namespace std::chrono_literals;

PlayerControlsVisibilityController::PlayerControlsVisibilityController(PlayerAnimationController *animation,
                                                                       PlayerControlsNotifier *notifier,
                                                                       Callbacks callbacks,
                                                                       std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_animation(animation), m_notifier(notifier), m_cb(std::move(callbacks)),
      m_clock(std::move(clock)) {
    if (!m_cb.isTvMode)
        m_cb.isTvMode = [] { return ResponsiveUtils::isTVMode(); };
    if (!m_cb.hasFocus)
        m_cb.hasFocus = [] { return false; };
    if (!m_cb.keyboardInUse)
        m_cb.keyboardInUse = [] { return KeyboardFocus::instance().keyboardInUse(); };
    if (!m_cb.readControls)
        m_cb.readControls = [n = m_notifier] { return n ? n->state() : PlayerControlsState{}; };
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_cb.hooks.gone() || !m_cb.isPlaying() || focusHolds())
            return;
        m_notifier->setShowControls(false);
        m_notifier->setCursorVisible(false);
        if (m_animation)
            m_animation->reverse();
        emit showControlsChanged();
    });
}

bool PlayerControlsVisibilityController::focusHolds() const {
    return (m_cb.isTvMode() || m_cb.keyboardInUse()) && m_cb.hasFocus();
}

bool PlayerControlsVisibilityController::showControls() const { return m_cb.readControls().showControls; }

void PlayerControlsVisibilityController::startHideTimer() {
    m_hideTimer.stop();
    // The controls stay while the remote or the keys are on one of them:
    // hidden, they would leave Enter, the arrows and Tab on nothing to be seen.
    if (focusHolds())
        return;
    m_hideTimer.start(m_clock->scaled(3000ms));
}

void PlayerControlsVisibilityController::focusLeft() {
    if (m_cb.isPlaying() && showControls() && !m_cb.hooks.gone())
        startHideTimer();
}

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
        if (playing)
            startHideTimer();
        else
            m_notifier->setCursorVisible(false);
    }
    emit showControlsChanged();
}

} // namespace noxa
