/*
 * Checks the library feature from its plain rules up to the page a user clicks. The first tests
 * call free functions for requests, sort, years, texts and page planning with fixed input and need
 * no server. The controller tests then drive a real controller and client against a fake server:
 * an action such as open, loadMore or showRows sends requests, and the test waits for the model to
 * settle before it reads rows or recorded requests. The server's handler reads the fixture's
 * total, delay and failure settings, so a test changes them before the action they should affect.
 * The last tests run over the home fixtures, one of them through the page itself.
 */
#include "core/api/emby_api.h"
#include "core/providers/locale_provider.h"
#include "shared/scope/app_scope.h"
#include "features/library/library_controller.h"
#include "features/library/library_options.h"
#include "features/library/library_pages.h"
#include "../home/home_test_support.h"
#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "core/services/emby_toast.h"
#include "support/fake_emby_server.h"
#include "support/qml_scene.h"
#include "support/wait_until.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using noxa::testing::spin;
using noxa::testing::waitUntil;

namespace {

// The shared starting point for the rule tests. It returns a fresh value, so a test can change
// tab, sort and filters without touching another test's state.
LibraryQueryState movies() {
    LibraryQueryState s;
    s.libraryId = "lib-1";
    s.collectionType = QString("movies");
    return s;
}

} // namespace

// One state is changed tab by tab and keeps its sort, letter and filters throughout. What is
// missing from a later request was therefore left out by the rule for that tab, not by the state.
TEST(LibraryRules, RequestPerTab) {
    auto s = movies();
    s.sortBy = "DateCreated";
    s.sortOrder = "Descending";
    s.letter = QString("M");
    s.filters.playStatus = "played";
    s.filters.genres = {"B", "A"};
    s.filters.year = "2010-2019";

    // Pages count from zero and hold 20 rows, so page 2 starts at row 2 * 20 = 40. The year range
    // 2010-2019 is spelled out as ten single years.
    auto r = libraryRequestFor(s, 2);
    EXPECT_EQ(r.kind, LibraryRequest::Kind::Items);
    EXPECT_EQ(r.sortBy, QString("DateCreated"));
    EXPECT_EQ(r.options.startIndex, 40);
    EXPECT_EQ(r.options.includeItemTypes, QStringList{"Movie"});
    EXPECT_EQ(r.options.isPlayed, true);
    EXPECT_FALSE(r.options.isUnplayed);
    EXPECT_EQ(r.options.genres, (QStringList{"B", "A"}));
    ASSERT_TRUE(r.options.years);
    EXPECT_EQ(r.options.years->size(), 10);
    EXPECT_EQ(r.options.years->first(), 2010);
    EXPECT_EQ(r.options.nameStartsWithOrGreater, QString("M"));

    // Filters and letter act on the list tabs only.
    s.tab = "favorites";
    // The played filter and the letter M are still set in the state here, so their absence from
    // the options shows that this tab ignores them.
    r = libraryRequestFor(s, 0);
    EXPECT_EQ(r.options.isFavorite, true);
    EXPECT_FALSE(r.options.isPlayed);
    EXPECT_FALSE(r.options.nameStartsWithOrGreater);

    // The state still asks for DateCreated, Descending. The folders tab puts its own SortName,
    // Ascending in place of that choice and looks at one level, not recursively.
    s.tab = "folders";
    r = libraryRequestFor(s, 0);
    EXPECT_EQ(r.sortBy, QString("SortName"));
    EXPECT_EQ(r.options.sortOrder, QString("Ascending"));
    EXPECT_EQ(r.options.recursive, false);
    EXPECT_EQ(r.options.includeItemTypes, QStringList{"Folder"});

    s.tab = "trailers";
    EXPECT_EQ(libraryRequestFor(s, 0).options.includeItemTypes, QStringList{"Trailer"});

    // These two tabs answer in one go. The unset paged flag is what marks them; the controller
    // test for the upcoming tab shows the effect, where no second page is asked for.
    for (const char *tab : {"suggestions", "upcoming"}) {
        s.tab = tab;
        EXPECT_FALSE(libraryRequestFor(s, 0).paged) << tab;
    }

    // A shows library lists its series on every tab but its episodes tab,
    // which lists the episodes, filters and letter included.
    auto shows = s;
    // The copy still carries the letter M and the played filter set at the top, which is what the
    // checks inside the loop rely on.
    shows.collectionType = QString("tvshows");
    for (const auto &[tab, types] : std::vector<std::pair<const char *, QStringList>>{
             {"programs", {"Series"}}, {"genres", {"Series"}}, {"networks", {"Series"}},
             {"favorites", {"Series"}}, {"episodes", {"Episode"}}}) {
        shows.tab = tab;
        r = libraryRequestFor(shows, 0);
        EXPECT_EQ(r.options.includeItemTypes, types) << tab;
        EXPECT_EQ(r.options.recursive, true) << tab;
        // Favorites is left out because filters and letter do not act on that tab, for shows as
        // for films.
        if (shows.tab != "favorites") {
            EXPECT_EQ(r.options.isPlayed, true) << tab;
            EXPECT_EQ(r.options.nameStartsWithOrGreater, QString("M")) << tab;
        }
    }

    // Neither films nor shows: no item types at all.
    auto mixed = movies();
    mixed.collectionType = QString("music");
    EXPECT_FALSE(libraryRequestFor(mixed, 0).options.includeItemTypes);
    // A library without a collection type is handled like an unknown one: the item types stay
    // unset, so the request does not narrow by type.
    mixed.collectionType = std::nullopt;
    EXPECT_FALSE(libraryRequestFor(mixed, 0).options.includeItemTypes);
}

