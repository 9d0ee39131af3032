/*
 * Checks, against a fake Emby server, how playback progress is reported, how playback information
 * is fetched ahead, and how the player moves between episodes. Each test builds a rig, drives one
 * object and then reads the requests the server recorded or the values its callbacks collected.
 * The parts meet in the prefetcher: the navigator fills it for the neighbouring episodes and hands
 * a result on with the switch, and a stop report drops the stopped item's result. Answers arrive
 * asynchronously, so a test must wait for a result before asserting on it, and must let some time
 * pass before asserting that nothing happened.
 */
#include "features/player/player_episode_navigator.h"
#include "features/player/player_progress_controller.h"

#include "core/services/playback_info_prefetch_service.h"
#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace noxa::testing;

namespace {

// Gives a test a client that already has a token and user id, so no login request appears among
// the recorded ones. The fixtures are installed before the client exists, so its first request
// already finds an answer.
struct ServerRig {
    ServerRig() {
        server.installFixtures();
        api = std::make_unique<EmbyApi>("dev", "Test", server.baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
    }
    EmbyApi *client() { return api.get(); }

    // Declared before the client so that it is destroyed after it; the client is built from this
    // server's base URL.
    FakeEmbyServer server;
    std::unique_ptr<EmbyApi> api;
};

MediaSource source(const QString &id) {
    MediaSource s;
    s.id = id;
    return s;
}

// The list is in order of arrival, which lets the tests take last() as the report just awaited.
QList<RecordedRequest> progressReports(FakeEmbyServer &server) {
    return server.requestsTo("POST", "/Sessions/Playing/Progress");
}

} // namespace

// Every row after the first breaks exactly one condition, so a failing row names the check that
// was lost. Position 0 and a position beyond the end, 70 s in a 60 s item, count as unknown too.
TEST(ProgressReports, PeriodicReportIsSentOnlyWithEverythingKnown) {
    struct Case {
        const char *name;
        qint64 positionMs;
        qint64 durationMs;
        bool source;
        bool session;
        bool sent;
    };
    const QList<Case> cases = {
        {"all known", 5000, 60000, true, true, true},     {"position 0", 0, 60000, true, true, false},
        {"duration unknown", 5000, 0, true, true, false}, {"past the end", 70000, 60000, true, true, false},
        {"no source", 5000, 60000, false, true, false},   {"no session", 5000, 60000, true, false, false},
    };
    for (const auto &c : cases) {
        // A new server for each row keeps the count at 0 or 1; a shared one would carry over the
        // first row's report.
        ServerRig rig;
        PlayerStateScope states;
        // Duration counts microseconds, hence the factor: 5000 ms becomes 5,000,000.
        states.playback()->updatePosition(Duration{c.positionMs * 1000});
        states.playback()->updateDuration(Duration{c.durationMs * 1000});
        if (c.source)
            states.track()->setCurrentMediaSource(source("ms-1"));
        if (c.session)
            states.session()->setPlaySessionId("ps-1");
        PlayerProgressController progress(&states, [&] { return rig.client(); }, "item-1");
        awaitTask(progress.syncProgress());
        EXPECT_EQ(progressReports(rig.server).size(), c.sent ? 1 : 0) << c.name;
    }
}

TEST(ProgressReports, BodiesFailuresAndTheTimer) {
    ServerRig rig;
    PlayerStateScope states;
    // The argument is a speed-up factor, not a start time: at 100 the 5 s report interval passes
    // in 50 ms.
    auto clock = std::make_shared<ManualClock>(100);
    states.playback()->updatePosition(Duration{12'500'000});
    states.playback()->updateDuration(Duration{60'000'000});
    states.track()->setCurrentMediaSource(source("ms-1"));
    // An index of -1 means no audio track is chosen; it must be left out of the body and not sent
    // as -1.
    states.track()->setSelectedAudioIndex(-1);
    states.session()->setPlaySessionId("ps-1");
    states.session()->setPlayMethod("DirectStream");
    PlayerProgressController progress(&states, [&] { return rig.client(); }, "item-1", nullptr, clock);

    awaitTask(progress.syncProgress());
    Json body = progressReports(rig.server).last().json();
    // The server counts in ticks of 100 ns, ten to a microsecond: 12,500,000 µs, or 12.5 s, gives
    // 125,000,000.
    EXPECT_EQ(body["PositionTicks"], 125'000'000);
    EXPECT_EQ(body["IsPaused"], true);
    EXPECT_EQ(body["PlayMethod"], "DirectStream");
    EXPECT_EQ(body["PlaySessionId"], "ps-1");
    EXPECT_FALSE(body.contains("AudioStreamIndex"));
    EXPECT_FALSE(body.contains("SubtitleStreamIndex"));

    // A failure marks the sync problem until a later report succeeds.
    rig.server.enqueue("POST", "/Sessions/Playing/Progress", FakeResponse::text("boom", 500));
    // The queued 500 answers this one request, and the next gets the normal fixture answer again.
    // The failure ends up in the playback state and does not come out of the awaited task as an
    // exception.
    awaitTask(progress.syncProgress());
    EXPECT_TRUE(states.playback()->state().progressSyncFailed);
    awaitTask(progress.syncProgress());
    EXPECT_FALSE(states.playback()->state().progressSyncFailed);

    // Switching subtitles off: a change report without a subtitle index, and
    // with the empty session id when none is set.
    states.session()->reset();
    // The periodic report would stay silent here, as it needs a session id; a change report goes
    // out regardless.
    awaitTask(progress.reportPlaybackProgressChange(std::nullopt, std::nullopt));
    body = progressReports(rig.server).last().json();
    EXPECT_FALSE(body.contains("SubtitleStreamIndex"));
    EXPECT_EQ(body["PlaySessionId"], "");
    awaitTask(progress.reportPlaybackProgressChange(2, std::nullopt));
    EXPECT_EQ(progressReports(rig.server).last().json()["AudioStreamIndex"], 2);

    states.session()->setPlaySessionId("ps-1");
    // Forget the earlier reports, so that the wait below counts only those the timer sends.
    rig.server.clearRequests();
    progress.startProgressSync();
    ASSERT_TRUE(rig.server.waitForRequests(2, 30000)); // 5 s ticks, run 100× faster
    progress.dispose();
    spin(100); // a report sent just before dispose may still land
    // Counted after the pause, so a report already under way at dispose is included and only a
    // timer still running could raise the number.
    const int after = rig.server.requestCount();
    spin(200); // several 50 ms periods
    EXPECT_EQ(rig.server.requestCount(), after);
}

TEST(ProgressReports, StopReportForgetsPrefetchAndNothingAfterDispose) {
    ServerRig rig;
    PlayerStateScope states;
    PlaybackInfoPrefetchService prefetch([&] { return rig.client(); });
    states.track()->setCurrentMediaSource(source("ms-1"));
    states.playback()->updatePosition(Duration{30'000'000});
    PlayerProgressController progress(&states, [&] { return rig.client(); }, "item-1", &prefetch);
    prefetch.prefetch("item-1");
    ASSERT_TRUE(waitUntil([&] { return prefetch.isReady("item-1"); }));

    awaitTask(progress.reportPlaybackStopped(Duration{-5}));
    auto stops = rig.server.requestsTo("POST", "/Sessions/Playing/Stopped");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops.last().json()["PositionTicks"], 0) << "a negative position is sent as 0";
    // No session id was set in this test. The stop report leaves the key out, whereas a change
    // report sends it empty.
    EXPECT_FALSE(stops.last().json().contains("PlaySessionId"));
    // Reporting the stop also discards the item's prefetched answer, so opening it again asks the
    // server anew.
    EXPECT_FALSE(prefetch.isReady("item-1"));

