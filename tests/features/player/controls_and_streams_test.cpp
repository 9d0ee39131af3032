/*
 * Drives the player page's controllers through a fake engine and a clock the test moves by hand,
 * and checks what reaches the shared states. Engine signals enter through the stream listener
 * manager, which updates the playback state and passes events on to the controls, comments,
 * buffering and next-episode pieces. Those pieces read the states back through callbacks, so a
 * test can steer them either by emitting an engine signal or by setting a state directly.
 * Deadlines are measured on the manual clock, but the timers behind them need the event loop, so a
 * test advances the clock first and then waits. The closing tests cover the lifecycle manager and
 * the state notifiers on their own.
 */
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_next_episode_controller.h"
#include "features/player/player_stream_listener_manager.h"

#include "support/fake_player_engine.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::testing;
using namespace std::chrono_literals;

namespace {

// The player page's pieces wired the way the page wires them, over a fake engine.
struct PlayerRig {
    // The factor shortens the real timers: at 100, the prompt's 15 s take 150 ms and the 500 ms
    // end confirmation 5 ms. The time read by nowMs still moves just by advance().
    explicit PlayerRig(int clockFactor = 100) : clock(std::make_shared<ManualClock>(clockFactor)) {
        // Runs first because the controllers built below take their animation controllers from the
        // lifecycle manager.
        lifecycle.initAnimations();
        // The lambdas read the flags when called, so a test can flip leaving or mounted after
        // construction. They capture this, so the rig has to stay at one address.
        PageHooks hooks{[this] { return leaving; }, [this] { return mounted; }};
        controls = std::make_unique<PlayerControlsVisibilityController>(
            lifecycle.controlsAnimationController(), states.controls(),
            PlayerControlsVisibilityController::Callbacks{
                [this] { return states.controls()->state(); }, hooks,
                [this] { return states.playback()->state().isPlaying; }, [this] { return panelOpen; }, [] {}},
            clock);
        volume = std::make_unique<PlayerVolumeController>(&engine, clock);
        bufferInfo = std::make_unique<PlayerBufferInfoController>(
            PlayerBufferInfoController::Callbacks{
                [this] { return &engine; }, [this] { return states.playback()->state().isBuffering; }, hooks,
                [this](double p) { states.playback()->setBufferingPercentage(p); },
                [this](qint64 s) { states.playback()->setCacheSpeed(s); }},
            clock);
        // Position, duration and the seek fields come from the states, but completed comes
        // straight from the engine. A test that calls this controller directly must therefore fill
        // the playback state and the engine flag itself.
        nextEpisode = std::make_unique<PlayerNextEpisodeController>(
            lifecycle.nextEpisodePromptAnimationController(),
            PlayerNextEpisodeController::Callbacks{
                [this] { ++playNextCalls; }, hooks, [this] { return states.ui()->state().isSeeking; },
                [this] { return states.ui()->state().lastSeekTime; }, [this] { return engine.completed; },
                [this] { return states.playback()->state().position; },
                [this] { return states.playback()->state().duration; }, [this] { return currentIndex; },
                [this] { return episodeCount; }},
            clock);
        // The dependencies are raw pointers into the rig, which keeps ownership of all of them.
        PlayerStreamListenerManager::Dependencies deps;
        deps.engine = &engine;
        deps.lifecycle = &lifecycle;
        deps.controlsVisibility = controls.get();
        deps.readControls = [this] { return states.controls()->state(); };
        // Three callbacks, for a position, a pause and a resume; here they just record the calls
        // so a test can check number and order.
        deps.danmaku = {[this](Duration p) { danmakuPositions << p; }, [this] { danmaku << "pause"; },
                        [this] { danmaku << "resume"; }};
        deps.volume = volume.get();
        deps.nextEpisode = nextEpisode.get();
        deps.bufferInfo = bufferInfo.get();
        deps.playback = states.playback();
        deps.hooks = hooks;
        deps.readPlayback = [this] { return states.playback()->state(); };
        deps.readUi = [this] { return states.ui()->state(); };
        deps.setFirstFrameLogged = [this](bool v) { states.ui()->setFirstFrameLogged(v); };
        deps.logFirstFrame = [this](const QString &line) { firstFrameLines << line; };
        streams = std::make_unique<PlayerStreamListenerManager>(deps, clock);
        // Comes last, when the pieces that the engine's signals are passed to exist.
        streams->setup();
    }

