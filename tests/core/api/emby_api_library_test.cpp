/*
 * Runs the library reads of an Emby client against a fake server and checks both ends of the
 * exchange: the path and query that went out, and the records or exceptions that came back. A test
 * sets the answer with server.on where the fixture answer won't do, drives the call to its end
 * with run or expectEmbyError, then reads what the server recorded. The answer must be in place
 * before the call, and lastRequest shows just the final request of calls that send more than one.
 * Strict reads such as getItem and getItems throw on a refusal, while tolerant ones such as
 * getUserViews and getSeasons come back empty. The later tests cover large bodies read on a worker
 * and item reads that share one request.
 */
#include "api_test_support.h"
#include "core/api/json_off_thread.h"
#include "support/manual_clock.h"

using namespace noxa;
using namespace noxa::test;

namespace {

// Joins the recorded query in the order sent. A key without a value stays bare, while a key with
// an empty value keeps its equals sign, so "SeasonId" and "IncludeItemTypes=" remain distinct.
// Values are not encoded again: a search for "a b&c" shows its own ampersand, so the text is fit
// for comparing, not for splitting back into keys.
QString queryText(const RecordedRequest &r) {
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts.append(v ? k + "=" + *v : k);
    return parts.join("&");
}

// GoogleTest builds a new fixture object for each test, so the constructor puts the standard
// answers and the signed-in user in place before each test body. The fixtures come first; a test
// that needs another answer registers it afterwards.
class LibraryTest : public ApiTest {
protected:
    LibraryTest() {
        server.installFixtures();
        signIn();
    }
};

} // namespace

