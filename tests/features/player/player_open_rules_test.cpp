/*
 * Checks the rules that turn playback data into stream and engine settings, and the watchdog that
 * completes a resume the engine did not honour. The rule tests are plain calls with fixed inputs
 * and expected values. The watchdog tests run against WatchdogWorld, whose fields stand for the
 * engine and the page: the callbacks read those fields, and record seeks and resets back into
 * them. Each of these tests sets up the world, arms a watchdog, lets the event loop run until the
 * outcome is settled, then checks what was recorded.
 */
#include "features/player/player_open_rules.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::PlayerOpenRules;
using namespace std::chrono;

// Two units meet here: positions from the server are ticks of 100 ns, so 599000000 / 10 = 59900000
// microseconds. The engine's text form drops the fraction instead of rounding, so 59.9 s gives
// "59" and playback starts a little early rather than late. Missing, zero and negative positions
// all become "0", while startPosition turns a missing or zero tick count into no position at all.
TEST(OpenRulesTest, StartSecondsAreWhole) {
    EXPECT_EQ(formatMpvStartSeconds(std::nullopt), "0");
    EXPECT_EQ(formatMpvStartSeconds(microseconds(0)), "0");
    EXPECT_EQ(formatMpvStartSeconds(microseconds(-5)), "0");
    EXPECT_EQ(formatMpvStartSeconds(milliseconds(59900)), "59");
    EXPECT_EQ(formatMpvStartSeconds(seconds(3600)), "3600");
    EXPECT_EQ(startPosition(std::nullopt), std::nullopt);
    EXPECT_EQ(startPosition(0), std::nullopt);
    EXPECT_EQ(startPosition(599000000), microseconds(59900000));
}

// The width is required and the height is optional: 1080 alone gives no estimate, 1920 alone gives
// 8000000. The pair 854 and 853 at the same height pins the edge of a step, where one pixel less
// drops the estimate from 1500000 to 800000.
TEST(OpenRulesTest, BitrateEstimateByPictureSize) {
    struct Case {
        std::optional<int> w, h;
        std::optional<qint64> bitrate;
    };
    const Case cases[] = {
        {std::nullopt, 1080, std::nullopt}, {1920, std::nullopt, 8000000}, {854, 480, 1500000},
        {853, 480, 800000},                 {3840, 2160, 35000000},        {2560, 1440, 15000000},
        {1280, 720, 3000000},               {640, 360, 800000},
    };
    // A missing size prints as -1 in the failure message, which tells the failing row apart.
    for (const auto &c : cases)
        EXPECT_EQ(estimateBitrate(c.w, c.h), c.bitrate) << c.w.value_or(-1) << "x" << c.h.value_or(-1);
}

TEST(OpenRulesTest, ContainerAndPlayMethod) {
    EXPECT_EQ(streamContainer(QStringLiteral(".MKV")), "mkv");
    EXPECT_EQ(streamContainer(QStringLiteral("Ts")), "ts");
    EXPECT_EQ(streamContainer(std::nullopt), "mp4");
    // DirectPlay needs both the File protocol and the source's support; if either is absent, or
    // the protocol is unknown, the answer is DirectStream.
    EXPECT_EQ(determinePlayMethod(QStringLiteral("File"), true), "DirectPlay");
    EXPECT_EQ(determinePlayMethod(QStringLiteral("File"), false), "DirectStream");
    EXPECT_EQ(determinePlayMethod(QStringLiteral("Http"), true), "DirectStream");
    EXPECT_EQ(determinePlayMethod(std::nullopt, true), "DirectStream");
}

