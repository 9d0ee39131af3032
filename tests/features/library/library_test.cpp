#include "core/api/emby_api.h"
#include "features/library/library_controller.h"
#include "features/library/library_options.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using noxa::testing::spin;
using noxa::testing::waitUntil;

namespace {

LibraryQueryState movies() {
    LibraryQueryState s;
    s.libraryId = "lib-1";
    s.collectionType = QString("movies");
    return s;
}

} // namespace

TEST(LibraryRules, RequestPerTab) {
    auto s = movies();
    s.sortBy = "DateCreated";
    s.sortOrder = "Descending";
    s.letter = QString("M");
    s.filters.playStatus = "played";
    s.filters.genres = {"B", "A"};
    s.filters.year = "2010-2019";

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
    r = libraryRequestFor(s, 0);
    EXPECT_EQ(r.options.isFavorite, true);
    EXPECT_FALSE(r.options.isPlayed);
    EXPECT_FALSE(r.options.nameStartsWithOrGreater);

    s.tab = "folders";
    r = libraryRequestFor(s, 0);
    EXPECT_EQ(r.sortBy, QString("SortName"));
    EXPECT_EQ(r.options.sortOrder, QString("Ascending"));
    EXPECT_EQ(r.options.recursive, false);
    EXPECT_EQ(r.options.includeItemTypes, QStringList{"Folder"});

    s.tab = "trailers";
    EXPECT_EQ(libraryRequestFor(s, 0).options.includeItemTypes, QStringList{"Trailer"});

    for (const char *tab : {"suggestions", "upcoming"}) {
        s.tab = tab;
        EXPECT_FALSE(libraryRequestFor(s, 0).paged) << tab;
    }

    // Neither films nor shows: no item types at all.
    auto mixed = movies();
    mixed.collectionType = QString("music");
    EXPECT_FALSE(libraryRequestFor(mixed, 0).options.includeItemTypes);
    mixed.collectionType = std::nullopt;
    EXPECT_FALSE(libraryRequestFor(mixed, 0).options.includeItemTypes);
}

