/*
 * Drives the search state and the services around it against a scripted server, then checks the
 * stored history and the page's formatting rules. A term search goes out as three requests, one
 * without a type filter and one each for movies and series, so the request counts here move in
 * steps of three. Suggestions come from the same path but carry no term, which is how the helpers
 * tell the two apart. Answers arrive asynchronously: a test starts a search, waits with settles()
 * until loading ends, and only then reads the result sets. Clearing the recorded requests before a
 * step keeps earlier traffic out of its counts.
 */
#include "core/l10n/app_localizations.h"
#include "core/settings/search_history_store.h"
#include "features/search/search_state.h"

#include "support/log_capture.h"
#include "../home/home_test_support.h"

#include <QDir>
#include <QSignalSpy>

namespace noxa::test {
namespace {

// Holds just the three fields the answers here need; the type argument lets the same helper build
// series as well.
Json movieJson(const QString &id, const QString &name, const char *type = "Movie") {
    return Json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", type}};
}

// A server whose search answers every item whose name holds the term, split
// by the type filter, optionally slowly or with a failure for one term.
class SearchStateTest : public HomeScopeTest {
protected:
    // The route has to be in place before a test creates a SearchNotifier, because creating one is
    // enough to send the first suggestions request.
    void SetUp() override {
        fixture.makeScope();
        signIn();
        // The lambda goes through the fixture at request time, so a test may still fill delays and
        // failTerms after SetUp has run.
        server.on("GET", "/Users/*/Items", [this](const RecordedRequest &r) { return answer(r); });
    }

    // Decides in a fixed order: suggestions first, then a planned failure, then a match over the
    // library. Suggestions are therefore untouched by failTerms and delays.
    FakeResponse answer(const RecordedRequest &r) {
        if (r.queryValue(QStringLiteral("SortBy")) == QLatin1String("Random"))
            return FakeResponse::json(Json{{"Items", Json::array({movieJson("s1", "Suggested")})}});
        // A missing parameter becomes an empty string. An empty type filter lets both kinds
        // through, which is the unfiltered request of the three.
        const QString term = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
        const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
        // The failure waits as long as a good answer for that term would, so a test can make an
        // error arrive late.
        if (failTerms.contains(term))
            return FakeResponse::text(QStringLiteral("down"), 500).withDelay(delays.value(term, 0));
        // The match is case-sensitive and takes the term as sent, without trimming. "Tom" finds
        // "Tom & Jerry" for the unfiltered and the Series request and nothing for the Movie one.
        Json items = Json::array();
        for (const auto &[name, type] : library)
            if (name.contains(term) && (types.isEmpty() || types.split(',').contains(type)))
                items.push_back(movieJson(name, name, type == QLatin1String("Series") ? "Series" : "Movie"));
        return FakeResponse::json(Json{{"Items", items}}).withDelay(delays.value(term, 0));
    }

    // Selects by the presence of the SearchTerm key, not by its value, so a search sent with an
    // empty term would be counted too.
    QList<RecordedRequest> searches() const {
        QList<RecordedRequest> out;
        for (const auto &r : server.requestsTo("GET", "/Users/*/Items"))
            if (r.hasQueryKey(QStringLiteral("SearchTerm")))
                out << r;
        return out;
    }