// Every query: its path and its query, keys in order, values decoded.
TEST_F(LibraryTest, PathsAndQueries) {
    // One row of the table: the call, which may carry its own check of the parsed result, then the
    // exact path and query text it must have sent.
    struct Case {
        std::function<void()> call;
        const char *path;
        const char *query;
    };
    // The rows fix how optional arguments look on the wire. In searchItems an absent type list
    // gives the bare key IncludeItemTypes, an empty list gives "IncludeItemTypes=", and a filled
    // one gives "IncludeItemTypes=Movie". Other calls drop the key instead: getLatestItems without
    // a library sends no ParentId, and getResumeItems without a start sends no StartIndex. Keep
    // these differences when changing the client, because the comparison is exact.
    const Case cases[] = {
        {[&] { EXPECT_EQ(run(api->getUserViews()).size(), 2); }, "/Users/user-1/Views", ""},
        {[&] { EXPECT_EQ(run(api->getLatestItems()).size(), 5); }, "/Users/user-1/Items/Latest",
         "Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,BackdropImageTags,ImageTags,Status,UserData&"
         "GroupItems=true&EnableUserData=true"},
        {[&] { run(api->getLatestItems(QString("lib-movies"))); }, "/Users/user-1/Items/Latest",
         "ParentId=lib-movies&Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,BackdropImageTags,ImageTags,"
         "Status,UserData&GroupItems=true&EnableUserData=true"},
        {[&] { EXPECT_EQ(run(api->getResumeItems()).size(), 2); }, "/Users/user-1/Items/Resume",
         "Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,ParentIndexNumber,IndexNumber,SeriesName,"
         "BackdropImageTags,ImageTags,ParentBackdropImageTags,UserData&ImageTypeLimit=1&"
         "EnableImageTypes=Primary,Backdrop,Thumb,Logo&Recursive=true&MediaTypes=Video"},
        {[&] { run(api->getResumeItems(5, 10)); }, "/Users/user-1/Items/Resume",
         "Limit=5&StartIndex=10&Fields=Overview,Genres,RunTimeTicks,ProductionYear,ParentIndexNumber,IndexNumber,"
         "SeriesName,BackdropImageTags,ImageTags,ParentBackdropImageTags,UserData&ImageTypeLimit=1&"
         "EnableImageTypes=Primary,Backdrop,Thumb,Logo&Recursive=true&MediaTypes=Video"},
        {[&] { EXPECT_EQ(run(api->getResumableItems({"Movie", "Episode"})).totalRecordCount, 2); },
         "/Users/user-1/Items/Resume",
         "IncludeItemTypes=Movie,Episode&Limit=12&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
         "PrimaryImageAspectRatio,BackdropImageTags,ImageTags,UserData&ImageTypeLimit=1&"
         "EnableImageTypes=Primary,Backdrop,Thumb,Logo"},
        {[&] { EXPECT_EQ(run(api->getNextUp()).items.at(0).id, "ep-1-3"); }, "/Shows/NextUp",
         "UserId=user-1&Limit=12&Fields=Overview,Genres,RunTimeTicks,ProductionYear,PrimaryImageAspectRatio,"
         "BackdropImageTags,ImageTags,UserData,SeriesPrimaryImage&ImageTypeLimit=1&"
         "EnableImageTypes=Primary,Backdrop,Thumb,Logo"},
        {[&] { EXPECT_EQ(run(api->getItem("movie-3")).mediaSources->size(), 1); }, "/Users/user-1/Items/movie-3",
         "Fields=Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,"
         "BackdropImageTags,ImageTags,MediaSources,UserData,Path"},
        {[&] { run(api->getItem("movie-3", QStringList{"People", "Chapters"})); }, "/Users/user-1/Items/movie-3",
         "Fields=Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,"
         "BackdropImageTags,ImageTags,MediaSources,UserData,Path&ExcludeFields=People,Chapters"},
        {[&] { EXPECT_EQ(run(api->getSeasons("series-1")).at(1).indexNumber, 2); }, "/Shows/series-1/Seasons",
         "UserId=user-1&Fields=Overview,UserData"},
        {[&] { EXPECT_EQ(run(api->getEpisodes("series-1")).size(), 6); }, "/Shows/series-1/Episodes",
         "UserId=user-1&SeasonId&Fields=Overview,RunTimeTicks,UserData,PremiereDate"},
        {[&] { EXPECT_EQ(run(api->getUpcomingEpisodes("lib-shows")).totalRecordCount, 1); }, "/Shows/Upcoming",
         "UserId=user-1&ParentId=lib-shows&Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
         "CommunityRating,PremiereDate,BackdropImageTags,ImageTags"},
        {[&] { EXPECT_EQ(run(api->getMovieRecommendations("lib-movies")).totalRecordCount, 6); },
         "/Movies/Recommendations",
         "UserId=user-1&ParentId=lib-movies&CategoryLimit=6&ItemLimit=20&Fields=Overview,Genres,RunTimeTicks,"
         "ProductionYear,CommunityRating,BackdropImageTags,ImageTags"},
        {[&] { EXPECT_EQ(run(api->getSimilarItems("movie-1")).size(), 2); }, "/Items/movie-1/Similar",
         "UserId=user-1&Limit=12&Fields=ProductionYear"},
        {[&] { EXPECT_EQ(run(api->getPerson("person-1")).birthPlace, "Aberdeen, Scotland"); },
         "/Users/user-1/Items/person-1",
         "Fields=Overview,Genres,ProductionYear,PremiereDate,EndDate,ProductionLocations,CommunityRating,"
         "ExternalUrls,BackdropImageTags,ImageTags,Biographies"},
        {[&] { run(api->getPersonItems("person-1")); }, "/Users/user-1/Items",
         "PersonIds=person-1&IncludeItemTypes=Movie,Series&Limit=50&SortBy=ProductionYear,SortName&"
         "SortOrder=Descending&Fields=Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,BackdropImageTags,"
         "ImageTags,UserData&Recursive=true"},
        {[&] { EXPECT_EQ(run(api->searchItems("harbour")).items.size(), 1); }, "/Users/user-1/Items",
         "SearchTerm=harbour&IncludeItemTypes&Limit=50&StartIndex&Recursive=true&Fields=PrimaryImageAspectRatio,"
         "ProductionYear,Status,CommunityRating,Genres,CollectionName,RunTimeTicks&EnableTotalRecordCount=false&"
         "ImageTypeLimit=1&EnableImageTypes=Primary"},
        {[&] { run(api->searchItems("a b&c", QStringList{"Movie"})); }, "/Users/user-1/Items",
         "SearchTerm=a b&c&IncludeItemTypes=Movie&Limit=50&StartIndex&Recursive=true&Fields=PrimaryImageAspectRatio,"
         "ProductionYear,Status,CommunityRating,Genres,CollectionName,RunTimeTicks&EnableTotalRecordCount=false&"
         "ImageTypeLimit=1&EnableImageTypes=Primary"},
        {[&] { run(api->searchItems(QStringLiteral("灯塔 50%+"), QStringList{})); }, "/Users/user-1/Items",
         "SearchTerm=灯塔 50%+&IncludeItemTypes=&Limit=50&StartIndex&Recursive=true&Fields=PrimaryImageAspectRatio,"
         "ProductionYear,Status,CommunityRating,Genres,CollectionName,RunTimeTicks&EnableTotalRecordCount=false&"
         "ImageTypeLimit=1&EnableImageTypes=Primary"},
        {[&] { run(api->getSearchSuggestions()); }, "/Users/user-1/Items",
         "Limit=30&Recursive=true&IncludeItemTypes=Movie,Series&SortBy=Random&Fields=PrimaryImageTag,ImageTags,"
         "ProductionYear,Genres,CollectionName,CommunityRating,RunTimeTicks"},
        {[&] { EXPECT_EQ(run(api->getGenres("lib-movies")), (QStringList{"Drama", "Comedy"})); }, "/Genres",
         "UserId=user-1&ParentId=lib-movies"},
        {[&] { EXPECT_EQ(run(api->getStudios("lib-shows")), QStringList{"North Sea Films"}); }, "/Studios",
         "UserId=user-1&ParentId=lib-shows"},
    };
    for (const auto &c : cases) {
        // Forgets the requests of the previous row, so that a count of 1 below belongs to this
        // call alone.
        server.clearRequests();
        c.call();
        // An assertion that ends the test, since lastRequest would otherwise describe a missing
        // request or one of several.
        ASSERT_EQ(server.requestCount(), 1) << c.path;
        const auto r = server.lastRequest();
        EXPECT_EQ(r.method, "GET") << c.path;
        EXPECT_EQ(r.apiPath(), c.path);
        // Compares the whole text, so an extra, missing or reordered key fails the row just as a
        // wrong value does.
        EXPECT_EQ(queryText(r), c.query) << c.path;
    }
}

