/*
 * Keeps the volume and muted flag in step between the user, a remote, the engine and the page.
 * Setters update the state first, then send the engine a percentage where one is due, then emit
 * changed(). Reports from the engine come back through updateVolumeFromPlayer() and change only
 * the state. A user change also starts a countdown that ends by hiding the indicator and storing
 * the volume.
 */
#include "features/player/player_volume_controller.h"

#include "core/settings/playback_settings.h"

#include <algorithm>

namespace noxa {

using namespace std::chrono_literals;

PlayerVolumeController::PlayerVolumeController(PlayerEngine *engine, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_engine(engine), m_clock(std::move(clock)) {
    m_indicatorTimer.setSingleShot(true);
    connect(&m_indicatorTimer, &QTimer::timeout, this, [this] {
        m_showIndicator = false;
        PlaybackSettingsStore::setLastVolume(m_volume);
        emit changed();
    });
}

void PlayerVolumeController::sendToEngine(double enginePercent) {
    // The QPointer turns null once the engine is destroyed; the state then goes on changing
    // without it.
    if (m_engine)
        m_engine->setVolume(enginePercent);
}

void PlayerVolumeController::setVolume(double value) {
    m_indicatorTimer.stop();
    m_volume = std::clamp(value, 0.0, kMaxVolume);
    m_isMuted = m_volume == 0.0;
    m_showIndicator = true;
    sendToEngine(m_volume * 100);
    if (!m_disposed)
        m_indicatorTimer.start(m_clock->scaled(2000ms));
    emit changed();
}

void PlayerVolumeController::setInitialVolume(double value) {
    m_volume = std::clamp(value, 0.0, kMaxVolume);
    m_isMuted = m_volume == 0.0;
    sendToEngine(m_volume * 100);
    emit changed();
}

void PlayerVolumeController::setVolumeFromRemote(double value) {
    // A remote value of 150 becomes 1.5 here and reaches the engine as 150.
    m_volume = std::clamp(value / 100.0, 0.0, kMaxVolume);
    m_isMuted = m_volume == 0.0;
    sendToEngine(std::clamp(value, 0.0, 200.0));
    emit changed();
}

void PlayerVolumeController::updateVolumeFromPlayer(double enginePercent) {
    // Muted, the engine plays the silence it was sent and reports it back: the
    // user's volume is still the one shown (and the one unmuting restores).
    if (m_isMuted)
        return;
    m_volume = enginePercent / 100.0;
    emit changed();
}

void PlayerVolumeController::mute() {
    if (m_isMuted)
        return;
    if (m_volume > 0.0)
        m_volumeBeforeMute = m_volume;
    // Set before the 0 is sent, so a report of it is already ignored; m_volume keeps its level.
    m_isMuted = true;
    sendToEngine(0);
    emit changed();
}

void PlayerVolumeController::unmute() {
    if (!m_isMuted)
        return;
    m_isMuted = false;
    // After mute() the level is still in m_volume; only a volume of 0 needs the remembered one.
    if (m_volume == 0.0)
        m_volume = m_volumeBeforeMute > 0 ? m_volumeBeforeMute : 1.0;
    sendToEngine(m_volume * 100);
    emit changed();
}

void PlayerVolumeController::toggleMute() {
    m_isMuted = !m_isMuted;
    if (m_isMuted) {
        // The engine reports the silence back as volume 0: keep what it was.
        if (m_volume > 0.0)
            m_volumeBeforeMute = m_volume;
    } else if (m_volume == 0.0) {
        m_volume = m_volumeBeforeMute > 0.0 ? m_volumeBeforeMute : 1.0;
    }
    sendToEngine(m_isMuted ? 0 : m_volume * 100);
    emit changed();
}

void PlayerVolumeController::setMuted(bool muted) {
    m_isMuted = muted;
    emit changed();
}

void PlayerVolumeController::dispose() {
    m_disposed = true;
    m_indicatorTimer.stop();
    // Drops every receiver of changed(), so later calls still alter the state but notify nobody.
    disconnect(this, &PlayerVolumeController::changed, nullptr, nullptr);
}

} // namespace noxa
