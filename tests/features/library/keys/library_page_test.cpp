#include "core/providers/backdrop_provider.h"
#include "core/providers/layout_mode_provider.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "features/library/library_controller.h"
#include "shared/widgets/app_navigation.h"

#include "features/home/home_test_support.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

const char *kFilmsScene = "import QtQuick\nimport Noxa\n"
                          "Item { LibraryPage { anchors.fill: parent; focus: true\n"
                          "  library: ({ id: \"lib-movies\", name: \"Films\", collectionType: \"movies\" }) } }";

// The window's page stack with a first page and the library page registered.
const char *kStackScene = R"(
import QtQuick
import Noxa
FocusScope {
    focus: true
    Navigator {
        id: nav
        objectName: "nav"
        anchors.fill: parent
        focus: true
        initialItem: Component { Rectangle { objectName: "firstPage"; color: "black" } }
    }
    Component { id: library; LibraryPage {} }
    Component.onCompleted: {
        AppNavigation.navigator = nav
        AppNavigation.registerPage("library", library, PageTransitions.SharedAxis)
    }
}
)";

// The library page in a window against the stand-in server, as the user
// sees it, in the desktop, narrow and TV forms.
class LibraryPageTest : public HomeScopeTest {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        silenceTvSounds();
    }
    void TearDown() override {
        scene.reset();
        AppNavigation::instance()->setNavigator(nullptr);
        scope()->layoutMode()->setMode(QStringLiteral("auto"));
        TvFocus::instance().setEnabled(false);
    }
    void open(const std::string &form, const char *qml = kFilmsScene) {
        if (form == "tv") {
            scope()->layoutMode()->setMode(QStringLiteral("tv"));
            TvFocus::instance().setEnabled(true);
        }
        const QSize size = form == "narrow" ? QSize(390, 800) : form == "tv" ? QSize(1920, 1080) : QSize(1280, 800);
        scene = std::make_unique<QmlScene>(qml, size.width(), size.height());
        ASSERT_TRUE(scene->ok());
    }
    LibraryController *controllerOf(QQuickItem *page) const {
        return page ? page->property("controller").value<LibraryController *>() : nullptr;
    }
    LibraryController *controller() const { return controllerOf(scene->item("libraryPage")); }
    bool shown(const char *name) const {
        QQuickItem *it = scene->item(name);
        return it && it->isVisible() && it->width() > 0 && it->height() > 0;
    }
    void click(const char *name) {
        QQuickItem *it = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (it = scene->item(name)) && shown(name); }, 30000)) << name;
        QTest::qWait(300); // past any slide-in
        QTest::mouseClick(scene->window, Qt::LeftButton, {},
                          it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    }
    bool loaded() const {
        auto *c = controller();
        return c && !c->loading() && c->items()->count() > 0;
    }
    // The texts shown inside the named element, in the order they are drawn.
    QString textIn(const char *name) const {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
            if (!it->isVisible())
                return;
            if (it->inherits("QQuickText"))
                out << it->property("text").toString();
            for (QQuickItem *child : it->childItems())
                walk(child);
        };
        if (QQuickItem *it = scene->item(name))
            walk(it);
        return out.join(QLatin1Char(' '));
    }

    std::unique_ptr<QmlScene> scene;
};

class LibraryPageFormsTest : public LibraryPageTest, public ::testing::WithParamInterface<const char *> {};

} // namespace

