/*
 * Checks the static PlaybackSettingsStore: defaults, stored keys, the clamped buffer mode, and the
 * player options worked out from mode and bitrate. The store is shared by the whole process and
 * has to be given its settings through init(); until then, the getters tried here answer with
 * defaults. The fixture therefore resets it around each test and leaves init() to the test body,
 * because one test checks the state before it. The buffer options are computed from their
 * arguments and need no store.
 */
#include "core/settings/playback_settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

class PlaybackSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what an earlier test left in the static store, so that each test starts without
        // settings.
        PlaybackSettingsStore::resetForTesting();
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    }
    // Runs before the members are destroyed, so the static state is cleared while the temporary
    // folder still exists.
    void TearDown() override { PlaybackSettingsStore::resetForTesting(); }

    // Declared before the settings and so destroyed after them: QSettings may still write pending
    // changes in its destructor.
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
};

// Flattens the pairs to "key=value" texts, so one comparison covers names, values and order.
QStringList values(const BufferConfig &config) {
    QStringList out;
    for (const auto &[k, v] : config)
        out << k + "=" + v;
    return out;
}

} // namespace

TEST_F(PlaybackSettingsTest, EmptyStoreGivesDefaults) {
    PlaybackSettingsStore::init(settings);
    EXPECT_EQ(PlaybackSettingsStore::getSkipBackLength(), "10");
    EXPECT_EQ(PlaybackSettingsStore::getSkipForwardLength(), "30");
    EXPECT_EQ(PlaybackSettingsStore::getVideoQuality(), "auto");
    EXPECT_EQ(PlaybackSettingsStore::getAudioLanguage(), "auto");
    EXPECT_TRUE(PlaybackSettingsStore::getPlayDefaultAudioTrack());
    EXPECT_FALSE(PlaybackSettingsStore::getRememberAudioTracks());
    EXPECT_TRUE(PlaybackSettingsStore::getNextEpisodePrompt());
    EXPECT_TRUE(PlaybackSettingsStore::getPromptStillWatching());
    EXPECT_TRUE(PlaybackSettingsStore::getEnableCinemaMode());
    EXPECT_TRUE(PlaybackSettingsStore::getDefaultLandscape());
    EXPECT_DOUBLE_EQ(PlaybackSettingsStore::getLastVolume(), 1.0);
    EXPECT_DOUBLE_EQ(PlaybackSettingsStore::getLongPressSpeed(), 2.0);
    EXPECT_EQ(PlaybackSettingsStore::getBufferMode(), BufferMode::balanced);
    // No stored folder is reported as std::nullopt, which callers can tell apart from a path.
    EXPECT_EQ(PlaybackSettingsStore::getLastScreenshotDirectory(), std::nullopt);
}

TEST_F(PlaybackSettingsTest, WritesLandUnderTheirKeysAndReadBack) {
    PlaybackSettingsStore::init(settings);
    PlaybackSettingsStore::setSkipBackLength("5");
    // Zero is a real volume and must not be taken for "nothing stored", which would read as 1.0.
    PlaybackSettingsStore::setLastVolume(0.0);
    PlaybackSettingsStore::setBufferMode(BufferMode::cinema);
    PlaybackSettingsStore::setNextEpisodePrompt(false);
    PlaybackSettingsStore::setLastScreenshotDirectory("/tmp/shots");
    EXPECT_EQ(settings->value("playback_skip_back_length").toString(), "5");
    // The mode is stored as its enum number, so reordering the enum would change the meaning of
    // existing files.
    EXPECT_EQ(settings->value("playback_buffer_mode").toInt(), 3);
    EXPECT_DOUBLE_EQ(PlaybackSettingsStore::getLastVolume(), 0.0);
    EXPECT_FALSE(PlaybackSettingsStore::getNextEpisodePrompt());
    EXPECT_EQ(PlaybackSettingsStore::getBufferMode(), BufferMode::cinema);
    EXPECT_EQ(PlaybackSettingsStore::getLastScreenshotDirectory(), QString("/tmp/shots"));
}

