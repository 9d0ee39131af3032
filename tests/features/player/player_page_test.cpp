#include "core/l10n/app_localizations.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/utils/duration_format.h"
#include "features/player/subtitle_view_config.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "features/player/player_open_rules.h"
#include "features/player/player_page.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/web_socket_event_handler.h"
#include "core/websocket/web_socket_manager.h"

#include "player_page_fixture.h"
#include "support/log_capture.h"

#include <QPointer>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <algorithm>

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

class PlayerPageTest : public PlayerPageFixture {
protected:
    PlayerPageTest() : PlayerPageFixture(sampleInfo()) {}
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
    // The token goes in the address, never in the engine's headers.
    EXPECT_EQ(engine->openedHeaders, HeaderList({{"User-Agent", "NOXaPlayer/1.0"}, {"Referer", "http://ref"}}));
    EXPECT_TRUE(engine->openedUrl.contains("api_key=tok"));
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
    EXPECT_EQ(states.track()->state().subtitleViewConfig,
              buildSubtitleViewConfiguration(SubtitleSettingsNotifier::instance().state()));
    EXPECT_EQ(page->subtitleStyle().value("pixelSize").toDouble(), 24.0);
    // The view rebuilds its shadows on a style change only, not with every position.
    QSignalSpy styleChanges(page.data(), &PlayerPage::subtitleStyleChanged);
    for (int s = 1; s <= 5; ++s)
        engine->setPosition(seconds(s));
    EXPECT_EQ(styleChanges.count(), 0);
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

// While a subtitle shows, every report names it: the periodic one and the one
// after an audio change, not only the report of the subtitle change itself.
TEST_F(PlayerPageTest, ProgressReportsCarryTheSubtitleOnScreen) {
    MediaStream japanese;
    japanese.index = 4;
    japanese.type = "Audio";
    server->info.mediaSources[0].mediaStreams->push_back(japanese);
    open();
    ASSERT_TRUE(waitFor([&] { return opened() && server->starts.size() == 1; }));
    EXPECT_EQ(server->starts[0].subtitleStreamIndex, std::nullopt) << "none chosen at the start";
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(12));
    engine->setPlaying(true);

    // Reports go out without waiting for each other, so one made before a
    // change may land after it. Each change moves the position on: reports
    // made after it carry the new position, and only those are judged.
    const auto reportsAt = [&](seconds at) {
        // Published at most every few frames: told again until it shows.
        EXPECT_TRUE(waitFor([&] {
            engine->setPosition(at);
            return page->position() == at;
        }));
        QList<ReceivedProgress> made;
        EXPECT_TRUE(waitFor([&] {
            made.clear();
            for (const ReceivedProgress &r : std::as_const(server->progress))
                if (r.positionTicks == durationToTicks(at))
                    made << r;
            return made.size() >= 2;
        }));
        return made;
    };
    page->trackController()->changeSubtitleTrack(2);
    for (const ReceivedProgress &r : reportsAt(seconds(13)))
        EXPECT_EQ(r.subtitleStreamIndex, 2);

    page->trackController()->changeAudioTrack(4);
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(server->progress.begin(), server->progress.end(),
                           [](const ReceivedProgress &r) { return r.audioStreamIndex == 4; });
    }));
    for (const ReceivedProgress &r : server->progress) {
        if (r.audioStreamIndex == 4) {
            EXPECT_EQ(r.subtitleStreamIndex, 2) << "an audio change keeps the subtitle";
        }
    }

    page->trackController()->changeSubtitleTrack(-1);
    for (const ReceivedProgress &r : reportsAt(seconds(14)))
        EXPECT_EQ(r.subtitleStreamIndex, std::nullopt) << "subtitles off";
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
    // The pages below hear of the end once, by `closed` (after the report when
    // the page left by itself) and by `destroyed`, which the leave leaves alone.
    QStringList ends;
    QObject::connect(page, &PlayerPage::closed, page,
                     [&] { ends << QStringLiteral("closed %1").arg(server->stops.size()); });
    QObject listener;
    QObject::connect(page, &QObject::destroyed, &listener, [&] { ends << QStringLiteral("destroyed"); });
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
    // The report may still be on its way when a second Back closes the page.
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed") && !server->stops.isEmpty(); }));
    EXPECT_EQ(server->stops, QStringList({"item1/src1/sess/420000000"}));
    EXPECT_EQ(journal.count("stop"), 1);
    EXPECT_LT(journal.indexOf("stop"), journal.indexOf("destroyed"));
    EXPECT_EQ(closes, GetParam() == WayOut::RoutePopped ? 0 : 1);
    QTest::qWait(50);
    EXPECT_EQ(server->stops.size(), 1);
    // A second Back waits for the first one's report.
    EXPECT_EQ(ends, QStringList({"closed 1", "destroyed"}));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PlayerPageLeaveTest,
                         ::testing::Values(WayOut::BackTwice, WayOut::Escape, WayOut::RemoteStop,
                                           WayOut::EndOfFileThenBack, WayOut::RoutePopped));