TEST_F(LibraryTest, GetItemsQueryOptions) {
    // With no options given, ParentId, StartIndex and Filters are left out, while Recursive=false,
    // the default field list and the image settings are still sent.
    run(api->getItems(50, QString("SortName")));
    EXPECT_EQ(queryText(server.lastRequest()),
              "SortBy=SortName&Limit=50&Recursive=false&Fields=PrimaryImageAspectRatio,ProductionYear,Status,UserData&"
              "EnableTotalRecordCount=true&ImageTypeLimit=1&EnableImageTypes=Primary");

    GetItemsOptions o;
    // Replaces the signed-in user for this call, and shows up in the path rather than in the
    // query.
    o.userId = "other";
    o.parentId = "lib-movies";
    o.includeItemTypes = QStringList{"Movie"};
    o.sortOrder = "Descending";
    o.startIndex = 100;
    o.recursive = true;
    o.fields = QStringList{"Genres"};
    o.isFavorite = true;
    // A false flag adds nothing to Filters; it does not turn into its opposite. The result is
    // "IsFavorite,IsUnplayed", where IsUnplayed comes from the next flag.
    o.isPlayed = false;
    o.isUnplayed = true;
    // An empty genre list sends no Genres key, unlike the empty type list of searchItems, which
    // keeps its key.
    o.genres = QStringList{};
    o.studios = QStringList{"A", "B"};
    o.years = QList<int>{1999, 2000};
    o.nameStartsWithOrGreater = "M";
    // With these three types ImageTypeLimit becomes 3, where the default call above, with Primary
    // alone, sent 1.
    o.enableImageTypes = QStringList{"Primary", "Backdrop", "Logo"};
    const ItemsResult page = run(api->getItems(20, QString("SortName,ProductionYear"), o));
    const auto r = server.lastRequest();
    EXPECT_EQ(r.apiPath(), "/Users/other/Items");
    EXPECT_EQ(queryText(r), "ParentId=lib-movies&IncludeItemTypes=Movie&SortBy=SortName,ProductionYear&"
                            "SortOrder=Descending&StartIndex=100&Limit=20&Recursive=true&Fields=Genres&"
                            "Filters=IsFavorite,IsUnplayed&Studios=A,B&Years=1999,2000&NameStartsWithOrGreater=M&"
                            "EnableTotalRecordCount=true&ImageTypeLimit=3&EnableImageTypes=Primary,Backdrop,Logo");
    EXPECT_EQ(page.totalRecordCount, 30); // paged by the stand-in: nothing past 30 films
    EXPECT_TRUE(page.items.isEmpty());

    // Clears the options set above, so that the other user, the filters and the start of 100 don't
    // carry over into the second page.
    o = {};
    o.parentId = "lib-movies";
    o.startIndex = 10;
    // StartIndex counts from zero: skipping 10 of the 30 films and taking 5 gives movie-11 as the
    // first item.
    const ItemsResult second = run(api->getItems(5, std::nullopt, o));
    EXPECT_EQ(second.items.size(), 5);
    EXPECT_EQ(second.items[0].id, "movie-11");
    // No sort order given means no SortBy key, not an empty one.
    EXPECT_FALSE(server.lastRequest().hasQueryKey("SortBy"));
}