TEST(LibraryRules, YearsSortTabsAndTexts) {
    EXPECT_TRUE(yearsForFilter("any").isEmpty());
    EXPECT_EQ(yearsForFilter("1999"), QList<int>{1999});
    EXPECT_EQ(yearsForFilter("x-2"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(yearsForFilter("0-999999").size(), 1000); // bounded

    const auto years = yearChoices(2026);
    ASSERT_EQ(years.size(), 16);
    EXPECT_EQ(years[1].value, "2026");
    EXPECT_EQ(years[11].value, "2016");
    EXPECT_EQ(years[12].value, "2010-2019");

    EXPECT_EQ(sortChoiceAfterTap("SortName", "SortName", "Ascending"), (SortChoice{"SortName", "Descending"}));
    EXPECT_EQ(sortChoiceAfterTap("SortName", "SortName", "Descending"), (SortChoice{"SortName", "Ascending"}));
    EXPECT_EQ(sortChoiceAfterTap("CommunityRating", "SortName", "Ascending"),
              (SortChoice{"CommunityRating", "Descending"}));
    EXPECT_EQ(getSortOptions().size(), 12);
    EXPECT_EQ(getSortOptionLabel("Nope"), "Nope");

    EXPECT_EQ(getCategoryTabsForLibrary(QString("movies")).size(), 6);
    EXPECT_EQ(getCategoryTabsForLibrary(QString("tvshows")).size(), 7);
    const auto music = getCategoryTabsForLibrary(QString("music"));
    ASSERT_EQ(music.size(), 4);
    EXPECT_EQ(music[0].key, "programs");
    EXPECT_EQ(music[0].label, "Shows");

    EXPECT_EQ(libraryRuntimeText(54'000'000'000LL / 600'000'000), "1h 30m");
    EXPECT_EQ(libraryRuntimeText(45), "45 min");
    EXPECT_EQ(libraryRuntimeText(0), "0 min");
    EXPECT_EQ(libraryRuntimeText(120), "2h 0m");

    EXPECT_EQ(shuffleIndex(523, 7), 5);
    EXPECT_DOUBLE_EQ(letterMetrics(520, false).cellHeight, 20);
    EXPECT_DOUBLE_EQ(letterMetrics(520, false).fontSize, 11);
    EXPECT_DOUBLE_EQ(letterMetrics(260, false).cellHeight, 14);
    EXPECT_DOUBLE_EQ(letterMetrics(260, false).fontSize, 9);

    EXPECT_EQ(toggledName({"A"}, "B"), (QStringList{"A", "B"}));
    EXPECT_EQ(toggledName({"A", "B"}, "A"), QStringList{"B"});
    QStringList many;
    for (int i = 0; i < 35; ++i)
        many << QString::number(i);
    EXPECT_EQ(offeredStudios(many).size(), 20);
}

// A library of 45 films served page by page, with a delay a test can set.
class LibraryControllerTest : public ::testing::Test {
protected:
    LibraryControllerTest() {
        server.installFixtures();
        server.on("GET", "/Users/*/Items", [this](const RecordedRequest &r) {
            const int start = r.queryValue("StartIndex").value_or("0").toInt();
            const int limit = r.queryValue("Limit").value_or("20").toInt();
            Json items = Json::array();
            for (int i = start; i < std::min(start + limit, total); ++i)
                items.push_back(Json{{"Id", QString("film-%1").arg(i).toStdString()},
                                     {"Name", QString("Film %1").arg(i).toStdString()},
                                     {"Type", "Movie"},
                                     {"ProductionYear", 2000 + i % 20},
                                     {"RunTimeTicks", 54'000'000'000LL},
                                     {"ImageTags", {{"Primary", "tag"}}}});
            return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", total}}).withDelay(delayMs);
        });
        EmbyApiOptions options;
        options.clock = std::make_shared<ScaledClock>(1000); // retries of failed pages pass at once
        api = std::make_unique<EmbyApi>("device-1", "Test", server.origin(), options);
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        controller = std::make_unique<LibraryController>(api.get(), settings);
    }

    QList<RecordedRequest> itemRequests() const { return server.requestsTo("GET", "/Users/*/Items"); }
    bool idle() const { return !controller->loading(); }

    FakeEmbyServer server;
    QTemporaryDir dir;
    int total = 45;
    int delayMs = 0;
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
    EXPECT_TRUE(r.rawQuery.contains("Sci-Fi%20%26%20Fantasy") || r.rawQuery.contains("Sci-Fi+%26+Fantasy"));

    // "Clear Filters" keeps the letter; a tab change clears everything.
    controller->clearFilters();
    EXPECT_EQ(controller->selectedLetter(), "M");
    EXPECT_FALSE(controller->filterActive());
    controller->applyFilters("played", false, {}, {}, "any");
    controller->selectTab("genres");
    EXPECT_EQ(controller->selectedLetter(), "");
    EXPECT_FALSE(controller->filterActive());
}

TEST_F(LibraryControllerTest, SortIsStoredPerLibraryAndClearsTheLetter) {
    controller->open("lib-1", "Films", "movies");
    controller->tapLetter("C");
    controller->tapSort("CommunityRating");
    EXPECT_EQ(controller->sortBy(), "CommunityRating");
    EXPECT_EQ(controller->sortOrder(), "Descending");
    EXPECT_EQ(controller->selectedLetter(), "");
    EXPECT_EQ(controller->sortLabel(), "Rating ↓");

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
    ASSERT_TRUE(waitUntil([&] { return itemRequests().size() == 1; }));
    controller->tapLetter("Q");
    ASSERT_TRUE(waitUntil([&] { return idle() && controller->items()->rowCount() > 0; }, 8000));
    spin(400); // the first answer, had it not been cancelled, would land now
    EXPECT_EQ(itemRequests().last().queryValue("NameStartsWithOrGreater"), "Q");
    EXPECT_EQ(controller->items()->rowCount(), 20);
}

TEST_F(LibraryControllerTest, OneShotTabsNeverAskForAnotherPage) {
    server.on("GET", "/Shows/Upcoming", [](const RecordedRequest &) {
        Json items = Json::array();
        for (int i = 0; i < 20; ++i)
            items.push_back(Json{{"Id", "up-" + std::to_string(i)}, {"Name", "Up"}, {"Type", "Episode"}});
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
    ASSERT_TRUE(waitUntil([&] { return !controller->availableGenres().isEmpty(); }));
    EXPECT_EQ(server.requestsTo("GET", "/Genres").last().queryValue("ParentId"), "lib-1");
}

TEST_F(LibraryControllerTest, SeriesPlaysTheChosenEpisode) {
    std::optional<MediaItem> played;
    std::optional<qint64> start;
    controller->setPlayHandler([&](QObject *, const MediaItem &item, std::optional<qint64> s) {
        played = item;
        start = s;
    });
    MediaItem series;
    series.id = "series-1";
    series.type = "Series";
    controller->playItem(series, nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->type, "Episode");
    EXPECT_EQ(played->seriesId, QString("series-1"));

    // A film plays itself from its own position.
    MediaItem film;
    film.id = "film-1";
    film.type = "Movie";
    film.userData.playbackPositionTicks = 1234;
    played.reset();
    controller->playItem(film, nullptr);
    ASSERT_TRUE(waitUntil([&] { return played.has_value(); }));
    EXPECT_EQ(played->id, "film-1");
    EXPECT_EQ(start, 1234);
}
