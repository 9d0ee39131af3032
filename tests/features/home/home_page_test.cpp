/*
 * Checks the home page's controllers, list providers, hero carousel and backdrop rotation, mostly
 * by counting which requests reach a fake server and when. The fixture joins a controller to a set
 * of providers and swaps the player for a bare QObject, whose destruction plays the part of the
 * player closing; some tests put the real player page on a navigator window instead. The usual
 * course is to load the lists, clear the recorded requests, act, and then wait for what must
 * arrive. A fixed pause after such a wait gives a surplus request time to show up, so lowering
 * those pauses weakens the checks.
 */
#include "core/providers/backdrop_provider.h"
#include "features/home/home_provider.h"
#include "core/providers/homescreen_config_provider.h"
#include "features/home/library_provider.h"
#include "core/services/playback_info_prefetch_service.h"
#include "features/home/hero_carousel.h"
#include "features/home/home_page_controller.h"
#include "features/detail/detail_page_controller.h"
#include "features/library/library_controller.h"
#include "features/library/library_items_model.h"
#include "features/search/item_grid_model.h"
#include "features/search/search_state.h"
#include "core/services/emby_toast.h"

#include "home_test_support.h"
#include "support/coro_wait.h"
#include "support/navigator_window.h"

#include <QSignalSpy>

#include <algorithm>

using namespace noxa;
using namespace noxa::test;

namespace {

class HomePageTest : public HomeScopeTest {
protected:
    // The base goes first because the controller and the providers are both built from its
    // scope().
    void SetUp() override {
        HomeScopeTest::SetUp();
        controller = std::make_unique<HomePageController>(scope());
        providers = std::make_unique<HomeProviders>(scope());
        controller->setProviders(providers.get());
        // Tests that sit the delay out depend on this value: the one that cancels the refresh
        // waits 500 ms, which must stay longer than these 300.
        controller->setRefreshDelay(std::chrono::milliseconds(300));
        // The controller gets a raw pointer and the fixture keeps ownership. A second play would
        // replace the object and so destroy the first one, which counts as closing that player.
        controller->setPlayerOpener([this](PlayerPage::Params p) -> QObject * {
            opened << p;
            player = std::make_unique<QObject>();
            return player.get();
        });
    }
    // Destroying the object is the signal itself: no other call tells the controller that the
    // player has gone.
    void closePlayer() { player.reset(); }

    // Members die in reverse order of declaration, so the player goes first, while the controller
    // that reacts to its end and the providers still exist.
    std::unique_ptr<HomePageController> controller;
    std::unique_ptr<HomeProviders> providers;
    QList<PlayerPage::Params> opened;
    std::unique_ptr<QObject> player;
};

} // namespace

TEST_F(HomePageTest, ASeriesPlaysTheChosenEpisodeWithPrefetchedInformation) {
    MediaItem series = item(QString::fromLatin1(fixtures::kSeriesId), QStringLiteral("Series"));
    controller->playItem(series);
    // Opening has to wait for the episode list to come from the server, unlike a film, which opens
    // within the playItem call.
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    const PlayerPage::Params &p = opened.first();
    // Season 1 episode 3 stands at 34.6 %: the last part-watched one by number.
    EXPECT_EQ(p.itemId, QStringLiteral("ep-1-3"));
    // A tick is 100 ns, so 9,000,000,000 ticks are 900 seconds: playback resumes 15 minutes in.
    EXPECT_EQ(p.startPositionTicks, 9000000000LL);
    EXPECT_EQ(p.item.type, QStringLiteral("Episode"));
    EXPECT_FALSE(p.shouldEnterFullscreen);
    ASSERT_TRUE(p.prefetchedPlaybackInfo) << "every play hands over the prefetcher's pending result";
    EXPECT_EQ(server.requestsTo("GET", "/Shows/*/Episodes").first().apiPath(), QStringLiteral("/Shows/series-1/Episodes"));
}

