/*
 * Checks the rules behind the home page that need neither a server nor a scope: which episode Play
 * starts for a series or a season, what text and picture a card shows, how libraries are sorted,
 * and how the configured slots become a layout. Small helpers build records with just the fields a
 * rule reads, and tables of cases feed them to the functions. The name in a case is printed when
 * it fails, so it says which rule broke.
 */
#include "core/api/models/episode_choice.h"
#include "core/providers/homescreen_config_provider.h"
#include "core/providers/media_item_display.h"
#include "features/home/home_sections_model.h"

#include "home_test_support.h"

using namespace noxa;
using namespace noxa::test;

namespace {

// The run time is fixed at 1000 ticks, so a position reads as tenths of a percent: 400 is 40 %,
// 970 is 97 %. The id holds season and number, as in e1-4, and is set once: a case that later
// clears indexNumber still finds its episode by it. A missing season is written as 0 in the id.
Episode episode(int number, std::optional<qint64> position, bool played, std::optional<qint64> season = 1) {
    Episode e;
    e.id = QStringLiteral("e%1-%2").arg(season.value_or(0)).arg(number);
    e.indexNumber = number;
    e.parentIndexNumber = season;
    e.runTimeTicks = 1000;
    e.userData.playbackPositionTicks = position;
    e.userData.played = played;
    return e;
}

// The name is the id in capitals, and the library has no collection type until a test sets one.
MediaLibrary library(const QString &id) { return MediaLibrary{id, id.toUpper(), std::nullopt, std::nullopt, std::nullopt}; }

// The id is the same for each type, so a result of "show" means that the item itself was chosen.
// The number matters for a season, where it says which episodes belong to it.
MediaItem showItem(const char *type, std::optional<qint64> number = std::nullopt) {
    MediaItem m;
    m.id = QStringLiteral("show");
    m.type = QString::fromLatin1(type);
    m.indexNumber = number;
    return m;
}

QStringList ids(const QList<MediaLibrary> &libs) {
    QStringList out;
    for (const auto &l : libs)
        out << l.id;
    return out;
}

} // namespace

TEST(SeriesPlayChoice, PicksTheEpisodeTheUserMostLikelyContinues) {
    struct Case {
        const char *name;
        QList<Episode> episodes;
        QString expected;
    };
    // Episodes 1 to 6 are played, 7 stands at 97 % without being marked played, and 8 to 10 are
    // untouched.
    QList<Episode> ten;
    for (int n = 1; n <= 10; ++n)
        ten << episode(n, n == 7 ? 970 : 0, n <= 6);
    // The cases follow one order of choice: the last part-watched episode, else the first unplayed
    // one, else the first of all. In the second case 5 at 60 % wins over 2 at 30 % because the
    // search runs from the end. In the last case the position 500 counts for nothing without a run
    // time, and episode 1 is played, so episode 2 is chosen.
    const Case cases[] = {
        {"three played, the fourth at 40 %", {episode(1, 0, true), episode(2, 0, true), episode(3, 0, true),
                                              episode(4, 400, false)}, "e1-4"},
        {"the walk starts at the end", {episode(5, 600, false), episode(2, 300, false), episode(1, 0, true)}, "e1-5"},
        {"97 % is not below 95: the first unplayed", ten, "e1-7"},
        {"all played: the first by number", {episode(3, 0, true), episode(1, 0, true), episode(2, 0, true)}, "e1-1"},
        {"a missing number counts as 0", {episode(2, 0, false), [] { auto e = episode(9, 0, false); e.indexNumber.reset(); return e; }()}, "e1-9"},
        {"no run time means no progress", {[] { auto e = episode(1, 500, true); e.runTimeTicks.reset(); return e; }(),
                                           episode(2, 0, false)}, "e1-2"},
    };
    for (const Case &c : cases) {
        const auto chosen = episodeToPlay(showItem("Series"), c.episodes);
        // Stops before the next line reads through an empty result.
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->id, c.expected) << c.name;
    }
    // No episodes gives no choice, and callers have to test for that before using the result.
    EXPECT_FALSE(episodeToPlay(showItem("Series"), {}));
    // Two seasons in watching order, season before episode, whatever the
    // server's order.
    const Case seasons[] = {
        {"S1E1 watched: S1E2, not S2E1",
         {episode(1, 0, true, 1), episode(2, 0, false, 1), episode(1, 0, false, 2), episode(2, 0, false, 2)}, "e1-2"},
        {"nothing watched: S1E1 even listed last",
         {episode(2, 0, false, 2), episode(1, 0, false, 2), episode(2, 0, false, 1), episode(1, 0, false, 1)}, "e1-1"},
        {"the last part-watched one is the later season's",
         {episode(2, 300, false, 2), episode(5, 600, false, 1), episode(1, 0, true, 2)}, "e2-2"},
        {"season 1 watched: S2E1",
         {episode(1, 0, false, 2), episode(1, 0, true, 1), episode(2, 0, true, 1), episode(2, 0, false, 2)}, "e2-1"},
    };
    for (const Case &c : seasons) {
        const auto chosen = episodeToPlay(showItem("Series"), c.episodes);
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->id, c.expected) << c.name;
    }
}

