/*
 * Drives the home page's list models against a fake server and checks when a list asks, what it
 * asks for and what makes it ask again. The fixture tests build HomeProviders on the signed-in
 * scope, read a list, which is what starts most loads, let the event loop run through settles, and
 * then compare the model with the requests the server recorded. The sign-in sends requests of its
 * own, so request counts mean something only after clearRequests or when filtered by path. The two
 * plain tests need no server: one picks hero items, the other counts row changes when a list is
 * set again.
 */
#include "features/home/home_provider.h"
#include "core/settings/display_settings.h"
#include "shared/widgets/shell_services.h"

#include "home_test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace noxa;
using namespace noxa::test;

namespace {

// The inherited SetUp has already signed in, so requests of the sign-in may still be under way
// when a test body starts.
class HomeProvidersTest : public HomeScopeTest {};

int count(const QList<RecordedRequest> &requests) { return int(requests.size()); }

} // namespace

TEST_F(HomeProvidersTest, SignedOutListsAreEmptyAndSendNothing) {
    signOut();
    scope()->user()->setLoggedIn(false);
    noxa::testing::spin(100); // the sign-in's own library request, if it got out
    // Has to follow the spin and come before the lists are read: the zero at the end then covers
    // just what these lists send.
    server.clearRequests();
    HomeProviders home(scope());
    QList<AsyncListModel *> lists{home.libraries(), home.heroItems(), home.resumeItems(), home.resumeAudio(),
                                  home.resumeEpisodes(), home.nextUp(), home.latestItems(QStringLiteral("lib-movies"))};
    // Waits for hasValue and not for a count, because a list that has not loaded also counts 0.
    // Signed out, a list must reach a real, empty value.
    ASSERT_TRUE(settles([&] {
        return std::all_of(lists.begin(), lists.end(), [](AsyncListModel *m) { return m->hasValue(); });
    }));
    for (AsyncListModel *m : lists)
        EXPECT_EQ(m->count(), 0);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HomeProvidersTest, ListsLoadSideBySideFromTheirRequests) {
    HomeProviders home(scope());
    // Nothing is asked before a view reads a list.
    noxa::testing::spin(50);
    EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Items/Resume").isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/Shows/NextUp").isEmpty());
    // Passing home.resumeItems() here is the first read of that list, so this line also starts its
    // request. In Warning mode a broken model contract is logged and does not fail the test.
    QAbstractItemModelTester tester(home.resumeItems(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The returned pointers are dropped on purpose: the calls are made to start the loads before
    // anything waits, so that they run together.
    home.libraries();
    home.nextUp();
    home.resumeEpisodes();
    MediaItemListModel *shows = home.latestItems(QStringLiteral("lib-shows"));
    ASSERT_TRUE(settles([&] {
        return home.resumeItems()->hasValue() && home.libraries()->hasValue() && home.nextUp()->hasValue() &&
               home.resumeEpisodes()->hasValue() && shows->hasValue();
    }));
    EXPECT_EQ(home.libraries()->count(), 2);
    EXPECT_EQ(home.resumeItems()->count(), 2);
    EXPECT_EQ(home.resumeEpisodes()->count(), 1) << "the band's resume row lists episodes only";
    EXPECT_EQ(home.nextUp()->count(), 1);
    ASSERT_EQ(shows->count(), 1);
    EXPECT_EQ(shows->items().first().type, QStringLiteral("Series"));

    const auto resume = server.requestsTo("GET", "/Users/*/Items/Resume");
    // resumeItems and resumeEpisodes ask the same path, hence two requests. resumeAudio is not
    // read in this test and so adds none.
    ASSERT_EQ(count(resume), 2);
    QStringList queries;
    for (const auto &r : resume)
        queries << QString::fromUtf8(r.rawQuery);
    // The filter is a plain substring match. The trailing & keeps Limit=12 from also matching a
    // value such as Limit=120, and it needs another parameter to follow the limit.
    EXPECT_TRUE(queries.filter(QStringLiteral("Limit=12&")).size() == 2);
    // Tells the two requests apart: just the episode row narrows the type.
    EXPECT_EQ(queries.filter(QStringLiteral("IncludeItemTypes=Episode")).size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items/Latest").first().queryValue(QStringLiteral("ParentId")),
              QStringLiteral("lib-shows"));
}

TEST_F(HomeProvidersTest, HeroListAsksByTheChosenAlgorithm) {
    HomeProviders home(scope());
    ASSERT_TRUE(settles([&] { return home.heroItems()->hasValue(); }));
    // Takes the newest request of whatever path, so the path is checked first; otherwise the query
    // checks could be reading some other request.
    auto r = server.lastRequest();
    EXPECT_EQ(r.apiPath(), QStringLiteral("/Users/user-1/Items"));
    EXPECT_EQ(r.queryValue(QStringLiteral("SortBy")), QStringLiteral("ProductionYear,PremiereDate,SortName"));
    EXPECT_EQ(r.queryValue(QStringLiteral("SortOrder")), QStringLiteral("Descending"));
    EXPECT_EQ(r.queryValue(QStringLiteral("Limit")), QStringLiteral("10"));
    EXPECT_EQ(r.queryValue(QStringLiteral("IncludeItemTypes")), QStringLiteral("Movie,Series"));
    EXPECT_EQ(r.queryValue(QStringLiteral("ImageTypeLimit")), QStringLiteral("2"));
    EXPECT_EQ(r.queryValue(QStringLiteral("EnableImageTypes")), QStringLiteral("Backdrop,Logo"));
    EXPECT_EQ(home.heroItems()->count(), 10);

    // Changing the algorithm asks again; other display switches do not.
    scope()->displaySettings()->setEnableHomeHero(!scope()->displaySettings()->enableHomeHero());
    // Gives an unwanted request time to arrive. Counting right after the setter would pass even if
    // a reload had been started.
    noxa::testing::spin(50);
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Items")), 1);
    scope()->displaySettings()->setHeroCarouselAlgorithm(QStringLiteral("random"));
    // Waits for the second request, not for hasValue, which could still be true from the first
    // load.
    ASSERT_TRUE(settles([&] { return count(server.requestsTo("GET", "/Users/*/Items")) == 2; }));
    r = server.lastRequest();
    EXPECT_EQ(r.queryValue(QStringLiteral("SortBy")), QStringLiteral("Random"));
    // Random asks for 50 items where the default asks for 10. pickHeroItems drops items without a
    // backdrop and keeps at most ten, so the wider draw leaves more to pick from.
    EXPECT_EQ(r.queryValue(QStringLiteral("Limit")), QStringLiteral("50"));
    // A random order has no direction, so the key must be absent altogether, not sent empty.
    EXPECT_FALSE(r.hasQueryKey(QStringLiteral("SortOrder")));
}

TEST(HeroPick, KeepsItemsWithABackdropShuffledOnlyWhenRandom) {
    // Builds items i0, i1 and so on, of which the first withBackdrop carry a picture. With
    // parentOnly the odd ones have it only from their parent: make(10, 4, true) gives i0 and i2
    // their own backdrop, i1 and i3 a parent's, and i4 to i9 none.
    const auto make = [](int n, int withBackdrop, bool parentOnly) {
        QList<MediaItem> items;
        for (int i = 0; i < n; ++i) {
            MediaItem m = item(QStringLiteral("i%1").arg(i));
            if (i < withBackdrop) {
                if (parentOnly && i % 2)
                    m.parentBackdropImageTag = QStringLiteral("series-b");
                else
                    m.backdropImageTag = QStringLiteral("b");
            }
            items << m;
        }
        return items;
    };
    const auto ids = [](const QList<MediaItem> &items) {
        QStringList out;
        for (const auto &m : items)
            out << m.id;
        return out;
    };
    // Latest: the kept ones in server order, parent backdrops count.
    EXPECT_EQ(ids(home::pickHeroItems(make(10, 4, true), false)), (QStringList{"i0", "i1", "i2", "i3"}));
    // Random: 7 of 50 kept, all of them, in some order.
    std::mt19937 rng(7);
    // The generator is passed in with a fixed seed, so the order does not change from run to run
    // and the comparison with the sorted list below cannot fail now and then.
    QStringList shuffled = ids(home::pickHeroItems(make(50, 7, false), true, &rng));
    EXPECT_EQ(shuffled.size(), 7);
    QStringList sorted = shuffled;
    // A text sort gives the number order only because the ids have one digit; i10 would sort
    // before i2.
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"i0", "i1", "i2", "i3", "i4", "i5", "i6"}));
    // One of the 5040 orders of seven items is the sorted one. Whoever changes the seed or the way
    // the shuffle draws may land on it.
    EXPECT_NE(shuffled, sorted);
    // Thirty items qualify here, so this checks the upper bound of ten, while the case above
    // checks that fewer are all kept.
    EXPECT_EQ(home::pickHeroItems(make(50, 30, false), true, &rng).size(), 10);
}

