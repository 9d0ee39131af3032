#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/responsive_utils.h"
#include "shared/widgets/app_navigation.h"

#include "features/home/home_test_support.h"
#include "support/navigator_window.h"
#include "support/tv_walk.h"
#include "support/quick_items.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

namespace noxa::test {
namespace {

Json names(const char *prefix, int count) {
    Json items = Json::array();
    for (int i = 1; i <= count; ++i)
        items.push_back(Json{{"Name", std::string(prefix) + " " + std::to_string(i)}, {"Id", std::to_string(i)}});
    return Json{{"Items", items}, {"TotalRecordCount", count}};
}

// The whole program's window (Main.qml) in TV mode at 1280 x 800, signed in
// to the stand-in server, driven only with the remote's keys.
class PagesWalkTest : public HomeScopeTest {
public:
    void SetUp() override {
        HomeScopeTest::SetUp();
        // A filter dialog taller than the window: many genres and studios.
        server.on("GET", "/Genres", FakeResponse::json(names("Genre", 9)));
        server.on("GET", "/Studios", FakeResponse::json(names("Studio", 38)));
        silenceTvSounds();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
        scope()->layoutMode()->setMode(QStringLiteral("tv"));
        view = openProgramWindow(scope(), QSize(1280, 800));
        ASSERT_TRUE(view);
        view->contentItem()->setFocus(true);
        walker = std::make_unique<TvWalker>(view.get());
        ASSERT_TRUE(TvFocus::instance().isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !walker->focusedName().isEmpty(); }, 20000))
            << "the home page takes the remote";
    }
    void TearDown() override {
        walker.reset();
        view.reset();
        leaveTvWindow();
        HomeScopeTest::TearDown();
    }

    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    // The page on top, once the navigator stands still.
    QQuickItem *page(const QString &name) {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] {
            if (navigator()->property("busy").toBool())
                return false;
            auto *top = navigator()->property("currentItem").value<QQuickItem *>();
            found = top && top->objectName() == name ? top : findItem(top, name);
            return found != nullptr;
        }, 15000);
        return found;
    }
    // Where the page puts the remote when it opens: a little time to do so.
    QQuickItem *settledIn(QQuickItem *scope, int ms = 6000) {
        if (!scope)
            return nullptr;
        (void)QTest::qWaitFor([&] {
            QQuickItem *t = walker->focusedTarget();
            return t && scope->isAncestorOf(t);
        }, ms);
        QTest::qWait(300);
        return scope;
    }
    // Arrows to `name`, then Enter.
    bool choose(const QString &name) {
        if (!walker->reach(name)) {
            ADD_FAILURE() << name.toStdString() << " not reached; focus on " << walker->focusedName().toStdString();
            return false;
        }
        walker->enter();
        return true;
    }
    QQuickItem *library() {
        AppNavigation::instance()->openLibrary(
            {{"id", "lib-movies"}, {"name", "Films"}, {"collectionType", "movies"}});
        QQuickItem *p = page(QStringLiteral("libraryPage"));
        (void)QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_movie-1")) != nullptr; }, 15000);
        return settledIn(p);
    }
    QQuickItem *detail(const char *id, const char *type) {
        AppNavigation::instance()->openItem(QString::fromLatin1(id), {{"itemId", id}, {"type", type}});
        QQuickItem *p = page(QStringLiteral("detailPage"));
        (void)QTest::qWaitFor([&] { return item(QStringLiteral("similarCard_0")) != nullptr; }, 15000);
        return settledIn(p);
    }
    // From the home page: the header's menu, then an entry of the drawer.
    QQuickItem *fromDrawer(const char *entry, const char *pageName) {
        if (!choose(QStringLiteral("headerMenu")))
            return nullptr;
        if (!QTest::qWaitFor([&] { return walker->focusedName().startsWith(QLatin1String("drawer")); }, 30000))
            return nullptr;
        if (!choose(QString::fromLatin1(entry)))
            return nullptr;
        return settledIn(page(QString::fromLatin1(pageName)));
    }
    // The settings page from the drawer, then one category.
    QQuickItem *settingsCategory(const char *id) {
        QQuickItem *p = fromDrawer("drawerSettings", "settingsPage");
        if (!p || !choose(QStringLiteral("settingsCategoryRow_") + QString::fromLatin1(id)))
            return nullptr;
        (void)QTest::qWaitFor([&] { return item(QStringLiteral("settingsTvDetail")) != nullptr; }, 30000);
        return settledIn(p);
    }
    // The popup's content, once it shows and holds the remote.
    QQuickItem *popupContent(const QString &name) {
        QQuickItem *content = nullptr;
        (void)QTest::qWaitFor([&] {
            QObject *popup = view->rootObject()->findChild<QObject *>(name);
            if (!popup) {
                // Popups made inside pages are children of their page.
                QQuickItem *top = navigator()->property("currentItem").value<QQuickItem *>();
                popup = top ? top->findChild<QObject *>(name) : nullptr;
            }
            content = popup && popup->property("opened").toBool() ? popup->property("contentItem").value<QQuickItem *>()
                                                                 : nullptr;
            return content != nullptr;
        }, 30000);
        return settledIn(content);
    }

    std::unique_ptr<QQuickView> view;
    std::unique_ptr<TvWalker> walker;
};