TEST_F(PlayerPageTest, LeavingBeforeTheResumePointPlaysKeepsTheUsersPlace) {
    // Back at once: the engine still stands at 0, its resume seek to come.
    open(599000000);
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    page->goBack();
    ASSERT_TRUE(waitFor([&] { return !server->stops.isEmpty(); }));
    EXPECT_EQ(server->stops, QStringList({"item1/src1/sess/599000000"}));

    // A stream that would not open, left from the error overlay.
    ASSERT_TRUE(waitFor([&] { return page.isNull(); }));
    server->stops.clear();
    open(599000000);
    engine->openError = QStringLiteral("refused");
    ASSERT_TRUE(waitFor([&] { return page->mainLayer() == PlayerPage::Error; }));
    page->goBack();
    ASSERT_TRUE(waitFor([&] { return !server->stops.isEmpty(); }));
    EXPECT_EQ(server->stops, QStringList({"item1/src1/sess/599000000"}));
}

// The engine's refusal is told in the user's language; its own English words
// go to the log only.
TEST_F(PlayerPageTest, AStreamTheEngineRefusesIsToldInTheUsersLanguage) {
    Translations table;
    ASSERT_TRUE(table.apply(QStringLiteral("ja")));
    test::LogCapture log;
    open();
    engine->openError = QStringLiteral("loading failed");
    ASSERT_TRUE(waitFor([&] { return page->mainLayer() == PlayerPage::Error; }));
    EXPECT_EQ(page->errorMessage(), QStringLiteral("読み込み失敗：動画を読み込めませんでした"));
    EXPECT_EQ(log.count(QStringLiteral("loading failed")), 1) << log.lines.join('\n').toStdString();
}

// Words of the engine that have no sentence of their own still never show.
TEST(PlayerOpenRulesTest, AFailureReasonIsTheServersMessageOrASentenceOfOurs) {
    EXPECT_EQ(PlayerOpenRules::failureReason(EmbyException(QStringLiteral("权限不足"))), QStringLiteral("权限不足"));
    EXPECT_EQ(PlayerOpenRules::failureReason(EngineError(QStringLiteral("unrecognized file format"))),
              QStringLiteral("The video's format is not supported"));
    EXPECT_EQ(PlayerOpenRules::failureReason(EngineError(QStringLiteral("something new"))),
              QStringLiteral("The player could not open the video"));
}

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

namespace {
QCoro::Task<PlaybackInfo> infoWhenAnswered(QFuture<void> answer) {
    co_await answer;
    co_return PlaybackInfo{};
}
} // namespace