// Season 1's first episode watched: Play goes on with season 1's second, not
// with season 2's first, though both are episode number 1 or 2 of a season.
TEST_F(HomePageTest, ASeriesPlaysOnInSeasonOrder) {
    server.on("GET", "/Shows/*/Episodes", [](const RecordedRequest &) {
        Json items = Json::array();
        for (int season = 1; season <= 2; ++season)
            for (int number = 1; number <= 2; ++number) {
                Json e = fixtures::episode(season, number);
                // No episode has a position, so none is part-watched and the choice rests on the
                // played marks alone. The list runs 1x1 (played), 1x2, 2x1, 2x2, and the first
                // unplayed one is 1x2.
                e["UserData"] = Json{{"PlaybackPositionTicks", 0}, {"Played", season == 1 && number == 1}};
                items.push_back(e);
            }
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 4}});
    });
    controller->playItem(item(QString::fromLatin1(fixtures::kSeriesId), QStringLiteral("Series")));
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first().itemId, QStringLiteral("ep-1-2"));
}

// A season has no stream of its own (the server answers 404 for one): Play
// starts the episode the season's Play starts, among its own episodes.
TEST_F(HomePageTest, ASeasonPlaysItsOwnEpisode) {
    MediaItem season = item(QStringLiteral("season-2"), QStringLiteral("Season"));
    // Episodes are asked for under the series' path, /Shows/<series>/Episodes, so the season item
    // carries its series' id along with its own number.
    season.seriesId = QString::fromLatin1(fixtures::kSeriesId);
    season.indexNumber = 2;
    controller->playItem(season);
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first().itemId, QStringLiteral("ep-2-1"));
    // Opening the right episode is not enough: this also rules out that the season's own id was
    // tried for a stream on the way.
    EXPECT_TRUE(server.requestsTo("POST", "/Items/season-2/PlaybackInfo").isEmpty());
}

TEST_F(HomePageTest, ASeriesWithoutEpisodesToastsAndPlaysNothing) {
    server.on("GET", "/Shows/*/Episodes", FakeResponse::json(Json{{"Items", Json::array()}}));
    // The toast object is shared by the whole process and a spy records just what is emitted after
    // it was made, so it must exist before playItem.
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    controller->playItem(item(QStringLiteral("series-1"), QStringLiteral("Series")));
    ASSERT_TRUE(settles([&] { return toasts.count() > 0; }));
    EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("Unable to get episode list"));
    // Checked after the toast, when the empty answer has been dealt with; earlier the list would
    // be empty in any case.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(HomePageTest, ReturningFromThePlayerRefreshesAtOnceAndAgainLater) {
    // Asking for a list starts its load. Just one library's latest row is asked for here, which is
    // why a single Latest request is expected further down.
    providers->resumeItems();
    providers->nextUp();
    providers->heroItems();
    MediaItemListModel *latest = providers->latestItems(QStringLiteral("lib-movies"));
    ASSERT_TRUE(settles([&] { return providers->resumeItems()->hasValue() && providers->nextUp()->hasValue() &&
                                     providers->heroItems()->hasValue() && latest->hasValue(); }));
    controller->playItem(item(QStringLiteral("movie-3")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().itemId, QStringLiteral("movie-3"));
    // Cleared between opening and closing, so the counts below hold nothing from the first loads
    // or from the start of playback.
    server.clearRequests();
    closePlayer();
    // At once: resume and next-up only.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Resume").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/Shows/NextUp").size(), 1);
    // The immediate reads do not replace the delayed refresh; it is still waiting at this point.
    EXPECT_TRUE(controller->refreshPending());
    // Two quick returns give one refresh after the last.
    controller->scheduleHomeRefresh();
    ASSERT_TRUE(settles([&] { return !controller->refreshPending(); }));
    // Two requests at once plus four from the delayed refresh (resume, next up, hero, one latest
    // row) make six.
    ASSERT_TRUE(server.waitForRequests(6));
    // Longer than the 300 ms delay: had the second return started a timer of its own rather than
    // restarting the first, its extra requests would land within this pause and raise the counts.
    noxa::testing::spin(400);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Latest").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items").size(), 1) << "the hero";
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Resume").size(), 2);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Views").size(), 0) << "libraries are not refreshed";
}