// The library's studios arrive after the page is built; the filter dialog
// offers them (and the genres) whatever the form.
TEST_P(LibraryPageFormsTest, FilterDialogOffersTheLibrarysStudios) {
    open(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && !controller()->availableStudios().isEmpty(); }, 30000));
    click(std::string(GetParam()) == "narrow" ? "libraryFilterNarrow" : "libraryFilter");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("studioSelect") && shown("genreSelect"); }, 30000))
        << "the Studio section is missing";
    EXPECT_EQ(scene->item("studioSelect")->property("options").toStringList(), QStringList{"North Sea Films"});
    EXPECT_EQ(scene->item("genreSelect")->property("options").toStringList(), (QStringList{"Drama", "Comedy"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, LibraryPageFormsTest, ::testing::Values("desktop", "narrow", "tv"),
                         [](const auto &info) { return std::string(info.param); });

// Films, then the drawer's shows: the shows take the films' place, so Back
// leaves the library pages; choosing the library already shown does nothing.
TEST_F(LibraryPageTest, TheDrawerReplacesTheLibraryAndIgnoresTheShownOne) {
    open("desktop", kStackScene);
    QObject *nav = scene->item("nav");
    ASSERT_TRUE(nav);
    AppNavigation::instance()->openLibrary({{"id", "lib-movies"}, {"name", "Films"}, {"collectionType", "movies"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 2 && !nav->property("busy").toBool() && loaded(); }, 30000));
    QQuickItem *films = scene->item("libraryPage");

    click("headerMenu");
    click("drawerLibrary_lib-shows");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *c = controller();
        return !nav->property("busy").toBool() && scene->item("libraryPage") != films && c
               && c->libraryId() == QLatin1String("lib-shows");
    }, 30000));
    EXPECT_EQ(nav->property("depth").toInt(), 2) << "no page piles up";
    QPointer<QQuickItem> shows = scene->item("libraryPage");

    click("headerMenu");
    click("drawerLibrary_lib-shows");
    QTest::qWait(500);
    EXPECT_EQ(nav->property("depth").toInt(), 2);
    EXPECT_EQ(scene->item("libraryPage"), shows.data()) << "the shown library stays as it is";

    QMetaObject::invokeMethod(nav, "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 1 && !scene->item("libraryPage"); },
                                30000))
        << "Back leaves the library pages";
}

// In grid view the list builds no rows, so nothing asks for playback
// information ahead; the list, once shown, does.
TEST_F(LibraryPageTest, TheHiddenViewBuildsNothingAndWarmsNothing) {
    open("desktop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && scene->item("libraryCard_movie-1"); }, 30000));
    QTest::qWait(500);
    EXPECT_TRUE(server.requestsTo("POST", "/Items/*/PlaybackInfo").isEmpty());
    EXPECT_EQ(scene->item("libraryList")->property("count").toInt(), 0);

    click("libraryViewSwitch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", "/Items/*/PlaybackInfo").isEmpty(); }, 30000));
    EXPECT_GT(scene->item("libraryList")->property("count").toInt(), 0);
    EXPECT_EQ(scene->item("libraryGrid")->property("count").toInt(), 0);
}

// The library lies over the rotating background, drawn by the shared backdrop.
TEST_F(LibraryPageTest, TheRotatingBackgroundLiesUnderTheLibrary) {
    open("desktop");
    BackdropNotifier *backdrop = scope()->backdrop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backdrop->currentImageUrl().isEmpty(); }, 30000))
        << "the page asks for background pictures";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("backdrop"); }, 30000));
    EXPECT_EQ(scene->item("backdrop")->property("imageUrl").toString(), backdrop->currentImageUrl());
    EXPECT_TRUE(scene->item("libraryPage")->isAncestorOf(scene->item("backdrop")));
}

// A library that failed to load says so with a Retry, not that it is empty,
// until a load succeeds.
TEST_F(LibraryPageTest, AFailedLoadShowsTheFailureAndRetryUntilALoadSucceeds) {
    auto failing = std::make_shared<bool>(true);
    server.on("GET", "/Users/*/Items", [failing](const RecordedRequest &) {
        if (*failing)
            return FakeResponse::text(QStringLiteral("boom"), 500);
        return FakeResponse::json(Json{{"Items", Json::array({fixtures::movie(1, false), fixtures::movie(2, false)})},
                                       {"TotalRecordCount", 2}});
    });
    open("desktop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("libraryError"); }, 30000));
    EXPECT_FALSE(shown("libraryEmpty"));
    EXPECT_TRUE(scene->item("libraryErrorText")->property("text").toString().startsWith("Load Failed: "));
    // Still there once the toast is long gone.
    QTest::qWait(500);
    EXPECT_TRUE(shown("libraryError"));

    // Retry fails again: the failure stays.
    const auto asked = server.requestsTo("GET", "/Users/*/Items").size();
    click("libraryRetry");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("GET", "/Users/*/Items").size() > asked; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("libraryError") && !controller()->loading(); }, 30000));
    EXPECT_FALSE(shown("libraryEmpty"));

    *failing = false;
    click("libraryRetry");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && shown("libraryGrid"); }, 30000));
    EXPECT_FALSE(shown("libraryError"));
    EXPECT_FALSE(shown("libraryEmpty"));
}

