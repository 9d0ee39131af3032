/*
 * Checks how the volume controller clamps, mutes, restores and stores a volume, and how the
 * buffering controller turns a percentage and a cache speed into text. Both work on a fake engine
 * whose values the tests set and read directly. The volume tests put a settings file from a
 * temporary directory behind the playback store, so a stored volume can be looked up by its key.
 * Results that arrive later are awaited, while those of a direct call are checked at once.
 */
#include "features/player/player_buffer_info_controller.h"
#include "features/player/player_volume_controller.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/playback_settings.h"
#include "support/fake_player_engine.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::testing;

namespace {

class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlaybackSettingsStore::resetForTesting();
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        PlaybackSettingsStore::init(settings);
    }
    void TearDown() override { PlaybackSettingsStore::resetForTesting(); }

    // Declared before settings, so the directory is destroyed after the fixture lets go of the
    // file inside it.
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    FakePlayerEngine engine;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100);
};

} // namespace

TEST_F(VolumeTest, VolumeAndMuteRules) {
    struct Case {
        const char *name;
        std::function<void(PlayerVolumeController &)> act;
        double volume;
        bool muted;
        double engineVolume;
    };
    // The controller counts from 0 to 2 and the engine from 0 to 200, so 2.5 is cut to 2.0 and
    // reaches the engine as 200. A volume of 0 also means muted. Unmuting goes back to the last
    // volume above zero, 0.6 in the row that passes through 0, or to 1 when none was set. A report
    // from the engine moves the controller to 1.5 but is not sent back, so the engine stays at
    // 100.
    const QList<Case> cases = {
        {"above max", [](auto &c) { c.setVolume(2.5); }, 2.0, false, 200},
        {"below zero", [](auto &c) { c.setVolume(-1); }, 0.0, true, 0},
        {"toggle at zero unmutes to 1", [](auto &c) { c.setVolume(0); c.toggleMute(); }, 1.0, false, 100},
        {"mute then set", [](auto &c) { c.mute(); c.setVolume(0.5); }, 0.5, false, 50},
        {"remote above max", [](auto &c) { c.setVolumeFromRemote(250); }, 2.0, false, 200},
        {"remote", [](auto &c) { c.setVolumeFromRemote(30); }, 0.3, false, 30},
        {"unmute restores", [](auto &c) { c.setVolume(0.7); c.mute(); c.unmute(); }, 0.7, false, 70},
        {"unmute from zero", [](auto &c) { c.setVolume(0.6); c.mute(); c.setVolume(0); c.setMuted(true); c.unmute(); },
         0.6, false, 60},
        {"engine report", [](auto &c) { c.updateVolumeFromPlayer(150); }, 1.5, false, 100},
        {"muted, the engine's silence is no volume",
         [](auto &c) { c.setVolume(1.5); c.toggleMute(); c.updateVolumeFromPlayer(0); }, 1.5, true, 0},
        {"initial", [](auto &c) { c.setInitialVolume(0); }, 0.0, true, 0},
    };
    for (const auto &c : cases) {
        // The rows share one engine. Without this the "engine report" row would start from the 60
        // left by the row before it and miss its expected 100.
        engine.volumeValue = 100;
        PlayerVolumeController volume(&engine, clock);
        c.act(volume);
        EXPECT_DOUBLE_EQ(volume.volume(), c.volume) << c.name;
        EXPECT_EQ(volume.isMuted(), c.muted) << c.name;
        EXPECT_DOUBLE_EQ(engine.volumeValue, c.engineVolume) << c.name;
    }
}

TEST_F(VolumeTest, BurstIsStoredOnceAfterTheIndicatorHides) {
    PlayerVolumeController volume(&engine, clock);
    volume.setVolume(0.4);
    volume.setVolume(0.5);
    volume.setVolume(0.0);
    EXPECT_TRUE(volume.showVolumeIndicator());
    EXPECT_FALSE(settings->contains("playback_last_volume"));
    ASSERT_TRUE(waitUntil([&] { return !volume.showVolumeIndicator(); }));
    EXPECT_DOUBLE_EQ(settings->value("playback_last_volume").toDouble(), 0.0);
    // Mute and remote changes are never stored.
    settings->remove("playback_last_volume");
    volume.toggleMute();
    volume.setVolumeFromRemote(80);
    // A write that must not happen cannot be awaited, so this leaves time for a late one. The key
    // was removed above, so such a write would show.
    spin(60);
    EXPECT_FALSE(settings->contains("playback_last_volume"));
}

