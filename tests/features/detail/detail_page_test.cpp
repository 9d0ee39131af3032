#include "features/detail/detail_page_controller.h"
#include "features/detail/person_page_controller.h"
#include "core/settings/external_player.h"
#include "core/services/emby_toast.h"

#include "../home/home_test_support.h"

#include "core/services/playback_info_prefetch_service.h"
#include "features/home/home_provider.h"
#include "features/library/library_controller.h"
#include "features/library/library_items_model.h"
#include "features/player/player_page.h"
#include "features/search/item_grid_model.h"
#include "shared/widgets/app_navigation.h"
#include "support/coro_wait.h"
#include "support/navigator_window.h"
#include "support/quick_items.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace noxa::test {
namespace {

// What the page asked the player to open.
struct Opened {
    QString itemId;
    std::optional<qint64> start;
    std::optional<QString> sourceId;
};

class DetailPageTest : public HomeScopeTest {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &toastSink,
                         [this](const QString &message, const QString &, const QString &) { toasts << message; });
    }

    std::unique_ptr<DetailPageController> page(const QString &id, const QVariantMap &initial = {}) {
        auto c = std::make_unique<DetailPageController>(scope());
        c->setPlayerOpener([this](const MediaItem &item, std::optional<qint64> start, std::optional<QString> source) {
            opened.push_back({item.id, start, source});
            // Stands for the player page: its end is the player closing.
            player = new QObject(&players);
            return player.data();
        });
        c->setUrlOpener([this](const QUrl &url) {
            openedUrls << url.toString();
            return true;
        });
        c->setItemId(id);
        c->setInitialItem(initial);
        c->load();
        return c;
    }
    void closePlayer() { delete player.data(); }

    QObject toastSink;
    QStringList toasts;
    QList<Opened> opened;
    QStringList openedUrls;
    QObject players; // the stand-ins a test never closed go with it
    QPointer<QObject> player;
};

TEST_F(DetailPageTest, FilmLoadsWithEverythingItsLayoutsDraw) {
    auto c = page("movie-1", {{"itemId", "movie-1"}, {"name", "From the list"}, {"type", "Movie"}});
    // Drawn at once from what the opener had.
    EXPECT_EQ(c->item().value("name").toString(), "From the list");
    ASSERT_TRUE(settles([&] { return !c->loading() && c->chapters().size() == 3; }));
    EXPECT_TRUE(c->item().value("name").toString().startsWith("Film number 1"));
    const auto req = server.requestsTo("GET", "/Users/*/Items/movie-1");
    ASSERT_FALSE(req.isEmpty());
    EXPECT_FALSE(req.last().queryValue("ExcludeFields")) << "chapters and streams are drawn, so none are excluded";
    EXPECT_EQ(c->mediaSources().size(), 2);
    EXPECT_EQ(c->displayedSourceId(), "ms-movie-1") << "the first version shows when none was chosen";
    EXPECT_FALSE(scope()->settings()->contains("media_source_movie-1")) << "nothing stored until the user picks";
    EXPECT_FALSE(c->mediaStreams().isEmpty());
    EXPECT_FALSE(c->people().isEmpty());
    // Each chapter shows its own picture: a server finds it by the chapter's index.
    const auto picture = [](int chapter, const QVariantList &chapters) {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(chapters.at(chapter).toMap().value("imageUrl").toString()))));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        EXPECT_TRUE(reply->isFinished() || done.wait(30000));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        return reply->readAll();
    };
    const QByteArray first = picture(0, c->chapters()), second = picture(1, c->chapters());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second) << "two chapters show one picture";
    ASSERT_TRUE(settles([&] { return c->similar() && c->similar()->count() == 2; }));
}

TEST_F(DetailPageTest, ChosenVersionIsStoredAndPlayedButNotFromAChapter) {
    {
        auto c = page("movie-1");
        ASSERT_TRUE(settles([&] { return c->mediaSources().size() == 2; }));
        c->selectMediaSource("ms-movie-1-4k");
        EXPECT_EQ(scope()->settings()->value("media_source_movie-1").toString(), "ms-movie-1-4k");
    }
    auto c = page("movie-1");
    ASSERT_TRUE(settles([&] { return c->mediaSources().size() == 2; }));
    EXPECT_EQ(c->displayedSourceId(), "ms-movie-1-4k") << "read back when the page starts";
    c->play();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].sourceId, "ms-movie-1-4k");
    closePlayer();
    c->playFromChapter(1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].start, 6000000000LL);
    EXPECT_EQ(opened[1].sourceId, std::nullopt);
}