// A mark made on another page (an episode's own page) while home waited below:
// coming back, the lists that showed the item are read again at once, not
// with the refresh 10 s later, and those that did not show it wait for that.
TEST_F(HomePageTest, ComingBackAfterAMarkRereadsTheListsThatShowedTheItem) {
    // Ten minutes, so the delayed refresh cannot fire during the test and each request counted
    // below comes from the return itself.
    controller->setRefreshDelay(std::chrono::milliseconds(600000));
    providers->resumeItems();
    providers->nextUp();
    MediaItemListModel *latest = providers->latestItems(QStringLiteral("lib-movies"));
    ASSERT_TRUE(settles([&] { return providers->resumeItems()->hasValue() && providers->nextUp()->hasValue() &&
                                     latest->hasValue() && !latest->loading(); }));
    ASSERT_FALSE(providers->nextUp()->items().isEmpty());
    // A copy, since the list is read again in the loop while the id is still needed by the third
    // case.
    const QString next = providers->nextUp()->items().first().id;
    const auto lists = [&] {
        return std::pair{server.requestsTo("GET", "/Shows/NextUp").size(),
                         server.requestsTo("GET", "/Users/*/Items/Resume").size()};
    };
    // The cases share one server and build on each other: the third takes back the mark of the
    // first. The last two numbers are the reads expected on return. An unplayed mark on an episode
    // that neither list shows still rereads next up, but not resume.
    const struct {
        const char *change;
        QString itemId;
        bool played;
        std::pair<qsizetype, qsizetype> atReturn; // next up, resume
    } cases[] = {
        {"the episode next up, marked played", next, true, {1, 1}},
        {"a film no such list shows", QStringLiteral("movie-2"), true, {0, 0}},
        {"the episode marked unplayed again", next, false, {1, 1}},
        {"an episode no list shows, marked unplayed", QStringLiteral("ep-1-1"), false, {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        server.clearRequests();
        awaitTask(api()->markPlayed(c.itemId, c.played));
        // Time for a premature read to show itself: the mark alone must send nothing until home is
        // shown again.
        noxa::testing::spin(100);
        EXPECT_EQ(lists(), (std::pair<qsizetype, qsizetype>{0, 0})) << "read again while home was not shown";
        controller->scheduleHomeRefresh();
        const auto expected = c.atReturn;
        // With nothing expected the condition would hold at once and prove nothing, so that case
        // relies on the pause below. Otherwise the wait also lets next up finish loading before
        // the next step.
        if (expected.first > 0) {
            EXPECT_TRUE(settles([&] { return lists() == expected && !providers->nextUp()->loading(); }));
        }
        noxa::testing::spin(100);
        EXPECT_EQ(lists(), expected);
        // The first return used up the noted change, so this one must leave the counts as they
        // were.
        controller->scheduleHomeRefresh();
        noxa::testing::spin(100);
        EXPECT_EQ(lists(), expected) << "a second return with nothing changed reads nothing";
    }
}

TEST_F(HomePageTest, LeavingTheRealPlayerRefreshesContinueWatchingAndNextUp) {
    NavigatorWindow window;
    controller->setPlayerOpener({});
    controller->setNavigator(window.navigator);
    // A minute keeps the full refresh from firing here, so the reads seen after goBack are the
    // immediate ones and refreshPending still holds when it is checked.
    controller->setRefreshDelay(std::chrono::milliseconds(60000));
    providers->resumeItems();
    providers->nextUp();
    ASSERT_TRUE(settles([&] { return providers->resumeItems()->hasValue() && providers->nextUp()->hasValue(); }));
    // The second round shows that the controller follows each new player, not just the first it
    // opened.
    for (int round = 1; round <= 2; ++round) {
        controller->playItem(item(QStringLiteral("movie-3")));
        PlayerPage *player = window.player();
        ASSERT_TRUE(player) << "the real player page, pushed by the launcher";
        // The player's own start must have reached the server before the requests are cleared, or
        // its late requests would mix with those of the return.
        ASSERT_TRUE(settles([&] { return !server.requestsTo("POST", "/Items/movie-3/PlaybackInfo").isEmpty(); }));
        server.clearRequests();
        player->goBack();
        // At once after the player: the lists that show where the user stopped.
        ASSERT_TRUE(settles([&] {
            return !server.requestsTo("GET", "/Users/*/Items/Resume").isEmpty() &&
                   !server.requestsTo("GET", "/Shows/NextUp").isEmpty();
        })) << "round " << round;
        EXPECT_TRUE(controller->refreshPending()) << "and the whole home 10 s later";
        // The closed page must be off the stack before the next round, so that window.player()
        // finds the new player and not the old one.
        ASSERT_TRUE(settles([&] { return window.depth() == 1; }));
    }
}

// Home stays below while a detail page (reached through search) or the
// search page itself plays something: when that player closes, the home's
// continue-watching and next-up lists are read again all the same.
TEST_F(HomePageTest, APlayerOpenedOnAnotherPageRefreshesContinueWatchingWhenItCloses) {
    // Declared before the controllers that use its navigator, and therefore destroyed after them.
    NavigatorWindow window;
    providers->resumeItems();
    providers->nextUp();
    ASSERT_TRUE(settles([&] { return providers->resumeItems()->hasValue() && providers->nextUp()->hasValue(); }));
    DetailPageController detail(scope());
    detail.setNavigator(window.navigator);
    detail.setItemId(QStringLiteral("movie-1"));
    detail.load();
    ASSERT_TRUE(settles([&] { return !detail.loading(); }));
    SearchServices search(scope());
    search.setNavigator(window.navigator);
    ItemGridModel found(api());
    // One film at row 0, the row that the search opener plays.
    found.setItems({MediaItem::fromJson(fixtures::movie(3))});
    LibraryController library;
    library.setScope(scope());
    library.open(QStringLiteral("lib-1"), QStringLiteral("Films"), QStringLiteral("movies"));
    ASSERT_TRUE(settles([&] { return !library.loading() && library.items()->rowCount() > 0; }));
    // Each opener plays through its own page's code and none through the home controller, so the
    // home lists must learn of the closing by some way other than the home page's own play.
    const std::pair<const char *, std::function<void()>> openers[] = {
        {"detail page", [&] { detail.play(); }},
        {"search result", [&] { search.play(&found, 0); }},
        {"library page", [&] { library.playRow(0, window.navigator); }},
    };
    for (const auto &[page, play] : openers) {
        SCOPED_TRACE(page);
        play();
        PlayerPage *player = window.player();
        ASSERT_TRUE(player) << "the real player page, pushed by the launcher";
        // The item is a wildcard because the openers do not all play the same film.
        ASSERT_TRUE(settles([&] { return !server.requestsTo("POST", "/Items/*/PlaybackInfo").isEmpty(); }));
        server.clearRequests();
        player->goBack();
        ASSERT_TRUE(settles([&] {
            return !server.requestsTo("GET", "/Users/*/Items/Resume").isEmpty() &&
                   !server.requestsTo("GET", "/Shows/NextUp").isEmpty();
        }));
        ASSERT_TRUE(settles([&] { return window.depth() == 1 && !detail.busy(); }));
        // Stragglers of this round are dropped, so the next round's wait for PlaybackInfo starts
        // from an empty record.
        server.clearRequests();
    }
}

TEST_F(HomePageTest, StartedAtOnceEveryRequestLeavesBeforeAnyAnswer) {
    // The fixture's controller goes away so that the page built below is the one source of the
    // counted requests.
    controller.reset();
    // The session's libraries and home configuration load at the sign-in.
    ASSERT_TRUE(settles([&] {
        return scope()->sessionLibraries()->list()->hasValue() && scope()->homescreenConfig()->hasValue();
    }));
    // From here on no answer comes back for a long while: whatever arrives
    // meanwhile was sent without waiting for another request.
    for (const char *path : {"/Users/*/Items", "/Users/*/Items/Latest", "/Users/*/Items/Resume", "/Shows/NextUp",
                             "/DisplayPreferences/*", "/Users/*"})
        server.on("GET", path, FakeResponse::json(Json::object()).withDelay(6000));
    server.clearRequests();
    HomePageController page(scope());
    // No setProviders call is made for this page: it has to come up with providers of its own, as
    // the next check confirms.
    page.setStartAtOnce(true);
    ASSERT_NE(page.providers(), nullptr);
    // Hero, resume, resumable audio and the latest row of both libraries:
    // five, within the client's six connections to one server.
    ASSERT_TRUE(server.waitForRequests(5, 30000));
    // Room for a sixth request to appear. The sum is 2 latest rows, 2 resume reads (video and
    // audio) and 1 hero, which gives 5.
    noxa::testing::spin(200);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Latest").size(), 2);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Resume").size(), 2);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items").size(), 1);
    EXPECT_EQ(server.requestCount(), 5) << "the session's libraries and configuration serve the page";
}

