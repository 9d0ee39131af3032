/*
 * Keeps playback preferences in one process-wide QSettings object and turns a buffer mode, with an
 * optional video bitrate, into cache options given as text. Most getters and setters reach the
 * object through store(), which creates it on first use; init can supply a particular one, but
 * only before that. getBufferMode and getLastScreenshotDirectory check the pointer themselves and
 * answer without creating anything. getBufferConfig reads no preference, so its caller has to pass
 * the mode in.
 */
#include "core/settings/playback_settings.h"

#include <QSettings>

#include <algorithm>
#include <limits>
#include <memory>

namespace noxa {

namespace {

// These names are the saved format; changing one makes the value already stored under it
// unreachable.
const QString kSkipBack = QStringLiteral("playback_skip_back_length");
const QString kSkipForward = QStringLiteral("playback_skip_forward_length");
const QString kVideoQuality = QStringLiteral("playback_video_quality");
const QString kAudioLanguage = QStringLiteral("playback_audio_language");
const QString kPlayDefaultAudio = QStringLiteral("playback_play_default_audio_track");
const QString kRememberAudio = QStringLiteral("playback_remember_audio_tracks");
const QString kNextEpisodePrompt = QStringLiteral("playback_next_episode_prompt");
const QString kPromptStillWatching = QStringLiteral("playback_prompt_still_watching");
const QString kCinemaMode = QStringLiteral("playback_enable_cinema_mode");
const QString kDefaultLandscape = QStringLiteral("playback_default_landscape");
const QString kBufferMode = QStringLiteral("playback_buffer_mode");
const QString kLastVolume = QStringLiteral("playback_last_volume");
const QString kLongPressSpeed = QStringLiteral("playback_long_press_speed");
const QString kLastScreenshotDir = QStringLiteral("playback_last_screenshot_directory");

// Null until init or the first call of store().
std::shared_ptr<QSettings> g_store;

// Brings a stored number outside the range to the nearest end: 7 becomes 3 and -2 becomes 0. Text
// that is no number has already become 0 in toLongLong. The upper bound must grow with the enum.
BufferMode clampMode(qint64 index) { return static_cast<BufferMode>(std::clamp<qint64>(index, 0, 3)); }

struct ModeNumbers {
    qint64 cacheSecs;
    qint64 readaheadSecs;
    qint64 maxBytes;
    qint64 maxBackBytes;
};

// The back buffer is half of maxBytes in each row, for example 150 and 75 MiB for conservative or
// 1024 and 512 MiB for cinema. getBufferConfig keeps that ratio when it raises the limits.
ModeNumbers numbersFor(BufferMode mode) {
    switch (mode) {
    case BufferMode::conservative: return {60, 10, 157286400, 78643200};
    case BufferMode::balanced: return {120, 15, 314572800, 157286400};
    case BufferMode::aggressive: return {180, 30, 536870912, 268435456};
    case BufferMode::cinema: return {240, 60, 1073741824, 536870912};
    }
    // Reached only by a value that is none of the enumerators; it gets the balanced numbers, just
    // as bufferModeName gives it the balanced name.
    return {120, 15, 314572800, 157286400};
}

} // namespace

QString bufferModeName(BufferMode mode) {
    switch (mode) {
    case BufferMode::conservative: return QStringLiteral("conservative");
    case BufferMode::balanced: return QStringLiteral("balanced");
    case BufferMode::aggressive: return QStringLiteral("aggressive");
    case BufferMode::cinema: return QStringLiteral("cinema");
    }
    return QStringLiteral("balanced");
}

void PlaybackSettingsStore::init(std::shared_ptr<QSettings> store) {
    // The first store wins, and a later call is ignored even when it brings another one.
    if (g_store)
        return;
    // A default QSettings takes its location from the application and organisation names, so these
    // must be set before init runs without a store.
    g_store = store ? std::move(store) : std::make_shared<QSettings>();
}

// Lets the next init install another store. If this was the last owner, references obtained from
// store() are no longer valid.
void PlaybackSettingsStore::resetForTesting() {
    g_store.reset();
}

QSettings &PlaybackSettingsStore::store() {
    // Does nothing once a store exists, so it can run on each access, and the dereference below
    // never meets a null pointer.
    init();
    return *g_store;
}

// Skip lengths are kept as text and are not checked here, so a caller that needs a number has to
// handle text that is not one.
QString PlaybackSettingsStore::getSkipBackLength() { return store().value(kSkipBack, QStringLiteral("10")).toString(); }
void PlaybackSettingsStore::setSkipBackLength(const QString &value) { store().setValue(kSkipBack, value); }
QString PlaybackSettingsStore::getSkipForwardLength() {
    return store().value(kSkipForward, QStringLiteral("30")).toString();
}
void PlaybackSettingsStore::setSkipForwardLength(const QString &value) { store().setValue(kSkipForward, value); }
QString PlaybackSettingsStore::getVideoQuality() {
    return store().value(kVideoQuality, QStringLiteral("auto")).toString();
}
void PlaybackSettingsStore::setVideoQuality(const QString &value) { store().setValue(kVideoQuality, value); }
QString PlaybackSettingsStore::getAudioLanguage() {
    return store().value(kAudioLanguage, QStringLiteral("auto")).toString();
}
void PlaybackSettingsStore::setAudioLanguage(const QString &value) { store().setValue(kAudioLanguage, value); }
bool PlaybackSettingsStore::getPlayDefaultAudioTrack() { return store().value(kPlayDefaultAudio, true).toBool(); }
void PlaybackSettingsStore::setPlayDefaultAudioTrack(bool value) { store().setValue(kPlayDefaultAudio, value); }
bool PlaybackSettingsStore::getRememberAudioTracks() { return store().value(kRememberAudio, false).toBool(); }
void PlaybackSettingsStore::setRememberAudioTracks(bool value) { store().setValue(kRememberAudio, value); }
bool PlaybackSettingsStore::getNextEpisodePrompt() { return store().value(kNextEpisodePrompt, true).toBool(); }
void PlaybackSettingsStore::setNextEpisodePrompt(bool value) { store().setValue(kNextEpisodePrompt, value); }
bool PlaybackSettingsStore::getPromptStillWatching() { return store().value(kPromptStillWatching, true).toBool(); }
void PlaybackSettingsStore::setPromptStillWatching(bool value) { store().setValue(kPromptStillWatching, value); }
bool PlaybackSettingsStore::getEnableCinemaMode() { return store().value(kCinemaMode, true).toBool(); }
void PlaybackSettingsStore::setEnableCinemaMode(bool value) { store().setValue(kCinemaMode, value); }
bool PlaybackSettingsStore::getDefaultLandscape() { return store().value(kDefaultLandscape, true).toBool(); }

// Gives the same answer as getBufferMode once a store exists; before that, this one creates the
// store.
BufferMode PlaybackSettingsStore::getStoredBufferMode() {
    return clampMode(store().value(kBufferMode, 1).toLongLong());
}
// The enumerator's number is what gets saved, so reordering the enum would change the meaning of
// choices already stored.
void PlaybackSettingsStore::setBufferMode(BufferMode mode) { store().setValue(kBufferMode, static_cast<int>(mode)); }
// The range is not limited on reading or writing; the caller gets the number that was stored.
double PlaybackSettingsStore::getLastVolume() { return store().value(kLastVolume, 1.0).toDouble(); }
void PlaybackSettingsStore::setLastVolume(double value) { store().setValue(kLastVolume, value); }
double PlaybackSettingsStore::getLongPressSpeed() { return store().value(kLongPressSpeed, 2.0).toDouble(); }
void PlaybackSettingsStore::setLastScreenshotDirectory(const QString &path) {
    store().setValue(kLastScreenshotDir, path);
}

BufferMode PlaybackSettingsStore::getBufferMode() {
    // Answers without creating a store, so a later init can still supply its own. Balanced is also
    // meant to match the stored default of 1.
    if (!g_store)
        return BufferMode::balanced;
    return clampMode(g_store->value(kBufferMode, 1).toLongLong());
}

std::optional<QString> PlaybackSettingsStore::getLastScreenshotDirectory() {
    // nullopt means that no directory was saved or no store exists yet; a saved empty string comes
    // back as an empty string.
    if (!g_store || !g_store->contains(kLastScreenshotDir))
        return std::nullopt;
    return g_store->value(kLastScreenshotDir).toString();
}

BufferConfig PlaybackSettingsStore::getBufferConfig(BufferMode mode, std::optional<qint64> videoBitrate) {
    ModeNumbers n = numbersFor(mode);
    // A missing, zero or negative bitrate counts as unknown and leaves the mode's own limits in
    // place.
    if (videoBitrate && *videoBitrate > 0) {
        // The 240 in the limit below is the longest time chosen here. A longer time needs the same
        // change there, or the product could overflow.
        const qint64 seconds = *videoBitrate <= 20000000 ? 120 : 240;
        // Bitrates are bounded by what a stream can carry; guard the product anyway.
        const qint64 rate = std::min<qint64>(*videoBitrate, std::numeric_limits<qint64>::max() / 240);
        // Bits per second times seconds, divided by 8, gives bytes. 20000000 for 120 seconds needs
        // 300000000: conservative is raised to that, with 150000000 behind, while balanced already
        // holds 314572800 and stays. 40000000 for 240 seconds needs 1200000000, which is more than
        // even cinema has.
        const qint64 need = rate * seconds / 8;
        if (n.maxBytes < need) {
            n.maxBytes = need;
            n.maxBackBytes = need / 2;
        }
    }
    // A bitrate changes only the two byte limits; the times come from the mode alone, and both
    // readahead options get the same one.
    return {
        {QStringLiteral("cache-secs"), QString::number(n.cacheSecs)},
        {QStringLiteral("demuxer-max-bytes"), QString::number(n.maxBytes)},
        {QStringLiteral("demuxer-max-back-bytes"), QString::number(n.maxBackBytes)},
        {QStringLiteral("demuxer-readahead-secs"), QString::number(n.readaheadSecs)},
        {QStringLiteral("hls-readahead-secs"), QString::number(n.readaheadSecs)},
        {QStringLiteral("demuxer-seekable-cache"), QStringLiteral("yes")},
    };
}

} // namespace noxa
