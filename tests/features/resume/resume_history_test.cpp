/*
 * Drives the resume list against a fake server: loading page by page, recovering from a failed
 * page, refreshing over a slow one, updating a single card and reloading after playback. The
 * server builds its pages from fields that a test may change between two loads, and it records
 * each request. A test therefore starts a load, waits until the notifier is no longer loading, and
 * then compares the model with the requests sent. The last tests cover the grid arithmetic and the
 * way back from the real player page.
 */
#include "features/resume/resume_history.h"

#include "../home/home_test_support.h"
#include "support/navigator_window.h"

#include <QSignalSpy>

namespace noxa::test {
namespace {

// A resume list of `total` items served in pages; a page start listed in
// `failStarts` fails (retries included), one in `slowStarts` answers late.
class ResumeHistoryTest : public HomeScopeTest {
protected:
    void SetUp() override {
        fixture.makeScope();
        signIn();
        // The handler reads total, failStarts and slowStarts when a request arrives, so a test can
        // change them after SetUp and the next page follows.
        server.on("GET", "/Users/*/Items/Resume", [this](const RecordedRequest &r) {
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
            const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("100")).toInt();
            if (failStarts.contains(start))
                return FakeResponse::text(QStringLiteral("busy"), 503);
            Json items = Json::array();
            // The end is clipped to total, which makes the last page short: with 45 items, start
            // 40 and limit 20 give r40 to r44. A start at or past total gives an empty page.
            for (int i = start; i < std::min(total, start + limit); ++i)
                items.push_back(Json{{"Id", QStringLiteral("r%1").arg(i).toStdString()}, {"Name", "第1集"}, {"Type", "Movie"}});
            return FakeResponse::json(Json{{"Items", items}}).withDelay(slowStarts.contains(start) ? 700 : 0);
        });
    }
    QList<RecordedRequest> sent() const { return server.requestsTo("GET", "/Users/*/Items/Resume"); }

