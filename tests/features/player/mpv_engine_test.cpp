#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_open_rules.h"

#include "core/logging/app_logger.h"
#include "core/settings/playback_settings.h"
#include "core/utils/program_exit.h"
#include "support/fake_emby_server.h"
#include "support/test_media.h"
#include "support/wait_until.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::testing;
using namespace std::chrono_literals;

namespace {

MpvEngine::Config headless() { return {QStringLiteral("null"), QStringLiteral("null")}; }

void openOrFail(MpvEngine &engine, const QString &url, HttpHeaders headers = {}) {
    std::optional<QString> error;
    bool done = false;
    auto task = [&]() -> QCoro::Task<> {
        try {
            co_await engine.open(url, headers);
        } catch (const EngineError &e) {
            error = e.message();
        }
        done = true;
    };
    auto t = task();
    ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
    ASSERT_FALSE(error) << error->toStdString();
}

} // namespace

TEST(MpvEngine, PlaysGeneratedPictureAndReportsStreams) {
    MpvEngine engine(headless());
    QSignalSpy playing(&engine, &PlayerEngine::playingChanged);
    QSignalSpy positions(&engine, &PlayerEngine::positionChanged);
    openOrFail(engine, "av://lavfi:testsrc=size=320x240:rate=30");
    ASSERT_TRUE(waitUntil([&] { return engine.isPlaying(); }));
    ASSERT_TRUE(waitUntil([&] { return engine.position() > 200ms; }));
    EXPECT_GE(playing.count(), 1);
    // Repeats are suppressed: every emitted position differs from the one before.
    for (int i = 1; i < positions.count(); ++i)
        EXPECT_NE(positions[i][0].value<Duration>(), positions[i - 1][0].value<Duration>());

    engine.pause();
    ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }));
    auto frame = QCoro::waitFor(engine.screenshot());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(320, 240));
}

TEST(MpvEngine, FileWithTwoAudioTracksAndSubtitleSwitchesTracksAndSeeks) {
    const QString media = testMediaFile();
    ASSERT_FALSE(media.isEmpty()) << "ffmpeg could not make the test file";
    MpvEngine engine(headless());
    openOrFail(engine, media);
    ASSERT_TRUE(waitUntil([&] { return engine.audioTracks().size() == 2 && engine.subtitleTracks().size() == 1; }));
    EXPECT_EQ(engine.audioTracks()[0].language, "eng");
    EXPECT_EQ(engine.audioTracks()[1].language, "jpn");
    EXPECT_EQ(engine.audioTracks()[1].id, "2");
    EXPECT_TRUE(waitUntil([&] { return engine.duration() > 11s; }));

    EXPECT_FALSE(engine.selectAudioTrack("2"));
    EXPECT_TRUE(waitUntil([&] { return engine.getProperty("aid") == "2"; }));
    EXPECT_FALSE(engine.selectSubtitleTrack("1"));
    // The engine does not draw subtitles itself; their text comes to our view.
    EXPECT_TRUE(waitUntil([&] { return engine.subtitleText() == "Hello subtitle"; }, 30000));
    EXPECT_FALSE(engine.selectNoSubtitle());
    EXPECT_EQ(engine.getProperty("sid"), "no");

    bool seeked = false;
    auto seekTask = [&]() -> QCoro::Task<> {
        co_await engine.seek(10s);
        seeked = true;
    };
    auto t = seekTask();
    ASSERT_TRUE(waitUntil([&] { return seeked; }));
    EXPECT_TRUE(waitUntil([&] { return engine.position() >= 10s && engine.position() < 12s; }));

    // Playing on to the end raises the end-of-file flag and stops playing.
    QSignalSpy completed(&engine, &PlayerEngine::completedChanged);
    ASSERT_TRUE(waitUntil([&] { return engine.isCompleted(); }, 30000));
    EXPECT_FALSE(engine.isPlaying());
}

TEST(MpvEngine, OpenFailureThrowsAndReportsTheError) {
    MpvEngine engine(headless());
    QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
    std::optional<QString> error;
    bool done = false;
    auto task = [&]() -> QCoro::Task<> {
        try {
            co_await engine.open(QStringLiteral("/nonexistent/file.mkv"), {});
        } catch (const EngineError &e) {
            error = e.message();
        }
        done = true;
    };
    auto t = task();
    ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
    EXPECT_TRUE(error);
    EXPECT_EQ(errors.count(), 1);
}

// The page releases its engine while an open still waits for the stream
// (the user left, or a switch pushed the next page): the open ends, as
// released, instead of waiting for good with the page's open above it.
TEST(MpvEngine, AnOpenWaitingWhenTheEngineIsReleasedEnds) {
    test::FakeEmbyServer server;
    server.hold("GET", "/held.mkv");
    auto engine = std::make_unique<MpvEngine>(headless());
    std::optional<QString> error;
    bool done = false;
    auto task = [&]() -> QCoro::Task<> {
        try {
            co_await engine->open(server.origin() + QStringLiteral("/held.mkv"), {});
        } catch (const EngineError &e) {
            error = e.message();
        }
        done = true;
    };
    auto t = task();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(done);
    engine.reset();
    EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
    EXPECT_EQ(error, QStringLiteral("engine released"));
    server.release();
}