TEST(LibraryRules, YearsSortTabsAndTexts) {
    EXPECT_TRUE(yearsForFilter("any").isEmpty());
    EXPECT_EQ(yearsForFilter("1999"), QList<int>{1999});
    // A part that is not a number counts as 0, so "x-2" runs from 0 to 2. Bad text gives a range,
    // not an error.
    EXPECT_EQ(yearsForFilter("x-2"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(yearsForFilter("0-999999").size(), 1000); // bounded

    // With 2026 as the current year, entries 1 to 11 are the single years 2026 down to 2016, and
    // the decade ranges start at entry 12. The list is built from the year passed in, so the test
    // does not depend on the clock.
    const auto years = yearChoices(2026);
    ASSERT_EQ(years.size(), 16);
    EXPECT_EQ(years[1].value, "2026");
    EXPECT_EQ(years[11].value, "2016");
    EXPECT_EQ(years[12].value, "2010-2019");

    // Tapping the key already in use flips its order. Tapping another key switches to it and
    // starts at Descending, even though the order before was Ascending.
    EXPECT_EQ(sortChoiceAfterTap("SortName", "SortName", "Ascending"), (SortChoice{"SortName", "Descending"}));
    EXPECT_EQ(sortChoiceAfterTap("SortName", "SortName", "Descending"), (SortChoice{"SortName", "Ascending"}));
    EXPECT_EQ(sortChoiceAfterTap("CommunityRating", "SortName", "Ascending"),
              (SortChoice{"CommunityRating", "Descending"}));
    EXPECT_EQ(getSortOptions().size(), 12);
    // A key that is not in the list is shown as it is, so an unknown stored key still gives a
    // readable label.
    EXPECT_EQ(getSortOptionLabel("Nope"), "Nope");

    EXPECT_EQ(getCategoryTabsForLibrary(QString("movies")).size(), 6);
    EXPECT_EQ(getCategoryTabsForLibrary(QString("tvshows")).size(), 7);
    const auto music = getCategoryTabsForLibrary(QString("music"));
    ASSERT_EQ(music.size(), 4);
    EXPECT_EQ(music[0].key, "programs");
    EXPECT_EQ(music[0].label, "Shows");

    // Run times arrive in ticks of 100 nanoseconds, 600,000,000 to the minute, so 54,000,000,000
    // ticks are 90 minutes. From one hour up the text has hours and minutes, with 0m kept at 120.
    EXPECT_EQ(libraryRuntimeText(54'000'000'000LL / 600'000'000), "1h 30m");
    EXPECT_EQ(libraryRuntimeText(45), "45 min");
    EXPECT_EQ(libraryRuntimeText(0), "0 min");
    EXPECT_EQ(libraryRuntimeText(120), "2h 0m");

    // The random number is folded into the list by its remainder: 523 = 74 * 7 + 5, so row 5 of 7
    // is picked.
    EXPECT_EQ(shuffleIndex(523, 7), 5);
    EXPECT_DOUBLE_EQ(letterMetrics(520, false).cellHeight, 20);
    EXPECT_DOUBLE_EQ(letterMetrics(520, false).fontSize, 11);
    // Half the height would give cells of 10 if they shrank in proportion. The expected 14, with
    // font size 9, shows that the letters stop shrinking before they become too small to use.
    EXPECT_DOUBLE_EQ(letterMetrics(260, false).cellHeight, 14);
    EXPECT_DOUBLE_EQ(letterMetrics(260, false).fontSize, 9);

    // A name that is absent goes to the end and one that is present is taken out, so the order of
    // the remaining names stays the same.
    EXPECT_EQ(toggledName({"A"}, "B"), (QStringList{"A", "B"}));
    EXPECT_EQ(toggledName({"A", "B"}, "A"), QStringList{"B"});
    QStringList many;
    for (int i = 0; i < 35; ++i)
        many << QString::number(i);
    // The list offered is cut at 20 names, here from 35.
    EXPECT_EQ(offeredStudios(many).size(), 20);
}

// The tabs, sorts, filter choices and run times speak the chosen language:
// their texts are found under the context they are looked up by.
TEST(LibraryRules, TextsFollowTheLanguage) {
    // The scope supplies the locale provider that the text functions depend on, so it has to exist
    // before the first lookup.
    test::ScopeFixture fixture;
    fixture.makeScope();
    struct Case {
        const char *code;
        const char *tab;
        const char *sort;
        const char *played;
        const char *runtime;
    };
    for (const Case &c : {Case{"zh", "电影", "名称", "已播放", "1小时 30分钟"},
                          Case{"ja", "映画", "名前", "再生済み", "1時間 30分"},
                          Case{"ko", "영화", "이름", "재생됨", "1시간 30분"},
                          Case{"en", "Movies", "Name", "Played", "1h 30m"}}) {
        SCOPED_TRACE(c.code);
        // The language is switched within the same scope, and the texts below are asked for again
        // after each switch. A label kept from the language before would fail here.
        ASSERT_TRUE(fixture.scope->locale()->setLocaleByCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(getCategoryTabsForLibrary(QString("movies")).at(0).label, QString::fromUtf8(c.tab));
        EXPECT_EQ(getSortOptionLabel(QStringLiteral("SortName")), QString::fromUtf8(c.sort));
        EXPECT_EQ(playStatusChoices().at(2).label, QString::fromUtf8(c.played));
        EXPECT_EQ(libraryRuntimeText(90), QString::fromUtf8(c.runtime));
    }
}

// Which pages are asked for again and which let go, for a list of ten pages
// of 20 rows, with one page near and three far.
TEST(LibraryPages, PlanTable) {
    using S = LibraryPageState;
    // One letter per page state keeps each row of the table readable as a picture of the ten
    // pages.
    const S L = S::Loaded, D = S::Dropped, F = S::Fetching, X = S::Failed;
    std::vector<int> firstRows;
    for (int p = 0; p < 10; ++p)
        firstRows.push_back(p * 20);
    // Pages up to one away from the shown ones are asked for, and loaded pages more than three
    // away are let go. The gap between the two limits keeps a page from being dropped and fetched
    // again on small scrolls.
    const LibraryPageWindow window{1, 3};
    struct Case {
        const char *what;
        std::vector<S> pages;
        LibraryShownRows now, before;
        QList<int> fetch, drop;
    };
    // Example: rows 100 to 110 lie on page 5. Pages 4 to 6 are wanted and pages 2 to 8 may stay,
    // so the loaded pages 0, 1 and 9 are dropped. The order in the fetch list matters too: shown
    // pages come before near ones, which is why rows from 190 on give 9 and then 8.
    const std::vector<Case> cases = {
        {"nothing on screen", {L, L, L, L, L, L, L, L, L, L}, {-1, -1}, {}, {}, {}},
        {"at the top, all loaded: the far end goes", {L, L, L, L, L, L, L, L, L, L}, {0, 30}, {}, {}, {5, 6, 7, 8, 9}},
        {"in the middle: both far ends go", {L, L, L, L, L, L, L, L, L, L}, {100, 110}, {}, {}, {0, 1, 9}},
        {"between near and far a page stays as it is", {D, D, L, D, D, L, D, L, L, L}, {100, 119}, {}, {4, 6}, {9}},
        {"back to the top: shown pages first, then the near one", {D, D, D, D, D, L, L, L, L, L}, {10, 25}, {},
         {0, 1, 2}, {5, 6, 7, 8, 9}},
        {"a page already asked for is not asked again", {F, D, D, L, L, L, L, L, L, L}, {0, 19}, {}, {1},
         {4, 5, 6, 7, 8, 9}},
        {"a failed page that stays on screen waits", {L, L, L, X, L, L, L, L, L, L}, {60, 79}, {60, 75}, {}, {7, 8, 9}},
        {"a failed page coming into view is asked again", {L, L, L, X, L, L, L, L, L, L}, {60, 79}, {0, 30}, {3}, {7, 8, 9}},
        {"a failed page only near the view waits", {L, L, L, X, L, L, L, L, L, L}, {80, 99}, {0, 30}, {}, {0, 8, 9}},
        {"rows past the end count as the last page", {D, D, D, D, D, D, D, D, D, D}, {190, 500}, {}, {9, 8}, {}},
    };
    for (const Case &c : cases) {
        // The previous rows are passed in for the sake of failed pages: such a page is asked for
        // again when it was not shown before but is now. Without that, each small scroll over a
        // failed page would send a new request.
        const LibraryPagePlan plan = planLibraryPages(c.pages, firstRows, 200, c.now, c.before, window);
        EXPECT_EQ(plan.fetch, c.fetch) << c.what;
        EXPECT_EQ(plan.drop, c.drop) << c.what;
    }
    // A view's band in rows: the top margin counts as the first row.
    EXPECT_EQ(libraryRowsInArea(-16, 800, 300, 7).first, 0);
    EXPECT_EQ(libraryRowsInArea(-16, 800, 300, 7).last, 20);
    EXPECT_EQ(libraryRowsInArea(3000, 800, 300, 7).first, 70);
    EXPECT_EQ(libraryRowsInArea(3000, 800, 300, 7).last, 90);
    // A cell height of zero, as before the layout is done, gives no rows instead of a division by
    // zero. An area that ends above the first line gives none either.
    EXPECT_EQ(libraryRowsInArea(0, 800, 0, 7).first, -1);
    EXPECT_EQ(libraryRowsInArea(-900, 800, 300, 7).first, -1);

    // Pages of unequal length (a short answer mid-list) are found by their first rows.
    EXPECT_EQ(libraryPageOfRow({0, 20, 39, 59}, 70, 38), 1);
    // The second page has 19 rows, so row 39 already belongs to the third. Dividing by 20 would
    // put it on page 1. Row 70 is one past the end of a list of 70 and has no page.
    EXPECT_EQ(libraryPageOfRow({0, 20, 39, 59}, 70, 39), 2);
    EXPECT_EQ(libraryPageOfRow({0, 20, 39, 59}, 70, 69), 3);
    EXPECT_EQ(libraryPageOfRow({0, 20, 39, 59}, 70, 70), -1);
}

// A library of 45 films served page by page, with a delay a test can set.
class LibraryControllerTest : public ::testing::Test {
protected:
    LibraryControllerTest() {
        server.installFixtures();
        // The handler works out its answer anew for each request from the fixture's fields, so
        // changing total, failing or a delay in mid-test affects the requests that follow.
        server.on("GET", "/Users/*/Items", [this](const RecordedRequest &r) {
            const int start = r.queryValue("StartIndex").value_or("0").toInt();
            const int limit = r.queryValue("Limit").value_or("20").toInt();
            // Ids tell the letter they were listed under, so a test sees which query filled a row.
            const QString letter = r.queryValue("NameStartsWithOrGreater").value_or("");
            const QString suffix = letter.isEmpty() ? QString() : "-" + letter;
            // The slow answer applies to a single start row and just to the list without a letter,
            // so a test can hold back a page of the old query while the new one answers at its
            // normal speed.
            const int delay = start == slowStart && letter.isEmpty() ? slowMs : delayMs;
            if (failing)
                return FakeResponse::text("boom", 500);
            Json items = Json::array();
            // The last page is short: from row 40 with a limit of 20 and a total of 45 it holds 5
            // films. With a total of 0 the list is empty.
            for (int i = start; i < std::min(start + limit, total); ++i)
                items.push_back(Json{{"Id", QString("film-%1%2").arg(i).arg(suffix).toStdString()},
                                     {"Name", QString("Film %1").arg(i).toStdString()},
                                     {"Type", "Movie"},
                                     {"ProductionYear", 2000 + i % 20},
                                     {"RunTimeTicks", 54'000'000'000LL},
                                     {"ImageTags", {{"Primary", "tag"}}}});
            return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", total}}).withDelay(delay);
        });
        EmbyApiOptions options;
        options.clock = std::make_shared<ScaledClock>(1000); // retries of failed pages pass at once
        api = std::make_unique<EmbyApi>("device-1", "Test", server.origin(), options);
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
        // The settings live in a temporary folder, so stored sorts do not carry over between
        // tests. The pointer is shared so that a second controller in the same test can read what
        // the first one wrote.
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        controller = std::make_unique<LibraryController>(api.get(), settings);
    }

    ~LibraryControllerTest() override {
        // Pages a test left loading are answered before the client goes.
        controller.reset();
        test::waitForRequestsToEnd();
    }

    // This is what the server received, so retries count as well as first tries.
    QList<RecordedRequest> itemRequests() const { return server.requestsTo("GET", "/Users/*/Items"); }
    // True as well before anything was opened. The tests therefore mostly pair it with a row or
    // request count, so that a wait cannot end before the load they mean.
    bool idle() const { return !controller->loading(); }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    // The controller holds a plain pointer to the client and is released first, in the destructor
    // above.
    FakeEmbyServer server;
    QTemporaryDir dir;
    int total = 45;
    int delayMs = 0;
    // One page of the list without a letter answers late.
    int slowStart = -1;
    int slowMs = 0;
    bool failing = false; // every page request fails
    std::unique_ptr<EmbyApi> api;
    std::shared_ptr<QSettings> settings;
    std::unique_ptr<LibraryController> controller;
};

TEST_F(LibraryControllerTest, PagesUntilTheTotalThenStops) {
    controller->open("lib-1", "Films", "movies");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() == 20; }));
    controller->loadMore();
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() == 40; }));
    controller->loadMore();
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() == 45; }));
    EXPECT_FALSE(controller->hasMore());
    // A further call at the end must send nothing. The short wait gives an unwanted request time
    // to reach the server before the count of three is checked.
    controller->loadMore();
    spin(100);
    const auto requests = itemRequests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].queryValue("StartIndex"), "0");
    EXPECT_EQ(requests[2].queryValue("StartIndex"), "40");
    EXPECT_EQ(requests[0].queryValue("ParentId"), "lib-1");
    EXPECT_EQ(requests[0].queryValue("IncludeItemTypes"), "Movie");
    EXPECT_EQ(requests[0].queryValue("SortBy"), "SortName");
    EXPECT_EQ(controller->totalCount(), 45);
    EXPECT_EQ(controller->items()->data(controller->items()->index(0), LibraryItemsModel::RuntimeTextRole),
              "1h 30m");
}