// A season has no stream: Play on it starts its own episode by the same rule.
TEST(SeriesPlayChoice, ASeasonChoosesAmongItsOwnEpisodes) {
    // Season 1 has two played episodes and a third at 40 %, season 2 is untouched. The choice for
    // the series and the one for season 2 therefore differ.
    const QList<Episode> show = {episode(1, 0, true, 1), episode(2, 0, true, 1), episode(3, 400, false, 1),
                                 episode(1, 0, false, 2), episode(2, 0, false, 2)};
    EXPECT_EQ(episodeToPlay(showItem("Series"), show)->id, "e1-3");
    EXPECT_EQ(episodeToPlay(showItem("Season", 1), show)->id, "e1-3");
    // The episodes are narrowed to the season before the rule is applied. Over the whole show the
    // part-watched e1-3 would win here too.
    EXPECT_EQ(episodeToPlay(showItem("Season", 2), show)->id, "e2-1");
    EXPECT_FALSE(episodeToPlay(showItem("Season", 3), show)) << "a season with no episode plays nothing";
    EXPECT_EQ(episodeToPlay(showItem("Season"), show)->id, "e1-3") << "no number: the series' choice";

    for (const char *type : {"Series", "Season"})
        EXPECT_TRUE(playsAnEpisode(showItem(type))) << type;
    // An empty type counts as playable by itself, like a film, and not as a series.
    for (const char *type : {"Episode", "Movie", "Video", ""})
        EXPECT_FALSE(playsAnEpisode(showItem(type))) << type;
    MediaItem season = showItem("Season", 2);
    EXPECT_EQ(seriesToPlayFrom(season), "") << "a season that names no series";
    // parentId is the fallback for a season without a seriesId. Once seriesId is set below it
    // takes precedence, although parentId is still there.
    season.parentId = QStringLiteral("series-parent");
    EXPECT_EQ(seriesToPlayFrom(season), "series-parent");
    season.seriesId = QStringLiteral("series-1");
    EXPECT_EQ(seriesToPlayFrom(season), "series-1");
    // A series answers with its own id.
    EXPECT_EQ(seriesToPlayFrom(showItem("Series")), "show");
}

