#pragma once

#include "features/player/player_open_rules.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>

class QQuickItem;

namespace noxa {

// What the player page needs of the media engine. The libmpv engine is bound
// to it by an adapter; tests drive the page through a scripted engine.
class PlayerEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlayerEngine() override = default;

    virtual bool playing() const = 0;
    virtual bool buffering() const = 0;
    virtual bool completed() const = 0;
    virtual std::chrono::microseconds position() const = 0;
    virtual std::chrono::microseconds duration() const = 0;
    virtual double bufferingPercentage() const { return 0; }

    // Sets an engine option or property by name; throws on rejection.
    virtual QCoro::Task<> setProperty(QString name, QString value) = 0;
    // Opens the address with these request headers and starts playing.
    virtual QCoro::Task<> open(QString url, HeaderList headers) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> playOrPause() = 0;
    virtual QCoro::Task<> seek(std::chrono::microseconds position) = 0;
    virtual QCoro::Task<> setRate(double rate) = 0;
    // 0 … 200, the engine's own scale.
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual QCoro::Task<> stop() = 0;
    // The current frame encoded in `format` ("image/png"); empty when none.
    virtual QCoro::Task<QByteArray> screenshot(QString format) = 0;
    // Releases the engine; nothing may be called afterwards.
    virtual QCoro::Task<> dispose() = 0;

    // The view that shows the picture; owned by the engine.
    virtual QQuickItem *videoItem() { return nullptr; }

signals:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void completedChanged(bool completed);
    void positionChanged(std::chrono::microseconds position);
    void durationChanged(std::chrono::microseconds duration);
    void bufferingPercentageChanged(double percentage);
};

} // namespace noxa