    // The names hold characters with a meaning in a URL (&, ?, #, %), text outside ASCII and a
    // double space, so a term that is encoded wrongly on the way finds nothing. Each name is also
    // the id of its item.
    std::vector<std::pair<QString, QString>> library = {
        {QStringLiteral("千与千寻"), QStringLiteral("Movie")},   {QStringLiteral("Tom & Jerry"), QStringLiteral("Series")},
        {QStringLiteral("What? Now"), QStringLiteral("Movie")},  {QStringLiteral("#1 Hit"), QStringLiteral("Movie")},
        {QStringLiteral("100% Pure"), QStringLiteral("Series")}, {QStringLiteral("Two  Spaces "), QStringLiteral("Movie")},
    };
    // Milliseconds to hold back the answer, by exact term; a term without an entry is answered at
    // once.
    QHash<QString, int> delays;
    // Terms answered with status 500, compared whole: "Tom" here does not fail "Tom & Jerry".
    QSet<QString> failTerms;
};

TEST_F(SearchStateTest, QueriesReachTheServerIntactAndFillTheThreeSets) {
    struct Case {
        QString query;
        int movies;
        int series;
    };
    // Spaces round the text are no part of the term (the server matches the
    // term as sent, " 千与" finds nothing); spaces inside it are.
    const std::vector<Case> cases = {{QStringLiteral("千与"), 1, 0},       {QStringLiteral("Tom & Jerry"), 0, 1},
                                     {QStringLiteral("What?"), 1, 0},      {QStringLiteral("#1"), 1, 0},
                                     {QStringLiteral("100%"), 0, 1},       {QStringLiteral("Two  Spaces "), 1, 0},
                                     {QStringLiteral(" 千与"), 1, 0},      {QStringLiteral("\t Tom &  "), 0, 1}};
    // One notifier serves all the cases, so each case also shows that the results before it were
    // replaced and not added to.
    SearchNotifier search(scope());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        server.clearRequests();
        search.search(c.query);
        // Loading must be set before search() returns; otherwise the wait below could end before
        // the search has begun.
        EXPECT_TRUE(search.isLoading());
        ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
        EXPECT_EQ(search.query(), c.query.trimmed());
        EXPECT_FALSE(search.hasError()) << search.error().toStdString();
        EXPECT_EQ(search.results()->count(), c.movies + c.series);
        EXPECT_EQ(search.movieResults()->count(), c.movies);
        EXPECT_EQ(search.seriesResults()->count(), c.series);
        const auto sent = searches();
        ASSERT_EQ(sent.size(), 3);
        // The three requests may arrive in any order, so their filters are sorted before
        // comparing. The dash stands for a request without a filter and sorts ahead of the
        // letters.
        QStringList filters;
        for (const auto &r : sent) {
            EXPECT_EQ(r.queryValue(QStringLiteral("SearchTerm")), c.query.trimmed());
            filters << r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QStringLiteral("-"));
        }
        filters.sort();
        EXPECT_EQ(filters, (QStringList{QStringLiteral("-"), QStringLiteral("Movie"), QStringLiteral("Series")}));
    }
}

TEST_F(SearchStateTest, OnlyTheNewestSearchPublishes) {
    // The older search fails late; neither its error nor its items may show.
    failTerms << QStringLiteral("Tom");
    delays[QStringLiteral("Tom")] = 600;
    SearchNotifier search(scope());
    // Counts the signals during which an error is visible, so an error that shows briefly and is
    // then replaced is caught as well.
    int errorsSeen = 0;
    QObject::connect(&search, &SearchNotifier::stateChanged, [&] { errorsSeen += search.hasError() ? 1 : 0; });
    search.search(QStringLiteral("Tom"));
    // Starts while the answer for "Tom" is still held back, so two searches are under way and only
    // the second may end the loading.
    search.search(QStringLiteral("千与"));
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    // Outlasts the 600 ms delay, so the late failure has arrived before the checks below.
    noxa::testing::spin(900);
    EXPECT_EQ(errorsSeen, 0);
    EXPECT_EQ(search.query(), QStringLiteral("千与"));
    ASSERT_EQ(search.results()->count(), 1);
    EXPECT_EQ(search.results()->get(0).value("name").toString(), QStringLiteral("千与千寻"));
}

TEST_F(SearchStateTest, FailureShowsTheErrorUntilTheNextSearchAndKeepsTheCategory) {
    failTerms << QStringLiteral("boom");
    SearchNotifier search(scope());
    search.search(QStringLiteral("Tom"));
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    // Chosen before the failing search, so the checks below can tell that a failure leaves the
    // choice alone.
    search.selectCategory(SearchCategory::Series);
    search.search(QStringLiteral("boom"));
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    EXPECT_FALSE(search.error().isEmpty());
    // The message is meant for the user, so the prefix of a raw exception text must not reach it.
    EXPECT_FALSE(search.error().startsWith(QStringLiteral("Exception: "))) << search.error().toStdString();
    // The earlier answer stays, the choice of category too.
    EXPECT_EQ(search.seriesResults()->count(), 1);
    // Compares the model pointers: the selected set is the series model itself, not a copy with
    // equal rows.
    EXPECT_EQ(search.selectedResults(), search.seriesResults());

    search.search(QStringLiteral("What?"));
    // Read without waiting: starting a search clears the old error, before its answer is known.
    EXPECT_FALSE(search.hasError());
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    // No series this time, films only: the tabs stay because another set has items.
    EXPECT_EQ(search.selectedResults()->count(), 0);
    EXPECT_TRUE(search.anyResults());
}