TEST_F(HomePageTest, LeavingThePageCancelsThePendingRefresh) {
    providers->resumeItems();
    ASSERT_TRUE(settles([&] { return providers->resumeItems()->hasValue(); }));
    controller->scheduleHomeRefresh();
    controller.reset();
    // Cleared after the controller is gone, so anything counted would come from a timer that
    // outlived it; the 500 ms pause covers the 300 ms delay.
    server.clearRequests();
    noxa::testing::spin(500);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HomePageTest, TheHeroErrorToastsOncePerError) {
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    // The controller remembers the last message: three times "offline" gives one toast, and the
    // different "timeout" gives the second.
    controller->reportHeroError(QStringLiteral("offline"));
    controller->reportHeroError(QStringLiteral("offline"));
    controller->reportHeroError(QStringLiteral("offline"));
    ASSERT_EQ(toasts.count(), 1) << "rebuilds in the same error add no toast";
    EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("Error: offline"));
    controller->reportHeroError(QStringLiteral("timeout"));
    EXPECT_EQ(toasts.count(), 2);
}

TEST(HeroCarousel, MovesWrapsAndRestartsOnANewList) {
    HeroCarouselNotifier carousel;
    // Turning is off for the manual moves, so no timer tick can shift the index between a call and
    // its check.
    carousel.setAutoPlay(false);
    carousel.next();
    carousel.goTo(0);
    EXPECT_EQ(carousel.currentIndex(), 0) << "no items: nothing moves";
    carousel.setItems(10);
    // Stepping back from 0 wraps to 9, the last of ten, and the next step wraps forward to 0.
    carousel.previous();
    EXPECT_EQ(carousel.currentIndex(), 9);
    carousel.next();
    EXPECT_EQ(carousel.currentIndex(), 0);
    // Valid indexes for ten items run from 0 to 9; both calls fall outside and leave the index at
    // 0.
    carousel.goTo(10);
    carousel.goTo(-1);
    EXPECT_EQ(carousel.currentIndex(), 0);
    carousel.goTo(4);
    carousel.swipe(150);
    EXPECT_EQ(carousel.currentIndex(), 4) << "a slow swipe does nothing";
    // A negative speed goes forward and a positive one back: 4 to 5, then 5 to 4. The threshold
    // lies somewhere between 150, ignored above, and 250.
    carousel.swipe(-250);
    EXPECT_EQ(carousel.currentIndex(), 5);
    carousel.swipe(250);
    EXPECT_EQ(carousel.currentIndex(), 4);
    // The same count still means a new list, so the index starts over.
    carousel.setItems(10);
    EXPECT_EQ(carousel.currentIndex(), 0);

    carousel.setIntervalMs(30);
    carousel.setAutoPlay(true);
    // Waiting for index 2 rather than 1 shows that the timer repeats.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return carousel.currentIndex() >= 2; }));
    carousel.setItems(1);
    // About three ticks at 30 ms. The timer keeps running with a single item, but each step wraps
    // back onto 0.
    noxa::testing::spin(100);
    EXPECT_EQ(carousel.currentIndex(), 0) << "one item stays at 0";
    EXPECT_TRUE(carousel.timerRunning());
}

