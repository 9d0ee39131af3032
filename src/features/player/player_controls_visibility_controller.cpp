#include "features/player/player_controls_visibility_controller.h"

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
    if (!m_cb.readControls)
        m_cb.readControls = [n = m_notifier] { return n ? n->state() : PlayerControlsState{}; };
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_cb.hooks.gone() || !m_cb.isPlaying() || tvFocusHolds())
            return;
        m_notifier->setShowControls(false);
        m_notifier->setCursorVisible(false);
        if (m_animation)
            m_animation->reverse();
        emit showControlsChanged();
    });
}

bool PlayerControlsVisibilityController::tvFocusHolds() const { return m_cb.isTvMode() && m_cb.hasFocus(); }

bool PlayerControlsVisibilityController::showControls() const { return m_cb.readControls().showControls; }

void PlayerControlsVisibilityController::startHideTimer() {
    m_hideTimer.stop();
    // On TV the controls stay while the page holds the remote's focus.
    if (tvFocusHolds())
        return;
    m_hideTimer.start(m_clock->scaled(3000ms));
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