    // Duration counts microseconds: 1000 ms becomes Duration{1'000'000}.
    void emitPosition(qint64 ms) { emit engine.positionChanged(Duration{ms * 1000}); }

    // Members are destroyed in reverse order, so streams goes first and the engine, states and
    // controllers it points to outlive it. Keep the users below what they use.
    std::shared_ptr<ManualClock> clock;
    FakePlayerEngine engine;
    PlayerStateScope states;
    PlayerLifecycleManager lifecycle;
    std::unique_ptr<PlayerControlsVisibilityController> controls;
    std::unique_ptr<PlayerVolumeController> volume;
    std::unique_ptr<PlayerBufferInfoController> bufferInfo;
    std::unique_ptr<PlayerNextEpisodeController> nextEpisode;
    std::unique_ptr<PlayerStreamListenerManager> streams;
    bool leaving = false;
    bool mounted = true;
    bool panelOpen = false;
    // -1 means no current episode; with it no prompt is shown, whatever the count. Tests about the
    // next episode must set both this and episodeCount.
    qint64 currentIndex = -1;
    qint64 episodeCount = 0;
    int playNextCalls = 0;
    QList<Duration> danmakuPositions;
    QStringList danmaku;
    QStringList firstFrameLines;
};

} // namespace

// A position is published when more than 33 ms have passed since the last one with the controls
// shown, and more than 66 ms with them hidden. Both limits are strict: 33 and 66 are dropped, 34
// and 67 go through.
TEST(StreamListener, PositionThrottleFollowsControlsVisibility) {
    struct Case {
        bool controlsShown;
        qint64 gapMs;
        bool secondPublished;
    };
    const QList<Case> cases = {{true, 20, false}, {true, 33, false}, {true, 34, true}, {true, 40, true},
                               {false, 40, false}, {false, 66, false}, {false, 67, true}};
    for (const auto &c : cases) {
        // A fresh rig for each row, since the throttle remembers when it last published.
        PlayerRig rig;
        rig.states.controls()->setShowControls(c.controlsShown);
        rig.emitPosition(1000);
        EXPECT_EQ(rig.states.playback()->state().positionMs(), 1000) << "first event is always published";
        // The gap is time on the rig's clock, not the distance between the two positions, which is
        // 500 ms in each row.
        rig.clock->advance(c.gapMs);
        rig.emitPosition(1500);
        EXPECT_EQ(rig.states.playback()->state().positionMs(), c.secondPublished ? 1500 : 1000)
            << c.controlsShown << " " << c.gapMs;
        EXPECT_EQ(rig.danmakuPositions.size(), 2) << "comments get every position";
    }
}