    // Fill the prefetcher again, as the stop above emptied it; otherwise the last check could not
    // tell whether a disposed controller still removes results.
    prefetch.prefetch("item-1");
    ASSERT_TRUE(waitUntil([&] { return prefetch.isReady("item-1"); }));
    progress.dispose();
    awaitTask(progress.reportPlaybackStopped());
    EXPECT_EQ(rig.server.requestsTo("POST", "/Sessions/Playing/Stopped").size(), 1);
    EXPECT_TRUE(prefetch.isReady("item-1"));
}

TEST(Prefetch, QueueInFlightAndFreshnessLimits) {
    ServerRig rig;
    auto clock = std::make_shared<ManualClock>(100);
    // Hold every answer until the test lets them go.
    bool release = false;
    rig.server.on("POST", "/Items/*/PlaybackInfo", [&](const RecordedRequest &r) {
        waitUntil([&] { return release; }, 10000);
        // The id is the second segment from the end: "/Items/b1/PlaybackInfo" yields "b1".
        return FakeResponse::json(fixtures::playbackInfo(r.path.section('/', -2, -2)));
    });
    PlaybackInfoPrefetchService service([&] { return rig.client(); }, clock);
    service.prefetch("a");
    service.prefetch("a");
    EXPECT_EQ(service.inFlightCount(), 1) << "one request per id";
    // With "a" still unanswered, these five fill all six places for running requests.
    for (int i = 1; i <= 5; ++i)
        service.prefetch(QStringLiteral("b%1").arg(i));
    EXPECT_EQ(service.inFlightCount(), 6);
    // None of these can start, so all 51 go to the queue, which holds 50: q51 pushes out q1.
    for (int i = 1; i <= 51; ++i)
        service.prefetch(QStringLiteral("q%1").arg(i));
    EXPECT_EQ(service.queuedCount(), 50);
    EXPECT_EQ(service.queue().first(), "q2") << "the oldest queued id is dropped";
    EXPECT_EQ(service.queue().last(), "q51");
    release = true;
    ASSERT_TRUE(waitUntil([&] { return service.inFlightCount() == 0 && service.queuedCount() == 0; }, 30000));
    // 6 running and 50 queued ids make 56; q1 was dropped and is never asked for.
    EXPECT_EQ(service.readyCount(), 56);
}