TEST_F(LibraryTest, NeedsASignedInUserAndSendsNothingWithout) {
    // Takes away the user id alone, which is enough to make the calls below refuse.
    api->userId.reset();
    // The ids are dummies, because the missing user has to be noticed before an argument matters.
    // The lambdas have one common type so that calls with different results fit in one array.
    const std::function<void()> calls[] = {
        [&] { run(api->getUserViews()); },         [&] { run(api->getItems(1, std::nullopt)); },
        [&] { run(api->getLatestItems()); },       [&] { run(api->getResumeItems()); },
        [&] { run(api->getResumableItems({})); },  [&] { run(api->getNextUp()); },
        [&] { run(api->getItem("x")); },           [&] { run(api->getSeasons("x")); },
        [&] { run(api->getEpisodes("x")); },       [&] { run(api->getNextEpisode("x", "y")); },
        [&] { run(api->getUpcomingEpisodes("x")); }, [&] { run(api->getMovieRecommendations("x")); },
        [&] { run(api->getSimilarItems("x")); },   [&] { run(api->getPerson("x")); },
        [&] { run(api->getPersonItems("x")); },    [&] { run(api->searchItems("x")); },
        [&] { run(api->getSearchSuggestions()); }, [&] { run(api->getGenres("x")); },
        [&] { run(api->getStudios("x")); },
    };
    for (const auto &call : calls) {
        try {
            call();
            // ADD_FAILURE records the failure without throwing, so the loop goes on and the
            // remaining calls are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const EmbyException &e) {
            EXPECT_EQ(e.message(), "User not authenticated");
        }
    }
    // Counts from the start of the test with nothing cleared, so it also relies on signIn leaving
    // no recorded request behind.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(LibraryTest, TolerantReadsOfOddAnswers) {
    // Without TotalRecordCount the count falls back to the number of entries, 2 here, even though
    // the second entry is a number and not an object.
    server.on("GET", "/Shows/NextUp", FakeResponse::json(Json{{"Items", Json::array({Json::object(), 1})}}));
    EXPECT_EQ(run(api->getNextUp()).totalRecordCount, 2);
    // Registering the same route again replaces its answer. A missing count is forgiven but one of
    // the wrong type is not: the string "9" is not converted, and the read throws.
    server.on("GET", "/Shows/NextUp", FakeResponse::json(Json{{"Items", Json::array()}, {"TotalRecordCount", "9"}}));
    EXPECT_THROW(run(api->getNextUp()), JsonTypeError);

    server.on("GET", "/Users/*/Items/Latest", FakeResponse::json(Json{{"Items", Json::array()}}));
    EXPECT_TRUE(run(api->getLatestItems()).isEmpty());

    server.on("GET", "/Genres",
              FakeResponse::json(Json{{"Items", Json::array({Json{{"Name", "Drama"}}, 5, Json::object()})}}));
    // Entries without a readable name keep their place as empty strings, so three entries in give
    // three names out.
    EXPECT_EQ(run(api->getGenres("l")), (QStringList{"Drama", "", ""}));

    // Two categories hold the same twenty films, followed by a category whose Items is a string
    // and an entry that is a bare number.
    Json categories = Json::array();
    for (int c = 0; c < 2; ++c) {
        Json items = Json::array();
        for (int i = 0; i < 20; ++i)
            items.push_back(fixtures::movie(i + 1, false));
        categories.push_back(Json{{"Items", items}});
    }
    categories.push_back(Json{{"Items", "none"}});
    categories.push_back(7);
    server.on("GET", "/Movies/Recommendations", FakeResponse::json(categories));
    const auto rec = run(api->getMovieRecommendations("l"));
    // The categories are flattened into one list: 2 times 20 is 40. Films that appear in both are
    // not merged, and the two malformed entries add nothing and raise no error.
    EXPECT_EQ(rec.items.size(), 40);
    EXPECT_EQ(rec.totalRecordCount, 40);

    // 401 to a tolerant read: empty; to a strict read: the refusal.
    server.on("GET", "/Users/*/Views", FakeResponse::text("Access token is invalid or expired.", 401));
    EXPECT_TRUE(run(api->getUserViews()).isEmpty());
    server.on("GET", "/Users/*/Items/*", FakeResponse::text("Access token is invalid or expired.", 401));
    EXPECT_THROW(run(api->getItem("movie-1")), EmbyException);
}

