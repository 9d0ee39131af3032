#pragma once

#include "features/player/player_engine.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

struct mpv_handle;
struct mpv_event;
struct mpv_event_property;

namespace noxa {

// The libmpv core shared by the engine and its video item. The core is
// destroyed when the last holder lets go, so a render context (freed by the
// video item's renderer on the render thread) never outlives it.
class MpvHandle {
public:
    MpvHandle();
    ~MpvHandle();
    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;
    mpv_handle *get() const { return m_handle; }
    // Cores alive in the process: a player that is gone holds none.
    static int alive();

    // Set by the video item: libmpv's video output can only start once the
    // item's render context exists, so an open waits for it briefly.
    std::atomic_int videoItems{0};
    std::atomic_bool renderContextReady{false};

private:
    mpv_handle *m_handle;
};

// The media engine over libmpv's client API. libmpv wakes us from its own
// threads; we drain its events on the user-interface thread through a queued
// call, so every signal is emitted there.
class MpvEngine : public PlayerEngine {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player page makes the engine")

public:
    struct Config {
        // "libmpv" renders through the video item; "null" drops the picture
        // (tests and benchmarks without a window).
        QString videoOutput = QStringLiteral("libmpv");
        // Empty picks the system's audio output; "null" plays silently.
        QString audioOutput;
    };

    explicit MpvEngine(QObject *parent = nullptr) : MpvEngine(Config{}, parent) {}
    explicit MpvEngine(Config config, QObject *parent = nullptr);
    ~MpvEngine() override;

    std::shared_ptr<MpvHandle> handle() const { return m_handle; }

    bool isPlaying() const override { return m_playing; }
    bool isBuffering() const override { return m_buffering; }
    bool isCompleted() const override { return m_completed; }
    Duration position() const override { return m_position; }
    Duration duration() const override { return m_duration; }
    double volume() const override { return m_volume; }
    QList<EngineTrack> audioTracks() const override { return m_audioTracks; }
    QList<EngineTrack> subtitleTracks() const override { return m_subtitleTracks; }
    QString subtitleText() const override { return m_subtitleText; }

    QCoro::Task<> open(QString url, HttpHeaders headers) override;
    QCoro::Task<> seek(Duration position) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void stop() override;
    void setVolume(double enginePercent) override;
    std::optional<QString> setRate(double rate) override;

    // A name that libmpv does not know is logged once per process and skipped
    // (reported as success), so option lists written for other engine
    // versions keep working.
    std::optional<QString> setProperty(const QString &name, const QString &value) override;
    QString getProperty(const QString &name) const override;

    std::optional<QString> selectAudioTrack(const QString &id) override;
    std::optional<QString> selectSubtitleTrack(const QString &id) override;
    std::optional<QString> selectNoSubtitle() override;
    QCoro::Task<> addExternalSubtitle(QString url, QString title, QString language) override;
    QCoro::Task<std::optional<QImage>> screenshot() override;

    bool knowsOption(const QString &name) const;
    // Known to libmpv, or one of the names it lacks that the engine serves
    // through what libmpv has for the same purpose (ffmpeg's reconnect and
    // socket options through "stream-lavf-o", "http-timeout" as
    // "network-timeout").
    bool canApply(const QString &name) const override;

signals:
    // The first picture after an open or a seek is ready.
    void playbackRestarted();
    // Internal: completion of an asynchronous command and of a load.
    void commandReplied(quint64 id, int error);
    void loadFinished(quint64 generation, const QString &error);

private:
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleProperty(quint64 id, const mpv_event_property &property);
    void updatePlaying();
    // Runs a command without blocking; the reply carries libmpv's error code
    // (below 0 on failure) and the command's result.
    struct Reply {
        int error = 0;
        QVariant result;
    };
    QCoro::Task<Reply> command(QStringList args);
    void setBuffering(bool buffering);
    void recomputeBuffering();

    static bool mapsMissingOption(const QString &name);
    std::optional<QString> applyMissingOption(const QString &name, const QString &value);
    // Writes the ffmpeg protocol options as one map; before start-up as an option.
    std::optional<QString> writeStreamLavfOptions(bool asOption);

    struct Wakeup;
    std::shared_ptr<MpvHandle> m_handle;
    std::shared_ptr<Wakeup> m_wakeup;
    QSet<QString> m_options;
    QMap<QString, QString> m_lavfStreamOptions;
    int m_reconnectTimes = 0;
    int m_reconnectDelayMs = 0;
    QString m_secret; // the access token of the open stream, kept out of the log

    quint64 m_nextReply = 1;
    quint64 m_loadGeneration = 0;
    QHash<quint64, Reply> m_replies;
    quint64 m_lastLoadGeneration = 0;
    QString m_lastLoadError;
    qint64 m_pendingEntry = -1;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_seeking = false;
    bool m_pausedForCache = false;
    bool m_coreIdle = false;
    bool m_paused = false;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    Duration m_position{0};
    Duration m_duration{0};
    Duration m_buffer{0};
    double m_bufferingPercent = 0.0;
    double m_volume = 100.0;
    QString m_subtitleText;
    QList<EngineTrack> m_audioTracks;
    QList<EngineTrack> m_subtitleTracks;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
};

} // namespace noxa
