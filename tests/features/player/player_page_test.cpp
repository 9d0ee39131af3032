#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "features/player/subtitle_view_config.h"
#include "features/player/player_page.h"

#include "fake_player_parts.h"

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace std::chrono;

namespace {

PlaybackInfo sampleInfo() {
    MediaStream video;
    video.index = 0;
    video.type = "Video";
    video.width = 1920;
    MediaStream audio;
    audio.index = 1;
    audio.type = "Audio";
    audio.isDefault = true;
    MediaStream sub;
    sub.index = 2;
    sub.type = "Subtitle";
    MediaSource source;
    source.id = "src1";
    source.container = ".MKV";
    source.protocol = "File";
    source.supportsDirectPlay = true;
    source.requiredHttpHeaders = TextPairs{{"Referer", "http://ref"}};
    source.mediaStreams = QList<MediaStream>{video, audio, sub};
    PlaybackInfo info;
    info.mediaSources = {source};
    info.playSessionId = "sess";
    return info;
}

class PlayerPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_shared<FakeServer>();
        server->info = sampleInfo();
        settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        PlaybackSettingsStore::resetForTesting();
        PlaybackSettingsStore::init(settings.get());
    }
    void TearDown() override {
        delete page.data();
        // Let detached release work finish.
        QTest::qWait(20);
        PlaybackSettingsStore::resetForTesting();
    }

    void open(std::optional<qint64> startTicks = std::nullopt) {
        PlayerPage::Params params;
        params.itemId = "item1";
        params.startPositionTicks = startTicks;
        params.item.id = "item1";
        params.item.name = "Big Buck";
        params.item.type = "Movie";
        PlayerPage::Services services;
        services.createEngine = [this] {
            auto e = std::make_unique<FakeEngine>(&journal);
            engine = e.get();
            return e;
        };
        services.server = server;
        services.state = &stateScope;
        services.clock = clock;
        services.toast = [this](PlayerToastKind, const QString &text, const QString &) { toasts << text; };
        page = new PlayerPage(std::move(params), std::move(services));
        QObject::connect(page, &PlayerPage::closeRequested, page, [this] {
            ++closes;
            page->deleteLater(); // the navigator pops the route
        });
    }

    bool waitFor(const std::function<bool()> &f, int ms = 3000) { return QTest::qWaitFor(f, ms); }
    bool opened() { return page && page->mainLayer() == PlayerPage::PlayerUi; }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<FakeServer> server;
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(50);
    PlayerStateScope stateScope;
    QPointer<PlayerPage> page;
    FakeEngine *engine = nullptr;
    QStringList journal;
    QStringList toasts;
    int closes = 0;
};

} // namespace

TEST_F(PlayerPageTest, OpensAtTheResumePointWithHeadersAndReportsStart) {
    open(599000000); // 59.9 s
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    EXPECT_EQ(page->itemTitle(), "Big Buck");
    // The start option is set before the open, in whole seconds.
    EXPECT_LT(journal.indexOf("start=59"), journal.indexOf("open"));
    EXPECT_TRUE(engine->openedUrl.contains("StartTimeTicks=599000000"));
    EXPECT_TRUE(engine->openedUrl.contains("AudioStreamIndex=1"));
    EXPECT_TRUE(engine->openedUrl.contains("Container=mkv"));
    EXPECT_TRUE(engine->openedUrl.contains("PlaySessionId=sess"));
    EXPECT_EQ(engine->openedHeaders,
              HeaderList({{"User-Agent", "NOXaPlayer/1.0"}, {"Referer", "http://ref"}, {"X-Emby-Token", "tok"}}));
    const QHash<QString, QString> &set = engine->properties;
    EXPECT_EQ(set.value("network-timeout"), "30");
    EXPECT_EQ(set.value("demuxer-lavf-probesize"), "104857600");
    EXPECT_EQ(set.value("cache-secs"), "120") << "the balanced buffer mode";
    EXPECT_EQ(set.value("volume-max"), "200");

    ASSERT_TRUE(waitFor([&] { return server->starts.size() == 1; }));
    EXPECT_EQ(server->starts[0].positionTicks, 599000000);
    EXPECT_EQ(server->starts[0].playMethod, "DirectPlay");
    EXPECT_EQ(server->starts[0].audioStreamIndex, 1);
    EXPECT_EQ(server->starts[0].playSessionId, "sess");

    // The engine did not honour "start": the watchdog seeks once it plays.
    engine->setDuration(seconds(600));
    engine->setPlaying(true);
    ASSERT_TRUE(waitFor([&] { return journal.contains("seek 59"); }));
    EXPECT_EQ(journal.count("seek 59"), 1) << "armed twice, seeks once";
    EXPECT_TRUE(waitFor([&] { return journal.last() == "start=0"; }));
    EXPECT_FALSE(page->pendingResumePosition());
}

TEST_F(PlayerPageTest, NoStartPositionMeansNoStartTicksAndNoWatchdog) {
    open(0);
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    EXPECT_FALSE(engine->openedUrl.contains("StartTimeTicks"));
    EXPECT_TRUE(journal.contains("start=0"));
    EXPECT_FALSE(page->pendingResumePosition());
    // Subtitles in the user's style, subtitles of the engine off.
    ASSERT_TRUE(waitFor([&] { return engine->calls.contains("sid no"); }));
    EXPECT_EQ(stateScope.track()->state().subtitleViewConfig,
              buildSubtitleViewConfiguration(SubtitleSettingsNotifier::instance().state()));
}