TEST_F(SearchStateTest, BlankQueryResetsEverythingAndFetchesSuggestionsAgain) {
    SearchNotifier search(scope());
    ASSERT_TRUE(settles([&] { return search.suggestions()->count() == 1; }));
    const auto first = server.requestsTo("GET", "/Users/*/Items");
    // Creating the notifier sends one request and no more; both types are asked for together in
    // it.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].queryValue(QStringLiteral("Limit")), QStringLiteral("30"));
    EXPECT_EQ(first[0].queryValue(QStringLiteral("IncludeItemTypes")), QStringLiteral("Movie,Series"));

    search.search(QStringLiteral("Tom"));
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    search.selectCategory(SearchCategory::Movie);
    server.clearRequests();
    search.search(QStringLiteral("   "));
    // The reset happens inside the call, so query, category and results are checked before any
    // answer can arrive.
    EXPECT_EQ(search.query(), QString());
    EXPECT_EQ(search.selectedCategory(), int(SearchCategory::All));
    EXPECT_EQ(search.results()->count(), 0);
    // A count of one could also be the list from before, so the end of loading is awaited too.
    ASSERT_TRUE(settles([&] { return search.suggestions()->count() == 1 && !search.isLoadingSuggestions(); }));
    EXPECT_TRUE(searches().isEmpty());
    // Counts requests of all kinds: the blank query caused the one suggestions fetch and nothing
    // else.
    EXPECT_EQ(server.requestCount(), 1);
}

// The kind badges are words of the program: a language change while the
// page is open says them again in the new language.
TEST_F(SearchStateTest, KindLabelsFollowALanguageChange) {
    EnglishTexts english(scope());
    SearchNotifier search(scope());
    ItemGridModel *model = search.suggestions();
    ASSERT_TRUE(settles([&] { return model->count() == 1; }));
    // Asks the model anew on each call, so the two checks compare its answers before and after the
    // language change.
    const auto kind = [&] { return model->data(model->index(0), ItemGridModel::KindLabelRole).toString(); };
    EXPECT_EQ(kind(), "Movie");
    // Attached only after the row has arrived, so the loading itself is not counted.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    scope()->locale()->setLocaleByCode("zh");
    ASSERT_EQ(changed.count(), 1) << "views hear that the badge changed";
    // The third argument of dataChanged lists the changed roles; views use it to decide what to
    // read again.
    EXPECT_TRUE(changed.first().at(2).value<QList<int>>().contains(ItemGridModel::KindLabelRole));
    EXPECT_NE(kind(), "Movie");
}

TEST_F(SearchStateTest, WithoutASignedInUserTheSearchFailsWithTheClientsMessage) {
    // Signing out comes before the notifier is made. The search must still end, with loading off
    // and the client's message as its error.
    signOut();
    SearchNotifier search(scope());
    search.search(QStringLiteral("x"));
    ASSERT_TRUE(settles([&] { return !search.isLoading(); }));
    EXPECT_TRUE(search.error().contains(QStringLiteral("User not authenticated"))) << search.error().toStdString();
}

TEST_F(SearchStateTest, TypingSearchesOnceAfterThePauseAndSubmitIsNotRepeated) {
    SearchServices services(scope());
    // Shortens the typing pause; the waits below are chosen to be well over 150 ms.
    services.setDelay(std::chrono::milliseconds(150));
    SearchNotifier *search = services.search();
    server.clearRequests();
    // The three edits follow each other without running the event loop, so only the last text can
    // be there when the pause ends.
    services.textEdited(QStringLiteral("T"));
    services.textEdited(QStringLiteral("To"));
    services.textEdited(QStringLiteral("Tom"));
    ASSERT_TRUE(settles([&] { return searches().size() == 3; }));
    // More than twice the pause, so a separate search for "T" or "To" would have shown up by now.
    noxa::testing::spin(400);
    EXPECT_EQ(searches().size(), 3);
    EXPECT_EQ(search->query(), QStringLiteral("Tom"));

    // The cursor moving changes nothing; Enter searches at once and remembers.
    services.textEdited(QStringLiteral("Tom"));
    noxa::testing::spin(300);
    EXPECT_EQ(searches().size(), 3);
    services.submit(QStringLiteral("千与"));
    EXPECT_EQ(search->query(), QStringLiteral("千与"));
    // The field reports the submitted text once more. It is already the query, so the total stays
    // at 3 for "Tom" plus 3 for the submit.
    services.textEdited(QStringLiteral("千与"));
    noxa::testing::spin(400);
    EXPECT_EQ(searches().size(), 6);
    EXPECT_EQ(services.history()->entries().value(0), QStringLiteral("千与"));
}