TEST_F(HomeProvidersTest, InvalidatingInFlightDropsTheOldAnswer) {
    // Queued answers go out in the order of the requests: the first one gets movie-1 after 1500
    // ms, the second gets movie-2 at once. The newer answer therefore arrives before the older
    // one.
    server.enqueue("GET", "/Users/*/Items/Resume",
                   FakeResponse::json(Json{{"Items", Json::array({fixtures::movie(1, false)})}}).withDelay(1500));
    server.enqueue("GET", "/Users/*/Items/Resume",
                   FakeResponse::json(Json{{"Items", Json::array({fixtures::movie(2, false)})}}));
    HomeProviders home(scope());
    MediaItemListModel *resume = home.resumeItems();
    // The first list request must have taken the late answer before the
    // reload asks: the sign-in's own requests count among "any request".
    ASSERT_TRUE(settles([&] { return count(server.requestsTo("GET", "/Users/*/Items/Resume")) == 1; }));
    // The first request is still waiting for its delayed answer at this point, which is the state
    // under test.
    home.invalidateResumeItems();
    ASSERT_TRUE(settles([&] { return resume->hasValue() && !resume->loading(); }));
    // 1700 ms outlasts the 1500 ms delay. Without this wait the test would end before the old
    // answer could overwrite movie-2 with movie-1.
    noxa::testing::spin(1700); // past the first answer's delay
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Items/Resume")), 2);
    ASSERT_EQ(resume->count(), 1);
    EXPECT_EQ(resume->items().first().id, QStringLiteral("movie-2"));
}