TEST_F(PlaybackSettingsTest, StoredBufferModeIsClamped) {
    // Numbers outside the enum go to the nearest mode: 7 becomes cinema, stored as 3, and -2
    // becomes conservative. 2 is in range and stays aggressive.
    for (auto [stored, expected] : {std::pair{7, BufferMode::cinema}, std::pair{-2, BufferMode::conservative},
                                    std::pair{2, BufferMode::aggressive}}) {
        // The number is written straight to the file's key, because setBufferMode() takes the enum
        // and offers no natural way to store 7.
        settings->setValue("playback_buffer_mode", stored);
        PlaybackSettingsStore::init(settings);
        EXPECT_EQ(PlaybackSettingsStore::getBufferMode(), expected) << stored;
    }
}

TEST_F(PlaybackSettingsTest, SynchronousReadsDoNotOpenTheStore) {
    // Points Qt's default user location for INI files at the temporary folder, so a store opened
    // there by accident would not touch the real settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    settings->setValue("playback_buffer_mode", 3);
    settings->setValue("playback_last_screenshot_directory", "/x");
    // Nothing has opened the store yet: the defaults answer.
    EXPECT_EQ(PlaybackSettingsStore::getBufferMode(), BufferMode::balanced);
    EXPECT_EQ(PlaybackSettingsStore::getLastScreenshotDirectory(), std::nullopt);
    PlaybackSettingsStore::init(settings);
    // The same stored 3 that was ignored above now answers, so init() alone made the difference.
    EXPECT_EQ(PlaybackSettingsStore::getBufferMode(), BufferMode::cinema);
}

TEST(BufferConfig, ModesAndBitrates) {
    struct Case {
        BufferMode mode;
        std::optional<qint64> bitrate;
        QStringList expected;
    };
    // In the two cases with a computed size, demuxer-max-bytes is the bitrate times cache-secs
    // divided by 4, and the back buffer is half of that: 12000000 * 60 / 4 = 180000000, then
    // 90000000. For balanced, 20000000 still gives the fixed 314572800, and one more switches to
    // 20000001 * 120 / 4 = 600000030. Bitrates of 0 and -5 give fixed sizes, 1 GiB for cinema and
    // 512 MiB for aggressive, so an unknown bitrate cannot shrink the buffer to nothing.
    const QList<Case> cases = {
        {BufferMode::balanced, std::nullopt,
         {"cache-secs=120", "demuxer-max-bytes=314572800", "demuxer-max-back-bytes=157286400",
          "demuxer-readahead-secs=15", "hls-readahead-secs=15", "demuxer-seekable-cache=yes"}},
        {BufferMode::conservative, 12000000,
         {"cache-secs=60", "demuxer-max-bytes=180000000", "demuxer-max-back-bytes=90000000",
          "demuxer-readahead-secs=10", "hls-readahead-secs=10", "demuxer-seekable-cache=yes"}},
        {BufferMode::balanced, 20000000,
         {"cache-secs=120", "demuxer-max-bytes=314572800", "demuxer-max-back-bytes=157286400",
          "demuxer-readahead-secs=15", "hls-readahead-secs=15", "demuxer-seekable-cache=yes"}},
        {BufferMode::balanced, 20000001,
         {"cache-secs=120", "demuxer-max-bytes=600000030", "demuxer-max-back-bytes=300000015",
          "demuxer-readahead-secs=15", "hls-readahead-secs=15", "demuxer-seekable-cache=yes"}},
        {BufferMode::cinema, 0,
         {"cache-secs=240", "demuxer-max-bytes=1073741824", "demuxer-max-back-bytes=536870912",
          "demuxer-readahead-secs=60", "hls-readahead-secs=60", "demuxer-seekable-cache=yes"}},
        {BufferMode::aggressive, -5,
         {"cache-secs=180", "demuxer-max-bytes=536870912", "demuxer-max-back-bytes=268435456",
          "demuxer-readahead-secs=30", "hls-readahead-secs=30", "demuxer-seekable-cache=yes"}},
    };
    // On failure the mode and bitrate are printed, with -1 for a missing bitrate.
    for (const auto &c : cases)
        EXPECT_EQ(values(PlaybackSettingsStore::getBufferConfig(c.mode, c.bitrate)), c.expected)
            << bufferModeName(c.mode).toStdString() << " " << c.bitrate.value_or(-1);
}
