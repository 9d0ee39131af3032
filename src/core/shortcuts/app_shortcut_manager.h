#pragma once

#include "core/shortcuts/shortcut_settings.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace noxa {

enum class MediaKeyType { playPause, next, previous, stop };

// The program's one global keyboard hook. It sees every key-down of the
// application before focus handling, publishes it (`keyPressed`), and turns
// the keyboard's media keys into calls of `onMediaKey`, which the open player
// installs. Media keys are consumed whether or not a player is open.
class AppShortcutManager : public QObject {
    Q_OBJECT

public:
    using MediaKeyHandler = std::function<void(MediaKeyType)>;

    explicit AppShortcutManager(QObject *parent = nullptr);
    ~AppShortcutManager() override;

    // The process's manager, made on first use (not yet initialised).
    static AppShortcutManager &instance();

    // Reads the seek and volume steps and installs the key hook on the
    // application. Only the first call acts.
    void init(std::shared_ptr<QSettings> settings);
    // Reads the steps again and tells every open player to read its steps
    // and bindings again (`settingsReloaded`), so a change applies at once.
    void reloadSettings();
    // Removes the key hook; the manager is not used afterwards.
    void dispose();

    bool isInitialized() const { return m_initialized; }
    int seekDuration() const { return m_seekDuration; }
    int volumeStep() const { return m_volumeStep; }

    MediaKeyHandler onMediaKey;

    static std::optional<MediaKeyType> mediaKeyOf(quint64 logicalKey);

signals:
    // Every key-down (never repeats or releases), before focus handling.
    void keyPressed(quint64 logicalKey, Qt::KeyboardModifiers modifiers);
    void settingsReloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKeyEvent(QKeyEvent *event);

    std::shared_ptr<QSettings> m_settings;
    bool m_initialized = false;
    int m_seekDuration = 5;
    int m_volumeStep = 5;
};

// The intents of the root's key map. Which key means which intent is decided
// here; the root only carries them out.
class AppKeyMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Intent { None, GoBack, PlayPause, OpenSearch, ToggleWindowFullscreen };
    Q_ENUM(Intent)

    using QObject::QObject;
    // Escape and the remote's Back always (what a Back does where it lands is
    // `BackRule`'s); media Play/Pause only in TV mode;
    // Control+F (either Control) and F11 only outside it.
    Q_INVOKABLE static Intent intentFor(int qtKey, int modifiers, bool tvMode);
};

// Toggles window full screen from its own record of what it last asked for,
// not from the window's state (the player's full-screen shortcut uses it).
class WindowFullscreenHandler {
public:
    static void toggle(QWindow *window);
    static bool isFullscreen() { return s_fullscreen; }
    static void resetForTesting() { s_fullscreen = false; }

private:
    static inline bool s_fullscreen = false;
};

} // namespace noxa