TEST_F(PlayerPageTest, ClosingEndsTheWaitForPlaybackInformationThatNeverComes) {
    QPromise<void> answer;
    answer.start();
    prefetched = PendingPlaybackInfo::start(infoWhenAnswered(answer.future()));
    open();
    QTest::qWait(20);
    delete page.data();
    QTest::qWait(20);
    // Held here and by the request's own run; a third holder would be the
    // page's open, still waiting for a page that is gone.
    EXPECT_EQ(prefetched.use_count(), 2);
    answer.finish(); // the late answer finds no page
    QTest::qWait(20);
    EXPECT_TRUE(journal.filter("open").isEmpty());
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
    // The engine fails on the subtitle choice that follows the open.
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
    services.state = &states;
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
    QSignalSpy closed(page.data(), &PlayerPage::closed);
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    EXPECT_EQ(closed.count(), 1) << "a failed open is a way out too";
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

TEST_F(PlayerPageTest, ServerEventsReachTheOpenPageThroughTheCommandBus) {
    // A local event socket of the server, the program's socket manager and event
    // handler, and the page connected the way the program connects it.
    QWebSocketServer socketServer(QStringLiteral("events"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(socketServer.listen(QHostAddress::LocalHost));
    QList<QPointer<QWebSocket>> clients;
    QObject::connect(&socketServer, &QWebSocketServer::newConnection, &socketServer, [&] {
        while (QWebSocket *s = socketServer.nextPendingConnection())
            clients << s;
    });
    auto send = [&](const QString &text) {
        for (auto &c : clients)
            if (c)
                c->sendTextMessage(text);
    };
    WebSocketManager manager(clock);
    WebSocketEventHandler handler(&manager, nullptr, RemoteCommandBus::instance(), {}, clock);
    bool connected = false;
    [](WebSocketManager &m, QString address, bool &done) -> QCoro::Task<> {
        co_await m.connect(QStringLiteral("T"), QStringLiteral("D"), address, {});
        done = true;
    }(manager, QStringLiteral("http://127.0.0.1:%1").arg(socketServer.serverPort()), connected);
    // connect() can end unconnected when the machine is loaded (the scaled
    // attempt time-out is short): wait for the link a reconnect brings up, so
    // no command goes to the socket of an abandoned attempt.
    ASSERT_TRUE(waitFor([&] {
        return connected && manager.currentState() == WebSocketManager::ConnectionState::connected &&
               std::any_of(clients.cbegin(), clients.cend(),
                           [](const QPointer<QWebSocket> &c) { return c && c->state() == QAbstractSocket::ConnectedState; });
    }));
    handler.startListening();

    connectRemote = remoteCommandConnector(RemoteCommandBus::instance());
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(42));
    engine->setPlaying(true);

    send(QStringLiteral(R"({"MessageType":"Playstate","Data":{"Command":"Pause"}})"));
    ASSERT_TRUE(waitFor([&] { return !engine->isPlaying(); }));
    send(QStringLiteral(R"({"MessageType":"GeneralCommand","Data":{"Name":"DisplayMessage",)"
                        R"("Arguments":{"Header":"Admin","Text":"Hello"}}})"));
    ASSERT_TRUE(waitFor([&] { return toasts.contains("Hello"); }));

    send(QStringLiteral(R"({"MessageType":"Playstate","Data":{"Command":"Stop"}})"));
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed") && !server->stops.isEmpty(); }));
    EXPECT_EQ(server->stops, QStringList({"item1/src1/sess/420000000"}));
    EXPECT_EQ(closes, 1);

    // The page is gone: a later command reaches nothing.
    send(QStringLiteral(R"({"MessageType":"Playstate","Data":{"Command":"Stop"}})"));
    QTest::qWait(50);
    EXPECT_EQ(server->stops.size(), 1);
    EXPECT_EQ(journal.count("stop"), 1);
    handler.stopListening();
    bool disconnected = false;
    [](WebSocketManager &m, bool &done) -> QCoro::Task<> {
        co_await m.disconnect();
        done = true;
    }(manager, disconnected);
    EXPECT_TRUE(waitFor([&] { return disconnected; }));
}

TEST_F(PlayerPageTest, RemoteTrackCommandsSwitchTracksThroughTheTrackController) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    EXPECT_EQ(states.track()->state().selectedAudioIndex, 1) << "the default audio stream";
    EXPECT_EQ(states.track()->state().selectedSubtitleIndex, -1) << "no default subtitle stream";
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(30));

    page->remoteCommands()->handleGeneral("SetSubtitleStreamIndex", {{"Index", "2"}});
    ASSERT_TRUE(waitFor([&] { return engine->properties.value("sid") == "1"; }))
        << "the first subtitle track of the engine";
    EXPECT_EQ(states.track()->state().selectedSubtitleIndex, 2);
    // The server hears of the position with the change.
    ASSERT_TRUE(waitFor([&] { return !server->progress.isEmpty(); }));
    EXPECT_EQ(server->progress.first().positionTicks, 300000000);

    page->remoteCommands()->handleGeneral("SetSubtitleStreamIndex", {{"Index", "7"}});
    QTest::qWait(20);
    EXPECT_EQ(states.track()->state().selectedSubtitleIndex, 2) << "an unknown stream changes nothing";
}

TEST_F(PlayerPageTest, TheOpenersWaitFollowsTheEpisodesThatCarryThePlayerOn) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    QPointer<PlayerPage> first = page;
    QObject opener;
    int over = 0;
    PlayerLauncher::whenClosed(first, &opener, [&] { ++over; });
    // The launcher answers the switch with the next episode's page.
    open(std::nullopt, QStringLiteral("item2"));
    QPointer<PlayerPage> second = page;
    first->handOver(second);
    delete first.data();
    EXPECT_EQ(over, 0) << "the player goes on in the next page";
    second->goBack();
    ASSERT_TRUE(waitFor([&] { return over == 1; }));
    QTest::qWait(50);
    EXPECT_EQ(over, 1);

    // A switch whose page could not be opened ends the player there.
    open();
    QPointer<PlayerPage> third = page;
    int thirdOver = 0;
    PlayerLauncher::whenClosed(third, &opener, [&] { ++thirdOver; });
    third->handOver(nullptr);
    EXPECT_EQ(thirdOver, 1);
    delete third.data();
    EXPECT_EQ(thirdOver, 1);
}

