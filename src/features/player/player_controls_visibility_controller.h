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
// bottom edge, toggled by a tap. They never hide from under the user's focus:
// the remote's in TV mode, the keyboard's otherwise (while the keys are in use;
// a control the pointer left focused holds nothing).
class PlayerControlsVisibilityController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)

public:
    struct Callbacks {
        std::function<PlayerControlsState()> readControls;
        PageHooks hooks;
        std::function<bool()> isPlaying;
        // The focus (the remote's, or the keyboard's) is on a control of the bars.
        std::function<bool()> hasFocus = [] { return false; };
        std::function<void()> requestFocus = [] {};
        std::function<bool()> isTvMode;
        // The last input was a key, not a click or a touch.
        std::function<bool()> keyboardInUse;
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
    // The focus that held the controls has gone (the keys back on the page, a
    // click): from now on they hide as after any other activity.
    Q_INVOKABLE void focusLeft();
    bool showControls() const;
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }
    void dispose() { m_hideTimer.stop(); }

signals:
    void showControlsChanged();

private:
    bool focusHolds() const;

    QPointer<PlayerAnimationController> m_animation;
    QPointer<PlayerControlsNotifier> m_notifier;
    Callbacks m_cb;
    std::shared_ptr<Clock> m_clock;
    QTimer m_hideTimer;
};

} // namespace noxa