// An episode's page starts its row on the episode's own season. The card it
// was opened from lacks the season's number, so the season follows the
// server's item, whether it answers before or after the seasons; a season
// the user picked meanwhile stays.
TEST_F(DetailPageTest, AnEpisodesPageOpensOnItsOwnSeasonWhicheverAnswersFirst) {
    const QVariantMap card{
        {"itemId", "ep-2-1"}, {"type", "Episode"}, {"name", "Episode 1"}, {"seriesId", fixtures::kSeriesId}};
    const auto shownIds = [](DetailPageController &c) {
        QStringList ids;
        for (int row = 0; row < c.episodes()->rowCount(); ++row)
            ids << c.episodes()->get(row).value("episodeId").toString();
        return ids;
    };
    const QStringList secondSeason{"ep-2-1", "ep-2-2", "ep-2-3"};
    {
        SCOPED_TRACE("the episode's read held until the seasons answered");
        server.hold("GET", "/Users/*/Items/ep-2-1");
        auto c = page("ep-2-1", card);
        ASSERT_TRUE(settles([&] { return c->seasons().size() == 2 && c->episodes()->rowCount() == 3; }));
        server.release();
        ASSERT_TRUE(settles([&] { return !c->loading() && c->selectedSeason() == 1; }))
            << "the row shows season " << c->selectedSeason() + 1;
        EXPECT_EQ(shownIds(*c), secondSeason);
        EXPECT_EQ(c->episodes()->startRow(), 0) << "the row starts at the page's episode";
    }
    {
        SCOPED_TRACE("the seasons held until the episode answered");
        server.hold("GET", "/Shows/*/Seasons");
        auto c = page("ep-2-1", card);
        ASSERT_TRUE(settles([&] { return !c->loading() && c->episodes()->rowCount() > 0; }));
        server.release();
        ASSERT_TRUE(settles([&] { return c->seasons().size() == 2; }));
        EXPECT_EQ(c->selectedSeason(), 1);
        EXPECT_EQ(shownIds(*c), secondSeason);
    }
    {
        SCOPED_TRACE("a season picked before the episode answered");
        server.hold("GET", "/Users/*/Items/ep-2-1");
        auto c = page("ep-2-1", card);
        ASSERT_TRUE(settles([&] { return c->seasons().size() == 2; }));
        c->selectSeason(0);
        server.release();
        ASSERT_TRUE(settles([&] { return !c->loading(); }));
        EXPECT_EQ(c->selectedSeason(), 0) << "the user's pick stays";
        c->refresh();
        ASSERT_TRUE(settles([&] { return !c->loading() && !c->episodesLoading(); }));
        EXPECT_EQ(c->selectedSeason(), 0) << "a re-read of the episode keeps the pick";
    }
}

TEST_F(DetailPageTest, SeriesPlaysTheLikelyEpisodeOnceUntilThePlayerCloses) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}, {"name", "Harbour"}});
    ASSERT_TRUE(settles([&] { return c->seasons().size() == 2 && c->episodes()->rowCount() == 3; }));
    c->play();
    c->play(); // a second press while the list loads does nothing
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].itemId, "ep-1-3") << "the episode in progress";
    EXPECT_EQ(opened[0].start, 9000000000LL);
    EXPECT_EQ(opened[0].sourceId, std::nullopt) << "a series passes no version";
    EXPECT_TRUE(c->busy());
    c->playEpisode(0);
    EXPECT_EQ(opened.size(), 1) << "busy while the player is open";
    server.clearRequests();
    closePlayer();
    EXPECT_FALSE(c->busy());
    // Coming back re-reads the item and the episodes.
    ASSERT_TRUE(settles([&] { return !server.requestsTo("GET", "/Shows/*/Episodes").isEmpty(); }));
    c->selectSeason(1);
    EXPECT_EQ(c->episodes()->data(c->episodes()->index(0), DetailEpisodesModel::EpisodeIdRole), "ep-2-1");
    c->playEpisode(0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].itemId, "ep-2-1");
}

// A season's page plays the episode the season's Play starts, never the
// season itself, which has no stream; also pressed before the full item (and
// the season's number) arrived.
TEST_F(DetailPageTest, ASeasonPlaysItsOwnEpisode) {
    auto c = page("season-2",
                  {{"itemId", "season-2"}, {"type", "Season"}, {"name", "Season 2"}, {"seriesId", fixtures::kSeriesId}});
    c->play();
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].itemId, "ep-2-1");
    EXPECT_EQ(opened[0].sourceId, std::nullopt);
}

TEST_F(DetailPageTest, ContinueLineFollowsThePlayedPercentageAndPlaysOnTap) {
    struct Case {
        double percent; // 0: the server sends none
        bool shown;
    } cases[] = {{22.5, true}, {94.9, true}, {95.0, false}, {0.0, false}};
    for (const Case &k : cases) {
        Json film = fixtures::movie(1);
        film["UserData"] = fixtures::userData(12000000000LL, false, k.percent, false);
        server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(film));
        auto c = page("movie-1");
        ASSERT_TRUE(settles([&] { return !c->loading() && !c->mediaSources().isEmpty(); })) << k.percent;
        const QVariantMap info = c->continueInfo();
        EXPECT_EQ(!info.isEmpty(), k.shown) << k.percent;
        if (k.shown) {
            EXPECT_TRUE(info.value("label").toString().startsWith("Film number 1"));
            EXPECT_DOUBLE_EQ(info.value("percent").toDouble(), k.percent);
            EXPECT_FALSE(info.value("remaining").toString().isEmpty()) << "the film has a run time";
            c->playContinue();
            ASSERT_FALSE(opened.isEmpty());
            EXPECT_EQ(opened.last().itemId, "movie-1");
            EXPECT_EQ(opened.last().start, 12000000000LL) << "from where it stopped";
            closePlayer();
        }
    }
}