TEST_F(LibraryControllerTest, FiltersAndLetterReachTheQueryEncoded) {
    controller->open("lib-1", "Films", "movies");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() > 0; }));
    // Applying filters starts the list over with a single request, although five values change at
    // once. The letter then adds the third request, which carries the filters too.
    controller->applyFilters("unplayed", true, {"Sci-Fi & Fantasy", "Drama"}, {"A24"}, "2010-2012");
    ASSERT_TRUE(waitUntil([&] { return idle() && itemRequests().size() == 2; }));
    controller->tapLetter("M");
    ASSERT_TRUE(waitUntil([&] { return idle() && itemRequests().size() == 3; }));
    const auto r = itemRequests().last();
    EXPECT_EQ(r.queryValue("Filters"), "IsFavorite,IsUnplayed");
    EXPECT_EQ(r.queryValue("Genres"), "Sci-Fi & Fantasy,Drama");
    EXPECT_EQ(r.queryValue("Studios"), "A24");
    EXPECT_EQ(r.queryValue("Years"), "2010,2011,2012");
    EXPECT_EQ(r.queryValue("NameStartsWithOrGreater"), "M");
    // The ampersand inside the genre name must be encoded, or the server would read it as the
    // start of a new parameter. Both ways of writing the space are accepted.
    EXPECT_TRUE(r.rawQuery.contains("Sci-Fi%20%26%20Fantasy") || r.rawQuery.contains("Sci-Fi+%26+Fantasy"));

    // "Clear Filters" keeps the letter; a tab change clears everything.
    controller->clearFilters();
    EXPECT_EQ(controller->selectedLetter(), "M");
    EXPECT_FALSE(controller->filterActive());
    // Filters are set again so that the tab change has something to clear besides the letter.
    controller->applyFilters("played", false, {}, {}, "any");
    controller->selectTab("genres");
    EXPECT_EQ(controller->selectedLetter(), "");
    EXPECT_FALSE(controller->filterActive());
}