// Scrolled far down a long library, the real grid lets the pages behind go
// (its rows stay, so the scroll bar does not jump) and, back at the top, the
// first cards come back.
TEST_F(LibraryPageTest, FarPagesAreLetGoAndComeBackWhenScrolledTo) {
    const int total = 600;
    server.on("GET", "/Users/*/Items", [total](const RecordedRequest &r) {
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        Json items = Json::array();
        if (r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-movies"))
            for (int i = start; i < std::min(total, start + 20); ++i)
                items.push_back(fixtures::movie(i + 1, false));
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", total}});
    });
    open("desktop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && scene->item("libraryCard_movie-1"); }, 30000));
    QQuickItem *grid = scene->item("libraryGrid");
    LibraryItemsModel *model = controller()->items();
    const auto bottom = [&] {
        return grid->property("originY").toDouble() + grid->property("contentHeight").toDouble()
               + grid->property("bottomMargin").toDouble() - grid->height();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        grid->setProperty("contentY", std::min(bottom(), grid->property("contentY").toDouble() + 1500));
        return model->count() == total && !controller()->hasMore() && !controller()->loading()
               && grid->property("contentY").toDouble() >= bottom() - 1;
    }, 60000));
    QTest::qWait(200);
    EXPECT_EQ(grid->property("count").toInt(), total);
    EXPECT_LT(model->loadedRowCount(), total / 2) << "the pages far behind are let go";
    EXPECT_EQ(model->at(0), nullptr);

    grid->setProperty("contentY", -grid->property("topMargin").toDouble());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->at(0) && scene->item("libraryCard_movie-1"); }, 30000))
        << "the first cards come back";
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->at(599) == nullptr; }, 30000)) << "and the end goes";
}

// The tabs, the sort button and the sort menu are worded in C++: a page left
// open while the language changes says them in the new one, as it does its
// other texts.
TEST_F(LibraryPageTest, TabsAndSortFollowALanguageChange) {
    EnglishTexts english(scope());
    scene = std::make_unique<QmlScene>(kFilmsScene, 1280, 800, [&](QQmlEngine &engine) { scope()->attachEngine(&engine); });
    ASSERT_TRUE(scene->ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && shown("libraryTab_programs"); }, 30000));
    EXPECT_EQ(textIn("libraryTab_programs"), "Movies");
    EXPECT_EQ(textIn("libraryTab_suggestions"), "Suggestions");
    EXPECT_TRUE(textIn("librarySort").startsWith("Name ")) << textIn("librarySort").toStdString();

    scope()->locale()->setLocaleByCode(QStringLiteral("zh"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textIn("libraryTab_programs") == QStringLiteral("电影"); }, 30000))
        << textIn("libraryTab_programs").toStdString();
    EXPECT_EQ(textIn("libraryTab_suggestions"), QStringLiteral("推荐"));
    EXPECT_TRUE(textIn("librarySort").startsWith(QStringLiteral("名称 "))) << textIn("librarySort").toStdString();
    click("librarySort");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("sortOption_SortName"); }, 30000));
    EXPECT_TRUE(textIn("sortOption_SortName").contains(QStringLiteral("名称"))) << textIn("sortOption_SortName").toStdString();
}