TEST_F(PlayerPageTest, NextEpisodeLeavesOnceAndHandsOverTheNextPage) {
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }))
        << page->episodeNavigator()->episodeCount() << " episodes, at " << page->episodeNavigator()->currentIndex()
        << "; requests: " << server->http->requests().size();
    EXPECT_FALSE(page->nextEpisodeName().isEmpty());
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(42));
    int requested = 0;
    QObject::connect(page, &PlayerPage::openEpisodeRequested, page, [&] { ++requested; });

    // The key, the button and the remote while the first switch runs.
    page->playNext();
    page->playNext();
    page->remoteCommands()->handlePlaystate("NextTrack", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return requested > 0; }));
    // A second switch would emit after its own round trip: give it the time.
    QTest::qWait(300);
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(server->http->requestsTo("POST", "/Items/ep-1-3/PlaybackInfo").size(), 1)
        << "the prefetch only; no switch asked again";
    EXPECT_EQ(server->stops, QStringList({"ep-1-2/src1/sess/420000000"}));
    EXPECT_EQ(journal.count("stop"), 1);
    const PlayerPage::Params &next = page->episodeParams();
    EXPECT_EQ(next.itemId, "ep-1-3");
    EXPECT_EQ(next.seriesId, QStringLiteral("series-1"));
    EXPECT_EQ(next.item.id, "ep-1-3");
    ASSERT_TRUE(next.prefetchedPlaybackInfo);
    EXPECT_TRUE(page->episodeNavigator()->isNavigatingToEpisode());

    // The route is replaced: the old page goes without a second report.
    delete page.data();
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    QTest::qWait(50);
    EXPECT_EQ(server->stops.size(), 1);
}

TEST_F(PlayerPageTest, OpensFromThePrefetchersResultAndDropsItAfterTheStop) {
    PlaybackInfoPrefetchService service([this] { return server->client(); }, clock);
    service.prefetch("item1");
    ASSERT_TRUE(waitFor([&] { return service.isReady("item1"); }));
    prefetched = prefetchedPlaybackInfo(service, "item1");
    prefetch = &service;
    EXPECT_FALSE(service.isReady("item1")) << "a prefetched result is handed out once";
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    EXPECT_EQ(server->infoRequests, 0) << "the page asked nothing of its own";
    EXPECT_TRUE(engine->openedUrl.contains("PlaySessionId=play-session-item1"));
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(42));

    // Prefetched again while it plays; the stop report makes it stale.
    service.prefetch("item1");
    ASSERT_TRUE(waitFor([&] { return service.isReady("item1"); }));
    page->goBack();
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed") && !server->stops.isEmpty(); }));
    ASSERT_EQ(server->stops.size(), 1);
    EXPECT_TRUE(server->stops[0].startsWith("item1/"));
    EXPECT_TRUE(server->stops[0].endsWith("/play-session-item1/420000000")) << server->stops[0].toStdString();
    EXPECT_FALSE(service.isReady("item1"));
}

namespace {
// The episode list of the stand-in series, with or without numbers.
Json seriesEpisodes(bool numbered) {
    Json items = Json::array();
    for (int n = 1; n <= 3; ++n) {
        Json e{{"Name", "Episode " + std::to_string(n)},
               {"Id", "ep-1-" + std::to_string(n)},
               {"Type", "Episode"},
               {"SeriesId", "series-1"}};
        if (numbered)
            e["IndexNumber"] = n * 10;
        items.push_back(e);
    }
    return Json{{"Items", items}, {"TotalRecordCount", 3}};
}
} // namespace

TEST_F(PlayerPageTest, NextEpisodeNumberFallsBackToItsPlaceInTheList) {
    for (const bool numbered : {true, false}) {
        server->http->on("GET", "/Shows/*/Episodes", FakeResponse::json(seriesEpisodes(numbered)));
        open(std::nullopt, "ep-1-1", QStringLiteral("series-1"));
        ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }));
        EXPECT_EQ(page->nextEpisodeNumber(), numbered ? 20 : 2) << numbered;
        // Leave only once the neighbour's prefetch has its answer: a reply
        // aborted while in flight is a known hazard of the HTTP layer.
        ASSERT_TRUE(waitFor([&] { return !server->http->requestsTo("POST", "/Items/ep-1-2/PlaybackInfo").isEmpty(); }));
        QTest::qWait(300);
        delete page.data();
        QTest::qWait(20);
        server->http->clearRequests();
    }
}