// A query typed with a space before or after it is searched, kept in the
// history and shown again without it; a space typed after the word searches
// nothing again, and a field of spaces is no query.
TEST_F(SearchStateTest, SpacesRoundTheQueryAreNeitherSentNorKept) {
    SearchServices services(scope());
    services.setDelay(std::chrono::milliseconds(150));
    SearchNotifier *search = services.search();
    // The first suggestions must have landed before the requests are cleared, so that the step
    // below starts from a quiet state.
    ASSERT_TRUE(settles([&] { return search->suggestions()->count() == 1 && !search->isLoadingSuggestions(); }));
    server.clearRequests();
    services.submit(QStringLiteral(" 千与 "));
    ASSERT_TRUE(settles([&] { return !search->isLoading() && searches().size() == 3; }));
    EXPECT_EQ(searches().first().queryValue(QStringLiteral("SearchTerm")), QStringLiteral("千与"));
    EXPECT_EQ(search->results()->count(), 1) << "the trimmed term finds the film";
    EXPECT_EQ(services.history()->entries().value(0), QStringLiteral("千与"));
    EXPECT_EQ(services.fieldTextOnShow(), QStringLiteral("千与"));
    // Submitting searches again even for the same text, which makes six requests, while the
    // history keeps its single entry.
    services.submit(QStringLiteral("千与"));
    EXPECT_EQ(services.history()->entries().size(), 1) << "the same query is one entry";

    // Trimmed, this equals the current query, so the edit starts no search after the pause.
    services.textEdited(QStringLiteral("千与 "));
    noxa::testing::spin(400);
    EXPECT_EQ(searches().size(), 6) << "only the second submit searched";
    services.submit(QStringLiteral("   "));
    services.textEdited(QStringLiteral("   "));
    ASSERT_TRUE(settles([&] { return search->query().isEmpty() && !search->isLoadingSuggestions(); }));
    EXPECT_EQ(searches().size(), 6);
    // The blank submit reset the query but left no entry behind.
    EXPECT_EQ(services.history()->entries(), QStringList{QStringLiteral("千与")});
}

TEST_F(SearchStateTest, PanelChecksAfterEveryChangeWithTheTextOfThatMoment) {
    SearchServices services(scope());
    services.setPanelMode(true);
    services.setDelay(std::chrono::milliseconds(200));
    server.clearRequests();
    // Here each change brings its own check 200 ms later, and a new change does not put off the
    // earlier one. "T" at 0 ms and "To" at about 100 ms give checks at about 200 and 300 ms; the
    // first already reads "To" and sends the three requests.
    services.textEdited(QStringLiteral("T"));
    noxa::testing::spin(100);
    services.textEdited(QStringLiteral("To"));
    // The first check finds "To", the second finds it already searched.
    ASSERT_TRUE(settles([&] { return searches().size() == 3; }));
    noxa::testing::spin(400);
    EXPECT_EQ(searches().size(), 3);
    EXPECT_EQ(services.search()->query(), QStringLiteral("To"));
}

// A view shown again (the page opened anew, the narrow home's tab chosen
// again) puts in its field the query whose results the shared state shows,
// searched from whichever view; text still waiting for its search stays.
TEST_F(SearchStateTest, AFieldShownAgainHoldsTheQueryItsResultsAreFor) {
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel" : "page");
        // Two sets of services over one scope share the search state but keep their own field
        // text, like two views open on the same search.
        SearchServices elsewhere(scope());
        SearchServices view(scope());
        view.setPanelMode(panel);
        view.setDelay(std::chrono::milliseconds(200));
        elsewhere.submit(QStringLiteral("Tom"));
        EXPECT_EQ(view.fieldTextOnShow(), QStringLiteral("Tom"));

        view.textEdited(QStringLiteral("What"));
        // Inside the 200 ms pause the query is still "Tom", yet the waiting text wins, so showing
        // the view again loses no typing.
        EXPECT_EQ(view.fieldTextOnShow(), QStringLiteral("What")) << "typed, its search still to come";
        ASSERT_TRUE(settles([&] { return view.search()->query() == QLatin1String("What"); }));
        EXPECT_EQ(view.fieldTextOnShow(), QStringLiteral("What"));

        // Cleared elsewhere: an empty field over the suggestions.
        elsewhere.search()->clear();
        EXPECT_EQ(view.fieldTextOnShow(), QString());
        // Lets the suggestions settle before the next pass uses the same scope.
        ASSERT_TRUE(settles([&] { return !view.search()->isLoading() && !view.search()->isLoadingSuggestions(); }));
    }
}