TEST_F(LibraryControllerTest, SortIsStoredPerLibraryAndClearsTheLetter) {
    controller->open("lib-1", "Films", "movies");
    // The letter is set first so that the sort change has one to clear.
    controller->tapLetter("C");
    controller->tapSort("CommunityRating");
    EXPECT_EQ(controller->sortBy(), "CommunityRating");
    EXPECT_EQ(controller->sortOrder(), "Descending");
    EXPECT_EQ(controller->selectedLetter(), "");
    EXPECT_EQ(controller->sortLabel(), "Rating ↓");

    // A second controller on the same settings finds the sort of lib-1, while lib-2 below still
    // gets the default. The stored choice is thus kept by library, not for the whole app.
    LibraryController again(api.get(), settings);
    again.open("lib-1", "Films", "movies");
    EXPECT_EQ(again.sortBy(), "CommunityRating");
    LibraryController other(api.get(), settings);
    other.open("lib-2", "Shows", "tvshows");
    EXPECT_EQ(other.sortBy(), "SortName");

    // The sort already set changes nothing: no write, no reload.
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    const int before = int(itemRequests().size());
    controller->changeSort("CommunityRating", "Descending");
    spin(100);
    EXPECT_EQ(itemRequests().size(), before);
}

// A change made while a page loads is never dropped: the running load is
// cancelled and the list ends on the latest query.
TEST_F(LibraryControllerTest, ChangeWhileLoadingWinsOverTheRunningLoad) {
    delayMs = 300;
    controller->open("lib-1", "Films", "movies");
    // Waiting for the request to reach the server makes sure that the first load is really under
    // way when the letter changes.
    ASSERT_TRUE(waitUntil([&] { return itemRequests().size() == 1; }));
    controller->tapLetter("Q");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() > 0; }, 30000));
    spin(400); // the first answer, had it not been cancelled, would land now
    EXPECT_EQ(itemRequests().last().queryValue("NameStartsWithOrGreater"), "Q");
    // One page of 20 rows. If the cancelled answer had been added as well, there would be more.
    EXPECT_EQ(controller->items()->rowCount(), 20);
}

