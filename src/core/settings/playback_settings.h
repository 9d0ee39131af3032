#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace noxa {

// Engine buffer preset, stored by its index.
enum class BufferMode { conservative = 0, balanced = 1, aggressive = 2, cinema = 3 };

QString bufferModeName(BufferMode mode);

// Engine cache options in the order they are applied.
using BufferConfig = QList<QPair<QString, QString>>;

// Playback preferences in the key-value store. Every read goes to the store
// (nothing is cached) and every write lands at once. The store is opened once
// by the first call that needs it; `getBufferMode` and
// `getLastScreenshotDirectory` never open it and answer with their defaults
// until something else has.
class PlaybackSettingsStore {
public:
    PlaybackSettingsStore() = delete;

    // Opens the store once. The root object passes the program's store; a call
    // without one (or any getter/setter before it) falls back to the default
    // QSettings of the application.
    static void init(std::shared_ptr<QSettings> store = nullptr);
    // A store the caller keeps alive for as long as the process uses it (tests).
    static void init(QSettings *store) { init(std::shared_ptr<QSettings>(store, [](QSettings *) {})); }
    // Forgets the opened store so a test starts from "not opened".
    static void resetForTesting();

    static QString getSkipBackLength();
    static void setSkipBackLength(const QString &value);
    static QString getSkipForwardLength();
    static void setSkipForwardLength(const QString &value);
    static QString getVideoQuality();
    static void setVideoQuality(const QString &value);
    static QString getAudioLanguage();
    static void setAudioLanguage(const QString &value);
    static bool getPlayDefaultAudioTrack();
    static void setPlayDefaultAudioTrack(bool value);
    static bool getRememberAudioTracks();
    static void setRememberAudioTracks(bool value);
    static bool getNextEpisodePrompt();
    static void setNextEpisodePrompt(bool value);
    static bool getPromptStillWatching();
    static void setPromptStillWatching(bool value);
    static bool getEnableCinemaMode();
    static void setEnableCinemaMode(bool value);
    static bool getDefaultLandscape();
    static BufferMode getStoredBufferMode();
    static void setBufferMode(BufferMode mode);
    static double getLastVolume();
    static void setLastVolume(double value);
    static double getLongPressSpeed();
    static void setLastScreenshotDirectory(const QString &path);

    // Synchronous reads that never open the store.
    static BufferMode getBufferMode();
    static std::optional<QString> getLastScreenshotDirectory();

    // Cache options for `mode`; a positive `videoBitrate` (bit/s) grows the
    // demuxer cache so that it holds two (or, above 20 Mbit/s, four) minutes.
    static BufferConfig getBufferConfig(BufferMode mode, std::optional<qint64> videoBitrate = std::nullopt);

private:
    static QSettings &store();
};

} // namespace noxa