// An error answer whose body is an object is the server's complaint: read as
// a record it made an empty item (a blank detail page with a Play button).
TEST_F(LibraryTest, ErrorAnswersAreNeverReadAsRecords) {
    // The expected messages in this test are Chinese, so the texts have to be switched before the
    // first call that builds one.
    const ChineseTexts zh;
    // Made to look as much like a good answer as possible: it carries the id that was asked for
    // and a real film under Items. Just the status tells it apart, so a reader that went by the
    // body would accept it.
    const Json complaint{{"Message", "Not for you"}, {"Id", "movie-1"}, {"Items", Json::array({fixtures::movie(1, false)})}};
    for (int status : {401, 403, 404}) {
        SCOPED_TRACE(status);
        server.on("GET", "/Users/*/Items/*", FakeResponse::json(complaint, status));
        // The strict read throws, and its message must hold both the status code and the server's
        // own text.
        const EmbyException item = expectEmbyError(api->getItem("movie-1"));
        EXPECT_TRUE(item.message().contains(QStringLiteral("状态码: %1").arg(status))) << item.message().toStdString();
        EXPECT_TRUE(item.message().contains(QStringLiteral("Not for you")));
        server.on("GET", "/Users/*/Items", FakeResponse::json(complaint, status));
        // getItems is strict too: the film under Items must not come back as a page.
        expectEmbyError(api->getItems(10, std::nullopt));
        server.on("GET", "/Users/*/Views", FakeResponse::json(complaint, status));
        EXPECT_TRUE(run(api->getUserViews()).isEmpty()) << "a tolerant list reads nothing of it";
        server.on("GET", "/Shows/*/Seasons", FakeResponse::json(complaint, status));
        EXPECT_TRUE(run(api->getSeasons("series-1")).isEmpty());
    }
    // A refused playback answer still names its reason.
    server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::json(Json{{"ErrorCode", "NotAllowed"}}, 403));
    // A known ErrorCode gives its own message, with no Message in the body and in spite of the
    // 403.
    EXPECT_EQ(expectEmbyError(api->getPlaybackInfo("movie-1")).message(), QStringLiteral("没有播放权限"));
    // With no ErrorCode to explain the refusal, the general message with the status is used
    // instead.
    server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::json(Json{{"MediaSources", Json::array()}}, 400));
    EXPECT_TRUE(expectEmbyError(api->getPlaybackInfo("movie-1")).message().contains(QStringLiteral("状态码: 400")));
}

// A success whose object lacks what makes it the record asked for (the error
// object some servers and proxies answer with 200) is a failure, not a blank record.
TEST_F(LibraryTest, ASuccessWithoutTheRecordIsAFailure) {
    const ChineseTexts zh;
    // The server's own words, from "error" or "Message", follow the fixed text after a colon;
    // without them the fixed text stands alone. An Id that is empty or null counts as missing, and
    // so do an empty Name and a null Type, which is why an Id of "212" is not enough in the last
    // two rows.
    const std::pair<Json, QString> answers[] = {
        {Json{{"error", "Item not found"}}, QStringLiteral("服务器没有返回条目：Item not found")},
        {Json{{"Message", "Gone"}, {"Id", ""}}, QStringLiteral("服务器没有返回条目：Gone")},
        {Json::object(), QStringLiteral("服务器没有返回条目")},
        {Json{{"Id", nullptr}, {"Name", "x"}}, QStringLiteral("服务器没有返回条目")},
        {Json{{"Id", "212"}}, QStringLiteral("服务器没有返回条目")}, // nothing that makes it an item
        {Json{{"Id", "212"}, {"Name", ""}, {"Type", nullptr}}, QStringLiteral("服务器没有返回条目")},
    };
    for (const auto &[body, message] : answers) {
        SCOPED_TRACE(body.dump());
        server.on("GET", "/Users/*/Items/*", FakeResponse::json(body));
        EXPECT_EQ(expectEmbyError(api->getItem("ep-1-1")).message(), message);
        // getPerson reads the same route and must report the same failure. The search it falls
        // back on after a 404 must not hide this one behind an empty person.
        EXPECT_EQ(expectEmbyError(api->getPerson("person-1")).message(), message);
    }
    // An id with a name or a type is a record, however little else it holds.
    for (const Json &record : {Json{{"Id", "x"}, {"Type", "Movie"}}, Json{{"Id", "x"}, {"Name", "A film"}}}) {
        server.on("GET", "/Users/*/Items/*", FakeResponse::json(record));
        EXPECT_EQ(run(api->getItem("x")).id, "x") << record.dump();
    }
}

