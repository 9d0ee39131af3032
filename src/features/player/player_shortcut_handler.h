#pragma once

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

// Logical key ids: the same number for a key in stored bindings and in key events.
namespace LogicalKey {
constexpr quint64 Space = 0x20;
constexpr quint64 Enter = 0x10000000D;
constexpr quint64 Escape = 0x10000001B;
constexpr quint64 ArrowDown = 0x100000301;
constexpr quint64 ArrowLeft = 0x100000302;
constexpr quint64 ArrowRight = 0x100000303;
constexpr quint64 ArrowUp = 0x100000304;
constexpr quint64 Select = 0x10000050C;
constexpr quint64 F11 = 0x10000080B;
constexpr quint64 MediaPlayPause = 0x100000A05;
constexpr quint64 MediaStop = 0x100000A07;
constexpr quint64 MediaTrackNext = 0x100000A08;
constexpr quint64 MediaTrackPrevious = 0x100000A09;
} // namespace LogicalKey

// The player's fifteen rebindable actions, in the order of their default table.
enum class PlayerShortcutAction {
    playPause, seekForward, seekBackward, volumeUp, volumeDown, toggleFullscreen, toggleMute,
    previousEpisode, nextEpisode, toggleDanmaku, goBack, openSearch, toggleWindowFullscreen,
    screenshot, showInfo
};

struct PlayerKeyBinding {
    quint64 key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

enum class PlayerKeyEventKind { Down, Repeat, Up };

// A key event as the player sees it: its logical key and the modifiers held.
struct PlayerKeyEvent {
    PlayerKeyEventKind kind = PlayerKeyEventKind::Down;
    quint64 key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

// The logical key id of a Qt key code: printable keys by their unshifted code
// point, the rest as 0x100000000 plus a key code.
quint64 logicalKeyFromQt(int qtKey);
PlayerKeyEvent playerKeyEventFromQt(const QKeyEvent &event);

enum class PlayerMediaKey { playPause, next, previous, stop };

using PlayerShortcutBindings = QList<QPair<PlayerShortcutAction, PlayerKeyBinding>>;

PlayerShortcutBindings defaultPlayerShortcutBindings();
bool bindingMatches(const PlayerKeyBinding &binding, const PlayerKeyEvent &event);

// Turns key presses inside the player page into player actions: the user's
// bindings, the fixed media keys, a guard against double presses, and the TV
// rule that keeps arrows and Enter for focus navigation while controls show.
class PlayerShortcutHandler {
public:
    struct Settings {
        int seekDuration = 5;
        int volumeStep = 5;
        PlayerShortcutBindings bindings;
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
        // Reads the stored steps and bindings once per player page.
        std::function<QCoro::Task<Settings>()> loadSettings;
        std::shared_ptr<Clock> clock = Clock::system();
    };

    explicit PlayerShortcutHandler(Deps deps);

    QCoro::Task<> initSettings();
    bool handleKeyEvent(const PlayerKeyEvent &event);
    void handleMediaKey(PlayerMediaKey type);

    int seekDuration() const { return m_settings.seekDuration; }
    int volumeStep() const { return m_settings.volumeStep; }

private:
    bool shouldInterceptAction(PlayerShortcutAction action) const;
    void perform(PlayerShortcutAction action);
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