TEST_F(DetailPageTest, SeriesContinueLineShowsTheEpisodeInProgressAndPlaysIt) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}, {"name", "Harbour"}});
    EXPECT_TRUE(c->continueInfo().isEmpty()) << "nothing while the episodes load";
    ASSERT_TRUE(settles([&] { return !c->continueInfo().isEmpty(); }));
    const QVariantMap info = c->continueInfo();
    EXPECT_TRUE(info.value("label").toString().startsWith("S1:E3 · ")) << info.value("label").toString().toStdString();
    EXPECT_NEAR(info.value("percent").toDouble(), 9000000000.0 / 26000000000.0 * 100, 1e-9);
    c->playContinue();
    c->playContinue(); // a second tap while the player opens does nothing
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].itemId, "ep-1-3");
    EXPECT_EQ(opened[0].start, 9000000000LL);
}

TEST_F(DetailPageTest, EpisodeSearchNarrowsTheSeason) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3; }));
    EXPECT_EQ(c->episodes()->startRow(), 2) << "the row starts at the episode in progress";
    struct Case {
        const char *text;
        int rows;
    } cases[] = {
        {"2", 1},                // the number (and "Episode 2")
        {"EPISODE", 3},          // names, whatever the case
        {"overview.", 3},        // overviews too
        {" ", 3},                // spaces are a real search: every name has one
        {"nothing like it", 0},
    };
    for (const Case &k : cases) {
        c->setEpisodeSearch(QString::fromLatin1(k.text));
        EXPECT_EQ(c->episodes()->rowCount(), k.rows) << k.text;
        EXPECT_EQ(c->episodes()->startRow(), -1) << "no automatic place while searching";
    }
}

TEST_F(DetailPageTest, AnEpisodePickedInTheRowShowsInPlaceThroughARefresh) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3 && !c->loading(); }));
    QSignalSpy shown(c.get(), &DetailPageController::episodeShown);
    c->selectEpisode(1);
    ASSERT_TRUE(settles([&] { return shown.count() == 1; }));
    EXPECT_EQ(c->item().value("itemId"), "ep-1-2");
    EXPECT_EQ(c->item().value("titleName"), "Harbour Lights");
    EXPECT_EQ(c->item().value("episodeLine"), "S1E2 · Episode 2");
    EXPECT_EQ(c->chapters().size(), 2) << "the episode's own chapters";
    c->play();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].itemId, "ep-1-2") << "play starts what is shown";
    closePlayer();
    server.clearRequests();
    c->refresh();
    ASSERT_TRUE(settles([&] {
        return !c->loading() && !c->episodesLoading() && !server.requestsTo("GET", "/Users/*/Items/ep-1-2").isEmpty();
    })) << "the episode shown is read again";
    EXPECT_EQ(c->item().value("itemId"), "ep-1-2") << "a refresh keeps the picked episode";
    EXPECT_FALSE(server.requestsTo("GET", "/Users/*/Items/series-1").isEmpty()) << "and reads the series behind it";
    EXPECT_EQ(shown.count(), 1) << "a re-read is no new pick: the page and the keys stay where they are";

    // Another pick replaces it; a re-read of the one before, answered late, does not undo it.
    server.on("GET", "/Users/*/Items/ep-1-2", [](const RecordedRequest &) {
        return FakeResponse::json(fixtures::episode(1, 2)).withDelay(400);
    });
    c->refresh();
    c->selectEpisode(0);
    ASSERT_TRUE(settles([&] { return shown.count() == 2; }));
    noxa::testing::spin(700);
    EXPECT_EQ(c->item().value("itemId"), "ep-1-1");
    // Nor does a re-read of the one shown, answered before a later pick.
    server.on("GET", "/Users/*/Items/ep-1-3", [](const RecordedRequest &) {
        return FakeResponse::json(fixtures::episode(1, 3)).withDelay(400);
    });
    c->selectEpisode(2);
    c->refresh();
    ASSERT_TRUE(settles([&] { return shown.count() == 3; }));
    ASSERT_TRUE(settles([&] { return !c->loading() && !c->episodesLoading(); }));
    EXPECT_EQ(c->item().value("itemId"), "ep-1-3");
}