// A switch whose next playback information cannot be had: the stop waits for
// it, so nothing is reported until the page is left.
TEST_F(PlayerPageTest, FailedSwitchKeepsTheEpisodePlaying) {
    server->http->on("POST", "/Items/ep-1-3/PlaybackInfo", FakeResponse::text("gone", 404));
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }));
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(42));
    engine->setPlaying(true);
    int requested = 0;
    QObject::connect(page, &PlayerPage::openEpisodeRequested, page, [&] { ++requested; });

    page->playNext();
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.first(), "Unable to switch episode");
    EXPECT_EQ(requested, 0);
    EXPECT_FALSE(journal.contains("stop")) << "the engine was never stopped";
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(page->mainLayer(), PlayerPage::PlayerUi);
    EXPECT_FALSE(page->episodeNavigator()->isNavigatingToEpisode());
    EXPECT_TRUE(server->stops.isEmpty());

    // Watching goes on; leaving later reports where it ended, once.
    engine->setPosition(seconds(50));
    page->goBack();
    ASSERT_TRUE(waitFor([&] { return journal.contains("destroyed"); }));
    ASSERT_TRUE(waitFor([&] { return !server->stops.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(server->stops, QStringList({"ep-1-2/src1/sess/500000000"}));
}

TEST_F(PlayerPageTest, FailedSwitchAtTheEndShowsTheErrorAndRetrySwitches) {
    server->http->on("POST", "/Items/ep-1-3/PlaybackInfo", FakeResponse::text("gone", 404));
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }));
    int requested = 0;
    QObject::connect(page, &PlayerPage::openEpisodeRequested, page, [&] { ++requested; });
    engine->setDuration(seconds(600));
    engine->setPosition(seconds(599));
    engine->complete();

    page->playNext();
    ASSERT_TRUE(waitFor([&] { return page->mainLayer() == PlayerPage::Error; }));
    EXPECT_TRUE(page->errorMessage().startsWith("Load Failed: ")) << page->errorMessage().toStdString();
    EXPECT_NE(page->errorType(), PlayerErrorType::none);
    EXPECT_EQ(requested, 0);

    server->http->on("POST", "/Items/ep-1-3/PlaybackInfo", [](const RecordedRequest &) {
        return FakeResponse::json(fixtures::playbackInfo(QStringLiteral("ep-1-3")));
    });
    page->retry();
    ASSERT_TRUE(waitFor([&] { return requested == 1; }));
    EXPECT_EQ(page->episodeParams().itemId, "ep-1-3");
    EXPECT_EQ(server->stops.size(), 1) << "the stop was reported once across both tries";
}

TEST_F(PlayerPageTest, SkipToNextGoesThroughThePromptWhichHidesOnFailure) {
    server->http->on("POST", "/Items/ep-1-3/PlaybackInfo", FakeResponse::text("gone", 404));
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }));
    engine->setDuration(seconds(600));
    engine->setPlaying(true);
    engine->setPosition(seconds(550));
    ASSERT_TRUE(waitFor([&] { return page->nextEpisodePromptVisible(); }));

    page->skipToNextEpisode();
    EXPECT_FALSE(page->nextEpisodePromptVisible());
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_FALSE(page->nextEpisodePromptVisible()) << "a failed switch leaves no prompt behind";
    EXPECT_EQ(page->mainLayer(), PlayerPage::PlayerUi);
}

// The episode plays to its end while the next-episode prompt still shows: the
// next episode starts there, as it does when the prompt is off.
TEST_F(PlayerPageTest, AnEpisodeEndingUnderThePromptGoesOnToTheNext) {
    // Slow enough that the prompt (15 s, here 3 s) still shows at the end.
    clock = std::make_shared<ScaledClock>(5);
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->hasNextEpisode(); }));
    int requested = 0;
    QObject::connect(page, &PlayerPage::openEpisodeRequested, page, [&] { ++requested; });
    engine->setDuration(seconds(600));
    engine->setPlaying(true);
    engine->setPosition(seconds(590));
    ASSERT_TRUE(waitFor([&] { return page->nextEpisodePromptVisible(); }));

    engine->setPosition(seconds(600));
    engine->complete();
    ASSERT_TRUE(waitFor([&] { return requested == 1; }));
    EXPECT_EQ(page->episodeParams().itemId, "ep-1-3");
    EXPECT_FALSE(page->nextEpisodePromptVisible());
}
