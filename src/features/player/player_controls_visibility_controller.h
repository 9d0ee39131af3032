#pragma once

#include "core/utils/clock.h"
#include "features/player/player_animation_controller.h"
#include "features/player/player_page_hooks.h"
#include "features/player/player_state.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <memory>

namespace noxa {

// Shows and hides the player's controls and the mouse cursor: hidden 3 s
// after the last activity while playing, shown by the pointer near the top or
// bottom edge, toggled by a tap.
class PlayerControlsVisibilityController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)

public:
    struct Callbacks {
        std::function<PlayerControlsState()> readControls;
        PageHooks hooks;
        std::function<bool()> isPlaying;
        std::function<bool()> hasFocus = [] { return false; };
        std::function<void()> requestFocus = [] {};
        std::function<bool()> isTvMode;
    };

    PlayerControlsVisibilityController(PlayerAnimationController *animation, PlayerControlsNotifier *notifier,
                                       Callbacks callbacks, std::shared_ptr<Clock> clock = Clock::system(),
                                       QObject *parent = nullptr);

    Q_INVOKABLE void startHideTimer();
    Q_INVOKABLE void cancelHideTimer() { m_hideTimer.stop(); }
    Q_INVOKABLE void showControlsUI();
    // `y` is the pointer's vertical position in a view `viewHeight` high.
    Q_INVOKABLE void onMouseHover(double y, double viewHeight);
    Q_INVOKABLE void onScreenTap();
    bool showControls() const;
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }
    void dispose() { m_hideTimer.stop(); }

signals:
    void showControlsChanged();

private:
    bool tvFocusHolds() const;

    QPointer<PlayerAnimationController> m_animation;
    QPointer<PlayerControlsNotifier> m_notifier;
    Callbacks m_cb;
    std::shared_ptr<Clock> m_clock;
    QTimer m_hideTimer;
};

} // namespace noxa