TEST_F(LibraryControllerTest, OneShotTabsNeverAskForAnotherPage) {
    server.on("GET", "/Shows/Upcoming", [](const RecordedRequest &) {
        Json items = Json::array();
        for (int i = 0; i < 20; ++i)
            items.push_back(Json{{"Id", "up-" + std::to_string(i)}, {"Name", "Up"}, {"Type", "Episode"}});
        // The total of 57 promises more than the 20 items sent. The tab must still report no
        // further page, since asking again would bring the same items.
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 57}});
    });
    controller->open("lib-2", "Shows", "tvshows");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() > 0; }));
    controller->selectTab("upcoming");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() == 20; }));
    EXPECT_FALSE(controller->hasMore());
    controller->loadMore();
    controller->loadMore();
    spin(150);
    EXPECT_EQ(server.requestsTo("GET", "/Shows/Upcoming").size(), 1);
    EXPECT_EQ(controller->items()->rowCount(), 20);
}

TEST_F(LibraryControllerTest, AFailedPageKeepsTheItemsAndSaysSo) {
    controller->open("lib-1", "Films", "movies");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() == 20; }));
    QSignalSpy failed(controller.get(), &LibraryController::loadFailed);
    // Queued answers are used before the handler's. With fewer than four, a retry would reach the
    // handler, succeed and hide the failure.
    for (int i = 0; i < 4; ++i) // the first try and every retry
        server.enqueue("GET", "/Users/*/Items", FakeResponse::text("boom", 500));
    controller->loadMore();
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_TRUE(failed.first().first().toString().startsWith("Load Failed: "));
    EXPECT_EQ(controller->items()->rowCount(), 20);
    EXPECT_FALSE(controller->loading());
}

