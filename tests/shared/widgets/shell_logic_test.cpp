/*
 * Pins the shell's layout, label and scrolling rules by exact values, mostly on both sides of a
 * limit, and sweeps the card button layout over a range of sizes. The back-press tests step a
 * manual clock, so the time between presses is exact and nothing sleeps. The navigation tests put
 * a small QML object in the navigator's place; it records what is pushed, and the tests read that
 * list back through its properties.
 */
#include "shared/widgets/app_navigation.h"
#include "shared/widgets/shell_logic.h"
#include "support/manual_clock.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace noxa;

// Below 600 the mobile form needs pages, and it wins over the extension: 599 with both is still
// mobile. Without pages the width no longer matters here, and the extension alone picks between
// the two wide forms.
TEST(ShellLogic, LayoutFormFollowsWidthPagesAndExtension) {
    struct Case {
        double width;
        bool pages, extend;
        ShellLogic::LayoutForm form;
    };
    const Case cases[] = {
        {599, true, false, ShellLogic::MobileForm},
        {600, true, false, ShellLogic::StandardForm},
        {599, true, true, ShellLogic::MobileForm},
        // A page without bottom-navigation pages keeps a desktop form when narrow.
        {500, false, false, ShellLogic::StandardForm},
        {500, false, true, ShellLogic::ExtendedBodyForm},
        {1400, true, true, ShellLogic::ExtendedBodyForm},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellLogic::layoutForm(c.width, c.pages, c.extend), c.form) << c.width << c.pages << c.extend;
}

// With the first argument false the route decides and the passed index is ignored: "library" with
// index 2 gives 0. With it true the passed index comes back, even though the route says "home".
TEST(ShellLogic, NavIndexByFormAndRoute) {
    EXPECT_EQ(ShellLogic::navIndex(false, 2, QStringLiteral("search")), 1);
    EXPECT_EQ(ShellLogic::navIndex(false, 2, QStringLiteral("settings")), 2);
    EXPECT_EQ(ShellLogic::navIndex(false, 2, QStringLiteral("library")), 0);
    EXPECT_EQ(ShellLogic::navIndex(false, 1, QString()), 0);
    EXPECT_EQ(ShellLogic::navIndex(true, 2, QStringLiteral("home")), 2);
}

// For a swipe that starts at 40 the limit is tight: 52 is not enough and 53 is.
TEST(ShellLogic, EdgeSwipeZoneAndDistance) {
    EXPECT_FALSE(ShellLogic::edgeSwipeStarts(80));
    EXPECT_TRUE(ShellLogic::edgeSwipeStarts(40));
    EXPECT_TRUE(ShellLogic::edgeSwipeOpens(40, 53));
    EXPECT_FALSE(ShellLogic::edgeSwipeOpens(40, 52));
}

// An empty type falls back to the general video icon, and "homevideos" gets that same icon.
TEST(ShellLogic, LibraryIconIgnoresCase) {
    EXPECT_EQ(ShellLogic::libraryIcon(QStringLiteral("TvShows")), QStringLiteral("tv"));
    EXPECT_EQ(ShellLogic::libraryIcon(QStringLiteral("movies")), QStringLiteral("movie"));
    EXPECT_EQ(ShellLogic::libraryIcon(QStringLiteral("BOXSETS")), QStringLiteral("collections_bookmark"));
    EXPECT_EQ(ShellLogic::libraryIcon(QString()), QStringLiteral("video_library"));
    EXPECT_EQ(ShellLogic::libraryIcon(QStringLiteral("homevideos")), QStringLiteral("video_library"));
}

TEST(ShellLogic, InitialsAndAvatarStamp) {
    EXPECT_EQ(ShellLogic::initialOf(QString()), QStringLiteral("?"));
    EXPECT_EQ(ShellLogic::initialOf(QStringLiteral("alice")), QStringLiteral("A"));
    // A character outside the basic plane is not cut in half.
    EXPECT_EQ(ShellLogic::initialOf(QStringLiteral("😀x")), QStringLiteral("😀"));
    // An empty address stays empty, so a missing avatar does not turn into a bare stamp. An
    // address that already has a query gets the stamp after "&", not after a second "?".
    EXPECT_EQ(ShellLogic::stampedAvatar(QString(), 5), QString());
    EXPECT_EQ(ShellLogic::stampedAvatar(QStringLiteral("http://h/a?x=1"), 42), QStringLiteral("http://h/a?x=1&t=42"));
}