// The carousel holds still while the keys are on it or the pointer rests on
// it, whatever else happens meanwhile (a new list), and turns again once both
// have left, unless turning is off.
TEST(HeroCarousel, HoldsWhileTheKeysOrThePointerAreOnIt) {
    HeroCarouselNotifier carousel;
    carousel.setItems(3);
    ASSERT_TRUE(carousel.timerRunning());
    struct Case {
        bool keys;
        bool pointer;
        bool turning;
    };
    // The pair with neither hold comes last, so it also shows the timer starting again after the
    // holds.
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, false},
                         Case{false, false, true}}) {
        carousel.setKeysOn(c.keys);
        carousel.setPointerOver(c.pointer);
        EXPECT_EQ(carousel.timerRunning(), c.turning) << "keys " << c.keys << ", pointer " << c.pointer;
        // Read by name through the meta-object. An unknown name would also read as false, so it is
        // the last case, expecting true, that proves the property exists.
        EXPECT_EQ(carousel.property("turning").toBool(), c.turning);
    }
    carousel.setPointerOver(true);
    carousel.setItems(5);
    EXPECT_FALSE(carousel.timerRunning()) << "a new list under the pointer turns it";
    carousel.setIntervalMs(20);
    // A manual step works even while the carousel is held: the new list put the index at 0 and
    // this moves it to 1. With the timer stopped, the value saved next cannot change underneath.
    carousel.next();
    const int held = carousel.currentIndex();
    carousel.setPointerOver(false);
    EXPECT_TRUE(carousel.timerRunning());
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return carousel.currentIndex() != held; })) << "it does not turn again";
    carousel.setAutoPlay(false);
    EXPECT_FALSE(carousel.timerRunning());
}

