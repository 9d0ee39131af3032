#include "features/player/player_shortcut_handler.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace std::chrono_literals;

namespace {

ShortcutBindings defaults() {
    ShortcutBindings b;
    for (const auto &c : ShortcutConfig::defaults())
        b.append({c.action, ShortcutBinding::fromConfig(c)});
    return b;
}

class ManualClock : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'000'000;
};

class ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    void make() {
        PlayerShortcutHandler::Deps d;
        d.togglePlayPause = [this] { log << "playPause"; };
        d.skip = [this](std::chrono::milliseconds ms) { log << QStringLiteral("skip %1").arg(ms.count()); };
        d.volume = [this] { return volume; };
        d.setVolume = [this](double v) { volume = v; log << QStringLiteral("volume %1").arg(v); };
        d.toggleFullscreen = [this] { log << "fullscreen"; };
        d.toggleMute = [this] { log << "mute"; };
        d.playNext = [this] { log << "next"; };
        d.playPrevious = [this] { log << "previous"; };
        d.toggleDanmaku = [this] { log << "danmaku"; };
        d.takeScreenshot = [this] { log << "screenshot"; };
        d.showInfo = [this] { log << "info"; };
        d.exitFullscreen = [this] { log << "exitFullscreen"; };
        d.isFullscreen = [this] { return fullscreen; };
        d.goBack = [this] { log << "back"; };
        d.toggleWindowFullscreen = [this] { log << "windowFullscreen"; };
        d.isLeaving = [this] { return leaving; };
        d.isMounted = [] { return true; };
        d.controlsVisible = [this] { return controls; };
        d.showControls = [this] { log << "showControls"; };
        d.isTvMode = [this] { return tv; };
        d.keysOnHiddenControls = [this] { return keysOnControl; };
        d.clock = clock;
        d.loadSettings = [this]() -> QCoro::Task<PlayerShortcutHandler::Settings> { co_return stored; };
        handler = std::make_unique<PlayerShortcutHandler>(d);
    }

    bool down(quint64 key, bool ctrl = false) {
        return handler->handleKeyEvent({PlayerKeyEventKind::Down, key, ctrl ? Qt::ControlModifier : Qt::NoModifier});
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<PlayerShortcutHandler> handler;
    PlayerShortcutHandler::Settings stored{5, 5, defaults()};
    QStringList log;
    double volume = 1.0;
    bool fullscreen = false, leaving = false, controls = true, tv = false, keysOnControl = false;
};

constexpr quint64 kS = 0x73, kF = 0x66, kM = 0x6D, kQ = 0x71, kK = 0x6B;

} // namespace

TEST_F(ShortcutTest, RepeatGuardDropsPressesWithin120Ms) {
    EXPECT_TRUE(down(LogicalKey::Space));
    clock->now += 100;
    EXPECT_TRUE(down(LogicalKey::Space)) << "swallowed, not passed on";
    clock->now += 30; // 130 ms after the first: the guard compares with the last handled press
    EXPECT_TRUE(down(LogicalKey::Space));
    EXPECT_EQ(log, QStringList({"playPause", "playPause"}));
}

TEST_F(ShortcutTest, RepeatAndUpEventsAreNotHandled) {
    EXPECT_TRUE(down(LogicalKey::ArrowRight));
    clock->now += 500;
    EXPECT_FALSE(handler->handleKeyEvent({PlayerKeyEventKind::Repeat, LogicalKey::ArrowRight, {}}));
    EXPECT_FALSE(handler->handleKeyEvent({PlayerKeyEventKind::Up, LogicalKey::ArrowRight, {}}));
    EXPECT_EQ(log, QStringList({"skip 5000"}));
}

TEST_F(ShortcutTest, VolumeStepsAreClamped) {
    struct Case {
        double start;
        quint64 key;
        double expected;
    };
    const Case cases[] = {{1.0, LogicalKey::ArrowUp, 1.05}, {2.0, LogicalKey::ArrowUp, 2.0},
                          {0.03, LogicalKey::ArrowDown, 0.0}, {0.5, LogicalKey::ArrowDown, 0.45}};
    for (const auto &c : cases) {
        volume = c.start;
        clock->now += 1000;
        EXPECT_TRUE(down(c.key));
        EXPECT_NEAR(volume, c.expected, 1e-9) << c.start;
    }
}

TEST_F(ShortcutTest, DefaultBindingsNeedExactModifiers) {
    EXPECT_FALSE(down(kS)) << "S without Ctrl matches nothing";
    EXPECT_TRUE(down(kS, true));
    EXPECT_EQ(log, QStringList({"screenshot"}));
    log.clear();
    clock->now += 1000;
    EXPECT_FALSE(handler->handleKeyEvent({PlayerKeyEventKind::Down, LogicalKey::Space, Qt::ControlModifier}))
        << "Space with Ctrl is not play/pause";
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ShortcutTest, EscapeLeavesFullScreenFirstButCtrlFAlwaysLeaves) {
    fullscreen = true;
    EXPECT_TRUE(down(LogicalKey::Escape));
    EXPECT_TRUE(down(kF, true));
    fullscreen = false;
    clock->now += 1000;
    EXPECT_TRUE(down(LogicalKey::Escape));
    EXPECT_EQ(log, QStringList({"exitFullscreen", "back", "back"}));
}