// The action row's played and favourite buttons send their own request for
// the item they were drawn with, then refresh the page. On an episode shown
// in the series' place the next press acts on that episode again (it
// unmarks it), never on the series; the page's own toggles do the same.
TEST_F(DetailPageTest, TheMarksOfAShownEpisodeActOnTheEpisodeEveryTime) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3 && !c->loading(); }));
    QSignalSpy shown(c.get(), &DetailPageController::episodeShown);
    c->selectEpisode(2);
    ASSERT_TRUE(settles([&] { return shown.count() == 1; }));
    ASSERT_EQ(c->item().value("itemId"), "ep-1-3");
    ASSERT_FALSE(c->item().value("isPlayed").toBool());
    // The episodes' badge counts the series, whose page this is.
    EXPECT_EQ(c->item().value("unplayedCount").toInt(), 4);
    const auto pressPlayed = [&] {
        // What the button does: the opposite of its mark, for the id it shows, then a refresh.
        const QVariantMap item = c->item();
        awaitTask(api()->markPlayed(item.value("itemId").toString(), !item.value("isPlayed").toBool()));
        c->refresh();
    };
    pressPlayed();
    ASSERT_TRUE(settles([&] { return c->item().value("isPlayed").toBool(); })) << "the mark shows on the episode";
    EXPECT_EQ(c->item().value("itemId"), "ep-1-3");
    ASSERT_TRUE(settles([&] { return c->item().value("unplayedCount").toInt() == 3; }))
        << "the series' count, read again, says " << c->item().value("unplayedCount").toInt();
    ASSERT_TRUE(settles([&] { return c->episodes()->get(2).value("played").toBool(); })) << "and on its card";
    pressPlayed();
    ASSERT_TRUE(settles([&] { return !c->item().value("isPlayed").toBool(); }));
    EXPECT_EQ(c->item().value("itemId"), "ep-1-3");
    c->toggleFavorite();
    ASSERT_TRUE(settles([&] { return c->item().value("isFavorite").toBool(); }));
    c->togglePlayed();
    ASSERT_TRUE(settles([&] { return c->item().value("isPlayed").toBool(); }));
    EXPECT_EQ(c->item().value("itemId"), "ep-1-3");

    QStringList marked;
    for (const auto &r : server.requests())
        if (r.apiPath().contains("/PlayedItems/") || r.apiPath().contains("/FavoriteItems/"))
            marked << QString::fromLatin1(r.method) + " " + r.apiPath().section('/', -2);
    EXPECT_EQ(marked, (QStringList{"POST PlayedItems/ep-1-3", "DELETE PlayedItems/ep-1-3", "POST FavoriteItems/ep-1-3",
                                   "POST PlayedItems/ep-1-3"}))
        << "the series was never marked";
    EXPECT_EQ(shown.count(), 1);
}

// An episode marked from its card changes its series' unplayed count on the
// series' page, on the library's card of the series and on the home's row of
// the library's newest items, whichever page is on screen.
TEST_F(DetailPageTest, AnEpisodeMarkedFromItsCardChangesEveryCountOfItsSeries) {
    LibraryController library;
    library.setScope(scope());
    library.open("lib-shows", "Shows", "tvshows");
    const auto libraryCount = [&]() -> int {
        for (int row = 0; row < library.items()->rowCount(); ++row)
            if (const MediaItem *item = library.items()->at(row); item && item->id == fixtures::kSeriesId)
                return library.items()->data(library.items()->index(row), LibraryItemsModel::UnplayedCountRole).toInt();
        return -1;
    };
    const auto latest = scope()->latestItems()->acquire(QStringLiteral("lib-shows"));
    const auto latestCount = [&]() -> int {
        for (int row = 0; row < latest->rowCount(); ++row)
            if (latest->itemAt(row)->id == fixtures::kSeriesId)
                return latest->data(latest->index(row), MediaItemListModel::UnplayedCountRole).toInt();
        return -1;
    };
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] {
        return c->episodes()->rowCount() == 3 && !c->loading() && libraryCount() == 4 && latestCount() == 4;
    }));
    EXPECT_EQ(c->item().value("unplayedCount").toInt(), 4);

    c->toggleEpisodePlayed(2);
    ASSERT_TRUE(settles([&] { return c->item().value("unplayedCount").toInt() == 3; }))
        << "the series' page says " << c->item().value("unplayedCount").toInt();
    // The series and its episodes are read apart: either may answer first.
    ASSERT_TRUE(settles([&] { return c->episodes()->get(2).value("played").toBool(); }));
    ASSERT_TRUE(settles([&] { return libraryCount() == 3; })) << "the library's card says " << libraryCount();
    ASSERT_TRUE(settles([&] { return latestCount() == 3; })) << "the home's row says " << latestCount();

    // From the episode's own menu (which has told the server): the same.
    awaitTask(api()->markPlayed("ep-2-1", true));
    c->refresh();
    ASSERT_TRUE(settles([&] {
        return c->item().value("unplayedCount").toInt() == 2 && libraryCount() == 2 && latestCount() == 2;
    }));
}