TEST_F(PlayerPageTest, ReportsProgressEveryFiveSeconds) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(12));
    engine->setPlaying(true);
    ASSERT_TRUE(waitFor([&] { return server->progress.size() >= 2; }));
    const auto &r = server->progress.first();
    EXPECT_EQ(r.positionTicks, 120000000);
    EXPECT_EQ(r.mediaSourceId, "src1");
    EXPECT_EQ(r.playSessionId, "sess");
    EXPECT_FALSE(r.isPaused);
}

namespace {
enum class WayOut { BackTwice, Escape, RemoteStop, EndOfFileThenBack, RoutePopped };
}

class PlayerPageLeaveTest : public PlayerPageTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(PlayerPageLeaveTest, ExactlyOneStopReportAndTheEngineReleased) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(42));
    engine->setPlaying(true);
    switch (GetParam()) {
    case WayOut::BackTwice:
        page->goBack();
        page->goBack();
        break;
    case WayOut::Escape:
        EXPECT_TRUE(page->handleKeyEvent({PlayerKeyEventKind::Down, LogicalKey::Escape, {}}));
        break;
    case WayOut::RemoteStop:
        page->remoteCommands()->handlePlaystate("Stop", std::nullopt);
        break;
    case WayOut::EndOfFileThenBack:
        engine->complete();
        QTest::qWait(50);
        page->goBack();
        break;
    case WayOut::RoutePopped:
        delete page.data();
        break;
    }
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    EXPECT_EQ(server->stops, QStringList({"item1/src1/sess/420000000"}));
    EXPECT_EQ(journal.count("stop"), 1);
    EXPECT_LT(journal.indexOf("stop"), journal.indexOf("destroyed"));
    EXPECT_EQ(closes, GetParam() == WayOut::RoutePopped ? 0 : 1);
    QTest::qWait(50);
    EXPECT_EQ(server->stops.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PlayerPageLeaveTest,
                         ::testing::Values(WayOut::BackTwice, WayOut::Escape, WayOut::RemoteStop,
                                           WayOut::EndOfFileThenBack, WayOut::RoutePopped));

TEST_F(PlayerPageTest, ClosingWhileTheOpenWaitsSendsNoReport) {
    server->holdInfo = true;
    open(600000000);
    QTest::qWait(20);
    delete page.data();
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    EXPECT_EQ(server->cancelledRequests, 1);
    server->release(); // the late answer finds no page
    QTest::qWait(50);
    EXPECT_TRUE(server->stops.isEmpty());
    EXPECT_TRUE(server->starts.isEmpty());
    EXPECT_FALSE(journal.contains("open"));
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PlayerPageTest, RetryAsksForPlaybackInformationAgain) {
    server->failInfo = true;
    open();
    ASSERT_TRUE(waitFor([&] { return page->mainLayer() == PlayerPage::Error; }));
    EXPECT_EQ(page->errorType(), PlayerErrorType::network);
    EXPECT_EQ(page->errorMessage(), "Load Failed: 连接超时，请检查网络");
    server->failInfo = false;
    page->retry();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    EXPECT_EQ(server->infoRequests, 2);
}

TEST_F(PlayerPageTest, AFailureAfterTheStreamOpenedStopsTheEngineFirst) {
    // The engine refuses the subtitle choice that follows the open.
    PlayerPage::Params params;
    params.itemId = "item1";
    params.item.id = "item1";
    PlayerPage::Services services;
    services.createEngine = [this] {
        auto e = std::make_unique<FakeEngine>(&journal);
        e->refuseSubtitles = true;
        engine = e.get();
        return e;
    };
    services.server = server;
    services.state = &stateScope;
    services.clock = clock;
    page = new PlayerPage(std::move(params), std::move(services));
    ASSERT_TRUE(waitFor([&] { return page->mainLayer() == PlayerPage::Error; }))
        << journal.join(",").toStdString() << " layer " << page->mainLayer();
    EXPECT_EQ(page->errorType(), PlayerErrorType::source);
    EXPECT_TRUE(journal.contains("open"));
    EXPECT_TRUE(journal.contains("stop")) << journal.join(",").toStdString();
}

TEST_F(PlayerPageTest, NoMediaSourcesShowsAToastAndCloses) {
    server->info.mediaSources.clear();
    open();
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(toasts, QStringList({"Unable to load playback info"}));
    EXPECT_TRUE(server->stops.isEmpty());
    EXPECT_TRUE(server->starts.isEmpty());
    EXPECT_TRUE(journal.contains("destroyed"));
}

TEST_F(PlayerPageTest, KeysReachTheEngineAndSeeksAreClamped) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    engine->setDuration(seconds(100));
    engine->setPosition(seconds(4));
    EXPECT_TRUE(page->handleKeyEvent({PlayerKeyEventKind::Down, LogicalKey::Space, {}}));
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_TRUE(page->handleKeyEvent({PlayerKeyEventKind::Down, LogicalKey::ArrowLeft, {}}));
    ASSERT_TRUE(waitFor([&] { return journal.contains("seek 0"); }));
    QCoro::waitFor(page->seek(seconds(500)));
    EXPECT_TRUE(journal.contains("seek 100"));
    EXPECT_TRUE(page->isSeeking());
    EXPECT_TRUE(waitFor([&] { return !page->isSeeking(); }));
}