TEST_F(HomePageTest, BackdropsRotateOverTheItemsWithABackdrop) {
    BackdropNotifier *backdrop = scope()->backdrop();
    backdrop->setRotationInterval(std::chrono::milliseconds(40));
    Json items = Json::array();
    for (int i = 1; i <= 10; ++i) {
        Json m = fixtures::movie(i, false);
        // Films 5 to 10 lose their backdrop tags, so four of the ten remain to rotate over.
        if (i > 4)
            m.erase("BackdropImageTags");
        items.push_back(m);
    }
    server.on("GET", "/Users/*/Items", FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 10}}));
    awaitTask(backdrop->loadBackdrops({QStringLiteral("Movie")}));
    const auto r = server.lastRequest();
    EXPECT_EQ(r.queryValue(QStringLiteral("IncludeItemTypes")), QStringLiteral("Movie"));
    // The random order is the server's job. The fake one answers in a fixed order, which is why
    // movie-1 can be expected first.
    EXPECT_EQ(r.queryValue(QStringLiteral("SortBy")), QStringLiteral("Random"));
    EXPECT_EQ(r.queryValue(QStringLiteral("EnableImageTypes")), QStringLiteral("Backdrop"));
    ASSERT_EQ(backdrop->images().size(), 4);
    EXPECT_FALSE(backdrop->isLoading());
    EXPECT_TRUE(backdrop->currentImageUrl().contains(QStringLiteral("/Items/movie-1/Images/Backdrop")));
    QList<int> seen;
    // Connected once the first image is already shown, so the first index recorded is 1 and not 0.
    QObject::connect(backdrop, &BackdropNotifier::currentIndexChanged, [&] { seen << backdrop->currentIndex(); });
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return seen.size() >= 5; }));
    // Four images give indexes 0 to 3; five changes from 0 run 1, 2, 3, 0, 1, which takes in the
    // wrap and one step beyond it.
    EXPECT_EQ(seen.mid(0, 5), (QList<int>{1, 2, 3, 0, 1}));

    // Off: nothing asked, nothing shown.
    server.clearRequests();
    // The setting is looked at when a load is asked for, so the next call both skips the request
    // and drops the images already shown.
    fixture.settings->setValue(QStringLiteral("enable_backdrops"), false);
    awaitTask(backdrop->loadBackdrops());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(backdrop->currentImageUrl().isEmpty());
}