TEST_F(DetailPageTest, VisibleEpisodeCardsFetchPlaybackInformationAhead) {
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3; }));
    c->prefetchEpisode(0);
    c->prefetchEpisode(0); // a repeated report costs nothing
    c->prefetchEpisode(7); // no such card
    ASSERT_TRUE(settles([&] { return scope()->playbackInfoPrefetch()->isReady("ep-1-1"); }));
    EXPECT_EQ(server.requestsTo("POST", "/Items/*/PlaybackInfo").size(), 1);
}

TEST_F(DetailPageTest, MediaInfoRowsAndSimilarItemsPlayWithoutThePagesVersion) {
    scope()->settings()->setValue("media_source_movie-1", "ms-movie-1-4k");
    auto film = fixtures::movie(1);
    film["Path"] = "/media/movies/movie-1.mkv";
    Json second = fixtures::mediaSource("movie-1-4k", 2);
    film["MediaSources"].push_back(std::move(second));
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(film));
    auto c = page("movie-1");
    ASSERT_TRUE(settles([&] { return !c->loading() && c->similar() && c->similar()->count() == 2; }));
    QStringList labels;
    for (const QVariant &row : c->mediaInfoRows())
        labels << row.toMap().value("label").toString();
    EXPECT_TRUE(labels.contains("Video"));
    EXPECT_TRUE(labels.contains("File"));
    EXPECT_EQ(labels.last(), "External Links");
    EXPECT_LE(labels.count("Audio"), 2);
    EXPECT_TRUE(c->versionChoice());
    EXPECT_EQ(c->chosenSourceText(), "ms-movie-1-4k");
    c->playSimilar(0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_NE(opened[0].itemId, "movie-1");
    EXPECT_EQ(opened[0].sourceId, std::nullopt) << "the chosen version belongs to this page's item only";
}

TEST_F(DetailPageTest, FailuresAreToldOnThePage) {
    server.on("GET", "/Shows/*/Episodes", FakeResponse::text("boom", 500));
    server.on("*", "/Users/*/PlayedItems/*", FakeResponse::text("boom", 500));
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return !c->loading() && !c->episodesLoading(); }));
    c->play();
    ASSERT_TRUE(settles([&] { return toasts.contains("Unable to get episode list"); }));
    EXPECT_FALSE(c->busy()) << "a failed list frees the button";
    EXPECT_TRUE(opened.isEmpty());
    c->togglePlayed();
    ASSERT_TRUE(settles([&] { return toasts.contains("Load Failed: Mark as Played"); }));
}

// An external player chip that cannot start says why on the screen, not only
// in the log: the episode a series would play has no source, a program may
// have gone from its place.
TEST_F(DetailPageTest, ExternalPlayerChipsThatCannotLaunchSayWhy) {
    scope()->externalPlayers()->addPlayer(ExternalPlayer{"gone", "Gone", "/nonexistent/bin/gone-player", ExternalPlayer::kDefaultArguments, false, std::nullopt});
    server.on("POST", QStringLiteral("/Items/ep-1-3/PlaybackInfo"),
              FakeResponse::json(Json{{"MediaSources", Json::array()}, {"PlaySessionId", "s"}}));
    auto series = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return !series->loading(); }));
    series->playExternal("gone");
    ASSERT_TRUE(settles([&] { return toasts.contains("No playable media source"); })) << toasts.join("|").toStdString();

    toasts.clear();
    auto film = page("movie-1", {{"itemId", "movie-1"}, {"type", "Movie"}});
    ASSERT_TRUE(settles([&] { return !film->loading(); }));
    film->playExternal("gone");
    ASSERT_TRUE(settles([&] { return toasts.contains("Gone: program not found"); })) << toasts.join("|").toStdString();
}

TEST_F(DetailPageTest, EpisodeToggleFailureIsCaughtAndSuccessReReadsTheList) {
    auto c = page("ep-1-2");
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3; }));
    server.clearRequests();
    c->toggleEpisodePlayed(0);
    ASSERT_TRUE(settles([&] { return !server.requestsTo("GET", "/Shows/series-1/Episodes").isEmpty(); }))
        << "an episode's own page re-reads its series' list";
    server.on("*", "/Users/*/FavoriteItems/*", FakeResponse::text("boom", 500));
    c->toggleEpisodeFavorite(0);
    ASSERT_TRUE(settles([&] { return toasts.contains("Load Failed: Add to Favorites"); }));
}

