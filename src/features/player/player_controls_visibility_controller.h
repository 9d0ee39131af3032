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
#include <optional>

namespace noxa {

// Shows and hides the player's controls and the mouse cursor: while the video
// plays they hide 3 s (of the clock) after the last key or pointer move, in
// every layout and wherever the remote or the keys stand; shown by the
// pointer near the top or bottom edge, toggled by a tap. Paused, or under an
// open panel or pop-up, they stay.
class PlayerControlsVisibilityController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)

public:
    struct Callbacks {
        std::function<PlayerControlsState()> readControls;
        PageHooks hooks;
        std::function<bool()> isPlaying;
        // A side panel or pop-up of the player is open: the controls stay under it.
        std::function<bool()> panelOpen = [] { return false; };
        std::function<void()> requestFocus = [] {};
    };

    PlayerControlsVisibilityController(PlayerAnimationController *animation, PlayerControlsNotifier *notifier,
                                       Callbacks callbacks, std::shared_ptr<Clock> clock = Clock::system(),
                                       QObject *parent = nullptr);

    // (Re)starts the 3 s after which the controls hide while the video plays.
    Q_INVOKABLE void startHideTimer();
    Q_INVOKABLE void cancelHideTimer();
    Q_INVOKABLE void showControlsUI();
    // `y` is the pointer's vertical position in a view `viewHeight` high.
    Q_INVOKABLE void onMouseHover(double y, double viewHeight);
    Q_INVOKABLE void onScreenTap();
    // A key went to the player: a wait that runs starts again, so the
    // controls stay while the user walks or presses them. Nothing starts
    // where nothing ran (paused, a panel open, the controls hidden).
    void keyPressed();
    bool showControls() const;
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }
    // When, on the clock, the controls hide unless something happens first.
    std::optional<qint64> hideDueAt() const { return m_dueAt; }
    void dispose() { cancelHideTimer(); }

signals:
    void showControlsChanged();
    // The controls are about to hide by themselves or by a tap: the focus
    // is still on the control the user left it on.
    void hiding();

private:
    void hideDue();
    void hide();

    QPointer<PlayerAnimationController> m_animation;
    QPointer<PlayerControlsNotifier> m_notifier;
    Callbacks m_cb;
    std::shared_ptr<Clock> m_clock;
    QTimer m_hideTimer;
    std::optional<qint64> m_dueAt;
};

} // namespace noxa