TEST_F(ShortcutTest, TvModeKeepsArrowsForFocusWhileControlsShow) {
    tv = true;
    controls = false;
    EXPECT_TRUE(down(LogicalKey::ArrowLeft));
    EXPECT_EQ(log, QStringList({"showControls"}));
    log.clear();
    EXPECT_TRUE(down(LogicalKey::ArrowLeft)) << "the TV rule records no press, so no guard applies";
    EXPECT_EQ(log, QStringList({"showControls"}));
    log.clear();

    controls = true;
    clock->now += 1000;
    EXPECT_FALSE(down(LogicalKey::ArrowLeft));
    // OK presses the focused control, though Enter is the full-screen key.
    EXPECT_FALSE(down(LogicalKey::Enter));
    EXPECT_TRUE(down(kM));
    // Space is play/pause as everywhere in the player: no control takes it.
    EXPECT_TRUE(down(LogicalKey::Space));
    EXPECT_EQ(log, QStringList({"mute", "playPause"}));
    log.clear();

    controls = false;
    clock->now += 1000;
    EXPECT_TRUE(down(LogicalKey::Space));
    EXPECT_TRUE(down(kM));
    EXPECT_EQ(log, QStringList({"playPause", "mute"}));
}

// Outside TV mode, hidden controls with the keys on one of them: the first
// arrow or Enter only brings them back (the ring comes back where it was);
// with the keys on the page the arrows keep their actions and Enter switches
// full screen, as ever.
TEST_F(ShortcutTest, HiddenControlsWithTheKeysOnOneComeBackOnTheFirstArrowOrEnter) {
    controls = false;
    keysOnControl = true;
    for (const quint64 key : {LogicalKey::ArrowRight, LogicalKey::ArrowUp, LogicalKey::Enter}) {
        EXPECT_TRUE(down(key));
        EXPECT_EQ(log, QStringList({"showControls"})) << key;
        log.clear();
    }
    EXPECT_TRUE(down(LogicalKey::Space)) << "Space plays and pauses, also then";
    EXPECT_TRUE(down(LogicalKey::Escape));
    EXPECT_EQ(log, QStringList({"playPause", "back"}));
    log.clear();

    keysOnControl = false;
    clock->now += 1000;
    EXPECT_TRUE(down(LogicalKey::ArrowRight));
    EXPECT_TRUE(down(LogicalKey::ArrowUp));
    EXPECT_TRUE(down(LogicalKey::Enter));
    EXPECT_EQ(log, QStringList({"skip 5000", "volume 1.05", "fullscreen"}));
}

// Outside TV mode Tab (Shift+Tab is the same key) from the page while the
// controls are hidden brings them back and does nothing else; shown, Tab is
// left to the focus chain.
TEST_F(ShortcutTest, TabBringsHiddenControlsBackOutsideTvMode) {
    controls = false;
    EXPECT_TRUE(down(LogicalKey::Tab));
    EXPECT_EQ(log, QStringList({"showControls"}));
    log.clear();
    controls = true;
    EXPECT_FALSE(down(LogicalKey::Tab));
    EXPECT_TRUE(log.isEmpty());
}

// On TV only the arrows and OK go to the controls while they show: a seek,
// volume or play/pause the user bound to another key acts (the action was
// dropped with its default key before), and an arrow bound to an action of
// its own still moves the highlight.
TEST_F(ShortcutTest, TvKeysTheUserBoundActWhileTheControlsShow) {
    tv = true;
    stored = {5, 5, defaults()};
    for (auto &[action, binding] : stored.bindings) {
        if (action == ShortcutAction::seekForward)
            binding = ShortcutBinding{kK, true};
        else if (action == ShortcutAction::volumeUp)
            binding = ShortcutBinding{LogicalKey::PageUp};
        else if (action == ShortcutAction::toggleMute)
            binding = ShortcutBinding{LogicalKey::ArrowDown};
    }
    make();
    QCoro::waitFor(handler->initSettings());
    EXPECT_TRUE(down(kK, true));
    EXPECT_TRUE(down(LogicalKey::PageUp));
    EXPECT_FALSE(down(LogicalKey::ArrowDown)) << "an arrow stays the highlight's";
    EXPECT_FALSE(down(LogicalKey::ArrowLeft));
    EXPECT_EQ(log, QStringList({"skip 5000", "volume 1.05"}));
}

TEST_F(ShortcutTest, StoredSettingsReplaceDefaultsAndMediaKeysStillWork) {
    stored.seekDuration = 10;
    stored.bindings[0].second = ShortcutBinding{kQ}; // play/pause moved to Q
    make();
    QCoro::waitFor(handler->initSettings());
    EXPECT_EQ(handler->seekDuration(), 10);
    EXPECT_FALSE(down(LogicalKey::Space));
    EXPECT_TRUE(down(kQ));
    EXPECT_TRUE(down(LogicalKey::MediaPlayPause));
    EXPECT_TRUE(down(LogicalKey::MediaTrackNext));
    EXPECT_TRUE(down(LogicalKey::ArrowLeft));
    EXPECT_EQ(log, QStringList({"playPause", "playPause", "next", "skip -10000"}));
}

TEST_F(ShortcutTest, CommandKeyDoesNotSpoilAMatch) {
    EXPECT_TRUE(handler->handleKeyEvent({PlayerKeyEventKind::Down, LogicalKey::Space, Qt::MetaModifier}));
    EXPECT_EQ(log, QStringList({"playPause"}));
}

TEST_F(ShortcutTest, MediaKeysFromTheShortcutManager) {
    handler->handleMediaKey(MediaKeyType::playPause);
    handler->handleMediaKey(MediaKeyType::playPause); // no guard here
    handler->handleMediaKey(MediaKeyType::next);
    handler->handleMediaKey(MediaKeyType::previous);
    handler->handleMediaKey(MediaKeyType::stop);
    leaving = true;
    handler->handleMediaKey(MediaKeyType::playPause);
    EXPECT_EQ(log, QStringList({"playPause", "playPause", "next", "previous"}));
}
