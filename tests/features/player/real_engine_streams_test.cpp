/*
 * Plays a real media file in MpvEngine with null outputs and checks that what the engine reports
 * reaches the player's state and controllers. The controllers are built first and passed as
 * pointers and callbacks in one Dependencies value; streams.setup() runs before open(), so the
 * listeners are in place when playback starts. State comes back through PlayerStateScope, which
 * lets each wait compare the engine with what the rest of the player sees. The callbacks refer to
 * locals of the test, so those locals must outlive the stream manager.
 */
#include "features/player/mpv_engine.h"
#include "features/player/player_buffer_info_controller.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_next_episode_controller.h"
#include "features/player/player_stream_listener_manager.h"
#include "features/player/player_volume_controller.h"

#include "support/coro_wait.h"
#include "support/test_media.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::testing;
using noxa::test::awaitTask;
using namespace std::chrono_literals;

// The engine's real streams drive the state, the volume, the controls timer
// and, at the end of the file, the next-episode decision.
TEST(RealEngineStreams, PlaybackStateFollowsTheEngineToTheEnd) {
    const QString media = testMediaFile();
    ASSERT_FALSE(media.isEmpty());
    MpvEngine engine(MpvEngine::Config{"null", "null"});
    PlayerStateScope states;
    PlayerLifecycleManager lifecycle;
    lifecycle.initAnimations();
    PageHooks hooks;
    PlayerControlsVisibilityController controls(
        lifecycle.controlsAnimationController(), states.controls(),
        {{}, hooks, [&] { return states.playback()->state().isPlaying; }});
    PlayerVolumeController volume(&engine);
    PlayerBufferInfoController bufferInfo({[&] { return &engine; },
                                           [&] { return states.playback()->state().isBuffering; }, hooks,
                                           [&](double p) { states.playback()->setBufferingPercentage(p); },
                                           [&](qint64 s) { states.playback()->setCacheSpeed(s); }});
    // Counts calls of the next-episode completion callback; it has to stay 0 to the end.
    int completions = 0;
    PlayerNextEpisodeController nextEpisode(
        lifecycle.nextEpisodePromptAnimationController(),
        {[&] { ++completions; }, hooks, [&] { return states.ui()->state().isSeeking; },
         [&] { return states.ui()->state().lastSeekTime; }, [&] { return engine.isCompleted(); },
         [&] { return states.playback()->state().position; }, [&] { return states.playback()->state().duration; },
         [] { return 0; }, [] { return 2; }});
    QList<Duration> comments;
    PlayerStreamListenerManager::Dependencies d;
    d.engine = &engine;
    d.lifecycle = &lifecycle;
    d.controlsVisibility = &controls;
    d.readControls = [&] { return states.controls()->state(); };
    // Collects each position handed on for comment sync, so the size of the list shows that
    // position updates kept coming.
    d.danmaku.syncDanmaku = [&](Duration p) { comments << p; };
    d.volume = &volume;
    d.nextEpisode = &nextEpisode;
    d.bufferInfo = &bufferInfo;
    d.playback = states.playback();
    d.hooks = hooks;
    d.readPlayback = [&] { return states.playback()->state(); };
    d.readUi = [&] { return states.ui()->state(); };
    d.setFirstFrameLogged = [&](bool v) { states.ui()->setFirstFrameLogged(v); };
    QStringList firstFrame;
    d.logFirstFrame = [&](const QString &line) { firstFrame << line; };
    PlayerStreamListenerManager streams(d);
    streams.setup();

    states.ui()->setPlayStartTime(QDateTime::currentDateTime());
    awaitTask(engine.open(media, {}));
    ASSERT_TRUE(waitUntil([&] { return states.playback()->state().isPlaying; }, 30000));
    EXPECT_EQ(firstFrame.size(), 1);
    EXPECT_TRUE(controls.isHideTimerActive());
    ASSERT_TRUE(waitUntil([&] { return states.playback()->state().position > 300ms; }));
    // Duration counts microseconds: 12,000,000 / 1e6 gives the expected 12 seconds, give or take
    // 0.2.
    EXPECT_NEAR(states.playback()->state().duration.count() / 1e6, 12.0, 0.2);

    volume.setVolume(0.5);
    // The controller works from 0 to 1 and the engine in percent, so 0.5 becomes 50.0. The wait
    // allows for the change reaching the engine later.
    EXPECT_TRUE(waitUntil([&] { return engine.volume() == 50.0; }));

    // The test file is not a series longer than 30 s, so its real end neither
    // prompts nor switches; the state still follows it to the end.
    awaitTask(engine.seek(11s));
    // Seeking to 11 s leaves about one second of the 12 to play, so the end comes by real
    // playback, not by a stop.
    ASSERT_TRUE(waitUntil([&] { return engine.isCompleted(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !states.playback()->state().isPlaying; }));
    EXPECT_FALSE(states.playback()->state().showBufferingUI);
    // Gives a late completion callback time to arrive; without this pause a count of 0 would prove
    // little.
    spin(600);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(comments.size(), 5);
    // Disposed while the engine and the states they refer to are still alive.
    bufferInfo.dispose();
    volume.dispose();
}
