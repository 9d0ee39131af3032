#pragma once

#include "core/utils/clock.h"
#include "features/player/player_engine.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace noxa {

// The player's volume on a 0 … 2.0 scale (the engine gets ×100), the muted
// flag and the transient volume indicator. Only a user change (`setVolume`)
// is remembered, once, 2 s after the last of a burst.
class PlayerVolumeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY changed)
    Q_PROPERTY(bool showVolumeIndicator READ showVolumeIndicator NOTIFY changed)

public:
    static constexpr double kMaxVolume = 2.0;

    explicit PlayerVolumeController(PlayerEngine *engine, std::shared_ptr<Clock> clock = Clock::system(),
                                    QObject *parent = nullptr);

    double volume() const { return m_volume; }
    double volumeBeforeMute() const { return m_volumeBeforeMute; }
    bool isMuted() const { return m_isMuted; }
    bool showVolumeIndicator() const { return m_showIndicator; }

    Q_INVOKABLE void setVolume(double value);
    void setInitialVolume(double value);
    // On the server's 0 … 100 scale.
    void setVolumeFromRemote(double value);
    // The engine reported a volume (engine percent).
    void updateVolumeFromPlayer(double enginePercent);
    Q_INVOKABLE void mute();
    Q_INVOKABLE void unmute();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setMuted(bool muted);
    void dispose();

signals:
    void changed();

private:
    void sendToEngine(double enginePercent);

    QPointer<PlayerEngine> m_engine;
    std::shared_ptr<Clock> m_clock;
    QTimer m_indicatorTimer;
    double m_volume = 1.0;
    double m_volumeBeforeMute = 1.0;
    bool m_isMuted = false;
    bool m_showIndicator = false;
    bool m_disposed = false;
};

} // namespace noxa
