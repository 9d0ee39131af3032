#include "features/player/player_shortcut_handler.h"

#include <algorithm>

namespace noxa {

namespace {
constexpr qint64 kRepeatGuardMs = 120;
}

namespace {
ShortcutBindings defaultBindings() {
    ShortcutBindings bindings;
    for (const auto &config : ShortcutConfig::defaults())
        bindings.append({config.action, ShortcutBinding::fromConfig(config)});
    return bindings;
}
// The keys that move among the controls or press one: the arrows and OK.
bool isNavigationKey(quint64 key) {
    static const quint64 select = LogicalKey::fromQtKey(Qt::Key_Select);
    return key == LogicalKey::ArrowLeft || key == LogicalKey::ArrowRight || key == LogicalKey::ArrowUp ||
           key == LogicalKey::ArrowDown || key == LogicalKey::Enter || key == select;
}
} // namespace

PlayerShortcutHandler::PlayerShortcutHandler(Deps deps) : m_deps(std::move(deps)) {
    m_settings.bindings = defaultBindings();
}

QCoro::Task<> PlayerShortcutHandler::initSettings() {
    if (!m_deps.loadSettings)
        co_return;
    std::weak_ptr<bool> alive = m_alive;
    Settings loaded = co_await m_deps.loadSettings();
    if (alive.expired())
        co_return;
    // An empty list means the bindings could not be read: keep the defaults.
    if (loaded.bindings.isEmpty())
        loaded.bindings = m_settings.bindings;
    m_settings = std::move(loaded);
}

bool PlayerShortcutHandler::handleKeyEvent(const PlayerKeyEvent &event) {
    if (event.kind != PlayerKeyEventKind::Down)
        return false;
    const bool tv = m_deps.isTvMode && m_deps.isTvMode();
    const bool controlsShown = m_deps.controlsVisible && m_deps.controlsVisible();
    // Hidden, the controls take no focus: the arrow or OK meant for the
    // control the user left the highlight (or the ring) on would seek, change
    // the volume or switch full screen instead. It brings them back and does
    // nothing else.
    if (!controlsShown && isNavigationKey(event.key)
        && (tv || (m_deps.keysOnHiddenControls && m_deps.keysOnHiddenControls()))) {
        call(m_deps.showControls);
        return true;
    }
    // Tab (or Shift+Tab) from the page found nothing and only Space, which
    // also pauses, brought them back. It brings them back and does nothing
    // else; the next Tab goes onto them.
    if (!tv && !controlsShown && event.key == LogicalKey::Tab) {
        call(m_deps.showControls);
        return true;
    }

    const qint64 now = m_deps.clock->nowMs();
    const auto last = m_lastPress.constFind(event.key);
    if (last != m_lastPress.constEnd() && now - *last < kRepeatGuardMs)
        return true;

    const auto match = std::find_if(m_settings.bindings.cbegin(), m_settings.bindings.cend(),
                                    [&](const auto &entry) { return entry.second.matches(event.key, event.modifiers); });
    if (match == m_settings.bindings.cend()) {
        switch (event.key) {
        case LogicalKey::MediaPlayPause:
            m_lastPress.insert(event.key, now);
            call(m_deps.togglePlayPause);
            return true;
        case LogicalKey::MediaTrackNext:
            m_lastPress.insert(event.key, now);
            call(m_deps.playNext);
            return true;
        case LogicalKey::MediaTrackPrevious:
            m_lastPress.insert(event.key, now);
            call(m_deps.playPrevious);
            return true;
        default:
            return false;
        }
    }
    if (!shouldInterceptAction(event.key))
        return false;
    m_lastPress.insert(event.key, now);
    perform(match->first);
    return true;
}

bool PlayerShortcutHandler::shouldInterceptAction(quint64 key) const {
    if (!(m_deps.isTvMode && m_deps.isTvMode()))
        return true;
    if (!(m_deps.controlsVisible && m_deps.controlsVisible()))
        return true;
    // The arrows and OK move the focus or press the focused control, whatever
    // they are bound to: OK on the seek bar, which has no action of its own,
    // reached the page as Enter and switched the window's full screen. Every
    // other key keeps its action: a seek the user bound to Ctrl+K seeks, and
    // Space stays play/pause (a control presses on OK alone).
    return !isNavigationKey(key);
}

void PlayerShortcutHandler::stepVolume(int sign) {
    if (!m_deps.volume || !m_deps.setVolume)
        return;
    const double current = m_deps.volume() * 100.0;
    const double next = std::clamp(current + sign * m_settings.volumeStep, 0.0, 200.0);
    m_deps.setVolume(next / 100.0);
}

void PlayerShortcutHandler::perform(ShortcutAction action) {
    using A = ShortcutAction;
    switch (action) {
    case A::playPause: call(m_deps.togglePlayPause); break;
    case A::seekForward:
        if (m_deps.skip)
            m_deps.skip(std::chrono::seconds(m_settings.seekDuration));
        break;
    case A::seekBackward:
        if (m_deps.skip)
            m_deps.skip(-std::chrono::seconds(m_settings.seekDuration));
        break;
    case A::volumeUp: stepVolume(+1); break;
    case A::volumeDown: stepVolume(-1); break;
    case A::toggleFullscreen: call(m_deps.toggleFullscreen); break;
    case A::toggleMute: call(m_deps.toggleMute); break;
    case A::previousEpisode: call(m_deps.playPrevious); break;
    case A::nextEpisode: call(m_deps.playNext); break;
    case A::toggleDanmaku: call(m_deps.toggleDanmaku); break;
    case A::goBack:
        if (m_deps.isFullscreen && m_deps.isFullscreen())
            call(m_deps.exitFullscreen);
        else
            call(m_deps.goBack);
        break;
    case A::openSearch: call(m_deps.goBack); break;
    case A::toggleWindowFullscreen: call(m_deps.toggleWindowFullscreen); break;
    case A::screenshot: call(m_deps.takeScreenshot); break;
    case A::showInfo: call(m_deps.showInfo); break;
    }
}

void PlayerShortcutHandler::handleMediaKey(MediaKeyType type) {
    if ((m_deps.isLeaving && m_deps.isLeaving()) || (m_deps.isMounted && !m_deps.isMounted()))
        return;
    switch (type) {
    case MediaKeyType::playPause: call(m_deps.togglePlayPause); break;
    case MediaKeyType::next: call(m_deps.playNext); break;
    case MediaKeyType::previous: call(m_deps.playPrevious); break;
    case MediaKeyType::stop: break;
    }
}

} // namespace noxa

#include <QKeyEvent>

namespace noxa {

PlayerKeyEvent playerKeyEventFromQt(const QKeyEvent &event) {
    PlayerKeyEvent e;
    e.kind = event.type() == QEvent::KeyRelease ? PlayerKeyEventKind::Up
             : event.isAutoRepeat()              ? PlayerKeyEventKind::Repeat
                                                 : PlayerKeyEventKind::Down;
    e.key = LogicalKey::fromQtKey(event.key());
    e.modifiers = event.modifiers();
    return e;
}

} // namespace noxa