TEST_F(LibraryControllerTest, FilterChoicesComeFromTheLibrary) {
    controller->open("lib-1", "Films", "movies");
    // The genres are fetched as a result of opening the library; the filter dialog does not have
    // to ask for them.
    ASSERT_TRUE(waitUntil([&] { return !controller->availableGenres().isEmpty(); }));
    EXPECT_EQ(server.requestsTo("GET", "/Genres").last().queryValue("ParentId"), "lib-1");
}

TEST_F(LibraryControllerTest, SeriesPlaysTheChosenEpisode) {
    std::optional<MediaItem> played;
    std::optional<qint64> start;
    // Stands in for the player and records what it is told to play and from where.
    controller->setPlayHandler([&](QObject *, const MediaItem &item, std::optional<qint64> s) {
        played = item;
        start = s;
    });
    MediaItem series;
    series.id = "series-1";
    series.type = "Series";
    // A series cannot be played itself, so an episode has to be looked up first. The handler is
    // called later, which is why the test waits.
    controller->playItem(series, nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->type, "Episode");
    EXPECT_EQ(played->seriesId, QString("series-1"));

    // A film plays itself from its own position.
    MediaItem film;
    film.id = "film-1";
    film.type = "Movie";
    film.userData.playbackPositionTicks = 1234;
    // Cleared so that the next wait is not met by the episode from before.
    played.reset();
    controller->playItem(film, nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->id, "film-1");
    EXPECT_EQ(start, 1234);
}

// Pages far from the view are let go and come back, with the same query, when
// the user scrolls back to them.
TEST_F(LibraryControllerTest, PagesFarAwayAreLetGoAndComeBack) {
    total = 200;
    // One page around the view is fetched and two are kept. With page 9 on screen, pages 7, 8 and
    // 9 stay, which is the 60 loaded rows checked below.
    controller->setPageWindow({1, 2});
    controller->open("lib-1", "Films", "movies");
    controller->tapLetter("F");
    auto *model = controller->items();
    // Loads the whole list. Each step waits for the running page before asking for the next, and
    // the loop ends once nothing is left to load.
    while (controller->hasMore() || controller->loading()) {
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        controller->loadMore();
    }
    ASSERT_EQ(model->rowCount(), 200);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    controller->showRows(180, 199);
    EXPECT_EQ(model->rowCount(), 200); // the scroll bar and positions stay
    EXPECT_EQ(model->loadedRowCount(), 60);
    // A row that was let go has no item, so callers must check for null. Its roles still answer
    // with neutral values: an empty id, a rating of -1 and loaded set to false.
    EXPECT_EQ(model->at(0), nullptr);
    EXPECT_EQ(model->data(model->index(0), LibraryItemsModel::LoadedRole), false);
    EXPECT_EQ(model->data(model->index(0), LibraryItemsModel::ItemIdRole), QString());
    EXPECT_EQ(model->data(model->index(0), LibraryItemsModel::RatingRole), -1.0);
    EXPECT_EQ(model->get(0).value("loaded"), false);
    EXPECT_FALSE(changed.isEmpty());
    // Letting go changes rows in place. Removing them would shift the rows below and make the view
    // jump.
    EXPECT_TRUE(removed.isEmpty());

    // Back at the top, slowly: the shown page and its neighbour are asked
    // for once each, however often the view reports meanwhile.
    delayMs = 200;
    const int before = int(itemRequests().size());
    controller->showRows(0, 30);
    controller->showRows(5, 35);
    controller->showRows(0, 10);
    controller->showRows(0, 30);
    // Rows 0 to 30 cover pages 0 and 1, and page 2 is their neighbour. Row 45 lies on page 2, so
    // its return shows that the neighbour came back too.
    ASSERT_TRUE(waitUntil([&] { return controller->pagesFetching() == 0 && model->at(0) && model->at(45); }, 30000));
    const auto requests = itemRequests().mid(before);
    QStringList starts;
    for (const auto &r : requests) {
        starts << r.queryValue("StartIndex").value_or("");
        EXPECT_EQ(r.queryValue("NameStartsWithOrGreater"), "F");
    }
    // The pages may arrive at the server in any order, so the start rows are sorted before
    // comparing.
    starts.sort();
    EXPECT_EQ(starts, (QStringList{"0", "20", "40"}));
    EXPECT_EQ(model->at(0)->id, "film-0-F");
    EXPECT_EQ(model->at(45)->id, "film-45-F");
    EXPECT_EQ(model->data(model->index(0), LibraryItemsModel::LoadedRole), true);
}

