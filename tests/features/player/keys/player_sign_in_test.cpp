#include "core/services/pending_stop_reports.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/app_navigation.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixture_items.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/fake_player_engine.h"
#include "support/navigator_window.h"

#include <QPointer>
#include <QTimeZone>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace std::chrono;

namespace {

// The whole program's window (Main.qml) over a root scope signed in to the
// stand-in server, with the real player page pushed on its navigator by the
// real launcher and the program's player services; only the engine is
// scripted. The server refuses the sign-in while the film plays.
class PlayerSignInTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        server = std::make_unique<FakeEmbyServer>();
        server->installFixtures();
        other = std::make_unique<FakeEmbyServer>();
        other->installFixtures();
        fixture.makeScope();
        serverId = addAndActivate(server->baseUrl());
        ASSERT_TRUE(awaitTask(scope()->user()->login(fixtures::kUserName, fixtures::kPassword)));

        view = openProgramWindow(scope(), QSize(1280, 800));
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        view.reset();
        AppNavigation::instance()->setNavigator(nullptr);
    }

    AppScope *scope() { return fixture.scope.get(); }
    // Adds the server first because activation needs the id it returns, and connects last. The
    // seed is raised before use, so the servers of one test are made with 2001 and 2002.
    QString addAndActivate(const QString &url) {
        const ServerConfig added = awaitTask(scope()->serverConfigs()->addServer(ServerConfig::initial(url, ++idSeed)));
        awaitTask(scope()->activeServer()->setActiveServer(added.id));
        // A fatal assertion returns without a value, which a function returning QString cannot do,
        // hence EXPECT.
        EXPECT_TRUE(awaitTask(scope()->server()->connectToServer(url)));
        return added.id;
    }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    int depth() const { return navigator()->property("depth").toInt(); }
    bool settled() const { return !navigator()->property("busy").toBool(); }

    // Film 1 playing at 42 s of 600 s.
    void play() {
        // Taken before the push, so the wait below recognises the new page whatever depth the
        // window started at.
        const int below = depth();
        PlayerPage::Params params;
        params.itemId = QStringLiteral("movie-1");
        params.item.id = params.itemId;
        params.item.name = QStringLiteral("Film");
        params.item.type = QStringLiteral("Movie");
        PlayerPage::Services services = playerAppServices(scope(), scope()->embyApi(), view.get());
        services.createEngine = [this] {
            auto e = std::make_unique<noxa::testing::FakePlayerEngine>();
            // The page's side takes ownership of the engine; this plain pointer is only for
            // scripting it and must not be used once the player has closed.
            engine = e.get();
            return std::unique_ptr<PlayerEngine>(std::move(e));
        };
        services.createVideoItem = {};
        page = PlayerLauncher::open(navigator(), params, std::move(services));
        ASSERT_TRUE(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == below + 1 && settled(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->mainLayer() == PlayerPage::PlayerUi; }, 30000));
        // Each value is stored before its signal is emitted, so a handler that reads the engine
        // back finds the value it was just told.
        engine->durationValue = seconds(600);
        emit engine->durationChanged(engine->durationValue);
        engine->playing = true;
        emit engine->playingChanged(true);
        engine->positionValue = seconds(42);
        emit engine->positionChanged(engine->positionValue);
    }
    static QList<RecordedRequest> stops(const FakeEmbyServer &s) { return s.requestsTo("POST", "/Sessions/Playing/Stopped"); }
    // A request of the signed-in user that the server answers.
    void askSomething() { (void)awaitTask(scope()->embyApi()->getItem(QStringLiteral("movie-2"))); }

    ScopeFixture fixture;
    std::unique_ptr<FakeEmbyServer> server;
    std::unique_ptr<FakeEmbyServer> other;
    QString serverId;
    qint64 idSeed = 2000;
    std::unique_ptr<QQuickView> view;
    // Turns null when the page is destroyed, which is how the tests see that the player is gone.
    QPointer<PlayerPage> page;
    noxa::testing::FakePlayerEngine *engine = nullptr;
};

} // namespace