// getNextEpisode works in two steps: it reads the current episode to learn its season, then lists
// that season and picks the entry after the current one. The caller passes just the series and the
// episode.
TEST_F(LibraryTest, NextEpisode) {
    auto next = run(api->getNextEpisode("series-1", "ep-1-1"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, "ep-1-2");
    // This is the second of the two requests, the episode list; season-1 in its query was taken
    // from the item read before it.
    const auto r = server.lastRequest();
    EXPECT_EQ(r.apiPath(), "/Shows/series-1/Episodes");
    EXPECT_EQ(queryText(r), "SeasonId=season-1&UserId=user-1&Fields=BasicSyncInfo");

    // The search stays within the season, so the last episode has no successor even though the
    // series has a second season.
    EXPECT_FALSE(run(api->getNextEpisode("series-1", "ep-1-3"))); // last of its season
    // The list comes out of order, with one entry lacking a number, so that position in the answer
    // and position by number differ.
    server.on("GET", "/Shows/*/Episodes", FakeResponse::json(Json{{"Items", Json::array({
        Json{{"Id", "b"}, {"IndexNumber", 2}}, Json{{"Id", "a"}, {"IndexNumber", 1}}, Json{{"Id", "z"}}})}}));
    EXPECT_EQ(run(api->getNextEpisode("series-1", "ep-1-1")), std::nullopt); // not in the list
    // Sorted by index number, no number counts as 0: z, a, b.
    server.on("GET", "/Users/*/Items/z", FakeResponse::json(Json{{"Id", "z"}, {"Type", "Episode"}}));
    // As received, z is last and would have no successor. Sorted it is first, with 0 before 1 and
    // 2, so the next one is a.
    EXPECT_EQ(run(api->getNextEpisode("s", "z"))->id, "a");
    EXPECT_TRUE(server.lastRequest().hasQueryKey("SeasonId"));
    EXPECT_EQ(server.lastRequest().queryValue("SeasonId"), std::nullopt); // bare key: no parent id
}

// When the direct read answers 404, getPerson searches the user's items by id and takes the person
// from that page.
TEST_F(LibraryTest, PersonFallsBackWhenNotFound) {
    server.on("GET", "/Users/*/Items/person-9", FakeResponse::text("Not found", 404));
    server.on("GET", "/Users/*/Items", FakeResponse::json(Json{{"Items", Json::array({fixtures::person()})}}));
    auto p = run(api->getPerson("person-9"));
    EXPECT_EQ(p.name, "Actor A");
    // The last request is the search; the refused direct read came before it.
    const auto fallback = server.lastRequest();
    EXPECT_EQ(fallback.apiPath(), "/Users/user-1/Items");
    EXPECT_EQ(fallback.queryKeys(), (QStringList{"Ids", "Fields"}));
    EXPECT_EQ(fallback.queryValue("Ids"), "person-9");

    // When the search brings nothing usable either, being empty, failing with 500 or holding a
    // number in place of a record, the caller gets a person with the requested id and an empty
    // name, not an exception.
    for (auto answer : {FakeResponse::json(Json{{"Items", Json::array()}}), FakeResponse::text("down", 500),
                        FakeResponse::json(Json{{"Items", Json::array({3})}})}) {
        server.on("GET", "/Users/*/Items", answer);
        p = run(api->getPerson("person-9"));
        EXPECT_EQ(p.id, "person-9");
        EXPECT_TRUE(p.name.isEmpty());
    }
}

// A page of thousands of items is read on a worker; it arrives whole and in
// order, and a broken one fails as a small one does.
TEST_F(LibraryTest, ALargePageIsReadWholeAndABrokenOneFails) {
    const std::string page = fixtures::libraryPage(1000);
    // Makes sure the page reaches the size at which reading moves to the worker; with a smaller
    // page the test would pass without touching that path.
    ASSERT_GE(qsizetype(page.size()), kJsonOffThreadBytes);
    server.on("GET", "/Users/*/Items", FakeResponse::bytes(QByteArray::fromStdString(page), "application/json"));
    const ItemsResult result = run(api->getItems(1000, std::nullopt));
    // Ends the test on a wrong size, since front and back must not be called on an empty list.
    ASSERT_EQ(result.items.size(), 1000);
    EXPECT_EQ(result.items.front().id, "movie-1");
    EXPECT_EQ(result.items.back().id, "movie-1000");
    EXPECT_EQ(result.totalRecordCount, 1000);

    // The text breaks off two bytes before its end, so the fault shows up only after nearly the
    // whole page has been parsed.
    server.on("GET", "/Users/*/Items",
              FakeResponse::bytes(QByteArray::fromStdString(page.substr(0, page.size() - 2)), "application/json"));
    try {
        run(api->getItems(1000, std::nullopt));
        ADD_FAILURE() << "a cut page was read";
    } catch (const EmbyException &e) {
        // Text that is not valid JSON gives an EmbyException that mentions JSON. Valid JSON
        // holding a wrong type gives a JsonTypeError, as the next test shows.
        EXPECT_TRUE(e.message().contains("JSON")) << e.message().toStdString();
    }
}

// Large pages are read into records on the worker, straight from the parsed
// body: a wrong type still fails the read with the reader's error, and a body
// of the wrong shape still names what came.
TEST_F(LibraryTest, ALargePageOfTheWrongShapeFailsAsASmallOneDoes) {
    std::string page = fixtures::libraryPage(1000);
    // The key is part of the search text, so the replacement hits the Id field and not some other
    // mention of the film.
    const std::string lastId = "\"Id\":\"movie-1000\"";
    const auto at = page.find(lastId);
    // If the text is not found, replace would be called with npos and throw std::out_of_range.
    ASSERT_NE(at, std::string::npos);
    // The page stays valid JSON; one string has become a number, in the last of the thousand
    // records, so 999 good ones are read before the error.
    page.replace(at, lastId.size(), "\"Id\":1000");
    server.on("GET", "/Users/*/Items", FakeResponse::bytes(QByteArray::fromStdString(page), "application/json"));
    try {
        run(api->getItems(1000, std::nullopt));
        ADD_FAILURE() << "a wrong type was read";
    } catch (const JsonTypeError &e) {
        // The message names the key, the type found and the type expected, so the reader's own
        // error must cross from the worker to the caller unchanged.
        EXPECT_STREQ(e.what(), "JSON value of \"Id\" is number, expected a string");
    }
    // Even a tolerant read fails on a field of the wrong type; its tolerance covers a body of
    // another shape, as shown further down.
    server.on("GET", "/Shows/NextUp", FakeResponse::bytes(QByteArray::fromStdString(page), "application/json"));
    EXPECT_THROW(run(api->getNextUp()), JsonTypeError);

    // Spaces inside the brackets bring the body to 307203 bytes while its value stays a list
    // holding the number 1.
    const std::string list = "[" + std::string(300 * 1024, ' ') + "1]";
    server.on("GET", "/Users/*/Items", FakeResponse::bytes(QByteArray::fromStdString(list), "application/json"));
    try {
        run(api->getItems(10, std::nullopt));
        ADD_FAILURE() << "a list was read as a page";
    } catch (const JsonTypeError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("got List"))) << e.what();
    }
    // The same list that makes getItems throw gives getNextUp an empty result.
    server.on("GET", "/Shows/NextUp", FakeResponse::bytes(QByteArray::fromStdString(list), "application/json"));
    EXPECT_TRUE(run(api->getNextUp()).items.isEmpty());

    // Episodes and seasons of a large answer arrive whole.
    Json episodes = Json::array();
    // The 100-character overviews alone come to 300,000 bytes. The numbers run from 0, so the last
    // episode is 2999.
    for (int i = 0; i < 3000; ++i)
        episodes.push_back(Json{{"Id", "ep-" + std::to_string(i)}, {"SeriesId", "s"}, {"IndexNumber", i},
                                {"Overview", std::string(100, 'o')}});
    server.on("GET", "/Shows/*/Episodes", FakeResponse::json(Json{{"Items", episodes}}));
    const auto got = run(api->getEpisodes("s"));
    ASSERT_EQ(got.size(), 3000);
    EXPECT_EQ(got.back().id, "ep-2999");
    EXPECT_EQ(got.back().indexNumber, 2999);
}