TEST_F(LibraryControllerTest, APageThatFailsToComeBackRetriesWhenSeenAnew) {
    total = 200;
    // No neighbours are fetched and one page is kept on each side, so going back to the top asks
    // for page 0 alone.
    controller->setPageWindow({0, 1});
    controller->open("lib-1", "Films", "movies");
    auto *model = controller->items();
    while (controller->hasMore() || controller->loading()) {
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        controller->loadMore();
    }
    controller->showRows(180, 199);
    ASSERT_EQ(model->at(0), nullptr);
    QSignalSpy failed(controller.get(), &LibraryController::loadFailed);
    failing = true;
    const int before = int(itemRequests().size());
    controller->showRows(0, 10);
    // The count drops to zero when the retries are used up as well, not just after the first
    // failure.
    ASSERT_TRUE(waitUntil([&] { return controller->pagesFetching() == 0; }, 30000));
    failing = false;
    EXPECT_EQ(model->at(0), nullptr); // placeholders, not a broken list
    EXPECT_EQ(model->rowCount(), 200);
    EXPECT_TRUE(controller->error().isEmpty()); // the next page at the end is still asked for
    // No failure is announced for a page that was once loaded. The signal is for a page that fails
    // at the end of the list, as in the test further up.
    EXPECT_TRUE(failed.isEmpty());
    const int afterFailure = int(itemRequests().size());
    EXPECT_GT(afterFailure, before);

    // Scrolling within it asks nothing; leaving and coming back asks again.
    controller->showRows(2, 12);
    controller->showRows(5, 15);
    spin(100);
    EXPECT_EQ(itemRequests().size(), afterFailure);
    // Rows 60 to 70 are on page 3, so page 0 leaves the view. Showing it anew is what allows the
    // next request.
    controller->showRows(60, 70);
    controller->showRows(0, 10);
    ASSERT_TRUE(waitUntil([&] { return model->at(0) != nullptr; }, 30000));
    EXPECT_EQ(model->at(0)->id, "film-0");
}

// Play on a card whose page was let go plays it once the page is back, and a
// new query drops the answer of the old one.
TEST_F(LibraryControllerTest, PlayOnALetGoRowWaitsForItsPage) {
    total = 200;
    controller->setPageWindow({0, 1});
    std::optional<MediaItem> played;
    controller->setPlayHandler([&](QObject *, const MediaItem &item, std::optional<qint64>) { played = item; });
    controller->open("lib-1", "Films", "movies");
    auto *model = controller->items();
    while (controller->hasMore() || controller->loading()) {
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        controller->loadMore();
    }
    controller->showRows(180, 199);
    ASSERT_EQ(model->at(3), nullptr);
    // The first film's page is gone at this point, so playAll has to bring back page 0 before it
    // can hand over film-0.
    controller->playAll(nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->id, "film-0");

    // Page 2 of this list answers late; a new query comes first.
    slowStart = 40;
    slowMs = 1000;
    controller->showRows(40, 50);
    ASSERT_EQ(controller->pagesFetching(), 1);
    controller->tapLetter("Z");
    // Loads the new list beyond row 45, the row the late answer would overwrite. Waiting for exact
    // row counts makes sure that each page was added once.
    for (int rows : {20, 40, 60}) {
        ASSERT_TRUE(waitUntil([&] { return idle() && model->rowCount() == rows; }, 30000));
        controller->loadMore();
    }
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    spin(1300); // the old page's answer lands meanwhile
    ASSERT_NE(model->at(45), nullptr);
    // The suffix Z comes from the letter of the query that filled the row. The old query has no
    // letter, so its answer would show as film-45.
    EXPECT_EQ(model->at(45)->id, "film-45-Z");
    EXPECT_EQ(controller->pagesFetching(), 0);
}