// A failed toggle of an episode's mark names what the user tried: removing
// a mark reads as removing it.
TEST_F(DetailPageTest, AFailedEpisodeToggleNamesWhatWasTried) {
    server.on("GET", "/Shows/*/Episodes", [](const RecordedRequest &) {
        Json marked = fixtures::episode(1, 1); // played
        marked["UserData"]["IsFavorite"] = true;
        return FakeResponse::json(Json{{"Items", Json::array({marked, fixtures::episode(1, 3)})}, {"TotalRecordCount", 2}});
    });
    server.on("*", "/Users/*/PlayedItems/*", FakeResponse::text("boom", 500));
    server.on("*", "/Users/*/FavoriteItems/*", FakeResponse::text("boom", 500));
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 2; }));
    ASSERT_EQ(c->episodes()->data(c->episodes()->index(0), DetailEpisodesModel::EpisodeIdRole), "ep-1-1");
    const struct {
        int row;
        bool favorite;
        const char *toast;
    } cases[] = {
        {0, false, "Load Failed: Mark as Unplayed"},
        {0, true, "Load Failed: Remove from Favorites"},
        {1, false, "Load Failed: Mark as Played"},
        {1, true, "Load Failed: Add to Favorites"},
    };
    for (const auto &k : cases) {
        toasts.clear();
        if (k.favorite)
            c->toggleEpisodeFavorite(k.row);
        else
            c->toggleEpisodePlayed(k.row);
        ASSERT_TRUE(settles([&] { return !toasts.isEmpty(); })) << k.toast;
        EXPECT_EQ(toasts.first(), QString::fromLatin1(k.toast));
    }
}

// Two seasons, the first episode of season 1 watched: Play goes on with
// season 1's second episode, not with season 2's first.
TEST_F(DetailPageTest, SeriesPlayKeepsToTheSeasonOrder) {
    server.on("GET", "/Shows/*/Episodes", [](const RecordedRequest &) {
        Json items = Json::array();
        for (int season = 1; season <= 2; ++season)
            for (int number = 1; number <= 2; ++number) {
                Json e = fixtures::episode(season, number);
                e["UserData"] = Json{{"PlaybackPositionTicks", 0}, {"Played", season == 1 && number == 1},
                                     {"IsFavorite", false}};
                items.push_back(e);
            }
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 4}});
    });
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return !c->loading() && !c->episodesLoading(); }));
    c->play();
    ASSERT_TRUE(settles([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].itemId, "ep-1-2");
}

TEST_F(DetailPageTest, ItemErrorThenRetry) {
    server.enqueue("GET", "/Users/*/Items/movie-2", FakeResponse::text("down", 500));
    auto c = page("movie-2");
    ASSERT_TRUE(settles([&] { return !c->error().isEmpty(); }));
    EXPECT_FALSE(c->error().contains("Exception")) << "the page shows the message alone";
    EXPECT_FALSE(c->error().isEmpty());
    c->retry();
    ASSERT_TRUE(settles([&] { return c->error().isEmpty() && !c->loading(); }));
    EXPECT_TRUE(c->item().value("name").toString().startsWith("Film number 2"));
}

TEST_F(DetailPageTest, AFailedLoadOverTheOpenersItemIsAFailureWithRetry) {
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::text("gone", 404));
    auto c = page("movie-2", {{"itemId", "movie-2"}, {"name", "From the list"}, {"type", "Movie"}});
    EXPECT_FALSE(c->item().isEmpty()) << "the opener's item draws at once";
    EXPECT_FALSE(c->loadFailed());
    ASSERT_TRUE(settles([&] { return !c->error().isEmpty(); }));
    EXPECT_TRUE(c->loadFailed()) << "the error view with Retry, not a bare title";
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::json(fixtures::movie(2)));
    c->retry();
    ASSERT_TRUE(settles([&] { return !c->loading() && !c->loadFailed(); }));
    // Once the page had the item, a failed refresh keeps it on screen.
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::text("gone", 404));
    c->refresh();
    ASSERT_TRUE(settles([&] { return !c->error().isEmpty(); }));
    EXPECT_FALSE(c->loadFailed());
}

// Every list's card, as its view hands it to AppNavigation.openItem.
TEST_F(DetailPageTest, PlayBeforeTheFullItemStartsAtTheCardsResumePoint) {
    // Film 5 stands at 20 minutes (22.5 %).
    const MediaItem film = MediaItem::fromJson(fixtures::movie(5));
    MediaItemListModel homeRow(api(), {});
    homeRow.setItems({film});
    ItemGridModel searchGrid(api());
    searchGrid.setItems({film});
    LibraryItemsModel libraryGrid({});
    libraryGrid.reset({film});
    const std::pair<const char *, QVariantMap> cards[] = {
        {"home row", homeRow.get(0)}, {"search grid", searchGrid.get(0)}, {"library grid", libraryGrid.get(0)}};
    // The full item comes late: Play is pressed on what the card told.
    server.on("GET", "/Users/*/Items/movie-5", FakeResponse::json(fixtures::movie(5)).withDelay(3000));
    for (const auto &[list, card] : cards) {
        opened.clear();
        auto c = page("movie-5", AppNavigation::detailItem(card));
        ASSERT_EQ(c->item().value("type").toString(), "Movie") << list << ": drawn at once, not a skeleton";
        EXPECT_TRUE(c->item().value("inProgress").toBool()) << list;
        EXPECT_TRUE(c->loading()) << list;
        c->play();
        ASSERT_EQ(opened.size(), 1) << list;
        EXPECT_EQ(opened[0].start, 12000000000LL) << list << ": from where the user stopped, not from 0";
        closePlayer();
    }
}