// An open first waits for its video item's output (the item shown in the
// same turn has not drawn yet). Released meanwhile, or left by the program,
// that wait ends then and there: once the event loop has stopped nothing
// would resume a wait that needed one more turn, and the open and the page's
// open above it would stay suspended for good.
TEST(MpvEngine, AnOpenWaitingForTheVideoOutputEndsWhenReleasedOrLeft) {
    for (const bool byLeaving : {false, true}) {
        SCOPED_TRACE(byLeaving ? "the program leaves" : "the engine is released");
        auto engine = std::make_unique<MpvEngine>(headless());
        // Never shown, so it never gets a render context.
        MpvVideoItem video;
        video.setEngine(engine.get());
        std::optional<QString> error;
        bool done = false;
        auto task = [&]() -> QCoro::Task<> {
            try {
                co_await engine->open(QStringLiteral("/nonexistent/file.mkv"), {});
            } catch (const EngineError &e) {
                error = e.message();
            }
            done = true;
        };
        auto t = task();
        ASSERT_FALSE(done) << "the open did not wait for the video output";
        // No turn of the event loop from here on.
        if (byLeaving)
            ProgramExit::begin();
        else
            engine.reset();
        EXPECT_TRUE(done);
        EXPECT_EQ(error, byLeaving ? QStringLiteral("program leaving") : QStringLiteral("engine released"));
        ProgramExit::resetForTesting();
    }
}

TEST(MpvEngine, UnknownOptionIsLoggedOnceAndSkipped) {
    QStringList lines;
    AppLogger::setOutputForTesting([&](const QString &line) { lines << line; });
    MpvEngine engine(headless());
    EXPECT_FALSE(engine.knowsOption("tcp-nodelay"));
    EXPECT_TRUE(engine.knowsOption("demuxer-max-bytes"));
    // A name never used before in this process, so the one warning is ours to see.
    const QString unknown = "no-such-option-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(engine.setProperty(unknown, "yes"));
    EXPECT_FALSE(engine.setProperty(unknown, "yes"));
    EXPECT_FALSE(engine.setProperty("demuxer-max-bytes", "314572800"));
    EXPECT_EQ(engine.getProperty("demuxer-max-bytes"), "314572800");
    EXPECT_TRUE(engine.setProperty("volume", "not-a-number"));
    AppLogger::setOutputForTesting({});
    EXPECT_EQ(lines.filter(unknown).size(), 1);
}

// What the engine is made with, and the page's network options that this
// libmpv lacks served through what it has for the same purpose.
TEST(MpvEngine, CreationValuesAndMissingNetworkOptionsMapped) {
    MpvEngine engine(headless());
    const QList<QPair<QString, QString>> created = {
        {"sub-visibility", "no"},          {"secondary-sub-visibility", "no"}, {"sub-ass", "no"},
        {"demuxer-max-bytes", "2147483648"}, {"demuxer-max-back-bytes", "2147483648"},
    };
    for (const auto &[name, value] : created)
        EXPECT_EQ(engine.getProperty(name), value) << name.toStdString();
    EXPECT_TRUE(engine.getProperty("stream-lavf-o").contains("protocol_whitelist=udp,rtp,tcp,tls,data,file,http,https,crypto"))
        << engine.getProperty("stream-lavf-o").toStdString();

    // Every option a stream's start sets, its buffer mode's included: only
    // the one this libmpv has no counterpart for is left out.
    QStringList notApplied;
    const BufferConfig buffer = PlaybackSettingsStore::getBufferConfig(BufferMode::balanced);
    for (const auto &[name, value] : PlayerOpenRules::networkOptions(buffer, 4)) {
        if (!engine.canApply(name))
            notApplied << name;
        EXPECT_FALSE(engine.setProperty(name, value)) << name.toStdString();
    }
    EXPECT_EQ(notApplied, QStringList{"hls-allow-cache"});
    // HLS is read by the demuxer: its read-ahead raises the demuxer's, never lowers it.
    EXPECT_TRUE(buffer.contains(QPair<QString, QString>("hls-readahead-secs", "15")));
    EXPECT_EQ(engine.getProperty("demuxer-readahead-secs").toDouble(), 15.0);
    EXPECT_FALSE(engine.setProperty("hls-readahead-secs", "40"));
    EXPECT_EQ(engine.getProperty("demuxer-readahead-secs").toDouble(), 40.0);
    EXPECT_FALSE(engine.setProperty("hls-readahead-secs", "5"));
    EXPECT_EQ(engine.getProperty("demuxer-readahead-secs").toDouble(), 40.0);
    EXPECT_TRUE(engine.setProperty("hls-readahead-secs", "soon"));
    const QString lavf = engine.getProperty("stream-lavf-o");
    for (const char *entry : {"reconnect=1", "reconnect_streamed=1", "reconnect_on_network_error=1",
                              "reconnect_delay_max=10", "tcp_nodelay=1", "multiple_requests=1", "protocol_whitelist="})
        EXPECT_TRUE(lavf.contains(QLatin1String(entry))) << entry << " in " << lavf.toStdString();
    EXPECT_FALSE(engine.setProperty("http-timeout", "45"));
    EXPECT_EQ(engine.getProperty("network-timeout").toDouble(), 45.0);
    EXPECT_TRUE(engine.setProperty("reconnect-times", "many"));
}