// The clock never moves here, so outside a seek the throttle would drop the second and third
// positions. 95 s of 100 s lies past the 90 % mark, so the prompt shows that the progress check
// runs during a seek too.
TEST(StreamListener, SeekingPublishesEveryPositionAndStillChecksProgress) {
    PlayerRig rig;
    rig.currentIndex = 0;
    rig.episodeCount = 2;
    rig.nextEpisode->setPromptEnabled(true);
    emit rig.engine.durationChanged(Duration{100'000'000});
    rig.states.ui()->setSeeking(true);
    rig.emitPosition(1000);
    rig.emitPosition(2000);
    EXPECT_EQ(rig.states.playback()->state().positionMs(), 2000);
    rig.emitPosition(95'000);
    EXPECT_EQ(rig.states.playback()->state().positionMs(), 95'000);
    EXPECT_TRUE(rig.nextEpisode->promptVisible());
}

// The buffer reaches 10 s. At 5 s during a seek the data is already there, so isBuffering is set
// without the indicator; the same position outside a seek, or 20 s during one, shows it. Polling
// for buffer details follows the indicator, not isBuffering.
TEST(StreamListener, BufferingInsideTheBufferDuringASeekShowsNothing) {
    struct Case {
        bool seeking;
        qint64 positionMs;
        bool showUi;
    };
    for (const auto &c : QList<Case>{{true, 5000, false}, {false, 5000, true}, {true, 20000, true}}) {
        PlayerRig rig;
        emit rig.engine.durationChanged(Duration{60'000'000});
        emit rig.engine.bufferChanged(Duration{10'000'000});
        rig.states.ui()->setSeeking(c.seeking);
        rig.emitPosition(c.positionMs);
        emit rig.engine.bufferingChanged(true);
        const auto s = rig.states.playback()->state();
        EXPECT_TRUE(s.isBuffering);
        EXPECT_EQ(s.showBufferingUI, c.showUi) << c.seeking << " " << c.positionMs;
        EXPECT_EQ(rig.bufferInfo->isPolling(), c.showUi);
        emit rig.engine.bufferingChanged(false);
        EXPECT_FALSE(rig.states.playback()->state().isBuffering);
        EXPECT_FALSE(rig.bufferInfo->isPolling());
    }
}

// The step must exceed 500,000 microseconds, measured here from the initial 0: exactly half a
// second leaves the state alone, one microsecond more moves it.
TEST(StreamListener, BufferedPositionMovesOnlyBeyondHalfASecond) {
    PlayerRig rig;
    emit rig.engine.bufferChanged(Duration{500'000});
    EXPECT_EQ(rig.states.playback()->state().bufferedPosition, Duration{0});
    emit rig.engine.bufferChanged(Duration{500'001});
    EXPECT_EQ(rig.states.playback()->state().bufferedPosition, Duration{500'001});
}

TEST(StreamListener, EndOfFileRule) {
    // 60 s unplayed and 30 s unbuffered: a buffer run-out, not an end.
    PlayerRig rig;
    emit rig.engine.durationChanged(Duration{600'000'000});
    emit rig.engine.bufferChanged(Duration{570'000'000});
    rig.emitPosition(540'000);
    // The flag is set before the signal because the next-episode controller asks the engine for it
    // again, apart from the signal's own argument.
    rig.engine.completed = true;
    emit rig.engine.completedChanged(true);
    EXPECT_TRUE(rig.states.playback()->state().showBufferingUI);
    EXPECT_TRUE(rig.bufferInfo->isPolling());
    // This rig lives on to the end of the test, and the wait below runs the event loop, which
    // would keep its polling going.
    rig.bufferInfo->stopPolling();

    // 4 s unplayed: the end goes to the next-episode controller, which
    // confirms it after 500 ms and plays the next episode (prompt disabled).
    PlayerRig end;
    end.currentIndex = 0;
    end.episodeCount = 3;
    end.nextEpisode->setPromptEnabled(false);
    emit end.engine.durationChanged(Duration{600'000'000});
    end.states.ui()->setSeeking(true); // publish the exact position
    end.emitPosition(596'000);
    // Cleared before the end arrives, as the next-episode controller reads the seek flag as well.
    end.states.ui()->setSeeking(false);
    end.engine.completed = true;
    emit end.engine.completedChanged(true);
    EXPECT_FALSE(end.states.playback()->state().showBufferingUI);
    // The end is confirmed by a timer, so the call comes from the event loop and not from the emit
    // above.
    ASSERT_TRUE(waitUntil([&] { return end.playNextCalls == 1; }));
}

TEST(StreamListener, PlayingEventsDriveHideTimerCommentsAndFirstFrame) {
    PlayerRig rig;
    // Playback was asked for 250 ms before the clock's present time. The clock stands still, so
    // the logged first-frame time is exactly 250ms.
    rig.states.ui()->setPlayStartTime(QDateTime::fromMSecsSinceEpoch(rig.clock->nowMs() - 250));
    emit rig.engine.playingChanged(true);
    EXPECT_TRUE(rig.states.playback()->state().isPlaying);
    EXPECT_TRUE(rig.controls->isHideTimerActive());
    EXPECT_EQ(rig.danmaku, QStringList{"resume"});
    EXPECT_EQ(rig.firstFrameLines, QStringList{"首帧渲染时间 (TTFT): 250ms"});
    // The same value again does nothing.
    rig.controls->cancelHideTimer();
    emit rig.engine.playingChanged(true);
    EXPECT_FALSE(rig.controls->isHideTimerActive());
    emit rig.engine.playingChanged(false);
    // Still one "resume" before the "pause": the repeated true did not reach the comments either.
    EXPECT_EQ(rig.danmaku, (QStringList{"resume", "pause"}));
    emit rig.engine.playingChanged(true);
    // Playing started again after a pause, yet the first frame is logged once per playback,
    // guarded by the flag in the UI state.
    EXPECT_EQ(rig.firstFrameLines.size(), 1);

    // The engine reports volume in percent and the controller holds a factor: 150 becomes 1.5,
    // above the normal full level.
    emit rig.engine.volumeChanged(150);
    EXPECT_DOUBLE_EQ(rig.volume->volume(), 1.5);
}

// While the page is leaving, late engine signals must not touch its state: position, playing,
// duration and buffering keep their initial values, and the comments get no position.
TEST(StreamListener, EventsAfterLeavingChangeNothing) {
    PlayerRig rig;
    rig.leaving = true;
    rig.emitPosition(5000);
    emit rig.engine.playingChanged(true);
    emit rig.engine.durationChanged(Duration{1'000'000});
    emit rig.engine.bufferingChanged(true);
    const auto s = rig.states.playback()->state();
    EXPECT_EQ(s.position, Duration{0});
    EXPECT_FALSE(s.isPlaying);
    EXPECT_EQ(s.duration, Duration{0});
    EXPECT_FALSE(s.isBuffering);
    EXPECT_TRUE(rig.danmakuPositions.isEmpty());
    // Disposal of the lifecycle manager ends the subscriptions.
    rig.leaving = false;
    rig.lifecycle.dispose();
    rig.emitPosition(5000);
    EXPECT_EQ(rig.states.playback()->state().position, Duration{0});
}

// The hide is 3 s of the page's clock after the last activity: the rig's
// clock stands still until the test moves it on.
TEST(ControlsVisibility, AutoHideTapAndHover) {
    PlayerRig rig;
    // Set on the state, past the engine, so the playing signal's own start of the hide timer does
    // not happen and the test starts it itself.
    rig.states.playback()->setPlaying(true);
    rig.controls->startHideTimer();
    // Advancing makes the deadline due; the wait after it runs the event loop so that the timer
    // can act on it.
    rig.clock->advance(3000);
    ASSERT_TRUE(waitUntil([&] { return !rig.states.controls()->state().showControls; }));
    EXPECT_FALSE(rig.states.controls()->state().isCursorVisible);

    // Pointer in the middle shows the cursor only; near an edge the controls too.
    rig.controls->onMouseHover(500, 1000);
    EXPECT_TRUE(rig.states.controls()->state().isCursorVisible);
    EXPECT_FALSE(rig.states.controls()->state().showControls);
    // A page height of 0 matches no edge. Measured from a bottom at 0, a pointer at 500 would
    // otherwise seem to lie beyond it and bring the controls up.
    rig.controls->onMouseHover(500, 0);
    EXPECT_FALSE(rig.states.controls()->state().showControls);
    rig.controls->onMouseHover(119, 1000);
    EXPECT_TRUE(rig.states.controls()->state().showControls);
    // Hidden again so that the next hover has to show them by itself.
    rig.states.controls()->setShowControls(false);
    rig.controls->onMouseHover(821, 1000);
    EXPECT_TRUE(rig.states.controls()->state().showControls);

    // Tap while playing hides the controls at once, the cursor with the timer.
    rig.controls->onScreenTap();
    EXPECT_FALSE(rig.states.controls()->state().showControls);
    EXPECT_TRUE(rig.states.controls()->state().isCursorVisible);
    rig.clock->advance(3000);
    ASSERT_TRUE(waitUntil([&] { return !rig.states.controls()->state().isCursorVisible; }));
}

// Goes through the engine's signals, so the listener manager itself starts the hide timer on play
// and brings controls and cursor back on pause.
TEST(ControlsVisibility, APauseBringsTheHiddenControlsBack) {
    PlayerRig rig;
    emit rig.engine.playingChanged(true);
    rig.clock->advance(3000);
    ASSERT_TRUE(waitUntil([&] { return !rig.states.controls()->state().showControls; }));
    emit rig.engine.playingChanged(false);
    EXPECT_TRUE(rig.states.controls()->state().showControls);
    EXPECT_TRUE(rig.states.controls()->state().isCursorVisible);
    EXPECT_FALSE(rig.controls->isHideTimerActive()) << "and they stay while paused";
}

// Paused, or under an open panel or pop-up, the controls stay when the wait
// runs out; a tap while paused hides them and the cursor at once.
TEST(ControlsVisibility, PausedOrUnderAPanelTheControlsStay) {
    // The two runs each leave one reason to stay: paused with no panel, then playing under a
    // panel. Either is enough alone.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "a panel open");
        PlayerRig rig;
        rig.states.playback()->setPlaying(!paused);
        rig.panelOpen = !paused;
        rig.controls->startHideTimer();
        rig.clock->advance(3000);
        // Waits on the timer, because the controls are expected not to change and so can't tell
        // when the wait is over.
        ASSERT_TRUE(waitUntil([&] { return !rig.controls->isHideTimerActive(); })) << "the wait ran out";
        EXPECT_TRUE(rig.states.controls()->state().showControls);
        EXPECT_TRUE(rig.states.controls()->state().isCursorVisible);
    }
    // A new rig has not started playing, so it counts as paused without further setup.
    PlayerRig paused;
    paused.controls->onScreenTap();
    EXPECT_FALSE(paused.states.controls()->state().showControls);
    EXPECT_FALSE(paused.states.controls()->state().isCursorVisible);
}

// Every key restarts the wait, wherever the remote or the keys stand (the
// controller is not even told): a user walking the buttons keeps them, and
// they hide 3 s after the last key. A key starts nothing where no wait ran:
// paused, or with the controls already hidden.
TEST(ControlsVisibility, EachKeyRestartsTheWaitAndTheLastOneEndsIt) {
    PlayerRig rig;
    // Counts the announcements of a hide: none may come while keys keep pushing the deadline back,
    // and exactly one when it passes.
    QSignalSpy hiding(rig.controls.get(), &PlayerControlsVisibilityController::hiding);
    rig.states.playback()->setPlaying(true);
    const qint64 start = rig.clock->nowMs();
    rig.controls->startHideTimer();
    // hideDueAt is an optional that is empty when no wait runs, as the last check of this test
    // shows; an empty one would fail this comparison.
    EXPECT_EQ(rig.controls->hideDueAt(), start + 3000);
    for (int key = 1; key <= 3; ++key) {
        rig.clock->advance(2000);
        rig.controls->keyPressed();
        // Each key sets a new deadline 3 s from itself and does not add to the old one: the first,
        // at 2000, moves it to 5000 and the third, at 6000, to 9000 after the start.
        EXPECT_EQ(rig.controls->hideDueAt(), start + 2000 * key + 3000) << "key " << key;
    }
    // Leads to 8999 ms after the start, one short of the deadline; the single millisecond below
    // reaches it.
    rig.clock->advance(2999);
    EXPECT_TRUE(rig.states.controls()->state().showControls);
    EXPECT_TRUE(hiding.isEmpty());
    rig.clock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return !rig.states.controls()->state().showControls; }));
    EXPECT_EQ(hiding.size(), 1);

    rig.controls->keyPressed();
    EXPECT_FALSE(rig.controls->isHideTimerActive()) << "a key on hidden controls starts no wait";
    PlayerRig paused;
    paused.controls->keyPressed();
    EXPECT_FALSE(paused.controls->isHideTimerActive());
    EXPECT_FALSE(paused.controls->hideDueAt());
}

// 90 % of 2700 s is 2430 s, which counts while 2429 does not. At 31 s the mark is 27.9 s, so 28
// shows the prompt; 30 s is not long enough, even at 29. Index 9 of 10 has no next episode, and -1
// is no episode at all.
TEST(NextEpisode, PromptAtNinetyPercentOfEpisodesLongerThan30s) {
    struct Case {
        qint64 durationS;
        qint64 positionS;
        qint64 index;
        qint64 count;
        bool shown;
    };
    const QList<Case> cases = {
        {2700, 2430, 0, 10, true}, {2700, 2429, 0, 10, false}, {30, 29, 0, 10, false},
        {31, 28, 0, 10, true},     {2700, 2500, 9, 10, false}, {2700, 2500, -1, 10, false},
    };
    for (const auto &c : cases) {
        PlayerRig rig;
        rig.currentIndex = c.index;
        rig.episodeCount = c.count;
        // Called directly, so neither the throttle nor the playback state takes part.
        rig.nextEpisode->checkProgress(Duration{c.positionS * 1'000'000}, Duration{c.durationS * 1'000'000});
        EXPECT_EQ(rig.nextEpisode->promptVisible(), c.shown) << c.durationS << " " << c.positionS << " " << c.index;
    }
}

TEST(NextEpisode, CancelThenEndStartsNextAndSeeksBlockTheEnd) {
    PlayerRig rig;
    rig.currentIndex = 1;
    rig.episodeCount = 3;
    // checkProgress gets its numbers as arguments, but the handling of an end reads position and
    // duration from the state, so both are filled alike.
    rig.states.playback()->updateDuration(Duration{2'700'000'000});
    rig.states.playback()->updatePosition(Duration{2'430'000'000});
    rig.nextEpisode->checkProgress(Duration{2'430'000'000}, Duration{2'700'000'000});
    ASSERT_TRUE(rig.nextEpisode->promptVisible());
    rig.nextEpisode->onCancelPrompt();
    EXPECT_FALSE(rig.nextEpisode->promptVisible());
    rig.nextEpisode->checkProgress(Duration{2'500'000'000}, Duration{2'700'000'000});
    EXPECT_FALSE(rig.nextEpisode->promptVisible()) << "the prompt shows once per item";

    rig.states.playback()->updatePosition(Duration{2'699'000'000});
    // An end within 1.5 s after a seek is ignored.
    rig.states.ui()->setLastSeekTime(QDateTime::fromMSecsSinceEpoch(rig.clock->nowMs() - 1000));
    rig.engine.completed = true;
    rig.nextEpisode->onPlayerCompleted();
    // 30 real ms are well over the confirmation's scaled 5 ms, so a next episode that was going to
    // start would have started.
    spin(30);
    EXPECT_EQ(rig.playNextCalls, 0);
    // An end that reverts within 500 ms is ignored.
    rig.clock->advance(1000);
    rig.nextEpisode->onPlayerCompleted();
    // Flipped after the call: the controller looks at the engine again when the confirmation is
    // due and drops the end.
    rig.engine.completed = false;
    spin(30);
    EXPECT_EQ(rig.playNextCalls, 0);
    // A real end starts the next episode without a second prompt.
    rig.engine.completed = true;
    rig.nextEpisode->onPlayerCompleted();
    ASSERT_TRUE(waitUntil([&] { return rig.playNextCalls == 1; }));
    EXPECT_FALSE(rig.nextEpisode->promptVisible());
}

// displayPrompt is called directly, without progress. The engine has not completed, so the
// countdown merely hides the card; after an end it would start the next episode.
TEST(NextEpisode, PromptHidesAfterItsTimeAndSkipPlaysNext) {
    PlayerRig rig;
    rig.currentIndex = 0;
    rig.episodeCount = 2;
    rig.nextEpisode->displayPrompt();
    EXPECT_TRUE(rig.lifecycle.nextEpisodePromptAnimationController()->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !rig.nextEpisode->promptVisible(); }));
    EXPECT_EQ(rig.playNextCalls, 0) << "the timer only hides";
    rig.nextEpisode->displayPrompt();
    rig.nextEpisode->onJumpToNext();
    // A skip takes effect at once, with no confirmation to wait for.
    EXPECT_EQ(rig.playNextCalls, 1);
    // The once-per-item mark is cleared by the skip, so a prompt can show again for the episode
    // that follows.
    EXPECT_FALSE(rig.nextEpisode->promptTriggered());
}

// A seek back from the card's time takes it down with the engine's next
// position, not when its 15 s run out; a seek that stays in its time keeps it,
// and reaching that time again brings it back.
TEST(NextEpisode, ASeekBackBeforeItsTimeHidesTheCardAtOnce) {
    struct Case {
        qint64 seekToS;
        bool shown;
    };
    // The card's time begins at 2430 s, 90 % of 2700 s. 2429 is already before it, while 2430
    // itself still keeps the card.
    const QList<Case> cases = {{2000, false}, {2429, false}, {0, false}, {2430, true}, {2650, true}};
    for (const auto &c : cases) {
        PlayerRig rig;
        rig.currentIndex = 0;
        rig.episodeCount = 2;
        rig.states.playback()->updateDuration(Duration{2'700'000'000});
        rig.emitPosition(2'440'000);
        ASSERT_TRUE(rig.nextEpisode->promptVisible());
        // No clock time passes between the two positions, so the card is judged on each one, even
        // those the throttle does not publish.
        rig.emitPosition(c.seekToS * 1000);
        EXPECT_EQ(rig.nextEpisode->promptVisible(), c.shown) << c.seekToS;
        // A card that stayed has nothing to bring back.
        if (c.shown)
            continue;
        rig.emitPosition(2'435'000);
        EXPECT_TRUE(rig.nextEpisode->promptVisible()) << "back at its time, from " << c.seekToS;
    }
    // A card the user cancelled stays away after a seek back and forth.
    PlayerRig cancelled;
    cancelled.currentIndex = 0;
    cancelled.episodeCount = 2;
    cancelled.states.playback()->updateDuration(Duration{2'700'000'000});
    cancelled.emitPosition(2'440'000);
    // Unlike the hide after a seek, a cancel is remembered: the last position is past 90 % again
    // but brings no card.
    cancelled.nextEpisode->onCancelPrompt();
    cancelled.emitPosition(1'000'000);
    cancelled.emitPosition(2'440'000);
    EXPECT_FALSE(cancelled.nextEpisode->promptVisible());
}

// The end arrives while the prompt shows but right after a seek, so the end
// itself is ignored: the prompt's countdown then starts the next episode, and
// Cancel keeps the episode on its last frame.
TEST(NextEpisode, ACountdownThatRunsOutAfterTheEndStartsTheNextEpisode) {
    for (const bool cancel : {false, true}) {
        PlayerRig rig;
        rig.currentIndex = 0;
        rig.episodeCount = 2;
        rig.states.playback()->updateDuration(Duration{2'700'000'000});
        rig.states.playback()->updatePosition(Duration{2'430'000'000});
        rig.nextEpisode->checkProgress(Duration{2'430'000'000}, Duration{2'700'000'000});
        ASSERT_TRUE(rig.nextEpisode->promptVisible());
        // The seek is 0 ms old when the end arrives, inside the 1.5 s in which ends are ignored.
        rig.states.ui()->setLastSeekTime(QDateTime::fromMSecsSinceEpoch(rig.clock->nowMs()));
        rig.states.playback()->updatePosition(Duration{2'699'500'000});
        rig.engine.completed = true;
        rig.nextEpisode->onPlayerCompleted();
        // Takes the seek out of that window, so it no longer stands in the way when the countdown
        // runs out.
        rig.clock->advance(2000);
        if (cancel) {
            rig.nextEpisode->onCancelPrompt();
            spin(300); // twice the prompt's scaled 15 s: nothing starts
        } else {
            // The countdown's timer, which a loaded machine may run late.
            EXPECT_TRUE(waitUntil([&] { return rig.playNextCalls > 0; }));
        }
        EXPECT_FALSE(rig.nextEpisode->promptVisible());
        // Exactly one start: the ignored end must not add a second to the countdown's.
        EXPECT_EQ(rig.playNextCalls, cancel ? 0 : 1) << cancel;
    }
}

TEST(Lifecycle, DisposeOnceAndOneSubtitleListener) {
    PlayerLifecycleManager lifecycle;
    lifecycle.initAnimations();
    QObject a, b;
    int first = 0, second = 0;
    lifecycle.registerSubtitleListener(QObject::connect(&a, &QObject::objectNameChanged, [&] { ++first; }));
    // Registering a second subtitle connection drops the first, which is why renaming a below
    // counts nothing.
    lifecycle.registerSubtitleListener(QObject::connect(&b, &QObject::objectNameChanged, [&] { ++second; }));
    a.setObjectName("x");
    b.setObjectName("x");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    QTimer timer;
    timer.start(1000);
    lifecycle.registerTimer(&timer);
    lifecycle.dispose();
    // A repeated disposal must change nothing and must not fail.
    lifecycle.dispose();
    EXPECT_FALSE(timer.isActive());
    // The disposal also cut the remaining subtitle connection, so this rename goes uncounted.
    b.setObjectName("y");
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(lifecycle.subtitleIndexNotifier()->isDisposed());
    QTimer late;
    late.start(1000);
    // A timer handed over after the disposal is stopped on the spot; otherwise nothing would be
    // left to stop it.
    lifecycle.registerTimer(&late);
    EXPECT_FALSE(late.isActive());
}

TEST(PlayerStates, ResetAndClearableFields) {
    PlayerStateScope states;
    int changes = 0;
    QObject::connect(states.playback(), &PlaybackStateNotifier::changed, [&] { ++changes; });
    states.playback()->setAspectRatio("16:9");
    states.playback()->setAspectRatio("16:9");
    EXPECT_EQ(changes, 2) << "every setter publishes";
    states.playback()->setHoverPosition(Duration{5});
    states.playback()->setHovering(false);
    // Ending the hover keeps the last position; the setter changes its own field alone.
    EXPECT_EQ(states.playback()->state().hoverPosition, Duration{5});
    states.ui()->setPendingResumePosition(Duration{10});
    // nullopt really empties the field and does not mean "leave as it is".
    states.ui()->setPendingResumePosition(std::nullopt);
    EXPECT_FALSE(states.ui()->state().pendingResumePosition);
    states.error()->setInitialized(true);
    states.error()->setError("boom");
    // An error given by text alone gets the type unknown, so a set error can be told from none by
    // its type.
    EXPECT_EQ(states.error()->state().type, PlayerErrorType::unknown);
    states.error()->clearError();
    EXPECT_FALSE(states.error()->state().initError);
    EXPECT_EQ(states.error()->state().type, PlayerErrorType::none);
    // Clearing an error leaves the initialized flag standing; resetAll below is what takes it back
    // to false.
    EXPECT_TRUE(states.error()->state().isInitialized);
    // Values other than the defaults, so that the checks after resetAll show a real change in the
    // track and session states too.
    states.track()->setSelectedAudioIndex(3);
    states.session()->setPlayMethod("DirectStream");
    states.resetAll();
    EXPECT_EQ(states.playback()->state().aspectRatio, "Auto");
    // Speed, fit and subtitle index were never changed here, so these checks pin their defaults.
    EXPECT_DOUBLE_EQ(states.playback()->state().playbackSpeed, 1.0);
    EXPECT_EQ(states.playback()->state().videoFit, VideoFit::contain);
    EXPECT_EQ(states.session()->state().playMethod, "DirectPlay");
    EXPECT_EQ(states.track()->state().selectedAudioIndex, -1);
    EXPECT_EQ(states.track()->state().selectedSubtitleIndex, -1);
    EXPECT_FALSE(states.error()->state().isInitialized);
}