TEST(HomeTexts, CardTitlesAndFacts) {
    struct Case {
        const char *name;
        MediaItem item;
        QString resumeSubtitle;
        QString favoriteSubtitle;
    };
    // The series name is fixed, so the title is Harbour in each case and the cases differ only in
    // the subtitle.
    const auto ep = [](std::optional<qint64> season, std::optional<qint64> number, QString name) {
        MediaItem m = item(QStringLiteral("ep"), QStringLiteral("Episode"));
        m.name = std::move(name);
        m.parentIndexNumber = season;
        m.indexNumber = number;
        m.seriesName = QStringLiteral("Harbour");
        return m;
    };
    // With both numbers the subtitle is S2:E5 followed by the name, unless the name merely repeats
    // the number, as 12 or 第5集 do. Without a season the short form gives way to "Episode 5", and
    // without any number the name stands alone.
    const Case cases[] = {
        {"both numbers and a name", ep(2, 5, "The Return"), "S2:E5 - The Return", "S2:E5 - The Return"},
        {"digits-only name dropped", ep(2, 5, "12"), "S2:E5", "S2:E5"},
        {"第 name dropped", ep(2, 5, "第5集"), "S2:E5", "S2:E5"},
        {"episode number only", ep(std::nullopt, 5, ""), "Episode 5", "Episode 5"},
        {"nothing", ep(std::nullopt, std::nullopt, ""), "", ""},
        {"name only", ep(std::nullopt, std::nullopt, "Pilot"), "Pilot", "Pilot"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(display::resumeTitles(c.item).title, QStringLiteral("Harbour")) << c.name;
        // value_or makes a missing subtitle and an empty one look the same, so the table does not
        // tell the two apart.
        EXPECT_EQ(display::resumeTitles(c.item).subtitle.value_or(QString()), c.resumeSubtitle) << c.name;
        EXPECT_EQ(display::favoriteEpisodeTitles(c.item).subtitle.value_or(QString()), c.favoriteSubtitle) << c.name;
    }

    MediaItem film = item(QStringLiteral("m"));
    film.productionYear = 2001;
    // 8.06 must be rounded to 8.1; cutting it off after one digit would show 8.0.
    film.communityRating = 8.06;
    film.overview = QStringLiteral("Long text");
    EXPECT_EQ(display::resumeTitles(film).subtitle, QStringLiteral("2001"));
    EXPECT_EQ(display::heroMeta(film), QStringLiteral("2001  ·  Movie  ·  ★ 8.1"));
    EXPECT_EQ(display::mobileMeta(film), QStringLiteral("2001 · ★ 8.1 · Long text"));
    // This local hides the helper function of the same name for the rest of the test.
    MediaItem episode = ep(2, 5, "x");
    episode.productionYear = 2019;
    EXPECT_EQ(display::heroTitle(episode), QStringLiteral("Harbour"));
    // On the hero an episode stands for its series: the title is the series name and the type
    // reads Series, with season and episode spelled out after it.
    EXPECT_EQ(display::heroMeta(episode), QStringLiteral("2019  ·  Series  ·  Season 2 Episode 5"));
    // Without an episode number the short form stops at S1. The missing rating and overview leave
    // no stray separators behind.
    MediaItem s1 = ep(1, std::nullopt, "");
    s1.productionYear = 2019;
    EXPECT_EQ(display::mobileMeta(s1), QStringLiteral("2019 · S1"));
    // A type without a label gives an empty text, not the raw type name.
    EXPECT_EQ(display::typeLabel(QStringLiteral("BoxSet")), QString());
}

TEST(HomeTexts, CardPicturesAndProgress) {
    MediaItem film = item(QStringLiteral("m"));
    film.primaryImageTag = QStringLiteral("p");
    EXPECT_EQ(display::resumeImage(film).type, QStringLiteral("Primary")) << "a film without backdrop shows its poster";
    film.backdropImageTag = QStringLiteral("b");
    EXPECT_EQ(display::resumeImage(film).type, QStringLiteral("Backdrop"));
    // The tag belongs to the series' picture, so the reference must name the series as owner.
    // Paired with the episode's id it would point at an image the episode does not have.
    MediaItem ep = item(QStringLiteral("e"), QStringLiteral("Episode"));
    ep.seriesId = QStringLiteral("s");
    ep.parentBackdropImageTag = QStringLiteral("sb");
    const auto ref = display::resumeImage(ep);
    EXPECT_EQ(ref.ownerId, QStringLiteral("s")) << "an episode without images shows its series' backdrop";
    EXPECT_EQ(ref.tag, QStringLiteral("sb"));
    EXPECT_TRUE(display::hasBackdropImage(ep));
    // An unknown or zero run time gives 0 and never reaches the division.
    EXPECT_DOUBLE_EQ(display::positionProgress(500, std::nullopt), 0.0);
    EXPECT_DOUBLE_EQ(display::positionProgress(500, 0), 0.0);
    // The result is a percentage, not a fraction: 250 of 1000 is 25.0.
    EXPECT_DOUBLE_EQ(display::positionProgress(250, 1000), 25.0);
}

TEST(HomeConfig, SortLibraries) {
    const QList<MediaLibrary> libs{library("a"), library("b"), library("c"), library("d")};
    // Listed ids come first in the order of the list, x matches no library and is skipped, and b
    // and d follow in their old order.
    EXPECT_EQ(ids(sortLibraries(libs, {"c", "x", "a"})), (QStringList{"c", "a", "b", "d"}));
    EXPECT_EQ(ids(sortLibraries(libs, {})), (QStringList{"a", "b", "c", "d"}));
    QList<MediaLibrary> dup = libs;
    // Same id as the first library but another name, to show which record survives: the place is
    // the first one's, the content the later one's.
    dup << MediaLibrary{"a", "again", std::nullopt, std::nullopt, std::nullopt};
    const auto sorted = sortLibraries(dup, {"d"});
    EXPECT_EQ(ids(sorted), (QStringList{"d", "a", "b", "c"})) << "a later duplicate keeps the first place";
    EXPECT_EQ(sorted.at(1).name, QStringLiteral("again"));
}

TEST(HomeConfig, LayoutFromSlotsAndExclusions) {
    QList<MediaLibrary> libs{library("a"), library("b"), library("c")};
    libs[0].collectionType = QStringLiteral("movies");
    HomescreenConfigState config = HomescreenConfigState::defaults();
    // latestmedia opens into one row for each library not excluded, here a and b. The repeated
    // resume gives two rows, and bogus gives none. That makes seven sections from seven slots by
    // coincidence.
    config.sections = {"latestmedia", "resume", "nextup", "livetv", "resume", "librarybuttons", "bogus"};
    config.myMediaExcludes = {"a"};
    config.latestItemsExcludes = {"c"};
    HomeLayout layout = HomeLayout::build(libs, config, false);
    QStringList kinds;
    for (const auto &s : layout.sections)
        kinds << s.kind + (s.libraryId.isEmpty() ? QString() : QLatin1Char(':') + s.libraryId);
    EXPECT_EQ(kinds, (QStringList{"latest:a", "latest:b", "resume", "nextUp", "liveTv", "resume", "myMedia"}));
    // A latest row's heading opens its library with the tabs of its kind.
    EXPECT_EQ(layout.sections.at(0).libraryType, QStringLiteral("movies"));
    EXPECT_EQ(layout.sections.at(1).libraryType, QString()) << "a library of no kind";
    EXPECT_TRUE(layout.sections.last().buttonStyle);
    EXPECT_EQ(ids(layout.myMedia), (QStringList{"b", "c"})) << "excluded from My Media, still has its latest row";
    // The band shows the latest of My Media's first library, not of the latest list's.
    EXPECT_EQ(layout.bandKind, QStringLiteral("latest"));
    EXPECT_EQ(layout.bandLatestLibrary->id, QStringLiteral("b"));
    // The same input gives seven sections with false and five with true. Only the number is
    // checked here, not which ones are left out.
    EXPECT_EQ(HomeLayout::build(libs, config, true).sections.size(), 5);

    const struct {
        const char *slot0;
        const char *band;
    } bands[] = {{"none", ""}, {"livetv", "empty"}, {"other", "empty"}, {"smalllibrarytiles", "libraries"},
                 {"resume", "resume"}, {"resumeaudio", "resumeAudio"}, {"nextup", "nextUp"}};
    for (const auto &b : bands) {
        // Only slot 0 is replaced, so the band follows from the first slot alone. "none" gives an
        // empty kind, while live TV or an unknown slot gives the kind named "empty"; the two must
        // not be mixed up.
        config.sections[0] = QString::fromLatin1(b.slot0);
        EXPECT_EQ(HomeLayout::build(libs, config, true).bandKind, QString::fromLatin1(b.band)) << b.slot0;
    }
    // The loop above has left its last value in slot 0, so the slots are set back before the next
    // layout.
    config.sections = HomescreenConfigState::defaultSections();
    config.myMediaExcludes = {"a", "b", "c"};
    layout = HomeLayout::build(libs, config, false);
    EXPECT_EQ(layout.sections.first().kind, QStringLiteral("myMedia")) << "My Media shows even when empty";
    EXPECT_TRUE(layout.myMedia.isEmpty());
}
