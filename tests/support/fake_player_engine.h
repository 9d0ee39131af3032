/*
 * Replaces the player engine with plain fields and a call log, so controller code can run without
 * playing media. Getters return what the test put in the public fields, while commands append a
 * line of text to one shared log and mostly change nothing else. Seek, volume and property writes
 * are the exceptions that feed back into later reads. Failures are scripted through the error
 * strings and the set of failing property names, which must be filled before the call they should
 * affect.
 */
#pragma once

#include "features/player/player_engine.h"

#include <QStringList>

namespace noxa::testing {

// A scripted engine: tests set its values, emit its streams and read back the
// calls the controllers made ("setProperty volume=50", "seek 12000000", …).
class FakePlayerEngine : public PlayerEngine {
    Q_OBJECT

public:
    using PlayerEngine::PlayerEngine;

    bool isPlaying() const override { return playing; }
    bool isBuffering() const override { return buffering; }
    bool isCompleted() const override { return completed; }
    Duration position() const override { return positionValue; }
    Duration duration() const override { return durationValue; }
    double volume() const override { return volumeValue; }
    QList<EngineTrack> audioTracks() const override { return audio; }
    QList<EngineTrack> subtitleTracks() const override { return subtitles; }
    bool isNative() const override { return native; }

    // The call, address and headers are recorded before the error check, so a failed open can
    // still be inspected. As this is a coroutine, the error reaches the caller when the task is
    // awaited, not at the call itself.
    QCoro::Task<> open(QString url, HttpHeaders headers) override {
        calls << QStringLiteral("open ") + url;
        openedUrl = url;
        openedHeaders = headers;
        if (!openError.isEmpty())
            throw EngineError(openError);
        co_return;
    }
    QCoro::Task<> seek(Duration position) override {
        calls << QStringLiteral("seek ") + QString::number(position.count());
        if (!seekError.isEmpty())
            throw EngineError(seekError);
        // Reached only when no error is scripted, so a failed seek is logged but leaves the
        // position as it was.
        positionValue = position;
        co_return;
    }
    // Transport commands don't touch the playing flag; a test sets that itself.
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void playOrPause() override { calls << QStringLiteral("playOrPause"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void setVolume(double enginePercent) override {
        calls << QStringLiteral("volume ") + QString::number(enginePercent);
        volumeValue = enginePercent;
    }
    std::optional<QString> setRate(double rate) override {
        calls << QStringLiteral("rate ") + QString::number(rate);
        // Refusal is keyed by "speed", the same set that property writes and reads consult.
        if (failingProperties.contains(QStringLiteral("speed")))
            return QStringLiteral("refused");
        return std::nullopt;
    }

    std::optional<QString> setProperty(const QString &name, const QString &value) override {
        calls << QStringLiteral("set ") + name + QStringLiteral("=") + value;
        // Stored even when the write is then refused; reads of that name throw until it leaves the
        // failing set.
        properties[name] = value;
        if (failingProperties.contains(name))
            return QStringLiteral("refused");
        return std::nullopt;
    }
    QString getProperty(const QString &name) const override {
        if (failingProperties.contains(name))
            throw EngineError(QStringLiteral("refused"));
        // A name that was never set gives a null string, not an error.
        return properties.value(name);
    }
    std::optional<QString> selectAudioTrack(const QString &id) override {
        calls << QStringLiteral("aid ") + id;
        return std::nullopt;
    }
    std::optional<QString> selectSubtitleTrack(const QString &id) override {
        calls << QStringLiteral("sid ") + id;
        return std::nullopt;
    }
    std::optional<QString> selectNoSubtitle() override {
        calls << QStringLiteral("sid no");
        return std::nullopt;
    }
    QCoro::Task<> addExternalSubtitle(QString url, QString title, QString language) override {
        calls << QStringLiteral("sub-add ") + url + QStringLiteral(" ") + title + QStringLiteral(" ") + language;
        co_return;
    }
    QCoro::Task<std::optional<QImage>> screenshot() override {
        calls << QStringLiteral("screenshot");
        co_return screenshotImage;
    }

    // Calls whose text starts with `prefix`.
    QStringList callsStartingWith(const QString &prefix) const {
        // Plain case-sensitive prefix match in call order: "play" also returns "playOrPause"
        // entries, and "set volume=" finds property writes but not setVolume(50), logged as
        // "volume 50".
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    bool playing = false;
    bool buffering = false;
    bool completed = false;
    bool native = true;
    Duration positionValue{0};
    Duration durationValue{0};
    double volumeValue = 100.0;
    QList<EngineTrack> audio;
    QList<EngineTrack> subtitles;
    QHash<QString, QString> properties;
    QSet<QString> failingProperties;
    QString openError;
    QString seekError;
    QString openedUrl;
    HttpHeaders openedHeaders;
    QStringList calls;
    std::optional<QImage> screenshotImage;
};

} // namespace noxa::testing