// Play or Shuffle pressed before the first page arrived plays once it is
// here; on a library that turns out empty, the user hears there is nothing
// to play.
TEST_F(LibraryControllerTest, PlayBeforeTheListArrivesWaitsForIt) {
    std::optional<MediaItem> played;
    controller->setPlayHandler([&](QObject *, const MediaItem &item, std::optional<qint64>) { played = item; });
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    delayMs = 300;
    controller->open("lib-1", "Films", "movies");
    // Loading is set within open itself, so playAll surely runs while the list is still empty.
    ASSERT_TRUE(controller->loading());
    controller->playAll(nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->id, "film-0");

    // The library is now empty, and the delay still holds. Shuffle is pressed before that is
    // known, so the message can come only with the answer.
    total = 0;
    played.reset();
    controller->refresh();
    ASSERT_TRUE(controller->loading());
    controller->shuffle(nullptr);
    ASSERT_TRUE(waitUntil([&] { return toasts.count() == 1; }));
    EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("Nothing to play"));
    EXPECT_FALSE(played.has_value());
}

// The library page over an empty library: its toolbar's Play and Shuffle
// say there is nothing to play, on the desktop bar and the narrow one.
class LibraryPageTest : public HomeScopeTest {};

// The shows library's Episodes tab lists the library's episodes; the tab
// before it lists the series again.
TEST_F(LibraryPageTest, TheEpisodesTabListsEpisodes) {
    LibraryController controller;
    controller.setScope(scope());
    controller.open("lib-shows", "Shows", "tvshows");
    // Gives the distinct types in the list, so six episodes read as one entry. Rows without an
    // item are skipped.
    const auto types = [&] {
        QStringList out;
        for (int row = 0; row < controller.items()->rowCount(); ++row)
            if (const MediaItem *item = controller.items()->at(row))
                out << item->type;
        out.removeDuplicates();
        return out;
    };
    ASSERT_TRUE(settles([&] { return !controller.loading() && controller.items()->rowCount() == 1; }));
    EXPECT_EQ(types(), QStringList{"Series"});
    controller.selectTab("episodes");
    ASSERT_TRUE(settles([&] { return !controller.loading() && controller.items()->rowCount() == 6; }))
        << controller.items()->rowCount() << " rows; asked "
        << QString::fromLatin1(server.requestsTo("GET", "/Users/*/Items").last().rawQuery).toStdString() << " "
        << controller.error().toStdString();
    EXPECT_EQ(types(), QStringList{"Episode"});
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items").last().queryValue("IncludeItemTypes"), "Episode");
    // Leaving the episodes tab must switch the item type back, or the networks tab would go on
    // listing episodes.
    controller.selectTab("networks");
    ASSERT_TRUE(settles([&] { return !controller.loading() && controller.items()->rowCount() == 1; }));
    EXPECT_EQ(types(), QStringList{"Series"});
}

TEST_F(LibraryPageTest, PlayAndShuffleOnAnEmptyLibrarySaySo) {
    server.on("GET", "/Users/*/Items", FakeResponse::json(Json{{"Items", Json::array()}, {"TotalRecordCount", 0}}));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "desktop");
        // The page is built anew for each width, since the two layouts have their own buttons with
        // their own names.
        QmlScene scene("import QtQuick\nimport Noxa\n"
                       "Item { LibraryPage { objectName: \"page\"; anchors.fill: parent\n"
                       "  library: ({ id: \"lib-movies\", name: \"Films\", collectionType: \"movies\" }) } }",
                       narrow ? 390 : 1280, 800);
        ASSERT_TRUE(scene.ok());
        auto *controller = scene.item("page")->property("controller").value<LibraryController *>();
        ASSERT_TRUE(controller);
        // Waits for the empty answer without an error, so that the clicks test a list known to be
        // empty and not one still on its way.
        ASSERT_TRUE(settles([&] { return !controller->loading() && controller->error().isEmpty(); }));
        const QList<const char *> buttons = narrow ? QList<const char *>{"libraryPlayAllNarrow", "libraryShuffleNarrow"}
                                                   : QList<const char *>{"libraryPlayAll", "libraryShuffle"};
        for (const char *button : buttons) {
            // Cleared for each button, so that the count of one belongs to this click.
            toasts.clear();
            QQuickItem *it = nullptr;
            // The button is looked up again on each try, as it may not exist or have a size yet. A
            // click on an item without width would miss it.
            ASSERT_TRUE(settles([&] { return (it = scene.item(button)) && it->isVisible() && it->width() > 0; }))
                << button;
            QTest::mouseClick(scene.window, Qt::LeftButton, {},
                              it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
            ASSERT_TRUE(settles([&] { return toasts.count() == 1; })) << button;
            EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("Nothing to play")) << button;
        }
    }
}