TEST(ShellLogic, ArrowStepMovesWholeCardsAndStopsAtTheEnds) {
    // 96 is held back from the view before units are counted: 1000 - 96 = 904 holds six units of
    // 150, so the step is 900.
    EXPECT_DOUBLE_EQ(ShellLogic::scrollStep(1000, 450), 900); // unit 150, floor(904/150) = 6
    // Here 200 - 96 = 104 holds no whole unit, so the step falls back to 450 instead of 0, which
    // would leave the arrow dead.
    EXPECT_DOUBLE_EQ(ShellLogic::scrollStep(200, 450), 450);  // under 96 + one unit
    // Targets are clamped to the scroll range: 800 + 900 = 1700 stops at 1200, 300 - 900 = -600
    // stops at 0, and a row with nothing to scroll stays at 0.
    EXPECT_DOUBLE_EQ(ShellLogic::scrollTarget(800, 900, 1200, true), 1200);
    EXPECT_DOUBLE_EQ(ShellLogic::scrollTarget(300, 900, 1200, false), 0);
    EXPECT_DOUBLE_EQ(ShellLogic::scrollTarget(0, 450, 0, true), 0);
    EXPECT_DOUBLE_EQ(ShellLogic::rowHeight(270, true), 324);
    // The extra height is a fifth, rounded up: 270 gains 54, while 271 would gain 54.2 and gets
    // 55.
    EXPECT_DOUBLE_EQ(ShellLogic::rowHeight(271, true), 271 + 55);
    EXPECT_DOUBLE_EQ(ShellLogic::rowHeight(270, false), 270);
}

TEST(ShellLogic, CardNumbers) {
    EXPECT_DOUBLE_EQ(ShellLogic::progressFraction(150), 1.0);
    EXPECT_DOUBLE_EQ(ShellLogic::progressFraction(-5), 0.0);
    EXPECT_DOUBLE_EQ(ShellLogic::progressFraction(25), 0.25);
    EXPECT_EQ(ShellLogic::ratingText(7), QStringLiteral("7.0"));
    // 8.25 is exact in binary, so this is a true tie; it must go up to 8.3, where rounding ties to
    // even would give 8.2.
    EXPECT_EQ(ShellLogic::ratingText(8.25), QStringLiteral("8.3"));
    // Episode progress needs a position and a run time of at least one tick.
    EXPECT_LT(ShellLogic::tickProgress(QVariant(100), QVariant(0)), 0);
    // A negative result means there is no progress to show, which keeps it apart from a real
    // progress of 0.
    EXPECT_LT(ShellLogic::tickProgress(QVariant(), QVariant(1000)), 0);
    EXPECT_DOUBLE_EQ(ShellLogic::tickProgress(QVariant(500), QVariant(1000)), 0.5);
    EXPECT_DOUBLE_EQ(ShellLogic::tickProgress(QVariant(5000), QVariant(1000)), 1.0);
}

// Every card size the rows and grids make: the three buttons stay inside the
// picture, and the play disc, grown under the pointer, clears their row; a
// card that holds the full sizes keeps them.
TEST(ShellLogic, CardButtonsStayInsideThePictureAndClearOfTheDisc) {
    // Posters from 80 wide, backdrops (continue watching, episodes) from 160.
    for (double width = 80; width <= 400; width += 1) {
        // Each width is tried as a 2:3 poster and as a 16:9 backdrop: 160 gives heights of 240 and
        // 90.
        for (const double height : {width * 1.5, width * 9 / 16}) {
            if (height < width && width < 160)
                continue;
            const QVariantMap at = ShellLogic::cardActionLayout(width, height);
            const double inset = at["inset"].toDouble(), spacing = at["spacing"].toDouble();
            const double button = at["buttonSize"].toDouble(), grown = at["discHoverSize"].toDouble();
            // The button row sits one inset above the picture's bottom edge; for the 150 x 225
            // card below, 225 - 8 - 32 puts its top at 185.
            const double rowTop = height - inset - button;
            SCOPED_TRACE(QStringLiteral("%1 x %2").arg(width).arg(height).toStdString());
            EXPECT_GE(button, 16);
            // The row is measured with an inset on both sides, so it must keep clear of the left
            // edge as well as the right.
            EXPECT_LE(3 * button + 2 * spacing + inset, width - inset) << "the row spills out";
            const double discY = at["discCenterY"].toDouble();
            EXPECT_GE(discY - grown / 2, 0);
            for (int k = 0; k < 3; ++k) {
                // Buttons are counted from the right edge, and dx is the sideways distance from
                // the button's centre to the picture's centre. For the 150 wide card and k = 0
                // that is 150 - 8 - 16 - 75 = 51.
                const double dx = width - inset - button / 2 - k * (button + spacing) - width / 2;
                // Disc and button are treated as circles, which stay apart while their centres are
                // at least the sum of the radii away. The disc's hover size is used because that
                // is when it reaches furthest.
                EXPECT_GE(std::hypot(dx, rowTop + button / 2 - discY), (grown + button) / 2)
                    << "the disc lies on button " << k;
            }
            EXPECT_GE(at["discSize"].toDouble(), 24);
        }
    }
    const QVariantMap full = ShellLogic::cardActionLayout(150, 225);
    EXPECT_EQ(full["buttonSize"].toDouble(), 32);
    EXPECT_EQ(full["inset"].toDouble(), 8);
    EXPECT_EQ(full["discSize"].toDouble(), 48);
    EXPECT_EQ(full["discCenterY"].toDouble(), 112.5);
}