TEST(SearchHistory, KeepsTenDistinctUntrimmedQueriesNewestFirstInTheStore) {
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    SearchHistoryNotifier history{SearchHistoryStore(settings)};
    // Eleven entries go into a list of ten: q11 comes first and q1, the oldest, drops out.
    for (int i = 1; i <= 11; ++i)
        history.add(QStringLiteral("q%1").arg(i));
    EXPECT_EQ(history.entries().size(), 10);
    EXPECT_EQ(history.entries().first(), QStringLiteral("q11"));
    EXPECT_FALSE(history.contains(QStringLiteral("q1")));

    const QStringList before = history.entries();
    history.add(QStringLiteral("q5")); // already there: not moved
    EXPECT_EQ(history.entries(), before);
    // The leading space makes this a different entry, since the history compares text as given. It
    // goes to the front and pushes out the oldest, q2; removing q11 then leaves nine.
    history.add(QStringLiteral(" q5"));
    EXPECT_EQ(history.entries().first(), QStringLiteral(" q5"));
    history.remove(QStringLiteral("q11"));

    // A second notifier over the same file must read the same list in the same order.
    auto reread = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    SearchHistoryNotifier again{SearchHistoryStore(reread)};
    EXPECT_EQ(again.entries(), history.entries());
    EXPECT_EQ(again.entries().size(), 9);

    history.clear();
    EXPECT_TRUE(SearchHistoryStore(std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat)).get().isEmpty());
}

TEST(SearchHistory, AFailedWriteKeepsTheEntryAndIsLogged) {
    QTemporaryDir dir;
    // A folder where the file should be: the store cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("s.ini"));
    auto settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    // Has to exist before the add, since the failed write is logged during it.
    LogCapture logs;
    SearchHistoryNotifier history{SearchHistoryStore(settings)};
    history.add(QStringLiteral("千与千寻"));
    // The entry stays usable in memory although it could not be stored.
    EXPECT_EQ(history.entries(), QStringList{QStringLiteral("千与千寻")});
    EXPECT_GT(logs.count(QStringLiteral("Search history not saved")), 0);
}

TEST(SearchRules, LabelsDurationsStarsAndColumns) {
    EXPECT_EQ(search::kindLabel("Movie"), "Movie");
    EXPECT_EQ(search::kindLabel("Episode"), "Series");
    EXPECT_EQ(search::kindLabel("MusicAlbum"), "Media");

    // Ten million ticks make a second, so this is sixty seconds. One second short of an hour
    // therefore reads "59m": part minutes are dropped, not rounded up.
    const qint64 minute = 600000000;
    struct D {
        std::optional<qint64> ticks;
        const char *text;
    };
    for (const D &d : {D{135 * minute, "2h 15m"}, D{120 * minute, "2h"}, D{45 * minute, "45m"},
                       D{60 * minute - 10000000, "59m"}, D{0, ""}, D{std::nullopt, ""}})
        EXPECT_EQ(search::formatDuration(d.ticks), QString::fromLatin1(d.text));
    {
        // Worded in the user's language.
        Translations table;
        // The table lives only in this block; the last check of the test expects the English "2h
        // 15m" again.
        ASSERT_TRUE(table.apply(QStringLiteral("zh")));
        EXPECT_EQ(search::formatDuration(135 * minute), QStringLiteral("2小时 15分钟"));
        EXPECT_EQ(search::formatDuration(120 * minute), QStringLiteral("2小时"));
        EXPECT_EQ(search::formatDuration(45 * minute), QStringLiteral("45分钟"));
    }

    // The values fit a score halved, rounded and held to five: 7.4 gives 3.7 and so 4, 9.0 gives
    // 4.5 and so 5, 0.9 gives 0, and 14 stops at 5.
    EXPECT_EQ(search::starCount(7.4), 4);
    EXPECT_EQ(search::starCount(9.0), 5);
    EXPECT_EQ(search::starCount(0.9), 0);
    EXPECT_EQ(search::starCount(14), 5);

    EXPECT_EQ(search::resultColumns(1000, 150, 96, 16), 5);
    // The narrow and the very wide case show the limits: no fewer than 2 columns and no more than
    // 10.
    EXPECT_EQ(search::resultColumns(200, 150, 96, 16), 2);
    EXPECT_EQ(search::resultColumns(5000, 150, 96, 16), 10);
    EXPECT_EQ(search::entriesPerRow(1100, 360, 3), 3);
    // A width below one entry still gives one per row, so a layout dividing by this number does
    // not meet zero.
    EXPECT_EQ(search::entriesPerRow(100, 360, 3), 1);

    MediaItem item;
    item.productionYear = 2019;
    item.genres = QStringList{"Drama", "Crime", "War"};
    item.runTimeTicks = 135 * minute;
    // Only the first two genres are named, so "War" is left out.
    EXPECT_EQ(search::suggestionMeta(item), QStringLiteral("2019 · Drama · Crime · 2h 15m"));
}

} // namespace
} // namespace noxa::test