// Whichever report meets the refusal, the user is signed out and the stop is
// kept; it reaches the server when that user signs in to that server again,
// never another user there nor the same user on another server.
TEST_P(PlayerSignInTest, TheStopOfARefusedSignInWaitsForThatUserAndServer) {
    const QString refused = QString::fromLatin1(GetParam());
    const FakeResponse refusal = FakeResponse::json(Json{{"Message", "Access token is invalid"}}, 401);
    // Must be in place before play(), whose signals can already lead to a progress report. Nothing
    // presses Escape in this case: the refusal alone has to close the player.
    if (refused == QLatin1String("progress"))
        server->on("POST", "/Sessions/Playing/Progress", refusal);
    play();
    if (refused == QLatin1String("stop")) {
        // Waits until a progress report has arrived, so that in this case the stop is the first
        // report to be refused.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server->requestsTo("POST", "/Sessions/Playing/Progress").isEmpty(); }, 30000));
        server->on("POST", "/Sessions/Playing/Stopped", refusal);
        QTest::keyClick(view.get(), Qt::Key_Escape); // leaves the player
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scope()->user()->isLoggedIn() && !page && settled(); }, 30000))
        << "signed in " << scope()->user()->isLoggedIn() << ", player " << (page ? "open" : "gone");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scope()->pendingStopReports()->pending().isEmpty(); }, 30000))
        << "the stop is kept";
    const PlaybackStopReport kept = scope()->pendingStopReports()->pending().constFirst();
    EXPECT_EQ(kept.itemId, "movie-1");
    EXPECT_EQ(kept.userId, fixtures::kUserId);
    // Ticks are 100 ns, so 42 s x 10,000,000 = 420,000,000, the position play() set last.
    EXPECT_EQ(kept.positionTicks, 420000000);
    // From here the server would accept a stop, so a missing one was not sent rather than refused.
    // Clearing the record drops the requests of the first sign-in, which the later counts must not
    // include.
    server->on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty(204));
    server->clearRequests();

    // Another user of the same server.
    ASSERT_TRUE(awaitTask(scope()->user()->login(QStringLiteral("bob"), QString())));
    askSomething();
    // There is no event to wait for when nothing should happen; the pause gives a wrongly sent
    // report time to arrive.
    QTest::qWait(200);
    EXPECT_TRUE(stops(*server).isEmpty()) << "sent for another user";
    awaitTask(scope()->user()->logout());

    // The same user on another server.
    addAndActivate(other->baseUrl());
    // Same name and password as before, so only the server differs from the sign-in that left the
    // stop behind.
    ASSERT_TRUE(awaitTask(scope()->user()->login(fixtures::kUserName, fixtures::kPassword)));
    askSomething();
    QTest::qWait(200);
    EXPECT_TRUE(stops(*other).isEmpty()) << "sent to another server";
    EXPECT_EQ(scope()->pendingStopReports()->pending().size(), 1);
    awaitTask(scope()->user()->logout());

    // That user back on that server.
    awaitTask(scope()->activeServer()->setActiveServer(serverId));
    ASSERT_TRUE(awaitTask(scope()->server()->connectToServer(server->baseUrl())));
    ASSERT_TRUE(awaitTask(scope()->user()->login(fixtures::kUserName, fixtures::kPassword)));
    askSomething();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stops(*server).isEmpty(); }, 30000)) << "the kept stop is sent";
    const Json body = stops(*server).constFirst().json();
    EXPECT_EQ(body["ItemId"], "movie-1");
    EXPECT_EQ(body["PositionTicks"], 420000000);
    EXPECT_EQ(stops(*server).constFirst().header("X-Emby-Token"), QByteArray(fixtures::kToken));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope()->pendingStopReports()->pending().isEmpty(); }, 30000));
    // Leaves time for a second copy to show up before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(stops(*server).size(), 1);
    EXPECT_TRUE(stops(*other).isEmpty());
}

// The user goes on watching on another device before signing in here again:
// the server dates that playback after the kept stop, which would wind its
// newer resume point back, and the stop is dropped unsent.
TEST_P(PlayerSignInTest, AKeptStopNeverWindsBackAPlaybackOnAnotherDevice) {
    const FakeResponse refusal = FakeResponse::json(Json{{"Message", "Access token is invalid"}}, 401);
    const bool refusedProgress = QString::fromLatin1(GetParam()) == QLatin1String("progress");
    if (refusedProgress)
        server->on("POST", "/Sessions/Playing/Progress", refusal);
    play();
    if (!refusedProgress) {
        server->on("POST", "/Sessions/Playing/Stopped", refusal);
        QTest::keyClick(view.get(), Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scope()->user()->isLoggedIn() && !page && settled(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scope()->pendingStopReports()->pending().isEmpty(); }, 30000));
    const PlaybackStopReport kept = scope()->pendingStopReports()->pending().constFirst();
    // The time is optional and is dereferenced below, so the test ends here when it is absent.
    ASSERT_TRUE(kept.madeAtMs) << "kept with the time the user stopped";

    // Watched to 30:00 elsewhere, half an hour after leaving here.
    Json movie = fixtures::movie(1);
    // 30:00 is 1,800 s x 10,000,000 = 18,000,000,000 ticks, well past the kept 42 s and too large
    // for a 32-bit int.
    movie["UserData"]["PlaybackPositionTicks"] = 18000000000LL;
    // Dated 1,800,000 ms after the kept stop itself, not after the current time, so the order of
    // the two holds however long the test has taken.
    movie["UserData"]["LastPlayedDate"] =
        QDateTime::fromMSecsSinceEpoch(*kept.madeAtMs + 30 * 60 * 1000, QTimeZone::utc()).toString(Qt::ISODateWithMs).toStdString();
    server->on("GET", "/Users/*/Items/movie-1", FakeResponse::json(movie));
    server->on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty(204));
    server->clearRequests();

    ASSERT_TRUE(awaitTask(scope()->user()->login(fixtures::kUserName, fixtures::kPassword)));
    askSomething();
    // The store empties here without a stop being sent; the two checks below tell this apart from
    // a delivery.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope()->pendingStopReports()->pending().isEmpty(); }, 30000));
    EXPECT_FALSE(server->requestsTo("GET", "/Users/*/Items/movie-1").isEmpty()) << "the server was asked first";
    // The message is evaluated only when the check fails, so constFirst() is not reached on an
    // empty list.
    EXPECT_TRUE(stops(*server).isEmpty()) << "the old stop went out at " << stops(*server).constFirst().json()["PositionTicks"];
}

// The tests compare these words exactly; in the first one a word other than these two would
// install no refusal at all.
INSTANTIATE_TEST_SUITE_P(RefusedReport, PlayerSignInTest, ::testing::Values("progress", "stop"));