TEST_F(DetailPageTest, AfterThePlayerClosesThePageWorksAgain) {
    NavigatorWindow window;
    DetailPageController c(scope());
    c.setNavigator(window.navigator);
    c.setItemId("movie-1");
    c.load();
    ASSERT_TRUE(settles([&] { return !c.loading() && c.chapters().size() == 3; }));
    QSignalSpy played(&c, &DetailPageController::playerOpened);
    const auto infoRequests = [&] { return server.requestsTo("POST", "/Items/movie-1/PlaybackInfo").size(); };

    // Play, then a chapter chip, then Play again: the first player is left by
    // Back, the second by the server's remote Stop.
    for (int round = 1; round <= 3; ++round) {
        server.clearRequests();
        if (round == 2)
            c.playFromChapter(1);
        else
            c.play();
        ASSERT_EQ(played.count(), round) << "round " << round << ": the press plays";
        PlayerPage *player = window.player();
        ASSERT_TRUE(player) << "the real player page, pushed by the launcher";
        ASSERT_TRUE(settles([&] { return infoRequests() == 1; })) << "round " << round << " reaches the server";
        EXPECT_TRUE(c.busy());
        c.play();
        EXPECT_EQ(played.count(), round) << "busy while the player is open";
        if (round == 2)
            player->remoteCommands()->handlePlaystate("Stop", std::nullopt);
        else
            player->goBack();
        ASSERT_TRUE(settles([&] { return !c.busy(); })) << "round " << round << ": the busy state ends";
        // Back on the page, what was watched is read again.
        ASSERT_TRUE(settles([&] { return !server.requestsTo("GET", "/Users/*/Items/movie-1").isEmpty(); }));
        ASSERT_TRUE(settles([&] { return window.depth() == 1; }));
    }
}

// An error answer whose body is an object once read as a blank item with an
// active Play button. It is the page's error now; a refused token also ends
// the sign-in, so the login page follows.
TEST_F(DetailPageTest, AnErrorAnswerIsAnErrorNotABlankItem) {
    for (const int status : {403, 401}) {
        SCOPED_TRACE(status);
        server.enqueue("GET", "/Users/*/Items/movie-2",
                       FakeResponse::json(Json{{"Message", "Not for you"}, {"Id", "movie-2"}}, status));
        auto c = page("movie-2");
        ASSERT_TRUE(settles([&] { return !c->loading(); }));
        EXPECT_FALSE(c->error().isEmpty());
        EXPECT_TRUE(c->item().value("name").toString().isEmpty());
        c->play();
        EXPECT_TRUE(opened.isEmpty()) << "nothing to play";
        EXPECT_EQ(scope()->user()->isLoggedIn(), status != 401);
    }
}

// An error object answered with 200 for an episode once drew a blank page:
// no title, no overview, only Play.
TEST_F(DetailPageTest, AnErrorObjectAnsweredAsSuccessIsAFailedLoad) {
    server.on("GET", "/Users/*/Items/ep-1-1", FakeResponse::json(Json{{"error", "Item not found"}}));
    auto c = page("ep-1-1", {{"itemId", "ep-1-1"}, {"name", "From the list"}, {"type", "Episode"}});
    ASSERT_TRUE(settles([&] { return !c->loading(); }));
    EXPECT_TRUE(c->loadFailed()) << "the error view with Retry";
    EXPECT_TRUE(c->error().contains("Item not found")) << c->error().toStdString();
    server.on("GET", "/Users/*/Items/ep-1-1", FakeResponse::json(fixtures::episode(1, 1)));
    c->retry();
    ASSERT_TRUE(settles([&] { return !c->loading() && !c->loadFailed(); }));
    EXPECT_FALSE(c->item().value("name").toString().isEmpty());
}

TEST_F(DetailPageTest, OnlyWebLinksOpen) {
    auto c = page("movie-1");
    ASSERT_TRUE(settles([&] { return c->externalLinks().size() == 2; }));
    EXPECT_TRUE(c->openExternalLink(c->externalLinks().at(0).toMap().value("url").toString()));
    EXPECT_FALSE(c->openExternalLink("javascript:alert(1)"));
    EXPECT_EQ(openedUrls.size(), 1);
    // An address the opener declines is told the same way.
    c->setUrlOpener([](const QUrl &) { return false; });
    EXPECT_FALSE(c->openExternalLink("https://example.invalid/x"));
    EXPECT_TRUE(toasts.contains("Failed to open link: Cannot open link: https://example.invalid/x"));
    EXPECT_TRUE(toasts.contains("Failed to open link: Cannot open link: javascript:alert(1)"));
}

