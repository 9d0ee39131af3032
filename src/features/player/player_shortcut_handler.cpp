#include "features/player/player_shortcut_handler.h"

#include <algorithm>

namespace noxa {

namespace {
constexpr qint64 kRepeatGuardMs = 120;
}

PlayerShortcutBindings defaultPlayerShortcutBindings() {
    using A = PlayerShortcutAction;
    namespace K = LogicalKey;
    return {
        {A::playPause, {K::Space}},
        {A::seekForward, {K::ArrowRight}},
        {A::seekBackward, {K::ArrowLeft}},
        {A::volumeUp, {K::ArrowUp}},
        {A::volumeDown, {K::ArrowDown}},
        {A::toggleFullscreen, {K::Enter}},
        {A::toggleMute, {0x6D}},
        {A::previousEpisode, {0x70}},
        {A::nextEpisode, {0x6E}},
        {A::toggleDanmaku, {0x64}},
        {A::goBack, {K::Escape}},
        {A::openSearch, {0x66, true}},
        {A::toggleWindowFullscreen, {K::F11}},
        {A::screenshot, {0x73, true}},
        {A::showInfo, {0x69}},
    };
}

bool bindingMatches(const PlayerKeyBinding &binding, const PlayerKeyEvent &event) {
    return binding.key == event.key && binding.control == event.control &&
           binding.shift == event.shift && binding.alt == event.alt;
}

PlayerShortcutHandler::PlayerShortcutHandler(Deps deps) : m_deps(std::move(deps)) {
    m_settings.bindings = defaultPlayerShortcutBindings();
}

QCoro::Task<> PlayerShortcutHandler::initSettings() {
    if (!m_deps.loadSettings)
        co_return;
    std::weak_ptr<bool> alive = m_alive;
    Settings loaded = co_await m_deps.loadSettings();
    if (alive.expired())
        co_return;
    m_settings = std::move(loaded);
}

bool PlayerShortcutHandler::handleKeyEvent(const PlayerKeyEvent &event) {
    if (event.kind != PlayerKeyEventKind::Down)
        return false;
    const bool tv = m_deps.isTvMode && m_deps.isTvMode();
    const bool controlsShown = m_deps.controlsVisible && m_deps.controlsVisible();
    if (tv && !controlsShown) {
        switch (event.key) {
        case LogicalKey::ArrowLeft:
        case LogicalKey::ArrowRight:
        case LogicalKey::ArrowUp:
        case LogicalKey::ArrowDown:
        case LogicalKey::Select:
        case LogicalKey::Enter:
            call(m_deps.showControls);
            return true;
        default:
            break;
        }
    }

    const qint64 now = m_deps.clock->nowMs();
    const auto last = m_lastPress.constFind(event.key);
    if (last != m_lastPress.constEnd() && now - *last < kRepeatGuardMs)
        return true;

    const auto match = std::find_if(m_settings.bindings.cbegin(), m_settings.bindings.cend(),
                                    [&](const auto &entry) { return bindingMatches(entry.second, event); });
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
    if (!shouldInterceptAction(match->first))
        return false;
    m_lastPress.insert(event.key, now);
    perform(match->first);
    return true;
}

bool PlayerShortcutHandler::shouldInterceptAction(PlayerShortcutAction action) const {
    if (!(m_deps.isTvMode && m_deps.isTvMode()))
        return true;
    if (!(m_deps.controlsVisible && m_deps.controlsVisible()))
        return true;
    switch (action) {
    case PlayerShortcutAction::seekForward:
    case PlayerShortcutAction::seekBackward:
    case PlayerShortcutAction::volumeUp:
    case PlayerShortcutAction::volumeDown:
    case PlayerShortcutAction::playPause:
        return false;
    default:
        return true;
    }
}

void PlayerShortcutHandler::stepVolume(int sign) {
    if (!m_deps.volume || !m_deps.setVolume)
        return;
    const double current = m_deps.volume() * 100.0;
    const double next = std::clamp(current + sign * m_settings.volumeStep, 0.0, 200.0);
    m_deps.setVolume(next / 100.0);
}

void PlayerShortcutHandler::perform(PlayerShortcutAction action) {
    using A = PlayerShortcutAction;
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

void PlayerShortcutHandler::handleMediaKey(PlayerMediaKey type) {
    if ((m_deps.isLeaving && m_deps.isLeaving()) || (m_deps.isMounted && !m_deps.isMounted()))
        return;
    switch (type) {
    case PlayerMediaKey::playPause: call(m_deps.togglePlayPause); break;
    case PlayerMediaKey::next: call(m_deps.playNext); break;
    case PlayerMediaKey::previous: call(m_deps.playPrevious); break;
    case PlayerMediaKey::stop: break;
    }
}

} // namespace noxa

#include <QKeyEvent>

namespace noxa {

quint64 logicalKeyFromQt(int qtKey) {
    constexpr quint64 base = 0x100000000ULL;
    switch (qtKey) {
    case Qt::Key_Space: return LogicalKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return LogicalKey::Enter;
    case Qt::Key_Escape: return LogicalKey::Escape;
    case Qt::Key_Backspace: return base + 0x08;
    case Qt::Key_Tab: return base + 0x09;
    case Qt::Key_Delete: return base + 0x7F;
    case Qt::Key_Down: return LogicalKey::ArrowDown;
    case Qt::Key_Left: return LogicalKey::ArrowLeft;
    case Qt::Key_Right: return LogicalKey::ArrowRight;
    case Qt::Key_Up: return LogicalKey::ArrowUp;
    case Qt::Key_Select: return LogicalKey::Select;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause: return LogicalKey::MediaPlayPause;
    case Qt::Key_MediaStop: return LogicalKey::MediaStop;
    case Qt::Key_MediaNext: return LogicalKey::MediaTrackNext;
    case Qt::Key_MediaPrevious: return LogicalKey::MediaTrackPrevious;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return base + 0x801 + quint64(qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint64(qtKey - Qt::Key_A + 'a');
    if (qtKey > 0x20 && qtKey < 0x7F)
        return quint64(qtKey);
    return base + quint64(qtKey & 0xFFFFFF);
}

PlayerKeyEvent playerKeyEventFromQt(const QKeyEvent &event) {
    PlayerKeyEvent e;
    e.kind = event.type() == QEvent::KeyRelease ? PlayerKeyEventKind::Up
             : event.isAutoRepeat()              ? PlayerKeyEventKind::Repeat
                                                 : PlayerKeyEventKind::Down;
    e.key = logicalKeyFromQt(event.key());
    // Meta takes no part: a binding cannot ask for it and it does not spoil a match.
    e.control = event.modifiers().testFlag(Qt::ControlModifier);
    e.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    e.alt = event.modifiers().testFlag(Qt::AltModifier);
    return e;
}

} // namespace noxa
