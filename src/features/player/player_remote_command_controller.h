#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace noxa {

enum class RemoteServerStatus { restarting, shuttingDown, restartRequired };

// Obeys the server's remote-control commands while a player page is open:
// play state, seeking, episode steps, tracks, full screen, volume and rate, and
// passes the server's messages and status changes on to the page as toasts.
class PlayerRemoteCommandController {
public:
    struct Engine {
        std::function<QCoro::Task<>()> play;
        std::function<QCoro::Task<>()> pause;
        std::function<QCoro::Task<>(std::chrono::microseconds)> seek;
        // True when the engine took the rate.
        std::function<QCoro::Task<bool>(double)> setRate;
    };
    struct Volume {
        std::function<void(double)> setVolumeFromRemote; // 0..100 scale
        std::function<void()> mute;
        std::function<void()> unmute;
        std::function<void()> toggleMute;
    };
    struct Callbacks {
        std::function<bool()> isPlaying;
        std::function<void()> stop;
        std::function<void()> nextEpisode;
        std::function<void()> previousEpisode;
        std::function<void(double)> rateChanged;
        std::function<void(const QString &text, const std::optional<QString> &header)> showMessage;
        std::function<void(RemoteServerStatus)> serverStatus;
        std::function<void()> toggleFullscreen;
        // Connects this controller's handlers to the command bus, in the order
        // play state, general, display messages, server status.
        std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)> connectBus;
    };

    PlayerRemoteCommandController(Engine engine, Volume volume, Callbacks callbacks);
    ~PlayerRemoteCommandController();
    PlayerRemoteCommandController(const PlayerRemoteCommandController &) = delete;
    PlayerRemoteCommandController &operator=(const PlayerRemoteCommandController &) = delete;

    void bindTrackCallbacks(std::function<void(int)> onAudioStreamIndex,
                            std::function<void(int)> onSubtitleStreamIndex);
    void subscribe();
    void dispose();

    QCoro::Task<> handlePlaystate(QString command, std::optional<qint64> seekPositionTicks);
    void handleGeneral(const QString &name, const QMap<QString, QString> &arguments);
    void handleDisplayMessage(const QString &header, const QString &text);
    void handleServerStatus(RemoteServerStatus type);

private:
    Engine m_engine;
    Volume m_volume;
    Callbacks m_callbacks;
    std::function<void(int)> m_onAudioStreamIndex;
    std::function<void(int)> m_onSubtitleStreamIndex;
    QList<QMetaObject::Connection> m_subscriptions;
};

} // namespace noxa
