#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace noxa {

using Duration = std::chrono::microseconds;
using HttpHeaders = QList<QPair<QString, QString>>;

// One audio or subtitle track as the engine numbers it.
struct EngineTrack {
    QString id;  // the engine's own id ("1", "2", … within its type)
    QString title;
    QString language;
    bool isDefault = false;
    bool isExternal = false;
    bool operator==(const EngineTrack &) const = default;
};

// A failure reported by the engine: its message is the engine's own text.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// What the player's controllers need of a media engine. Values arrive as
// signals on the user-interface thread, and each stream emits only when its
// value changes. Most controller tests drive a scripted fake of this interface;
// the program runs it over libmpv (MpvEngine).
class PlayerEngine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlayerEngine() override = default;

    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    // The engine's own end-of-file flag, read again when a completion is confirmed.
    virtual bool isCompleted() const = 0;
    virtual Duration position() const = 0;
    virtual Duration duration() const = 0;
    // Engine percent, 0 to the engine's maximum.
    virtual double volume() const = 0;
    virtual QList<EngineTrack> audioTracks() const = 0;
    virtual QList<EngineTrack> subtitleTracks() const = 0;
    // The currently shown subtitle text (empty when none), for the program's own subtitle view.
    virtual QString subtitleText() const { return {}; }
    // False for engines that cannot report a cache speed.
    virtual bool isNative() const { return true; }

    // Opens `url`, sending `headers` with every HTTP request of the stream.
    // Finishes once the media is loaded (playback starts unless paused);
    // throws EngineError when it cannot be opened.
    virtual QCoro::Task<> open(QString url, HttpHeaders headers) = 0;
    // Absolute seek; throws EngineError when the engine refuses it.
    virtual QCoro::Task<> seek(Duration position) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void stop() = 0;
    virtual void setVolume(double enginePercent) = 0;
    // Returns the engine's error text when it refuses the rate, else nothing.
    virtual std::optional<QString> setRate(double rate) = 0;

    // Sets an engine option or property by name. Returns the engine's error
    // text, or nothing on success.
    virtual std::optional<QString> setProperty(const QString &name, const QString &value) = 0;
    // False for a name this engine cannot apply at all: setting it succeeds
    // but changes nothing (the engine says so once in its log).
    virtual bool canApply(const QString &) const { return true; }
    // The property as text; empty when the engine has no value for it.
    virtual QString getProperty(const QString &name) const = 0;

    // Track selection; each returns the engine's error text or nothing.
    virtual std::optional<QString> selectAudioTrack(const QString &id) = 0;
    virtual std::optional<QString> selectSubtitleTrack(const QString &id) = 0;
    virtual std::optional<QString> selectNoSubtitle() = 0;
    // Adds and selects a subtitle file from an address; throws EngineError
    // when the engine cannot load it.
    virtual QCoro::Task<> addExternalSubtitle(QString url, QString title, QString language) = 0;
    // The current video frame, without subtitles; nothing when no frame exists.
    // Asynchronous: the engine's video output may need the render thread.
    virtual QCoro::Task<std::optional<QImage>> screenshot() = 0;

signals:
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void positionChanged(noxa::Duration position);
    void durationChanged(noxa::Duration duration);
    void volumeChanged(double enginePercent);
    void bufferingChanged(bool buffering);
    void bufferChanged(noxa::Duration bufferedPosition);
    void bufferingPercentageChanged(double percent);
    void errorOccurred(const QString &message);
    void tracksChanged();
    void subtitleTextChanged(const QString &text);
    void videoSizeChanged(int width, int height);
};

} // namespace noxa