TEST_F(HomePageTest, BackdropsNeedASignedInUser) {
    signOut();
    awaitTask(scope()->backdrop()->loadBackdrops());
    EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Items").isEmpty());
    // The early return must not leave the loading state set, or a page bound to it would wait for
    // a load that never started.
    EXPECT_FALSE(scope()->backdrop()->isLoading());
}

TEST_F(HomePageTest, FavouritesLoadOnceAndAgainOnlyWhenTheFormChanges) {
    FavoritesProviders favorites(scope());
    ASSERT_TRUE(settles([&] { return favorites.movies()->hasValue() && favorites.series()->hasValue() &&
                                     favorites.episodes()->hasValue() && favorites.boxSets()->hasValue(); }));
    EXPECT_EQ(favorites.movies()->count(), 2);
    EXPECT_EQ(favorites.series()->count(), 1);
    EXPECT_EQ(favorites.episodes()->count(), 1);
    EXPECT_EQ(favorites.boxSets()->count(), 0);
    const auto requests = server.requestsTo("GET", "/Users/*/Items");
    // One request for each of the four lists, though the getters were called over and over while
    // waiting.
    ASSERT_EQ(requests.size(), 4);
    // The four lists ask side by side, so their requests arrive in any order.
    const auto episodesAt = std::find_if(requests.cbegin(), requests.cend(), [](const auto &r) {
        return r.queryValue(QStringLiteral("IncludeItemTypes")) == QStringLiteral("Episode");
    });
    ASSERT_NE(episodesAt, requests.cend());
    const auto &episodes = *episodesAt;
    EXPECT_EQ(episodes.queryValue(QStringLiteral("IncludeItemTypes")), QStringLiteral("Episode"));
    EXPECT_EQ(episodes.queryValue(QStringLiteral("SortBy")), QStringLiteral("DateCreated"));
    EXPECT_EQ(episodes.queryValue(QStringLiteral("SortOrder")), QStringLiteral("Descending"));
    EXPECT_EQ(episodes.queryValue(QStringLiteral("Limit")), QStringLiteral("50"));
    EXPECT_EQ(episodes.queryValue(QStringLiteral("Filters")), QStringLiteral("IsFavorite"));

    // Resizes that keep the form send nothing; a real change refetches once.
    server.clearRequests();
    favorites.setMobile(false); // the first report is the form the lists were loaded for
    favorites.setMobile(false);
    // Outlasts the debounce, so a refetch that was merely put off would be counted too.
    noxa::testing::spin(FavoritesProviders::kDebounceMs + 100);
    EXPECT_EQ(server.requestCount(), 0);
    // Three flips within the debounce end on mobile, which differs from the loaded form, so they
    // must merge into one refetch of four lists, not three refetches.
    favorites.setMobile(true);
    favorites.setMobile(false);
    favorites.setMobile(true);
    // On a busy machine the four requests may land after any fixed pause.
    ASSERT_TRUE(settles([&] { return server.requestCount() >= 4; }));
    noxa::testing::spin(FavoritesProviders::kDebounceMs + 100);
    EXPECT_EQ(server.requestCount(), 4);
}