// The engine sends its headers to whatever host a redirect names, so they
// never carry the sign-in, not even one the source itself asks for.
TEST(OpenRulesTest, HeadersCarrySourceHeadersButNeverTheToken) {
    const HeaderList none = buildHttpHeaders(std::nullopt);
    EXPECT_EQ(none, HeaderList({{"User-Agent", "NOXaPlayer/1.0"}}));

    // The token header is written in lower case to show that its name is matched without regard to
    // case.
    const HeaderList source{{"User-Agent", "NOXaPlayer/1.0"}, {"Referer", "http://x"}, {"x-emby-token", "old"}};
    EXPECT_EQ(buildHttpHeaders(source), HeaderList({{"User-Agent", "NOXaPlayer/1.0"}, {"Referer", "http://x"}}));

    // A line break inside a value would start a second header, and a colon would end the name
    // early. Such entries are dropped whole, not repaired.
    const HeaderList hostile{{"User-Agent", "NOXaPlayer/1.0"}, {"X-A", "1\r\nX-Evil: 2"}, {"Bad:Name", "v"}};
    EXPECT_EQ(buildHttpHeaders(hostile), HeaderList({{"User-Agent", "NOXaPlayer/1.0"}}));
}

TEST(OpenRulesTest, NetworkOptionsInOrder) {
    // These six entries must come out unchanged in order, at places 4 to 9, after the four network
    // options.
    const EngineOptionList buffer{{"cache-secs", "120"},
                                  {"demuxer-max-bytes", "314572800"},
                                  {"demuxer-max-back-bytes", "157286400"},
                                  {"demuxer-readahead-secs", "15"},
                                  {"hls-readahead-secs", "15"},
                                  {"demuxer-seekable-cache", "yes"}};
    const EngineOptionList options = networkOptions(buffer, cpuThreadCount(0));
    QStringList names;
    for (const auto &o : options)
        names << o.first;
    EXPECT_EQ(names, QStringList({"network-timeout", "reconnect", "reconnect-times", "reconnect-delay", "cache-secs",
                                  "demuxer-max-bytes", "demuxer-max-back-bytes", "demuxer-readahead-secs",
                                  "hls-readahead-secs", "demuxer-seekable-cache", "stream-buffer-size",
                                  "demuxer-thread", "vd-lavc-threads", "ad-lavc-threads", "demuxer-lavf-probesize",
                                  "demuxer-lavf-analyzeduration", "cache-pause", "hls-allow-cache", "tcp-nodelay",
                                  "http-keepalive", "http-timeout"}));
    // Place 12 is vd-lavc-threads: 4 network options, 6 buffer options, then stream-buffer-size
    // and demuxer-thread come before it. Adding or moving an option ahead of it means changing
    // this index too.
    EXPECT_EQ(options[12].second, "4") << "an unreadable processor count gives 4 threads";
    EXPECT_EQ(cpuThreadCount(-1), 4);
    EXPECT_EQ(cpuThreadCount(12), 12);
}

TEST(OpenRulesTest, EngineLogLinesLoseTheToken) {
    // The token stands in both forms a log line can show, as an address parameter and as a header
    // value, so masking only one of them fails the test.
    const QString line = "Opening http://h/Videos/1/stream?Static=true&api_key=secret123 with X-Emby-Token: secret123";
    const QString masked = maskEngineLogLine(line, "secret123");
    EXPECT_FALSE(masked.contains("secret123")) << masked.toStdString();
}

namespace {

// The callbacks from deps() hold a pointer to this object, so it must stay in place and outlive
// the watchdog. That is why the tests declare the world before the parent object: locals are
// destroyed in reverse order.
struct WatchdogWorld {
    std::optional<microseconds> pending;
    bool playing = false, buffering = false, leaving = false;
    microseconds duration{0}, position{0};
    QList<microseconds> seeks;
    int startResets = 0;
    // Runs 20 times faster than real time, so a wait of 10 s on this clock takes half a second.
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(20);