// Reads of one item after the same change share one request: joined while on
// its way, or answered in the moments after the change. With no change, or a
// change sent since, or 2 s after it, a read asks again; a failed read is
// never handed on. A caller that cancels ends its own wait only.
TEST_F(LibraryTest, ReadsOfAnItemAfterTheSameChangeShareOneRequest) {
    // Time moves only through advance, so the sharing window can be tested to the millisecond
    // without waiting.
    auto clock = std::make_shared<noxa::testing::ManualClock>();
    EmbyApiOptions options;
    options.clock = clock;
    // The clock is handed over at construction, so this test builds its own client and fills in
    // the token and user id itself instead of using api.
    EmbyApi client(QStringLiteral("device-1"), QStringLiteral("Test Device"), server.origin(), options);
    client.accessToken = QString::fromLatin1(fixtures::kToken);
    client.userId = QString::fromLatin1(fixtures::kUserId);
    // Counts the reads of this one film since the last clearRequests; marks and reports go
    // elsewhere and don't disturb it.
    const auto reads = [&] { return server.requestsTo("GET", "/Users/*/Items/movie-1").size(); };
    const auto read = [&](CancelToken token = {}) { return client.getItemShared(QStringLiteral("movie-1"), token); };

    // Keeps the answer back so that the first read is still under way when the second joins it.
    // The request goes out before run is called, and release has to come before run, or both reads
    // would wait for an answer that is being held.
    server.hold("GET", "/Users/*/Items/movie-1");
    auto first = read();
    auto second = read();
    ASSERT_TRUE(server.waitForRequests(1));
    server.release();
    EXPECT_EQ(run(std::move(first)).id, QStringLiteral("movie-1"));
    EXPECT_EQ(run(std::move(second)).id, QStringLiteral("movie-1"));
    EXPECT_EQ(reads(), 1) << "two reads on their way at once";

    const struct {
        const char *before;
        std::function<void()> step;
        // A running total, not the number per row, so the rows depend on their order. It starts
        // from the 1 of the joined pair: a read with no change makes 2, the mark 3, and the read
        // right after it shares, staying at 3. One millisecond past the window makes 4 and the
        // stop report 5. Exactly at the window's end the answer is still shared, so 5 stays, and
        // marking movie-2 makes 6, because a change to another item counts too.
        qsizetype reads;
    } cases[] = {
        {"no change at all", [] {}, 2},
        {"a mark", [&] { run(client.markPlayed(QStringLiteral("movie-1"), true)); }, 3},
        {"nothing since the mark", [] {}, 3},
        {"nothing, 2 s after the mark", [&] { clock->advance(EmbyApi::kSharedReadMs + 1); }, 4},
        {"a stop report", [&] {
             run(client.reportPlaybackStopped(QStringLiteral("movie-1"), QStringLiteral("ms-movie-1"), std::nullopt, 10));
         }, 5},
        {"nothing since the report", [&] { clock->advance(EmbyApi::kSharedReadMs); }, 5},
        {"a mark of another item", [&] { run(client.toggleFavorite(QStringLiteral("movie-2"), true)); }, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        c.step();
        EXPECT_EQ(run(read()).id, QStringLiteral("movie-1"));
        EXPECT_EQ(reads(), c.reads);
    }

    // One caller gone, the other still gets the answer of the one request.
    clock->advance(EmbyApi::kSharedReadMs + 1);
    server.hold("GET", "/Users/*/Items/movie-1");
    server.clearRequests();
    const CancelToken gone = CancelToken::create();
    auto leaving = read(gone);
    auto staying = read();
    ASSERT_TRUE(server.waitForRequests(1));
    // Cancels the caller that started the request, while the answer is still held. The request
    // must outlive it, because the second caller is waiting on the same one.
    gone.cancel();
    // Ends before release, so the cancelled caller does not wait for the server.
    EXPECT_TRUE(expectEmbyError(std::move(leaving)).isCancellation());
    server.release();
    EXPECT_EQ(run(std::move(staying)).id, QStringLiteral("movie-1"));
    EXPECT_EQ(reads(), 1);

    // A failure reaches its callers and the next read asks again.
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::text(QStringLiteral("gone"), 404));
    server.clearRequests();
    clock->advance(EmbyApi::kSharedReadMs + 1);
    EXPECT_TRUE(expectEmbyError(read()).isNotFound());
    // Asked one after the other with no time passing, the two reads must still make a request of
    // their own, which gives the 2 below.
    EXPECT_TRUE(expectEmbyError(read()).isNotFound());
    EXPECT_EQ(reads(), 2) << "a failed read was handed on";
}