TEST(Prefetch, GetTakesFreshResultsOnceAndFallsBack) {
    ServerRig rig;
    auto clock = std::make_shared<ManualClock>(100);
    PlaybackInfoPrefetchService service([&] { return rig.client(); }, clock);
    auto infoRequests = [&] { return rig.server.requestsTo("POST", "/Items/*/PlaybackInfo").size(); };

    service.prefetch("ep-1-1");
    ASSERT_TRUE(waitUntil([&] { return service.isReady("ep-1-1"); }));
    // Just under the age limit, which lies between these 59 s and the 61 s used further down.
    clock->advance(59'000);
    PlaybackInfo info = awaitTask(service.get("ep-1-1"));
    EXPECT_EQ(info.playSessionId, QString("play-session-ep-1-1"));
    EXPECT_EQ(infoRequests(), 1);
    awaitTask(service.get("ep-1-1"));
    EXPECT_EQ(infoRequests(), 2) << "a ready result is handed out once";

    service.prefetch("ep-1-2");
    ASSERT_TRUE(waitUntil([&] { return service.isReady("ep-1-2"); }));
    clock->advance(61'000);
    awaitTask(service.get("ep-1-2"));
    // The second prefetch was request 3; its result is too old, so get() sends request 4. What
    // get() fetches itself is not stored, so the id is not ready afterwards.
    EXPECT_EQ(infoRequests(), 4) << "a stale result is dropped";
    EXPECT_FALSE(service.isReady("ep-1-2"));

    // Joining a running request does not consume its result.
    rig.server.on("POST", "/Items/*/PlaybackInfo", [](const RecordedRequest &r) {
        // The delay keeps the request running long enough for get() to find it and join it.
        return FakeResponse::json(fixtures::playbackInfo(r.path.section('/', -2, -2))).withDelay(50);
    });
    service.prefetch("ep-2-1");
    EXPECT_TRUE(service.isInFlight("ep-2-1"));
    awaitTask(service.get("ep-2-1"));
    EXPECT_EQ(infoRequests(), 5);
    EXPECT_TRUE(service.isReady("ep-2-1"));

    // remove() during a request: the arriving result is still stored.
    service.prefetch("ep-2-2");
    // Only the in-flight mark goes; the request itself is not cancelled.
    service.remove("ep-2-2");
    EXPECT_FALSE(service.isInFlight("ep-2-2"));
    ASSERT_TRUE(waitUntil([&] { return service.isReady("ep-2-2"); }));

    // A failed prefetch leaves nothing; get() asks again and passes its failure on.
    rig.server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::text("boom", 500));
    service.prefetch("broken");
    // Wait for the request to end, not for a result: after a failure isReady() never turns true.
    ASSERT_TRUE(waitUntil([&] { return !service.isInFlight("broken"); }));
    EXPECT_FALSE(service.isReady("broken"));
    EXPECT_THROW(awaitTask(service.get("broken")), std::exception);
}

TEST(Prefetch, KeepsAtMost200Results) {
    ServerRig rig;
    PlaybackInfoPrefetchService service([&] { return rig.client(); });
    for (int i = 0; i < 201; ++i) {
        service.prefetch(QStringLiteral("i%1").arg(i));
        // Let each batch of 20 finish. Asking for all 201 at once would overflow the 6 running and
        // 50 queued places, and ids would be lost before they could be stored.
        if (i % 20 == 19)
            waitUntil([&] { return service.inFlightCount() == 0 && service.queuedCount() == 0; }, 10000);
    }
    // The last pause came after i199, so i200 is still on its way here and is the newest result
    // when it arrives. Storing it as number 201 evicts the oldest, i0.
    ASSERT_TRUE(waitUntil([&] { return service.inFlightCount() == 0 && service.queuedCount() == 0; }, 30000));
    EXPECT_EQ(service.readyCount(), 200);
    EXPECT_FALSE(service.isReady("i0"));
    EXPECT_TRUE(service.isReady("i200"));
}

namespace {

// A navigator whose callbacks write into the rig's own fields. The constructor returns once the
// episode list has arrived or the wait has run out.
struct NavigatorRig {
    // With `alreadyAsked`, the navigator asks through the program's
    // prefetcher, which another page has asked for those ids first.
    explicit NavigatorRig(QString itemId, std::optional<QStringList> alreadyAsked = std::nullopt)
        : item(std::move(itemId)) {
        PlayerEpisodeNavigator::Dependencies d;
        if (alreadyAsked) {
            service = std::make_unique<PlaybackInfoPrefetchService>([this] { return server.client(); });
            for (const QString &id : *alreadyAsked)
                service->prefetch(id);
            // The other page's answers must be in before the navigator starts, so that it meets
            // finished results and not running requests.
            waitUntil([&] { return service->inFlightCount() == 0; });
            d.prefetch = service.get();
        }
        d.api = [this] { return server.client(); };
        d.cancelToken = CancelToken::create();
        d.hooks = {[this] { return leaving; }, [] { return true; }};
        d.itemId = [this] { return item; };
        d.seriesId = [] { return QString::fromLatin1(fixtures::kSeriesId); };
        d.isFullscreen = [] { return true; };
        // Finishes at once, so the stop report never holds a switch up; only the number of calls
        // matters.
        d.reportStopped = [this]() -> QCoro::Task<> {
            ++stopReports;
            co_return;
        };
        // The switch is recorded but not carried out: the item stays the same and no new page
        // opens.
        d.navigate = [this](EpisodeNavigation n) { navigations << n; };
        d.switchFailed = [this](int step, const QString &error, bool network) {
            // Looked up at each call, so a test can attach its list after the rig is built, or
            // leave it null.
            if (failures)
                *failures << std::make_tuple(step, error, network);
        };
        navigator = std::make_unique<PlayerEpisodeNavigator>(d);
        navigator->loadEpisodes(fixtures::kSeriesId);
        // A constructor cannot use ASSERT_TRUE, so the outcome is kept for the test to check.
        loaded = waitUntil([&] { return navigator->episodeCount() > 0; });
    }
    // The neighbours' prefetches end before the client goes.
    ~NavigatorRig() { waitForRequestsToEnd(); }
    // First member, so it is destroyed last: the prefetcher and the navigator both fetch their
    // client from it.
    ServerRig server;
    QString item;
    bool leaving = false;
    QList<std::tuple<int, QString, bool>> *failures = nullptr;
    int stopReports = 0;
    bool loaded = false;
    QList<EpisodeNavigation> navigations;
    // Declared before the navigator, which holds a plain pointer to it and so must be destroyed
    // first.
    std::unique_ptr<PlaybackInfoPrefetchService> service;
    std::unique_ptr<PlayerEpisodeNavigator> navigator;
};

} // namespace

// Episodes are numbered through all seasons, three to a season here: ep-1-3 has index 2 and its
// next neighbour is ep-2-1. The ends have one neighbour, and an item outside the list gets index
// -1 and prefetches nothing.
TEST(EpisodeNavigator, PrefetchesNeighbours) {
    struct Case {
        QString item;
        qint64 index;
        QStringList prefetched;
    };
    const QList<Case> cases = {{"ep-1-3", 2, {"ep-1-2", "ep-2-1"}}, {"ep-1-1", 0, {"ep-1-2"}},
                               {"ep-2-3", 5, {"ep-2-2"}},             {"film", -1, {}}};
    for (const auto &c : cases) {
        NavigatorRig rig(c.item);
        ASSERT_TRUE(rig.loaded);
        EXPECT_EQ(rig.navigator->currentIndex(), c.index) << c.item.toStdString();
        // Sorted because the order in which neighbours are asked does not matter.
        QStringList ids = rig.navigator->prefetchedIds();
        ids.sort();
        EXPECT_EQ(ids, c.prefetched) << c.item.toStdString();
    }
}

// Through the program's prefetcher a neighbour another page asked for a
// moment ago is not asked again, and the switch takes the prefetched answer.
TEST(EpisodeNavigator, NeighboursAreAskedOnceThroughTheProgramsPrefetcher) {
    NavigatorRig rig("ep-1-3", QStringList{"ep-1-2"});
    ASSERT_TRUE(rig.loaded);
    ASSERT_TRUE(waitUntil([&] { return rig.service->isReady("ep-2-1"); }));
    rig.navigator->playNext();
    ASSERT_TRUE(waitUntil([&] { return rig.navigations.size() == 1; }));
    ASSERT_TRUE(rig.navigations.first().prefetchedPlaybackInfo);
    EXPECT_EQ(rig.navigations.first().prefetchedPlaybackInfo->playSessionId, QString("play-session-ep-2-1"));
    // Leaves time for a duplicate request to reach the server before the requests are counted.
    spin(100);
    for (const char *id : {"ep-1-2", "ep-2-1"})
        EXPECT_EQ(rig.server.server.requestsTo("POST", QStringLiteral("/Items/%1/PlaybackInfo").arg(id)).size(), 1)
            << id;
}

TEST(EpisodeNavigator, SwitchesWithPrefetchedInformationAndStaysPutAtTheEnds) {
    NavigatorRig rig("ep-1-2");
    ASSERT_TRUE(rig.loaded);
    rig.navigator->playNext();
    ASSERT_TRUE(waitUntil([&] { return rig.navigations.size() == 1; }));
    const EpisodeNavigation &n = rig.navigations.first();
    EXPECT_EQ(n.itemId, "ep-1-3");
    EXPECT_EQ(n.seriesId, QString("series-1"));
    EXPECT_EQ(n.seasonNumber, 1);
    EXPECT_EQ(n.episodeNumber, 3);
    EXPECT_TRUE(n.shouldEnterFullscreen);
    // 9,000,000,000 ticks are 900 s: the next episode resumes at 15 minutes, not at the start.
    EXPECT_EQ(n.startPositionTicks, 9'000'000'000LL);
    ASSERT_TRUE(n.prefetchedPlaybackInfo);
    EXPECT_EQ(n.prefetchedPlaybackInfo->playSessionId, QString("play-session-ep-1-3"));
    EXPECT_EQ(rig.stopReports, 1);
    // Stays set after a successful switch, so further requests are ignored while the new page
    // takes over.
    EXPECT_TRUE(rig.navigator->isNavigatingToEpisode());

    NavigatorRig first("ep-1-1");
    first.navigator->playPrevious();
    NavigatorRig last("ep-2-3");
    last.navigator->playNext();
    // Nothing should happen here, so there is no event to wait for, only a short time in which a
    // wrong switch could show up.
    spin(50);
    EXPECT_TRUE(first.navigations.isEmpty());
    EXPECT_TRUE(last.navigations.isEmpty());
    EXPECT_EQ(first.stopReports + last.stopReports, 0);
}

TEST(EpisodeNavigator, ASwitchInFlightIgnoresFurtherRequests) {
    NavigatorRig rig("ep-1-2");
    ASSERT_TRUE(rig.loaded);
    rig.navigator->playNext();
    // Neither this call nor the next is queued for later: one switch and one stop report come out
    // of all three.
    rig.navigator->playNext();
    rig.navigator->playPrevious();
    ASSERT_TRUE(waitUntil([&] { return rig.navigations.size() == 1; }));
    spin(100);
    EXPECT_EQ(rig.navigations.size(), 1);
    EXPECT_EQ(rig.stopReports, 1);
}

// The stop goes out only once the other episode can be opened: a switch
// whose playback information fails reports nothing and says which request failed.
TEST(EpisodeNavigator, FailedSwitchEndsTheSwitchAndSaysWhy) {
    // No prefetched answer and the direct request fails.
    NavigatorRig rig("ep-1-2");
    ASSERT_TRUE(rig.loaded);
    // Disposing lets go of the neighbours' prefetched answers. With ep-1-1 still at hand, the
    // switch would succeed and never meet the 404 set up below.
    rig.navigator->dispose();
    rig.server.server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::text("gone", 404));
    QList<std::tuple<int, QString, bool>> failures;
    rig.failures = &failures;
    test::LogCapture logs;
    rig.navigator->playPrevious();
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
    // The step tells the direction: -1 for the previous episode.
    EXPECT_EQ(std::get<0>(failures.first()), -1);
    EXPECT_FALSE(std::get<1>(failures.first()).isEmpty());
    EXPECT_EQ(rig.stopReports, 0);
    EXPECT_EQ(logs.count("playPrevious getPlaybackInfo failed"), 1) << logs.lines.join('\n').toStdString();
    EXPECT_EQ(logs.count("reportPlaybackStopped"), 0);
    // The flag must be cleared on failure, or the second attempt below would be ignored as a
    // switch in flight.
    EXPECT_FALSE(rig.navigator->isNavigatingToEpisode());
    EXPECT_TRUE(rig.navigations.isEmpty());

    // The switch can be asked again.
    rig.navigator->playPrevious();
    ASSERT_TRUE(waitUntil([&] { return failures.size() == 2; }));
}