    PlayerResumeWatchdog::Deps deps() {
        PlayerResumeWatchdog::Deps d;
        d.isLeaving = [this] { return leaving; };
        d.pendingResumePosition = [this] { return pending; };
        d.clearPendingResumePosition = [this] { pending.reset(); };
        d.enginePlaying = [this] { return playing; };
        d.engineBuffering = [this] { return buffering; };
        d.engineDuration = [this] { return duration; };
        d.position = [this] { return position; };
        // The seek is only recorded and `position` stays where the test put it.
        d.seek = [this](microseconds p) { seeks << p; };
        d.resetStartOption = [this] { ++startResets; };
        d.clock = clock;
        return d;
    }
};

// Spins the event loop for up to 30 s of real time. On a time-out it returns Pending, which the
// caller's comparison then reports. The watchdog must still exist once it has finished, since its
// outcome is read afterwards.
PlayerResumeWatchdog::Outcome waitOutcome(PlayerResumeWatchdog *w) {
    (void)QTest::qWaitFor([&] { return w->outcome() != PlayerResumeWatchdog::Outcome::Pending; }, 30000);
    return w->outcome();
}

} // namespace

TEST(ResumeWatchdogTest, SeeksOnlyWhenFarShortOfTarget) {
    struct Case {
        int positionS;
        PlayerResumeWatchdog::Outcome outcome;
    };
    // With the target at 102 s, a position of 100 s is 2 s short and is left alone, while 98 s is
    // 4 s short and brings a seek. Both ways clear the pending position and reset the start option
    // once.
    for (const Case c : {Case{100, PlayerResumeWatchdog::Outcome::Skipped}, Case{98, PlayerResumeWatchdog::Outcome::Seeked}}) {
        WatchdogWorld world;
        world.pending = seconds(102);
        world.playing = true;
        world.duration = seconds(600);
        world.position = seconds(c.positionS);
        QObject parent;
        auto *w = PlayerResumeWatchdog::arm(world.deps(), &parent);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(waitOutcome(w), c.outcome);
        EXPECT_EQ(world.seeks.size(), c.outcome == PlayerResumeWatchdog::Outcome::Seeked ? 1 : 0);
        EXPECT_FALSE(world.pending);
        EXPECT_EQ(world.startResets, 1);
    }
}

TEST(ResumeWatchdogTest, ArmedTwiceSeeksOnce) {
    WatchdogWorld world;
    world.pending = seconds(60);
    world.playing = true;
    world.duration = seconds(600);
    QObject parent;
    auto *a = PlayerResumeWatchdog::arm(world.deps(), &parent);
    auto *b = PlayerResumeWatchdog::arm(world.deps(), &parent);
    waitOutcome(a);
    waitOutcome(b);
    // Position never leaves 0 here, so having reached the target cannot be what holds back a
    // second seek.
    EXPECT_EQ(world.seeks, QList<microseconds>({seconds(60)}));
}

// `playing` stays false and the duration 0, so the watchdog runs out of time. Giving up still
// clears the pending position and resets the start option, but does not seek.
TEST(ResumeWatchdogTest, GivesUpWhenPlaybackNeverStarts) {
    WatchdogWorld world;
    world.pending = seconds(60);
    QObject parent;
    auto *w = PlayerResumeWatchdog::arm(world.deps(), &parent);
    EXPECT_EQ(waitOutcome(w), PlayerResumeWatchdog::Outcome::GaveUp);
    EXPECT_GE(world.clock->nowMs(), 0);
    EXPECT_TRUE(world.seeks.isEmpty());
    EXPECT_FALSE(world.pending);
    EXPECT_EQ(world.startResets, 1);
}

TEST(ResumeWatchdogTest, LeavingOrClearedStopsWithoutReset) {
    WatchdogWorld world;
    EXPECT_EQ(PlayerResumeWatchdog::arm(world.deps(), nullptr), nullptr) << "nothing pending";
    world.pending = seconds(60);
    QObject parent;
    auto *w = PlayerResumeWatchdog::arm(world.deps(), &parent);
    // Cleared after arming but before the event loop runs, so the watchdog finds its target gone
    // at a later check. It then ends as Cancelled and, unlike the other endings, leaves the start
    // option alone.
    world.pending.reset(); // the page prepared to leave
    EXPECT_EQ(waitOutcome(w), PlayerResumeWatchdog::Outcome::Cancelled);
    EXPECT_EQ(world.startResets, 0);
}