// A mark the server took, whoever asked for it (a detail page, a card's menu,
// the player's stop report), reloads the favourites: the four lists ask again
// and the films' row says what the server holds now.
// Leaving the player: the home row and the library page that show the film
// read it again on the server's stop, and the detail page that opened the
// player reads what was watched: one read of the film serves all three.
TEST_F(HomePageTest, LeavingThePlayerReadsThePlayedItemOnce) {
    NavigatorWindow window;
    // Along with the library page and the detail page below, this row is one of three holders of
    // the same film.
    MediaItemListModel *latest = providers->latestItems(QStringLiteral("lib-movies"));
    LibraryController library;
    library.setScope(scope());
    library.open(QStringLiteral("lib-1"), QStringLiteral("Films"), QStringLiteral("movies"));
    DetailPageController detail(scope());
    detail.setNavigator(window.navigator);
    detail.setItemId(QStringLiteral("movie-1"));
    detail.load();
    ASSERT_TRUE(settles([&] {
        return latest->hasValue() && !latest->loading() && !library.loading() && library.items()->rowCount() > 0 &&
               !detail.loading();
    }));
    const auto shows = [](const QList<MediaItem> &items) {
        return std::any_of(items.begin(), items.end(), [](const MediaItem &i) { return i.id == QLatin1String("movie-1"); });
    };
    ASSERT_TRUE(shows(latest->items())) << "the home row shows the film";
    detail.play();
    PlayerPage *player = window.player();
    ASSERT_TRUE(player) << "the real player page, pushed by the launcher";
    ASSERT_TRUE(settles([&] { return !server.requestsTo("POST", "/Items/movie-1/PlaybackInfo").isEmpty(); }));
    // The film's first reads are dropped here, so the count at the end covers what follows the
    // player's closing.
    server.clearRequests();
    // Held until the detail page has asked too, however slowly it comes to it.
    server.hold("GET", "/Users/*/Items/movie-1");
    player->goBack();
    // While the answer is held, the first read stays open. The detail page starting to load in
    // that time means it has to join that read; a read of its own would raise the final count to
    // 2.
    ASSERT_TRUE(settles([&] { return detail.loading(); })) << "the detail page never read the film again";
    server.release();
    ASSERT_TRUE(settles([&] { return !detail.loading() && window.depth() == 1 && !detail.busy(); }));
    noxa::testing::spin(200);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/movie-1").size(), 1);
}

TEST_F(HomePageTest, FavouritesLoadAgainAfterTheServerTookAMark) {
    FavoritesProviders favorites(scope());
    ASSERT_TRUE(settles([&] { return favorites.movies()->hasValue() && !favorites.movies()->loading(); }));
    // Counts by the favourites filter because other lists, such as the hero, use the same path.
    const auto favouriteLists = [&] {
        int n = 0;
        for (const auto &r : server.requestsTo("GET", "/Users/*/Items"))
            n += r.queryValue(QStringLiteral("Filters")) == QLatin1String("IsFavorite");
        return n;
    };
    const auto films = [&] {
        QStringList ids;
        for (const MediaItem &m : favorites.movies()->items())
            ids << m.id;
        return ids;
    };
    // The cases run in order on a server that keeps its marks: the films start as 11 and 22, gain
    // 3 in the first case and lose 11 in the last. Calls are stored, not started tasks, so each
    // mark is sent after the requests were cleared.
    const struct {
        const char *change;
        std::function<QCoro::Task<>()> make;
        QStringList films;
    } cases[] = {
        {"favourite", [&] { return api()->toggleFavorite(QStringLiteral("movie-3"), true); },
         {"movie-3", "movie-11", "movie-22"}},
        {"played", [&] { return api()->markPlayed(QStringLiteral("movie-3"), true); }, {"movie-3", "movie-11", "movie-22"}},
        {"stop report",
         [&] { return api()->reportPlaybackStopped(QStringLiteral("movie-3"), QStringLiteral("ms-movie-3"), std::nullopt, 10); },
         {"movie-3", "movie-11", "movie-22"}},
        {"favourite removed", [&] { return api()->toggleFavorite(QStringLiteral("movie-11"), false); },
         {"movie-3", "movie-22"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        server.clearRequests();
        awaitTask(c.make());
        // Four tagged requests may be in before the films' answer is applied, so the wait also
        // covers the end of that load.
        EXPECT_TRUE(settles([&] { return favouriteLists() == 4 && !favorites.movies()->loading(); }));
        EXPECT_EQ(films(), c.films);
    }
    // Film 3 stands first in the last expected list, and its played mark from the second case must
    // have survived the later reloads.
    EXPECT_TRUE(favorites.movies()->items().first().userData.played.value_or(false)) << "film 3 is played now";
}