TEST_F(DetailPageTest, LeavingThePageCancelsItsRequests) {
    server.on("GET", "/Users/*/Items/movie-3", FakeResponse::json(fixtures::movie(3)).withDelay(300));
    auto c = page("movie-3");
    ASSERT_TRUE(server.waitForRequests(1));
    c.reset();
    // Nothing touches the gone page when the late answer would have arrived
    // (a use after free here is what the sanitized run reports).
    QTest::qWait(1500);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(DetailPageTest, PersonAndFilmography) {
    PersonPageController person(scope());
    person.setPersonId("person-1");
    person.load();
    ASSERT_TRUE(settles([&] { return person.filmography()->rowCount() > 0; }));
    EXPECT_EQ(person.person().value("name").toString(), "Actor A");
    EXPECT_EQ(person.person().value("overview").toString(), "Born by the sea.") << "biography stands in";
    const auto *f = person.filmography();
    const int last = f->rowCount() - 1;
    EXPECT_EQ(f->data(f->index(last), FilmographyModel::YearLabelRole).toString(), QStringLiteral("Unknown year"));
    const auto req = server.requestsTo("GET", "/Users/*/Items");
    ASSERT_FALSE(req.isEmpty());
    EXPECT_EQ(req.last().queryValue("PersonIds"), "person-1");
}


// A person that failed to load, then loaded on Retry, brings its films too:
// they are asked for once the person is there, whichever try that was.
TEST_F(DetailPageTest, PersonRetryBringsTheFilmsWithThePerson) {
    server.enqueue("GET", "/Users/*/Items/person-1", FakeResponse::text("down", 500));
    PersonPageController person(scope());
    person.setPersonId("person-1");
    person.load();
    ASSERT_TRUE(settles([&] { return !person.error().isEmpty(); }));
    EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Items").isEmpty()) << "no films before the person";
    person.retry();
    ASSERT_TRUE(settles([&] { return person.filmography()->rowCount() > 0; }));
    EXPECT_TRUE(person.error().isEmpty());
    EXPECT_EQ(person.person().value("name").toString(), "Actor A");
    // A second retry reads the person again, not the films.
    person.retry();
    ASSERT_TRUE(settles([&] { return server.requestsTo("GET", "/Users/*/Items/person-1").size() == 3; }));
    ASSERT_TRUE(settles([&] { return !person.loading(); }));
    EXPECT_EQ(server.requestsTo("GET", "/Users/*/Items").size(), 1);
}

// A failed episode list is a failure of its own: nothing of it is shown as
// in progress, and the next read that works clears it.
TEST_F(DetailPageTest, FailedEpisodesAreAnErrorUntilTheyLoad) {
    server.on("GET", "/Shows/*/Episodes", FakeResponse::text("boom", 500));
    auto c = page(fixtures::kSeriesId, {{"itemId", fixtures::kSeriesId}, {"type", "Series"}});
    ASSERT_TRUE(settles([&] { return !c->episodesError().isEmpty(); }));
    EXPECT_EQ(c->episodes()->rowCount(), 0);
    EXPECT_TRUE(c->continueInfo().isEmpty());
    EXPECT_FALSE(c->resumable());
    server.installFixtures();
    c->returnedFromPlayer();
    ASSERT_TRUE(settles([&] { return c->episodes()->rowCount() == 3; }));
    EXPECT_TRUE(c->episodesError().isEmpty());
    EXPECT_TRUE(c->resumable()) << "episode 3 of season 1 is in progress";
}

// A name with colour emoji is drawn in colour in both layouts' titles, their
// shadows included, and the window lives on: Qt draws no styled text's colour
// glyph without breaking its heap.
TEST_F(DetailPageTest, ANameWithColourEmojiIsDrawnInColour) {
    Json film = fixtures::movie(1);
    film["Name"] = "Film \xF0\x9F\x8D\xBF\xF0\x9F\x8D\x93";
    const QString name = QString::fromUtf8(film["Name"].get<std::string>().c_str());
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(film));
    for (const QSize size : {QSize(1280, 800), QSize(400, 800)}) {
        QQuickView view;
        scope()->attachEngine(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties(
            {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/DetailPage.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QQuickItem *title = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            title = findItem(view.contentItem(), QStringLiteral("detailTitle"));
            return title && title->isVisible() && title->property("text").toString() == name;
        }, 30000)) << size.width();
        const QImage shot = view.grabWindow();
        const QRect area = title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).toAlignedRect()
                               .intersected(shot.rect());
        // The popcorn and the strawberry are red: no white or grey glyph has such a pixel.
        int coloured = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                coloured += c.hsvSaturation() > 150 && c.value() > 120 && c.red() > c.blue() + 60;
            }
        EXPECT_GT(coloured, 20) << "no colour emoji in the title at " << size.width();
    }
}

} // namespace
} // namespace noxa::test