// One arrow that must lead from one control to another.
struct Move {
    const char *from;
    Qt::Key key;
    const char *to;
};

struct WalkCase {
    const char *name;
    // Brings the window to where the walk starts; answers the page or
    // dialog the remote must stay in.
    std::function<QQuickItem *(PagesWalkTest &)> open;
    QStringList mustReach;
    std::vector<Move> moves = {};
    int perFamily = 3;
};

const WalkCase kCases[] = {
    {"home", [](PagesWalkTest &t) { return t.settledIn(t.page(QStringLiteral("homePage"))); },
     {"heroDetailButton", "headerMenu", "headerSearch", "headerTab0", "headerTab1"},
     // Cards of one row share their top, not their height: the one under goes
     // first, and from it on to what stands under it in the next row.
     {{"resumeTitleHeading", Qt::Key_Down, "resumeCard_0"}, {"resumeCard_0", Qt::Key_Down, "latestTitleHeading"}}},
    {"library", [](PagesWalkTest &t) { return t.library(); },
     {"libraryPlayAll", "libraryShuffle", "librarySort", "libraryFilter", "libraryViewSwitch", "libraryTab_programs",
      "libraryTab_favorites", "libraryCard_", "libraryLetter_", "headerBack", "headerMenu"}},
    {"library_after_the_player",
     [](PagesWalkTest &t) -> QQuickItem * {
         QQuickItem *p = t.library();
         if (!p || !t.choose(QStringLiteral("libraryPlayAll")))
             return nullptr;
         // The real player opens over the page; Back closes it once it stands.
         if (!QTest::qWaitFor([&] { return t.navigator()->property("depth").toInt() == 3
                                           && !t.navigator()->property("busy").toBool(); }, 15000))
             return nullptr;
         QTest::qWait(1000);
         t.walker->back();
         return t.settledIn(t.page(QStringLiteral("libraryPage")));
     },
     {"libraryPlayAll", "libraryCard_", "librarySort"}},
    {"library_sort_menu",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.library() || !t.choose(QStringLiteral("librarySort")))
             return nullptr;
         return t.popupContent(QStringLiteral("librarySortMenu"));
     },
     {"sortOption_SortName", "sortOption_DateCreated"}},
    {"library_filter_dialog",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.library() || !t.choose(QStringLiteral("libraryFilter")))
             return nullptr;
         return t.popupContent(QStringLiteral("libraryFilterDialog"));
     },
     {"filterClose", "playStatusDropdown", "favoritesToggle", "genreOption_Genre 1", "genreOption_Genre 9",
      "yearDropdown", "studioOption_Studio 1", "studioOption_Studio 20", "filterReset", "filterApply"}},
    {"detail_of_a_film", [](PagesWalkTest &t) { return t.detail("movie-5", "Movie"); },
     {"detailPlayButton", "detailFavoriteButton", "detailPlayedButton", "detailMoreButton", "detailContinue",
      "chapterChip_0", "castCard_0", "similarCard_0", "headerBack"},
     // Up from the cast goes back into the page, not over it to the header.
     {{"castCard_0", Qt::Key_Up, "chapterChip_0"}}},
    {"detail_of_a_series", [](PagesWalkTest &t) { return t.detail(fixtures::kSeriesId, "Series"); },
     {"detailPlayButton", "seasonChip_0", "seasonChip_1", "episodeSearchBox", "episodeCard_0",
      "similarCard_0", "headerBack"}},
    {"person",
     [](PagesWalkTest &t) {
         AppNavigation::instance()->openPerson(QStringLiteral("person-1"));
         QQuickItem *p = t.page(QStringLiteral("personPage"));
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("filmCard_0")) != nullptr; }, 15000);
         return t.settledIn(p);
     },
     {"filmCard_0", "headerBack"}},
    {"search_from_the_drawer", [](PagesWalkTest &t) { return t.fromDrawer("drawerSearch", "searchPage"); },
     {"searchFieldHighlight", "suggestion_", "headerBack"}},
    {"history",
     [](PagesWalkTest &t) {
         AppNavigation::instance()->openHistory();
         return t.settledIn(t.page(QStringLiteral("resumeHistoryPage")));
     },
     {"historyRefresh", "historyCard_", "headerBack"}},
    {"settings_from_the_drawer", [](PagesWalkTest &t) { return t.fromDrawer("drawerSettings", "settingsPage"); },
     {"settingsTvBack", "settingsCategoryRow_display", "settingsCategoryRow_homescreen", "settingsCategoryRow_playback",
      "settingsCategoryRow_external_player", "settingsCategoryRow_shortcuts", "settingsCategoryRow_subtitles",
      "settingsCategoryRow_danmaku", "settingsCategoryRow_user", "settingsCategoryRow_about"}},
    {"settings_display", [](PagesWalkTest &t) { return t.settingsCategory("display"); },
     {"settingsDetailBack", "languageRow", "dateTimeRow", "layoutModeRow", "themeRow", "accentRow", "logoTitleRow",
      "posterRow", "backdropsRow", "homeHeroRow"}},
    {"settings_homescreen", [](PagesWalkTest &t) { return t.settingsCategory("homescreen"); },
     {"settingsDetailBack", "homeSectionRow0", "libraryOrderRow_", "hidePlayedRow"}},
    {"settings_playback", [](PagesWalkTest &t) { return t.settingsCategory("playback"); },
     {"settingsDetailBack", "audioLanguageRow", "playDefaultAudioRow", "rememberAudioRow", "videoQualityRow",
      "bufferModeRow", "seekForwardRow", "seekBackRow", "cinemaModeRow", "nextEpisodePromptRow", "stillWatchingRow"}},
    {"settings_external_player", [](PagesWalkTest &t) { return t.settingsCategory("external_player"); },
     {"settingsDetailBack", "playerTile_potplayer/playerPath", "playerTile_potplayer/pickExecutable",
      "playerTile_danplay/pickExecutable", "addCustomPlayer"}},
    {"settings_shortcuts", [](PagesWalkTest &t) { return t.settingsCategory("shortcuts"); },
     {"settingsDetailBack", "shortcutResetAll", "seekDurationRow", "volumeStepRow", "shortcutRow_playPause",
      "shortcutRow_showInfo"}},
    {"settings_subtitles", [](PagesWalkTest &t) { return t.settingsCategory("subtitles"); },
     {"settingsDetailBack", "subtitleLanguageRow", "subtitleModeRow", "burnRow", "previewRow", "textSizeRow",
      "textColorRow", "positionRow", "subtitleResetButton"}},
    {"settings_danmaku", [](PagesWalkTest &t) { return t.settingsCategory("danmaku"); },
     {"settingsDetailBack", "danmakuEnabledRow", "danmakuSourceRow", "offsetRow", "apiUrlRow"}},
    {"settings_user", [](PagesWalkTest &t) { return t.settingsCategory("user"); },
     {"settingsDetailBack", "displayNameField", "displayNameButton", "changePasswordRow", "changeAvatarRow",
      "signOutButton"}},
    {"settings_about", [](PagesWalkTest &t) { return t.settingsCategory("about"); },
     {"settingsDetailBack", "clearAllCacheButton", "clearImageCacheButton", "logsButton", "checkUpdatesButton"}},
};

class PagesWalk : public PagesWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(PagesWalk, EveryControlIsReachedShownAndLeftAgain) {
    const WalkCase &c = kCases[GetParam()];
    QQuickItem *scope = c.open(*this);
    ASSERT_TRUE(scope) << "could not open " << c.name << "; focus on " << walker->focusedName().toStdString();
    TvWalkPlan plan;
    plan.mustReach = c.mustReach;
    plan.scope = scope;
    plan.perFamily = c.perFamily;
    const TvWalkResult result = walker->walk(plan);
    EXPECT_TRUE(result.ok()) << result.report();
    for (const Move &m : c.moves) {
        ASSERT_TRUE(walker->reach(QString::fromLatin1(m.from))) << m.from << " not reached again";
        walker->press(m.key);
        EXPECT_TRUE(TvWalker::matches(walker->focusedName(), QString::fromLatin1(m.to)))
            << "from " << m.from << " the arrow led to " << walker->focusedName().toStdString() << ", not " << m.to;
    }
}

INSTANTIATE_TEST_SUITE_P(Tv, PagesWalk, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(kCases[info.param].name); });

} // namespace
} // namespace noxa::test