// While a list loads its total is not known yet: the bar says no "Total 0
// items" and tells the count once the first page has come.
TEST_F(LibraryPageTest, TheTotalShowsOnceTheServerHasToldIt) {
    EnglishTexts english(scope());
    server.hold("GET", "/Users/*/Items");
    open("desktop");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !server.requestsTo("GET", "/Users/*/Items").isEmpty() && shown("libraryFilter") && controller()->loading();
    }, 30000));
    EXPECT_FALSE(shown("libraryTotal")) << textIn("libraryFilterBar").toStdString();
    EXPECT_FALSE(textIn("libraryFilterBar").contains("Total")) << textIn("libraryFilterBar").toStdString();

    server.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && shown("libraryTotal"); }, 30000));
    EXPECT_GT(controller()->totalCount(), 0);
    EXPECT_EQ(textIn("libraryTotal"), QStringLiteral("Total %1 items").arg(controller()->totalCount()));

    // A reload (another tab) hides the old list's total until the new one is told.
    server.hold("GET", "/Users/*/Items");
    click("libraryTab_favorites");
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->loading(); }, 30000));
    EXPECT_FALSE(shown("libraryTotal"));
    server.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller()->loading() && shown("libraryTotal"); }, 30000));
}

// A filter in force shows on the toolbar's filter button, in the accent colour
// (and with a dot on the narrow form's icon), and no longer once cleared.
TEST_P(LibraryPageFormsTest, AnActiveFilterShowsOnItsButton) {
    const bool narrow = std::string(GetParam()) == "narrow";
    const char *button = narrow ? "libraryFilterNarrow" : "libraryFilter";
    open(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && shown(button); }, 30000));
    // What the button draws: the colour of its icon and label and, narrow, the dot.
    const auto look = [&] {
        QQuickItem *b = scene->item(button);
        QQuickItem *dot = findItem(b, QStringLiteral("activeDot"));
        return std::pair{b->property("foreground").value<QColor>(), dot && dot->isVisible()};
    };
    const auto [idleColour, idleDot] = look();
    EXPECT_FALSE(idleDot);

    click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("favoritesToggle"); }, 30000));
    click("favoritesToggle");
    click("filterApply");
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->filterActive() && !shown("libraryFilterDialog"); }, 30000));
    const auto [activeColour, activeDot] = look();
    if (std::string(GetParam()) == "tv") {
        // The remote's highlight rests on the button: drawn dark on it.
        EXPECT_TRUE(scene->item(button)->property("tvFocused").toBool() || activeColour != idleColour);
    } else {
        EXPECT_NE(activeColour, idleColour);
        EXPECT_EQ(activeColour, QColor("#52B54B")) << activeColour.name().toStdString();
    }
    EXPECT_EQ(activeDot, narrow);

    controller()->clearFilters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->filterActive(); }, 30000));
    EXPECT_FALSE(look().second);
}

// The narrow form's tab row runs past the window: a fade marks the edge, the
// mouse wheel turns the row so the last tab comes whole into view, and a
// chosen tab is kept in view.
TEST_F(LibraryPageTest, TheNarrowTabRowScrollsToItsLastTab) {
    const char *shows = "import QtQuick\nimport Noxa\n"
                        "Item { LibraryPage { anchors.fill: parent; focus: true\n"
                        "  library: ({ id: \"lib-shows\", name: \"Shows\", collectionType: \"tvshows\" }) } }";
    open("narrow", shows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && shown("libraryTab_folders"); }, 30000));
    QQuickItem *strip = scene->item("libraryCategoryTabs");
    QQuickItem *last = scene->item("libraryTab_folders");
    const auto inView = [&](QQuickItem *tab) {
        const QRectF r = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        const QRectF s = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
        return r.left() >= s.left() && r.right() <= s.right();
    };
    ASSERT_FALSE(inView(last)) << "the row fits: nothing to scroll";
    EXPECT_TRUE(shown("libraryTabsMoreRight"));

    const QPointF over = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
    for (int i = 0; i < 20 && !inView(last); ++i) {
        QWheelEvent wheel(over, scene->window->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(scene->window, &wheel);
        QTest::qWait(20);
    }
    EXPECT_TRUE(inView(last)) << "the wheel brings the last tab in";
    EXPECT_FALSE(shown("libraryTabsMoreRight"));
    click("libraryTab_folders");
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->selectedTab() == "folders"; }, 30000));

    // Back at the start the chosen last tab is brought into view again.
    QQuickItem *flick = scene->item("libraryTabsFlick");
    flick->setProperty("contentX", 0);
    controller()->selectTab(QStringLiteral("programs"));
    controller()->selectTab(QStringLiteral("folders"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(last); }, 30000));
}