TEST_F(HomeProvidersTest, AFailureIsTheErrorStateAndARetryRecovers) {
    server.on("GET", "/Users/*/Views", FakeResponse::text(QStringLiteral("boom"), 500));
    HomeProviders home(scope());
    LibraryListModel *libs = home.libraries();
    home.invalidateLibraries(); // whatever the sign-in's own load brought: Retry
    // Waits for loading to end, since a failed load leaves hasValue false and waiting for a value
    // would run into the timeout.
    ASSERT_TRUE(settles([&] { return !libs->loading(); }));
    EXPECT_FALSE(libs->hasValue());
    EXPECT_FALSE(libs->error().isEmpty());
    server.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()));
    // The recovery goes through the scope's signal, not through a call on home. The value has to
    // come back and the error text has to be cleared with it.
    emit scope()->librariesInvalidated(); // the server's library change, or Retry
    ASSERT_TRUE(settles([&] { return libs->hasValue(); }));
    EXPECT_TRUE(libs->error().isEmpty());
    EXPECT_EQ(libs->count(), 2);
}

TEST_F(HomeProvidersTest, LibrariesLoadAtSignInAndNeverShowThePreviousUsers) {
    // This list belongs to the scope, so it loads without a HomeProviders being built.
    LibraryListModel *session = scope()->sessionLibraries()->list();
    // Signed in, no page yet: the session's list is already on its way.
    ASSERT_TRUE(settles([&] { return session->hasValue(); }));
    EXPECT_EQ(session->count(), 2);
    noxa::testing::spin(100);
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Views")), 1) << "one request serves the drawer and the home";
    EXPECT_EQ(scope()->shell()->libraries()->rowCount(), 2);
    server.clearRequests();
    HomeProviders home(scope());
    // The same pointer, not merely equal content: building the page must not start a second load,
    // which the empty request list below confirms.
    EXPECT_EQ(home.libraries(), session) << "the page shares the session's list";
    noxa::testing::spin(100);
    EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Views").isEmpty());

    // The next user: never the previous one's libraries, not even while loading.
    server.on("GET", "/Users/*/Views", FakeResponse::json(Json{{"Items", Json::array()}}).withDelay(500));
    scope()->user()->setLoggedIn(false);
    // No event loop runs between the sign-out and this check, so the list must be emptied within
    // setLoggedIn itself. The same holds for the three checks after the next signIn.
    EXPECT_EQ(session->count(), 0);
    signIn(QStringLiteral("user-2"));
    EXPECT_EQ(session->count(), 0);
    EXPECT_FALSE(session->hasValue());
    EXPECT_TRUE(session->loading());
    ASSERT_TRUE(settles([&] { return session->hasValue(); }));
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Views").last().apiPath(), QStringLiteral("/Users/user-2/Views"));
    // A refresh of the same sign-in (the user record reloaded) asks nothing again.
    server.clearRequests();
    // Same user id and already logged in, so the list must see that nothing changed and keep its
    // rows.
    signIn(QStringLiteral("user-2"));
    noxa::testing::spin(100);
    EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Views").isEmpty());
}

TEST_F(HomeProvidersTest, ServerEventsReloadOnlyTheListsTheyConcern) {
    HomeProviders home(scope());
    home.libraries();
    home.resumeItems();
    home.nextUp();
    MediaItemListModel *latest = home.latestItems(QStringLiteral("lib-movies"));
    ASSERT_TRUE(settles([&] { return home.libraries()->hasValue() && home.resumeItems()->hasValue() &&
                                     home.nextUp()->hasValue() && latest->hasValue(); }));
    // The four loads are finished, so what is counted from here on comes from the two signals
    // alone.
    server.clearRequests();
    emit scope()->resumeItemsInvalidated();
    emit scope()->latestItemsInvalidated();
    ASSERT_TRUE(server.waitForRequests(2));
    // waitForRequests returns as soon as two are in; the extra time lets a third, unwanted one
    // show up in the total.
    noxa::testing::spin(100);
    // The episode row asks the same path but was not read here. One request shows that a list
    // nobody has read stays quiet on the signal.
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Items/Resume")), 1);
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Items/Latest")), 1);
    EXPECT_EQ(server.requestCount(), 2) << "libraries and next-up stay";
}

