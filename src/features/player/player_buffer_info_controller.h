#pragma once

#include "core/utils/clock.h"
#include "features/player/player_engine.h"
#include "features/player/player_page_hooks.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace noxa {

// What the buffering overlay shows: the engine's buffering percentage and,
// while buffering, the network cache speed polled once a second.
class PlayerBufferInfoController : public QObject {
    Q_OBJECT
    Q_PROPERTY(double bufferingPercentage READ bufferingPercentage NOTIFY changed)
    Q_PROPERTY(qint64 cacheSpeed READ cacheSpeed NOTIFY changed)
    Q_PROPERTY(QString bufferInfoText READ buildBufferInfoText NOTIFY changed)

public:
    struct Callbacks {
        // The engine when it can report a cache speed; null otherwise.
        std::function<PlayerEngine *()> nativeEngine;
        std::function<bool()> isBuffering;
        PageHooks hooks;
        std::function<void(double)> onBufferingPercentageChanged;
        std::function<void(qint64)> onCacheSpeedChanged;
    };

    explicit PlayerBufferInfoController(Callbacks callbacks, std::shared_ptr<Clock> clock = Clock::system(),
                                        QObject *parent = nullptr);

    double bufferingPercentage() const { return m_percentage; }
    qint64 cacheSpeed() const { return m_cacheSpeed; }
    bool isPolling() const { return m_timer.isActive(); }

    void startPolling();
    void stopPolling();
    void reset();
    void setBufferingPercentage(double value);
    // "Buffering · 46% · 1.5 KB/s", leaving out a zero percentage and no speed.
    QString buildBufferInfoText() const;
    void dispose();

    static QString formatSpeed(qint64 bytesPerSecond);

signals:
    void changed();

private:
    void readCacheSpeed();

    Callbacks m_cb;
    std::shared_ptr<Clock> m_clock;
    QTimer m_timer;
    double m_percentage = 0.0;
    qint64 m_cacheSpeed = 0;
};

} // namespace noxa