// A missing season counts as 1 and a missing episode as 0. In Chinese the season is left out, and
// a name that already starts with its episode number, spaced or not, is returned unchanged so the
// number does not appear twice.
TEST(ShellLogic, EpisodeDisplayTitle) {
    struct Case {
        const char *lang;
        QVariant season, episode;
        QString name, expected;
    };
    const Case cases[] = {
        {"en", 2, 5, QStringLiteral("Finale"), QStringLiteral("S2:E5 · Finale")},
        {"en", QVariant(), 5, QStringLiteral("Finale"), QStringLiteral("S1:E5 · Finale")},
        {"ja", 1, QVariant(), QStringLiteral("Finale"), QStringLiteral("S1:E0 · Finale")},
        {"zh", 1, 5, QStringLiteral("第5集 重逢"), QStringLiteral("第5集 重逢")},
        {"zh", 1, 5, QStringLiteral("第 12 集 开始"), QStringLiteral("第 12 集 开始")},
        {"zh", 1, 5, QStringLiteral("重逢"), QStringLiteral("第 5 集 · 重逢")},
        // A name holding "%1" is not taken for a placeholder.
        {"en", 1, 1, QStringLiteral("100%1"), QStringLiteral("S1:E1 · 100%1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellLogic::episodeDisplayTitle(QString::fromLatin1(c.lang), c.season, c.episode, c.name),
                  c.expected)
            << c.lang << c.name.toStdString();
}

TEST(ShellLogic, ClockAndBottomLabels) {
    EXPECT_EQ(ShellLogic::clockText(QDateTime(QDate(2026, 1, 1), QTime(9, 5))), QStringLiteral("09:05"));
    EXPECT_EQ(ShellLogic::clockText(QDateTime(QDate(2026, 1, 1), QTime(21, 5))), QStringLiteral("21:05"));
    EXPECT_EQ(ShellLogic::clockText(QDateTime(QDate(2026, 1, 1), QTime(0, 0))), QStringLiteral("00:00"));
    // Of the languages tried here only Chinese has its own label; Korean and Japanese get the
    // English one.
    EXPECT_EQ(ShellLogic::bottomNavLabel(1, QStringLiteral("zh")), QStringLiteral("搜索"));
    EXPECT_EQ(ShellLogic::bottomNavLabel(1, QStringLiteral("ko")), QStringLiteral("Search"));
    EXPECT_EQ(ShellLogic::bottomNavLabel(2, QStringLiteral("ja")), QStringLiteral("Settings"));
}

TEST(MobileBackPress, DrawerThenHomeThenHintThenExit) {
    auto clock = std::make_shared<noxa::testing::ManualClock>();
    MobileBackPress back;
    back.setClock(clock);
    // An open drawer takes the press even away from the first page, so the same index 2 needs
    // another press to go home.
    EXPECT_EQ(back.press(true, 2), MobileBackPress::CloseDrawer);
    EXPECT_EQ(back.press(false, 2), MobileBackPress::GoHome);
    EXPECT_EQ(back.press(false, 0), MobileBackPress::ShowHint);
    // One step short of 2000 after the hint, the second press still exits.
    clock->advance(1999);
    EXPECT_EQ(back.press(false, 0), MobileBackPress::Exit);
}

TEST(MobileBackPress, SlowSecondPressHintsAgainAndGoingHomeForgetsTheHint) {
    auto clock = std::make_shared<noxa::testing::ManualClock>();
    MobileBackPress back;
    back.setClock(clock);
    EXPECT_EQ(back.press(false, 0), MobileBackPress::ShowHint);
    // At exactly 2000 the hint has expired, so this press hints again and starts a new period.
    clock->advance(2000);
    EXPECT_EQ(back.press(false, 0), MobileBackPress::ShowHint);
    clock->advance(100);
    EXPECT_EQ(back.press(false, 1), MobileBackPress::GoHome);
    // Only 100 has passed since the last hint, so this press would exit if going home had not
    // cleared it.
    EXPECT_EQ(back.press(false, 0), MobileBackPress::ShowHint);
}

TEST(AppNavigation, OpensRegisteredPagesAndRefusesOthers) {
    QQmlEngine engine;
    QQmlComponent navigatorComponent(&engine);
    navigatorComponent.setData(R"(
        import QtQml
        QtObject {
            property var pushed: []
            function pushPage(component, properties, route) {
                pushed = pushed.concat([{ props: properties, route: route }])
                return null
            }
            function popToFirst() { pushed = [] }
        })",
                               QUrl(QStringLiteral("qrc:/test/Nav.qml")));
    // Created before the navigation object that is handed its raw pointer, and so destroyed after
    // it.
    std::unique_ptr<QObject> navigator(navigatorComponent.create());
    ASSERT_TRUE(navigator);
    QQmlComponent page(&engine);
    page.setData("import QtQuick\nItem {}", QUrl(QStringLiteral("qrc:/test/Page.qml")));

    AppNavigation nav(nullptr);
    nav.setNavigator(navigator.get());
    QSignalSpy opened(&nav, &AppNavigation::opened);
    EXPECT_FALSE(nav.has(QStringLiteral("library")));
    // An unregistered page is refused by the return value, and the opened signal stays silent.
    EXPECT_FALSE(nav.openLibrary({{QStringLiteral("id"), QStringLiteral("lib1")}}));
    EXPECT_EQ(opened.count(), 0);

    nav.registerPage(QStringLiteral("library"), &page, 2);
    EXPECT_TRUE(nav.has(QStringLiteral("library")));
    EXPECT_TRUE(nav.openLibrary({{QStringLiteral("id"), QStringLiteral("lib1")}}));
    const QVariantList pushed = navigator->property("pushed").toList();
    ASSERT_EQ(pushed.size(), 1);
    const QVariantMap entry = pushed.first().toMap();
    EXPECT_EQ(entry.value(QStringLiteral("route")).toInt(), 2);
    // The library's map arrives nested under the "library" property, next to the route number 2
    // given at registration.
    EXPECT_EQ(entry.value(QStringLiteral("props")).toMap().value(QStringLiteral("library")).toMap().value(
                  QStringLiteral("id")),
              QStringLiteral("lib1"));
    EXPECT_EQ(opened.count(), 1);

    // Going home reaches the navigator's popToFirst, which empties the recorded list here.
    nav.goHome();
    EXPECT_TRUE(navigator->property("pushed").toList().isEmpty());
}

// A page registered by its file is compiled at its first opening, once; a
// file that does not load is refused like a missing page, never pushed.
TEST(AppNavigation, PagesRegisteredByFileCompileOnFirstOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes when the lambda returns, so its content is on disk before the engine reads
    // it.
    const auto write = [&](const char *name, const QByteArray &qml) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qml);
    };
    write("GoodPage.qml", "import QtQuick\nItem { objectName: \"good\" }\n");
    // The file exists and its syntax is valid; the import that cannot be resolved is what makes it
    // fail to load.
    write("BrokenPage.qml", "import QtQuick\nimport No.Such.Module\nItem {}\n");
    QQmlEngine engine;
    QQmlComponent navigatorComponent(&engine);
    // This navigator keeps the component itself, so the two openings can be compared by identity.
    navigatorComponent.setData(R"(
        import QtQml
        QtObject {
            property var components: []
            function pushPage(component, properties, route) {
                components = components.concat([component])
                return null
            }
        })",
                               QUrl(QStringLiteral("qrc:/test/Nav.qml")));
    std::unique_ptr<QObject> navigator(navigatorComponent.create());
    ASSERT_TRUE(navigator);

    AppNavigation nav(nullptr);
    nav.setNavigator(navigator.get());
    nav.registerPageFile(QStringLiteral("good"), QUrl::fromLocalFile(dir.filePath("GoodPage.qml")), 1, navigator.get());
    nav.registerPageFile(QStringLiteral("broken"), QUrl::fromLocalFile(dir.filePath("BrokenPage.qml")), 1,
                         navigator.get());
    EXPECT_TRUE(nav.has(QStringLiteral("good")));
    EXPECT_TRUE(nav.has(QStringLiteral("broken"))) << "offered before its file is read";

    EXPECT_TRUE(nav.open(QStringLiteral("good")));
    EXPECT_TRUE(nav.open(QStringLiteral("good")));
    const QVariantList pushed = navigator->property("components").toList();
    ASSERT_EQ(pushed.size(), 2);
    auto *first = pushed.at(0).value<QQmlComponent *>();
    ASSERT_TRUE(first);
    // Equal pointers show that the second opening reused the first component; compiling again
    // would have produced another object.
    EXPECT_EQ(first, pushed.at(1).value<QQmlComponent *>()) << "compiled once";
    EXPECT_EQ(first->url(), QUrl::fromLocalFile(dir.filePath("GoodPage.qml")));
    EXPECT_EQ(nav.pageComponent(QStringLiteral("good")), first);

    EXPECT_FALSE(nav.open(QStringLiteral("broken")));
    EXPECT_EQ(navigator->property("components").toList().size(), 2) << "nothing pushed for a page that fails";
}