TEST_F(HomeProvidersTest, LatestListsAreSharedAndGoWithTheirLastHolder) {
    // Held by pointer so that the test decides when each holder goes.
    auto first = std::make_unique<HomeProviders>(scope());
    auto second = std::make_unique<HomeProviders>(scope());
    MediaItemListModel *a = first->latestItems(QStringLiteral("lib-movies"));
    MediaItemListModel *b = second->latestItems(QStringLiteral("lib-movies"));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(settles([&] { return a->hasValue(); }));
    EXPECT_EQ(count(server.requestsTo("GET", "/Users/*/Items/Latest")), 1);
    first.reset();
    // The second holder keeps the shared list alive, so b may still be used below although the
    // holder that read it first is gone.
    EXPECT_EQ(scope()->latestItems()->liveCount(), 1);
    // The last holder leaving cancels a request in flight.
    server.on("GET", "/Users/*/Items/Latest", FakeResponse::json(Json::array()).withDelay(3000));
    b->reload();
    // Two in total, as the requests were not cleared: the first load and this reload. The 3000 ms
    // delay leaves the reload unanswered when the last holder goes.
    ASSERT_TRUE(server.waitForRequests(2));
    // From here on a and b must not be used, since the list they point to has lost its last
    // holder.
    second.reset();
    EXPECT_EQ(scope()->latestItems()->liveCount(), 0);
}

// A list read again after a change on one of its cards keeps the rows that
// stay (their delegates, the row's scroll and focus): rows gone are removed and
// new ones inserted where they stand; only a list that shares nothing with the
// shown one, or reorders it, starts the view anew.
TEST(ListReadAgain, KeepsTheRowsThatStay) {
    // removed and inserted count rows, not signals. Where reset is true both are 0, because a
    // reset announces no single rows.
    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
        bool reset;
        int removed;
        int inserted;
    };
    // In the third case n goes in before a, and x and y between b and c: three rows in two places,
    // with a, b and c left where they are.
    const QList<Case> cases = {
        {"the same items", {"a", "b", "c"}, {"a", "b", "c"}, false, 0, 0},
        {"one played out of the list", {"a", "b", "c", "d"}, {"a", "c"}, false, 2, 0},
        {"one new among them", {"a", "b", "c"}, {"n", "a", "b", "x", "y", "c"}, false, 0, 3},
        {"one gone, one new", {"a", "b", "c"}, {"a", "n", "c"}, false, 1, 1},
        {"the same items reordered", {"a", "b", "c"}, {"c", "b", "a"}, true, 0, 0},
        {"another list", {"a", "b"}, {"x", "y"}, true, 0, 0},
    };
    // The name differs between the two fillings while the ids may agree, which shows whether a
    // kept row also takes the new record's data.
    const auto items = [](const QStringList &ids, const QString &name) {
        QList<MediaItem> out;
        for (const QString &id : ids) {
            MediaItem m = item(id);
            m.name = name;
            out << m;
        }
        return out;
    };
    for (const Case &c : cases) {
        MediaItemListModel model(nullptr, {});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setItems(items(c.before, QStringLiteral("old")));
        // The spy and the two connections are made after the first setItems, so filling the empty
        // model is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        int removedRows = 0;
        int insertedRows = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
            // One signal covers the rows first to last, both included: rows 3 to 4 count as 4 - 3
            // + 1 = 2.
            removedRows += last - first + 1;
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
            insertedRows += last - first + 1;
        });
        model.setItems(items(c.after, QStringLiteral("new")));
        EXPECT_EQ(resets.size() > 0, c.reset) << c.name;
        EXPECT_EQ(removedRows, c.removed) << c.name;
        EXPECT_EQ(insertedRows, c.inserted) << c.name;
        // An assertion, because the loop below indexes c.after by the model's rows and would run
        // past its end if the model had more.
        ASSERT_EQ(model.rowCount(), c.after.size()) << c.name;
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.data(model.index(row), MediaItemListModel::IdRole).toString(), c.after.at(row)) << c.name;
            EXPECT_EQ(model.data(model.index(row), MediaItemListModel::NameRole).toString(), QStringLiteral("new"))
                << c.name;
        }
    }
}