TEST(BufferInfo, TextAndSpeedFormats) {
    struct Case {
        double percentage;
        qint64 speed;
        QString text;
    };
    FakePlayerEngine engine;
    bool buffering = true;
    PlayerBufferInfoController info({[&] { return &engine; }, [&] { return buffering; }, {}, {}, {}});
    // A part that is zero is left out together with its separator. 45.6 rounds to 46, and speeds
    // step by 1024: 512 stays in bytes, 1536 / 1024 gives 1.5 KB/s, and 1048576 is 1024 * 1024, or
    // 1.0 MB/s.
    const QList<Case> cases = {
        {0, 0, "Buffering"},
        {45.6, 0, "Buffering · 46%"},
        {0, 512, "Buffering · 512 B/s"},
        {0, 1536, "Buffering · 1.5 KB/s"},
        {100, 1048576, "Buffering · 100% · 1.0 MB/s"},
    };
    for (const auto &c : cases) {
        info.setBufferingPercentage(c.percentage);
        engine.properties["cache-speed"] = QString::number(c.speed);
        // Reads the speed before returning, also when polling already runs from the row before, so
        // the text can be checked without a wait.
        info.startPolling();
        EXPECT_EQ(info.buildBufferInfoText(), c.text);
    }
    info.stopPolling();
}

TEST(BufferInfo, PollsWhileBufferingAndResetsToZero) {
    FakePlayerEngine engine;
    auto clock = std::make_shared<ManualClock>(100);
    bool buffering = true;
    QList<qint64> speeds;
    QList<double> percentages;
    PlayerBufferInfoController info({[&] { return &engine; }, [&] { return buffering; }, {},
                                     [&](double p) { percentages << p; }, [&](qint64 s) { speeds << s; }},
                                    clock);
    engine.properties["cache-speed"] = "2048";
    info.startPolling();
    EXPECT_EQ(info.cacheSpeed(), 2048);
    engine.properties["cache-speed"] = "";
    ASSERT_TRUE(waitUntil([&] { return info.cacheSpeed() == 0 && speeds.size() >= 3; }));
    info.setBufferingPercentage(30);
    // Stops the polling and zeroes the percentage without reporting it: the percentage callback
    // has heard 30 and nothing after it.
    info.reset();
    EXPECT_FALSE(info.isPolling());
    EXPECT_EQ(info.bufferingPercentage(), 0);
    EXPECT_EQ(percentages, QList<double>{30});
    EXPECT_EQ(speeds.last(), 0);

    // A failing read is logged and changes nothing.
    engine.properties["cache-speed"] = "999";
    info.startPolling();
    // Set only after startPolling has read 999, so the failing polls have a value to keep.
    engine.failingProperties.insert("cache-speed");
    spin(30);
    EXPECT_EQ(info.cacheSpeed(), 999);
    info.stopPolling();
}

TEST(BufferInfo, NonNativeEngineReadsNothing) {
    PlayerBufferInfoController info({[] { return nullptr; }, [] { return true; }, {}, {}, {}});
    info.startPolling();
    EXPECT_EQ(info.cacheSpeed(), 0);
    info.stopPolling();
}

TEST(BufferInfo, TextFollowsTheLanguage) {
    PlayerBufferInfoController info({[] { return nullptr; }, [] { return true; }, {}, {}, {}});
    info.setBufferingPercentage(45.6);
    Translations translations;
    for (auto [language, text] : {std::pair{"zh", "缓冲中 · 46%"}, std::pair{"ja", "バッファリング中 · 46%"},
                                  std::pair{"ko", "버퍼링 중 · 46%"}, std::pair{"en", "Buffering · 46%"}}) {
        ASSERT_TRUE(translations.apply(language));
        // The same controller serves each language, so the text has to be built from the current
        // translation on every call and not kept.
        EXPECT_EQ(info.buildBufferInfoText(), QString::fromUtf8(text)) << language;
    }
}
