/*
 * Turns remote commands, matched by their exact names, into calls on the engine, volume and page
 * functions handed in at construction. subscribe() has connectBus tie the handlers to the command
 * bus and keeps the connections, which dispose() or the destructor cuts. Play state commands await
 * the engine, while a general command returns without waiting, so a rate change may finish later.
 * Unknown names and arguments that do not parse are dropped silently, and page, volume and track
 * functions left unset are skipped.
 */
#include "features/player/player_remote_command_controller.h"

#include <QObject>

namespace noxa {

namespace {

// A missing key reads as an empty string, which fails to parse just as "12.5" does, so both give
// nullopt; "-1" parses and is passed on.
std::optional<int> parseInt(const QMap<QString, QString> &args, const QString &key) {
    bool ok = false;
    const int value = args.value(key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> parseReal(const QMap<QString, QString> &args, const QString &key) {
    bool ok = false;
    const double value = args.value(key).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

PlayerRemoteCommandController::PlayerRemoteCommandController(Engine engine, Volume volume, Callbacks callbacks)
    : m_engine(std::move(engine)), m_volume(std::move(volume)), m_callbacks(std::move(callbacks)) {}

PlayerRemoteCommandController::~PlayerRemoteCommandController() { dispose(); }

void PlayerRemoteCommandController::bindTrackCallbacks(std::function<void(int)> onAudioStreamIndex,
                                                       std::function<void(int)> onSubtitleStreamIndex) {
    m_onAudioStreamIndex = std::move(onAudioStreamIndex);
    m_onSubtitleStreamIndex = std::move(onSubtitleStreamIndex);
}

// Appends to the list, so a second call without dispose() in between asks for the connections
// again.
void PlayerRemoteCommandController::subscribe() {
    if (m_callbacks.connectBus)
        m_subscriptions += m_callbacks.connectBus(this);
}

// The list is emptied once cut, so the destructor's call after an explicit one finds nothing left
// to do.
void PlayerRemoteCommandController::dispose() {
    for (const auto &c : std::as_const(m_subscriptions))
        QObject::disconnect(c);
    m_subscriptions.clear();
}

// The engine's functions are called without a check and must be set. The command is taken by value
// so that it lives in the coroutine's frame across the awaits.
QCoro::Task<> PlayerRemoteCommandController::handlePlaystate(QString command,
                                                             std::optional<qint64> seekPositionTicks) {
    if (command == QLatin1String("Stop")) {
        if (m_callbacks.stop)
            m_callbacks.stop();
    } else if (command == QLatin1String("Pause")) {
        co_await m_engine.pause();
    } else if (command == QLatin1String("Unpause")) {
        co_await m_engine.play();
    } else if (command == QLatin1String("PlayPause")) {
        // Without isPlaying the player counts as not playing, so the command plays.
        if (m_callbacks.isPlaying && m_callbacks.isPlaying())
            co_await m_engine.pause();
        else
            co_await m_engine.play();
    } else if (command == QLatin1String("NextTrack")) {
        if (m_callbacks.nextEpisode)
            m_callbacks.nextEpisode();
    } else if (command == QLatin1String("PreviousTrack")) {
        if (m_callbacks.previousEpisode)
            m_callbacks.previousEpisode();
    } else if (command == QLatin1String("Seek")) {
        // Ticks are 100 ns each, ten to a microsecond: 50,000,000 ticks become 5,000,000 µs, a
        // seek to 5 s. A seek without a position does nothing.
        if (seekPositionTicks)
            co_await m_engine.seek(std::chrono::microseconds(*seekPositionTicks / 10));
    }
}

void PlayerRemoteCommandController::handleGeneral(const QString &name, const QMap<QString, QString> &arguments) {
    if (name == QLatin1String("SetAudioStreamIndex")) {
        if (const auto index = parseInt(arguments, QStringLiteral("Index")); index && m_onAudioStreamIndex)
            m_onAudioStreamIndex(*index);
    } else if (name == QLatin1String("SetSubtitleStreamIndex")) {
        if (const auto index = parseInt(arguments, QStringLiteral("Index")); index && m_onSubtitleStreamIndex)
            m_onSubtitleStreamIndex(*index);
    } else if (name == QLatin1String("ToggleFullscreen")) {
        if (m_callbacks.toggleFullscreen)
            m_callbacks.toggleFullscreen();
    } else if (name == QLatin1String("SetVolume")) {
        // Whole numbers only, and not clamped here: "50" goes on as 50.0, "50.5" is ignored.
        if (const auto volume = parseInt(arguments, QStringLiteral("Volume")); volume && m_volume.setVolumeFromRemote)
            m_volume.setVolumeFromRemote(double(*volume));
    } else if (name == QLatin1String("Mute")) {
        if (m_volume.mute)
            m_volume.mute();
    } else if (name == QLatin1String("Unmute")) {
        if (m_volume.unmute)
            m_volume.unmute();
    } else if (name == QLatin1String("ToggleMute")) {
        if (m_volume.toggleMute)
            m_volume.toggleMute();
    } else if (name == QLatin1String("SetPlaybackRate")) {
        if (const auto rate = parseReal(arguments, QStringLiteral("PlaybackRate"))) {
            // The rate shown follows only a rate the engine took ("nan", "inf"
            // and rates out of its range are refused and change nothing).
            [](PlayerRemoteCommandController *self, double r) -> QCoro::Task<> {
                // Copied before the await because nobody waits for this coroutine and the
                // controller may be gone when the engine answers; after the await only the copy
                // and the rate are used.
                auto callbacks = self->m_callbacks;
                const bool accepted = co_await self->m_engine.setRate(r);
                if (accepted && callbacks.rateChanged)
                    callbacks.rateChanged(r);
            }(this, *rate);
        }
    }
}

void PlayerRemoteCommandController::handleDisplayMessage(const QString &header, const QString &text) {
    if (!m_callbacks.showMessage)
        return;
    // A message without text shows its header alone; one with neither shows nothing.
    if (text.isEmpty()) {
        if (!header.isEmpty())
            m_callbacks.showMessage(header, std::nullopt);
        return;
    }
    // The arguments swap places here, since showMessage takes the text first; an empty header is
    // passed as nullopt.
    m_callbacks.showMessage(text, header.isEmpty() ? std::nullopt : std::optional<QString>(header));
}

void PlayerRemoteCommandController::handleServerStatus(RemoteServerStatus type) {
    if (m_callbacks.serverStatus)
        m_callbacks.serverStatus(type);
}

} // namespace noxa
