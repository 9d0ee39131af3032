/*
 * Turns key presses into program actions in two separate ways. An event filter on the application
 * object announces presses delivered to a window and hands media keys to an installed handler,
 * while a stateless map translates a key, its modifiers and the TV mode into an intent. init needs
 * an existing application object, since it installs the filter there.
 */
#include "core/shortcuts/app_shortcut_manager.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace noxa {

AppShortcutManager::AppShortcutManager(QObject *parent) : QObject(parent) {}

AppShortcutManager::~AppShortcutManager() { dispose(); }

AppShortcutManager &AppShortcutManager::instance() {
    // Never deleted, so its destructor does not run during static teardown.
    static auto *manager = new AppShortcutManager; // one hook for the process
    return *manager;
}

void AppShortcutManager::init(std::shared_ptr<QSettings> settings) {
    if (m_initialized)
        return;
    m_settings = std::move(settings);
    // Read before the filter goes in, so the first key handled already finds the stored steps.
    reloadSettings();
    QCoreApplication::instance()->installEventFilter(this);
    m_initialized = true;
}

void AppShortcutManager::reloadSettings() {
    // Without a store the built-in steps of 5 stay and no signal is sent.
    if (!m_settings)
        return;
    const ShortcutSettings store(m_settings);
    m_seekDuration = store.getSeekDuration();
    m_volumeStep = store.getVolumeStep();
    emit settingsReloaded();
}

void AppShortcutManager::dispose() {
    if (!m_initialized)
        return;
    // The application object may already be gone when the destructor calls this.
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_initialized = false;
}

std::optional<MediaKeyType> AppShortcutManager::mediaKeyOf(quint64 key) {
    switch (key) {
    case LogicalKey::MediaPlayPause: return MediaKeyType::playPause;
    case LogicalKey::MediaTrackNext: return MediaKeyType::next;
    case LogicalKey::MediaTrackPrevious: return MediaKeyType::previous;
    case LogicalKey::MediaStop: return MediaKeyType::stop;
    default: return std::nullopt;
    }
}

bool AppShortcutManager::eventFilter(QObject *watched, QEvent *event) {
    // A key event reaches the window first and is then sent on to items; only
    // the window's delivery counts, so each press is seen once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType())
        return handleKeyEvent(static_cast<QKeyEvent *>(event));
    return false;
}

bool AppShortcutManager::handleKeyEvent(QKeyEvent *event) {
    // A held key is announced once; its repeats travel on to the focused item, even for a media
    // key.
    if (event->isAutoRepeat())
        return false;
    const quint64 key = LogicalKey::fromQtKey(event->key());
    // Emitted before the media check, so listeners hear media keys too.
    emit keyPressed(key, event->modifiers());
    const auto media = mediaKeyOf(key);
    if (!media)
        return false;
    if (onMediaKey)
        onMediaKey(*media);
    return true;
}

AppKeyMap::Intent AppKeyMap::intentFor(int qtKey, int modifiers, bool tvMode) {
    // These two flags do not make a different shortcut: Control with the keypad flag still equals
    // plain Control below.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // Back counts with any modifier, Escape only alone: Shift+Escape yields None.
    if ((qtKey == Qt::Key_Escape && mods == Qt::NoModifier) || qtKey == Qt::Key_Back)
        return GoBack;
    if (tvMode) {
        if (LogicalKey::fromQtKey(qtKey) == LogicalKey::MediaPlayPause)
            return PlayPause;
        return None;
    }
    if (qtKey == Qt::Key_F && mods == Qt::ControlModifier)
        return OpenSearch;
    if (qtKey == Qt::Key_F11 && mods == Qt::NoModifier)
        return ToggleWindowFullscreen;
    return None;
}

void WindowFullscreenHandler::toggle(QWindow *window) {
    if (!window)
        return;
    if (s_fullscreen) {
        window->showNormal();
        s_fullscreen = false;
    } else {
        window->showFullScreen();
        s_fullscreen = true;
    }
}

} // namespace noxa