    int total = 45;
    QSet<int> failStarts;
    QSet<int> slowStarts;
};

TEST_F(ResumeHistoryTest, PagesThroughTheListUntilAShortPage) {
    ResumeHistoryNotifier history(scope());
    EXPECT_TRUE(history.hasMore());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_EQ(history.items()->count(), 20);
    EXPECT_TRUE(history.hasMore());
    EXPECT_EQ(history.currentPage(), 1);
    ASSERT_EQ(sent().size(), 1);
    // The first page leaves the start out, and the handler above reads a missing one as 0.
    EXPECT_FALSE(sent()[0].hasQueryKey(QStringLiteral("StartIndex")));
    EXPECT_EQ(sent()[0].queryValue(QStringLiteral("Limit")), QStringLiteral("20"));
    EXPECT_EQ(sent()[0].queryValue(QStringLiteral("MediaTypes")), QStringLiteral("Video"));

    history.loadMore();
    history.loadMore(); // refused while the first runs
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    history.loadMore();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    ASSERT_EQ(sent().size(), 3);
    EXPECT_EQ(sent()[1].queryValue(QStringLiteral("StartIndex")), QStringLiteral("20"));
    EXPECT_EQ(sent()[2].queryValue(QStringLiteral("StartIndex")), QStringLiteral("40"));
    EXPECT_EQ(history.items()->count(), 45);
    // The third page brought 5 items where 20 were asked for, and that shortfall is what ends the
    // list. The loadMore below must then send nothing, so the request count stays at 3.
    EXPECT_FALSE(history.hasMore());
    EXPECT_EQ(history.currentPage(), 3);
    history.loadMore();
    noxa::testing::spin(100);
    EXPECT_EQ(sent().size(), 3);
}

// A card's mark changed: that item alone is read again. Still being watched,
// it changes in place; played, it leaves the grid. The pages loaded stay, and
// the list is not asked for again (a refresh emptied the grid, back at its top).
TEST_F(ResumeHistoryTest, AMarkedCardChangesInPlaceOrLeaves) {
    ResumeHistoryNotifier history(scope());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    history.loadMore();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    ASSERT_EQ(history.items()->count(), 40);
    server.on("GET", "/Users/*/Items/r5", FakeResponse::json(Json{
        {"Id", "r5"}, {"Name", "第1集"}, {"Type", "Movie"},
        {"UserData", Json{{"IsFavorite", true}, {"PlaybackPositionTicks", 600000000}}}}));
    server.on("GET", "/Users/*/Items/r7", FakeResponse::json(Json{
        {"Id", "r7"}, {"Name", "第1集"}, {"Type", "Movie"}, {"UserData", Json{{"Played", true}}}}));
    // Both are taken after the two pages are in, so a reset or a list request seen later can only
    // come from refreshItem.
    QSignalSpy resets(history.items(), &QAbstractItemModel::modelReset);
    const qsizetype asked = sent().size();

    history.refreshItem(QStringLiteral("r5"));
    ASSERT_TRUE(settles([&] { return history.items()->get(5).value(QStringLiteral("isFavorite")).toBool(); }));
    EXPECT_EQ(history.items()->count(), 40);
    history.refreshItem(QStringLiteral("r7"));
    ASSERT_TRUE(settles([&] { return history.items()->count() == 39; }));
    // Ids match row numbers until a row leaves. With r7 gone, r8 moves up into row 7.
    EXPECT_EQ(history.items()->get(7).value(QStringLiteral("itemId")).toString(), QStringLiteral("r8"));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(sent().size(), asked);
}

TEST_F(ResumeHistoryTest, AFullLastPageNeedsAnEmptyOneToEnd) {
    // Exactly one page: 20 items for a limit of 20 look the same as a page with more behind it.
    // Only the empty page from start 20 settles it, and that one still counts as page 2.
    total = 20;
    ResumeHistoryNotifier history(scope());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_TRUE(history.hasMore());
    history.loadMore();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_EQ(history.items()->count(), 20);
    EXPECT_FALSE(history.hasMore());
    EXPECT_EQ(history.currentPage(), 2);
}

TEST_F(ResumeHistoryTest, AFailedPageKeepsTheListAndIsAskedForAgain) {
    ResumeHistoryNotifier history(scope());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    // Start 20 is the second page, so the 20 items already loaded must survive its failure.
    failStarts << 20;
    history.loadMore();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_EQ(history.items()->count(), 20);
    EXPECT_TRUE(history.hasMore());
    EXPECT_FALSE(history.error().isEmpty());
    EXPECT_FALSE(history.error().startsWith(QStringLiteral("Exception: "))) << history.error().toStdString();
    failStarts.clear();
    history.loadMore();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_FALSE(history.hasError());
    // The failed page did not move the position on, so the same start is asked for again and the
    // list grows from 20 to 40 without a gap.
    EXPECT_EQ(sent().last().queryValue(QStringLiteral("StartIndex")), QStringLiteral("20"));
    EXPECT_EQ(history.items()->count(), 40);
}

TEST_F(ResumeHistoryTest, ARefreshSupersedesASlowLoadWithoutShowingItsCancellation) {
    ResumeHistoryNotifier history(scope());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    slowStarts << 20;
    history.loadMore();
    QList<int> counts;
    bool sawError = false;
    // Connected after loadMore has begun, so the first count recorded belongs to the refresh and
    // not to the start of the slow load.
    QObject::connect(&history, &ResumeHistoryNotifier::stateChanged, [&] {
        counts << history.items()->count();
        sawError = sawError || history.hasError();
    });
    history.refresh();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    // Waits longer than the 700 by which the server holds the old page back. If that page were
    // still accepted, it would have been added to the 20 fresh items by now.
    noxa::testing::spin(900);
    EXPECT_FALSE(sawError);
    // Emptied first, then the fresh first page; the late page never lands.
    ASSERT_GE(counts.size(), 2);
    EXPECT_EQ(counts.first(), 0);
    EXPECT_EQ(history.items()->count(), 20);
    EXPECT_EQ(history.currentPage(), 1);
}

TEST_F(ResumeHistoryTest, FirstPageFailingLeavesAnEmptyListWithTheError) {
    signOut();
    ResumeHistoryNotifier history(scope());
    history.loadInitial();
    ASSERT_TRUE(settles([&] { return !history.isLoading(); }));
    EXPECT_EQ(history.items()->count(), 0);
    EXPECT_TRUE(history.error().contains(QStringLiteral("User not authenticated"))) << history.error().toStdString();
}

TEST(ResumeHistoryRules, GridAndLoadMoreThreshold) {
    // The pair fixes the edge: with an extent of 1000, position 600 already counts as near the end
    // and 599 does not.
    EXPECT_TRUE(ResumeHistoryServices::nearEnd(600, 1000));
    EXPECT_FALSE(ResumeHistoryServices::nearEnd(599, 1000));
    // The item width is an upper bound, so the count rounds up: 1000 / (245 + 16) is about 3.8 and
    // gives 4 columns, each (1000 - 3 * 16) / 4 = 238 wide. Three columns would be about 323 wide,
    // over the bound. A view narrower than one item still gets one column.
    EXPECT_EQ(ResumeHistoryServices::columns(1000, 245, 16), 4);
    EXPECT_EQ(ResumeHistoryServices::columns(100, 190, 10), 1);
}

TEST_F(ResumeHistoryTest, LeavingTheRealPlayerReloadsTheHistory) {
    NavigatorWindow window;
    ResumeHistoryServices services(scope());
    services.setNavigator(window.navigator);
    ResumeHistoryNotifier *history = services.history();
    history->loadInitial();
    // Also waits for an item, because play below takes row 0 of this list.
    ASSERT_TRUE(settles([&] { return !history->isLoading() && history->items()->count() > 0; }));
    QSignalSpy closed(&services, &ResumeHistoryServices::playerClosed);
    QSignalSpy invalidated(scope(), &AppScope::resumeItemsInvalidated);
    services.play(history->items(), 0);
    PlayerPage *player = window.player();
    ASSERT_TRUE(player) << "the real player page, pushed by the launcher";
    // Going back only after the player has asked for r0's playback info makes this the close of a
    // playback that had really begun.
    ASSERT_TRUE(settles([&] { return !server.requestsTo("POST", "/Items/r0/PlaybackInfo").isEmpty(); }));
    player->goBack();
    // The page reloads its list on this signal; the home's lists follow the invalidation.
    ASSERT_TRUE(settles([&] { return closed.count() == 1; }));
    EXPECT_EQ(invalidated.count(), 1);
}

} // namespace
} // namespace noxa::test
