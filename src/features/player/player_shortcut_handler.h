#pragma once

#include "core/shortcuts/app_shortcut_manager.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/utils/clock.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class QKeyEvent;

namespace noxa {

enum class PlayerKeyEventKind { Down, Repeat, Up };

// A key event as the player sees it: its logical key and the modifiers held.
struct PlayerKeyEvent {
    PlayerKeyEventKind kind = PlayerKeyEventKind::Down;
    quint64 key = 0;
    Qt::KeyboardModifiers modifiers;
};

PlayerKeyEvent playerKeyEventFromQt(const QKeyEvent &event);

// Turns key presses inside the player page into player actions: the user's
// bindings, the fixed media keys, a guard against double presses, and the
// rules that keep the arrows and OK for the controls: on TV while they show,
// and while they are hidden with the remote or the keys on one of them, the
// first such key only brings them back.
class PlayerShortcutHandler {
public:
    struct Settings {
        int seekDuration = 5;
        int volumeStep = 5;
        ShortcutBindings bindings;
    };

    struct Deps {
        std::function<void()> togglePlayPause;
        std::function<void(std::chrono::milliseconds)> skip;
        std::function<double()> volume;
        std::function<void(double)> setVolume;
        std::function<void()> toggleFullscreen;
        std::function<void()> toggleMute;
        std::function<void()> playNext;
        std::function<void()> playPrevious;
        std::function<void()> toggleDanmaku;
        std::function<void()> takeScreenshot;
        std::function<void()> showInfo;
        std::function<void()> exitFullscreen;
        std::function<bool()> isFullscreen;
        std::function<void()> goBack;
        std::function<void()> toggleWindowFullscreen;
        std::function<bool()> isLeaving;
        std::function<bool()> isMounted;
        std::function<bool()> controlsVisible;
        std::function<void()> showControls;
        std::function<bool()> isTvMode;
        // Outside TV mode: the keys were on a control of the bars as they
        // hid (on TV the remote always is).
        std::function<bool()> keysOnHiddenControls;
        // Reads the stored steps and bindings once per player page.
        std::function<QCoro::Task<Settings>()> loadSettings;
        std::shared_ptr<Clock> clock = Clock::system();
    };

    explicit PlayerShortcutHandler(Deps deps);

    QCoro::Task<> initSettings();
    bool handleKeyEvent(const PlayerKeyEvent &event);
    void handleMediaKey(MediaKeyType type);

    int seekDuration() const { return m_settings.seekDuration; }
    int volumeStep() const { return m_settings.volumeStep; }

private:
    bool shouldInterceptAction(quint64 key) const;
    void perform(ShortcutAction action);
    void stepVolume(int sign);
    static void call(const std::function<void()> &f) {
        if (f)
            f();
    }

    Deps m_deps;
    Settings m_settings;
    QHash<quint64, qint64> m_lastPress;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace noxa
