/*
 * Checks the application frame and the media item menu, mostly by pressing remote keys and
 * following where the focus lands. The first fixture prepares an update offer, builds the frame in
 * TV form and offers a walk that compares the focus targets shown in an area with those the keys
 * reached. The second fixture builds on it but hosts a media menu instead of the frame, opening it
 * with chosen item properties and reading back its rows. Layout mode and TV focus are set before
 * the scene is built, and a menu has to be gone before the next one opens.
 */
#include "core/providers/layout_mode_provider.h"
#include "core/services/emby_toast.h"
#include "core/services/update_check_service.h"
#include "core/settings/external_player.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "shared/widgets/app_navigation.h"
#include "shared/widgets/shell_services.h"

#include "features/home/home_test_support.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace noxa;
using namespace noxa::test;

namespace {

// The frame of a browsing page, signed in to the stand-in server, with a
// newer release on offer (so the update dot shows) and pages registered for
// search and settings (so their buttons show).
const char *kFrame = R"(
import QtQuick
import Noxa
Item {
    Component { id: blank; Item {} }
    AppLayout {
        objectName: "layout"
        anchors.fill: parent
        focus: true
        tabs: ["Home", "Favorites"]
        content: Component {
            Item {
                TvFocusHighlight {
                    objectName: "pageButton"
                    y: 200; width: 300; height: 80
                    autofocus: true
                }
            }
        }
        mobilePages: [content, blank, blank]
    }
    Component.onCompleted: {
        AppNavigation.registerPage("search", blank, PageTransitions.FadeThrough)
        AppNavigation.registerPage("settings", blank, PageTransitions.FadeThrough)
    }
}
)";

// Keeps the frame scene and the focus helpers. The pages and the TV focus switch belong to
// singletons that outlive a test, so TearDown puts them back.
class ShellKeysTest : public HomeScopeTest {
protected:
    // The base set-up runs first because the server and the settings used here come from it. The
    // running version is set to 1.0.0 and the release offered is v9.9.9, so the offer counts as
    // newer; the host setting sends the update check to the test server.
    void SetUp() override {
        HomeScopeTest::SetUp();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        server.on("GET", "/repos/*/*/releases/latest", FakeResponse::json({{"tag_name", "v9.9.9"},
                                                         {"html_url", "https://github.com/x/y/releases/v9.9.9"},
                                                         {"body", "Notes"}}));
        fixture.settings->setValue(UpdateCheckService::kHostKey, server.baseUrl());
        silenceTvSounds();
    }
    void TearDown() override {
        // The scene goes first, so that no live QML is left using the pages when they are
        // unregistered.
        scene.reset();
        AppNavigation::instance()->unregisterPage(QStringLiteral("search"));
        AppNavigation::instance()->unregisterPage(QStringLiteral("settings"));
        TvFocus::instance().setEnabled(false);
    }
    // Switches to TV mode before building the frame, then waits for three separate things: focus
    // on the page's button, the update dot, and the libraries. Without the last two, header and
    // drawer could still gain targets after a test had begun to count them.
    void openTv() {
        scope()->layoutMode()->setMode(QStringLiteral("tv"));
        TvFocus::instance().setEnabled(true);
        scene = std::make_unique<QmlScene>(kFrame, 1920, 1080);
        ASSERT_TRUE(scene->ok());
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("pageButton"); }, 30000))
            << "focus on " << focusedName().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("updateBadge")->isVisible(); }, 30000))
            << "no release offered";
        // The drawer's libraries in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scope()->shell()->libraries()->rowCount() > 0; }, 30000));
    }

    QQuickItem *focused() const { return scene->window->activeFocusItem(); }
    // The active focus may sit on an inner item, so this climbs to the nearest ancestor marked as
    // a focus target, or gives null when there is none.
    QQuickItem *focusedTarget() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem())
            if (it->property("tvFocusTarget").toBool())
                return it;
        return nullptr;
    }
    // Gives the name of the nearest named item at or above the focus. When an unnamed child of
    // headerMenu has the focus, the result is headerMenu; with no focus it is empty.
    QString focusedName() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem())
            if (!it->objectName().isEmpty())
                return it->objectName();
        return {};
    }
    // Every focus target shown inside `from`.
    static void targets(QQuickItem *from, QSet<QQuickItem *> &out) {
        // A hidden item ends the descent, so targets below it are not demanded of the remote.
        if (!from || !from->isVisible())
            return;
        // The descent goes on below a target, so a target nested inside another is collected too.
        if (from->property("tvFocusTarget").toBool())
            out.insert(from);
        for (QQuickItem *child : from->childItems())
            targets(child, out);
    }
    // Presses each key `times` times in turn, collecting the targets focused.
    QSet<QQuickItem *> walk(std::initializer_list<Qt::Key> keys, int times) {
        // The starting target counts as reached, as no key press may lead back to it. A null entry
        // can get in when the focus is on no target; names() prints it as none.
        QSet<QQuickItem *> seen{focusedTarget()};
        for (Qt::Key key : keys)
            for (int i = 0; i < times; ++i) {
                QTest::keyClick(scene->window, key);
                // Gives focus moves and scrolling time to settle before the target is read; a
                // quicker read could record the previous one.
                QTest::qWait(120);
                seen.insert(focusedTarget());
            }
        return seen;
    }
    static QStringList names(const QSet<QQuickItem *> &items) {
        QStringList out;
        for (QQuickItem *item : items)
            out << (item ? item->objectName() + QLatin1Char('(') + QString::fromLatin1(item->metaObject()->className())
                               + QLatin1Char(')')
                         : QStringLiteral("none"));
        // A QSet has no fixed order, so sorting keeps the failure messages stable.
        out.sort();
        return out;
    }
    // The remote reaches every target shown in `area`, starting where the focus is.
    void expectAllReached(QQuickItem *area, std::initializer_list<Qt::Key> keys, int times, const char *what) {
        // The wanted targets are collected before the first key press. Keys run in sequence, not
        // alternating: Left and Right with 10 times means ten Lefts and then ten Rights. Targets
        // reached outside the area do no harm, since only the wanted ones that were missed count.
        QSet<QQuickItem *> all;
        targets(area, all);
        ASSERT_FALSE(all.isEmpty()) << what;
        const QSet<QQuickItem *> seen = walk(keys, times);
        const QSet<QQuickItem *> missed = all - seen;
        EXPECT_TRUE(missed.isEmpty()) << what << ": not reached " << names(missed).join(", ").toStdString()
                                      << "; reached " << names(seen).join(", ").toStdString();
    }

    std::unique_ptr<QmlScene> scene;
};

} // namespace

// The remote alone reaches every control of the header (the update dot
// included), of the drawer, of the user menu and of the update dialog.
TEST_F(ShellKeysTest, RemoteReachesEveryControlOfTheFrame) {
    openTv();
    QQuickItem *header = scene->item("appHeader");
    ASSERT_TRUE(header);

    QTest::keyClick(scene->window, Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->isAncestorOf(focused()); }, 30000))
        << "Up from the page went to " << focusedName().toStdString();
    QSet<QQuickItem *> headerTargets;
    targets(header, headerTargets);
    // Entries have the form name(class), so the check below matches the name together with its
    // opening bracket; headerTab1 could not be satisfied by a headerTab10.
    const QStringList shown = names(headerTargets);
    for (const char *name : {"headerMenu", "updateBadge", "headerTab0", "headerTab1", "headerSearch",
                             "userAvatarButton"})
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const QString &n) { return n.startsWith(QLatin1String(name) + '('); }))
            << name << " is no focus target; targets: " << shown.join(", ").toStdString();
    expectAllReached(header, {Qt::Key_Left, Qt::Key_Right}, 10, "header");

    // The update dot opens the update dialog, whose two buttons the remote reaches.
    for (int i = 0; i < 12 && focusedName() != QLatin1String("updateBadge"); ++i) {
        // Steps left until the dot has the focus. The limit of twelve presses keeps a missed
        // target from looping for ever, and the assertion after the loop reports it.
        QTest::keyClick(scene->window, Qt::Key_Left);
        QTest::qWait(100);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("updateBadge"));
    QTest::keyClick(scene->window, Qt::Key_Return);
    QQuickItem *dialog = nullptr;
    // Being visible is not enough: the walk starts from the current focus, so the dialog must hold
    // it first.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = scene->item("updateDialogContent");
        return dialog && dialog->isVisible() && dialog->isAncestorOf(focused());
    }, 30000)) << "focus on " << focusedName().toStdString();
    expectAllReached(dialog, {Qt::Key_Left, Qt::Key_Right}, 3, "update dialog");
    QTest::keyClick(scene->window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scene->item("updateDialogContent"); }, 30000));

    // The menu button opens the drawer; Up and Down reach every entry, Up
    // from the first on to the close button at the row's start, and Right
    // from there the logo beside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->isAncestorOf(focused()); }, 30000))
        << "after the dialog, focus on " << focusedName().toStdString();
    for (int i = 0; i < 12 && focusedName() != QLatin1String("headerMenu"); ++i) {
        QTest::keyClick(scene->window, Qt::Key_Left);
        QTest::qWait(100);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("headerMenu"));
    QTest::keyClick(scene->window, Qt::Key_Return);
    // A popup is a QObject but not an item, so it is found as an object and its visual part is
    // read from the contentItem property.
    auto *drawer = scene->root()->findChild<QObject *>(QStringLiteral("appDrawer"));
    ASSERT_TRUE(drawer);
    auto *drawerContent = qvariant_cast<QQuickItem *>(drawer->property("contentItem"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->property("opened").toBool() && drawerContent->isAncestorOf(focused()); },
                                30000));
    // Order matters here: Down runs to the end of the list, Up comes back past the first entry to
    // the close button, and Right then moves on to the logo.
    expectAllReached(drawerContent, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right}, 14, "drawer");
    for (const char *name : {"drawerHome", "drawerSearch", "drawerMyMedia", "drawerSettings", "drawerSignOut",
                             "drawerExitApp"})
        EXPECT_TRUE(QmlScene::findItem(drawerContent, QString::fromLatin1(name))) << name;
    QTest::keyClick(scene->window, Qt::Key_Escape);
    // The visible property turns false only when the closing transition has ended, so the focus is
    // checked after the drawer is really gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("headerMenu"); }, 30000))
        << "after the drawer, focus on " << focusedName().toStdString();

    // The avatar opens the user menu; every entry is reached.
    QTest::keyClick(scene->window, Qt::Key_Up);
    for (int i = 0; i < 12 && focusedName() != QLatin1String("userAvatarButton"); ++i) {
        QTest::keyClick(scene->window, Qt::Key_Right);
        QTest::qWait(100);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("userAvatarButton"));
    QTest::keyClick(scene->window, Qt::Key_Return);
    QQuickItem *menu = nullptr;
    // The menu is taken to be the parent of its first row. It is looked up on each poll because
    // the rows are created when the menu opens.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *first = scene->item("menuSwitchUser");
        menu = first ? first->parentItem() : nullptr;
        return menu && menu->isAncestorOf(focused());
    }, 30000)) << "focus on " << focusedName().toStdString();
    expectAllReached(menu, {Qt::Key_Down, Qt::Key_Up}, 5, "user menu");
    // Closing the menu gives the remote back to the avatar.
    QTest::keyClick(scene->window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("userAvatarButton"); }, 30000))
        << "focus on " << focusedName().toStdString();
}

// A slow machine, or a quick hand on the remote: the arrows pressed while the
// drawer still slides in move in the drawer, not on the page it covers, and
// its opening's end leaves the remote where they took it.
TEST_F(ShellKeysTest, ArrowsPressedWhileTheDrawerOpensMoveInIt) {
    openTv();
    QTest::keyClick(scene->window, Qt::Key_Up);
    for (int i = 0; i < 12 && focusedName() != QLatin1String("headerMenu"); ++i)
        QTest::keyClick(scene->window, Qt::Key_Left);
    ASSERT_EQ(focusedName(), QStringLiteral("headerMenu"));
    auto *drawer = scene->root()->findChild<QObject *>(QStringLiteral("appDrawer"));
    ASSERT_TRUE(drawer);
    QTest::keyClick(scene->window, Qt::Key_Return);
    // Visible but not yet opened means that the slide is still running. Both are asserted right
    // after the key press, without waiting, because the test says nothing once the drawer has
    // finished opening.
    ASSERT_TRUE(drawer->property("visible").toBool());
    ASSERT_FALSE(drawer->property("opened").toBool()) << "the drawer opened at once: no time to press in";
    // The drawer starts the remote on Home; Down goes to Search.
    QTest::keyClick(scene->window, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->property("opened").toBool(); }, 30000));
    // Runs the events still queued when the drawer reported itself opened, so a late focus change
    // at the end of the opening would show in the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedName().toStdString(), "drawerSearch") << "the Down went to the page under the drawer";
    QTest::keyClick(scene->window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("headerMenu"); }, 30000))
        << "after the drawer, focus on " << focusedName().toStdString();
}

// The narrow form reloads the home lists when the window comes back from
// minimised, and not when it merely gains the focus again.
TEST_F(ShellKeysTest, NarrowFormReloadsHomeListsOnlyWhenTheWindowReturns) {
    // A width of 500 gives the narrow form; TV mode is not switched on here.
    scene = std::make_unique<QmlScene>(kFrame, 500, 900);
    ASSERT_TRUE(scene->ok());
    QQuickItem *layout = scene->item("layout");
    ASSERT_TRUE(QTest::qWaitFor([&] { return layout->property("mobileForm").toBool(); }, 30000));
    // The spy starts once the narrow form is in place, so signals sent while the frame was being
    // built are not counted.
    QSignalSpy reloads(scope(), &AppScope::heroItemsInvalidated);

    scene->window->requestActivate();
    QTest::qWait(300);
    EXPECT_EQ(reloads.count(), 0) << "a focus change reloads";

    scene->window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->window->visibility() == QWindow::Minimized; }, 30000));
    // Minimising alone must not reload; the signal is due on the return.
    EXPECT_EQ(reloads.count(), 0);
    scene->window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reloads.count() == 1; }, 30000));

    // The same in a wide window (a desktop form) reloads nothing.
    scene->window->resize(1280, 800);
    // The root item is resized along with the window, so the layout sees the new width and leaves
    // the narrow form.
    scene->root()->setSize(QSizeF(1280, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layout->property("mobileForm").toBool(); }, 30000));
    scene->window->showMinimized();
    // Nothing is expected to happen, so there is no condition to wait for and fixed pauses are
    // used. The count stays at the 1 reached in the narrow form.
    QTest::qWait(300);
    scene->window->showNormal();
    QTest::qWait(500);
    EXPECT_EQ(reloads.count(), 1);
}

namespace {

// Creates a new menu on each openMenu call and counts what it reports: favoriteCalls through its
// callback, plays through its signal. The counters belong to the host, so they carry on from one
// menu to the next within a test.
const char *kMenuHost = R"(
import QtQuick
import Noxa
Item {
    id: host
    property var menu: null
    property int favoriteCalls: 0
    property int plays: 0
    function openMenu(props) {
        menu = menuComponent.createObject(host, props)
        menu.favoriteCallback = () => host.favoriteCalls++
        menu.playRequested.connect(() => host.plays++)
        menu.openAt(20, 20)
    }
    Component { id: menuComponent; MediaContextMenu {} }
}
)";

// Builds a player entry from plain strings; an empty path stands for a player without a program
// file.
ExternalPlayer player(const char *id, const char *name, const char *path) {
    ExternalPlayer p;
    p.id = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.executablePath = QString::fromLatin1(path);
    return p;
}

// Replaces the frame by the menu host but keeps the focus helpers and the clean-up of the base
// fixture. Opening, reading rows and closing all take menuPlay as the sign that a menu exists.
class MediaMenuTest : public ShellKeysTest {
protected:
    void openMenu(const QVariantMap &props) {
        // The host is built on the first call and reused later, so TV mode has to be set before
        // the first menu opens.
        if (!scene) {
            scene = std::make_unique<QmlScene>(kMenuHost, 800, 900);
            ASSERT_TRUE(scene->ok());
        }
        // A QML function without declared types takes its arguments as QVariant, hence the
        // wrapping of the map.
        QMetaObject::invokeMethod(scene->root(), "openMenu", Q_ARG(QVariant, props));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("menuPlay") && scene->item("menuPlay")->isVisible(); },
                                    30000));
        // alice administers the stand-in; the server says so once asked.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *refresh = scene->item("menuRefreshMetadata");
            return refresh && refresh->isVisible();
        }, 30000));
    }
    // Waits until the rows are gone, not merely until close was called; otherwise the next
    // openMenu could find the old menuPlay and take it for the new one.
    void closeMenu() {
        auto *menu = qvariant_cast<QObject *>(scene->root()->property("menu"));
        if (menu)
            QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scene->item("menuPlay"); }, 30000));
    }
    // The names of the rows shown, top to bottom.
    QStringList rows() const {
        QStringList out;
        QQuickItem *play = scene->item("menuPlay");
        // The rows are the siblings of menuPlay. Hidden ones and items whose names do not start
        // with menu, such as unnamed ones, are left out.
        for (QQuickItem *row : play->parentItem()->childItems())
            if (row->isVisible() && row->objectName().startsWith(QLatin1String("menu")))
                out << row->objectName();
        return out;
    }
    void onlyPlayers(const QList<ExternalPlayer> &players) {
        auto *list = scope()->externalPlayers();
        // Iterates over a copy, because removing players changes the list being emptied. Adding
        // afterwards in the given order sets the order the rows are expected in.
        const QList<ExternalPlayer> old = list->players();
        for (const ExternalPlayer &p : old)
            list->removePlayer(p.id);
        for (const ExternalPlayer &p : players)
            list->addPlayer(p);
    }
};

} // namespace

TEST_F(MediaMenuTest, RowsFollowTheItemAndTheUsablePlayers) {
    onlyPlayers({player("potplayer", "PotPlayer", "")});
    struct Case {
        const char *what;
        QVariantMap props;
        QStringList expected;
    };
    // The four administrator rows close the menu in all three cases, so the cases differ only in
    // what stands before them.
    const QStringList tail{QStringLiteral("menuRefreshMetadata"), QStringLiteral("menuEditMetadata"),
                           QStringLiteral("menuEditImages"), QStringLiteral("menuIdentify")};
    // The next-episode row needs both an episode and a series id: the film has a series id and
    // still gets no such row, and the episode without a series gets none either.
    const Case cases[] = {
        {"film", {{"itemId", "movie-1"}, {"itemType", "Movie"}, {"seriesId", "series-1"}},
         QStringList{"menuPlay", "menuFavorite"} + tail},
        {"episode of a known series",
         {{"itemId", "ep-1"}, {"itemType", "Episode"}, {"seriesId", "series-1"}},
         QStringList{"menuPlay", "menuNextEpisode", "menuFavorite"} + tail},
        {"episode without series", {{"itemId", "ep-1"}, {"itemType", "Episode"}},
         QStringList{"menuPlay", "menuFavorite"} + tail},
    };
    for (const Case &c : cases) {
        openMenu(c.props);
        EXPECT_EQ(rows(), c.expected) << c.what;
        EXPECT_FALSE(scene->item("menuExternal_potplayer")) << "a player without a program file";
        closeMenu();
    }

    // Players with a program file, in the user's order, each with its own glyph.
    onlyPlayers({player("potplayer", "PotPlayer", "/usr/bin/true"),
                 player("kikoplay", "KikoPlay", "/usr/bin/true"),
                 player("danplay", "DanPlay", "/usr/bin/true"),
                 player("mine", "Mine", "/usr/bin/true")});
    openMenu({{"itemId", "movie-1"}, {"itemType", "Movie"}});
    const QStringList shown = rows();
    const QStringList players{"menuExternal_potplayer", "menuExternal_kikoplay", "menuExternal_danplay",
                              "menuExternal_mine"};
    // Position 0 is menuPlay, so positions 1 to 4 must hold the four players in the order they
    // were added.
    EXPECT_EQ(shown.mid(1, 4), players) << shown.join(", ").toStdString();
    // Equal names collapse in a set, so a size of 4 means that no two players share an icon.
    QSet<QString> glyphs;
    for (const QString &p : players)
        glyphs.insert(scene->item(p.toLatin1().constData())->property("iconName").toString());
    EXPECT_EQ(glyphs.size(), 4);
    closeMenu();
}

// "Play with" hands the player what Play would play: a series or a season
// has no stream, so the program gets the episode its Play would start.
TEST_F(MediaMenuTest, PlayWithHandsTheProgramWhatPlayWouldPlay) {
    // The program /usr/bin/true exits at once with success, so playback starts and stops without a
    // real player.
    onlyPlayers({player("mine", "Mine", "/usr/bin/true")});
    server.on("GET", "/Users/*/Items/season-2",
              FakeResponse::json({{"Id", "season-2"}, {"Name", "Season 2"}, {"Type", "Season"},
                                   {"IndexNumber", 2}, {"SeriesId", "series-1"}}));
    struct Case {
        const char *what;
        QVariantMap props;
        const char *played;
    };
    const Case cases[] = {
        // Episode 3 of season 1 stands part-watched.
        {"series", {{"itemId", "series-1"}, {"itemType", "Series"}}, "ep-1-3"},
        // Nothing of season 2 watched yet: its first episode.
        {"season", {{"itemId", "season-2"}, {"itemType", "Season"}, {"seriesId", "series-1"}}, "ep-2-1"},
        {"film", {{"itemId", "movie-1"}, {"itemType", "Movie"}}, "movie-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the requests of the previous case, so that the counts and the first entries below
        // belong to this one.
        server.clearRequests();
        QStringList toasts;
        // The slot writes to a list local to this round, so the connection is cut at the end of
        // the round, before the list goes out of scope. The texts collected explain a playback
        // that never started.
        const auto told = QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &EmbyToast::instance(),
                                           [&](const QString &text) { toasts << text; });
        openMenu(c.props);
        QMetaObject::invokeMethod(scene->item("menuExternal_mine"), "clicked");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", "/Sessions/Playing").isEmpty(); }, 30000))
            << toasts.join(" | ").toStdString();
        // Two requests must agree on the item. For the series, the path has to end in
        // /Items/ep-1-3/PlaybackInfo and the start report has to carry ep-1-3, not series-1.
        const auto asked = server.requestsTo("POST", "/Items/*/PlaybackInfo");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().path.endsWith(QStringLiteral("/Items/%1/PlaybackInfo").arg(QString::fromLatin1(c.played))))
            << asked.first().path.toStdString();
        const auto started = server.requestsTo("POST", "/Sessions/Playing");
        EXPECT_EQ(QString::fromStdString(started.first().json().value("ItemId", std::string())),
                  QString::fromLatin1(c.played));
        // The program ends at once; its stop report goes out before the next case.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty(); },
                                    30000));
        QObject::disconnect(told);
    }
}

TEST_F(MediaMenuTest, FavouriteRowAsksTheServerAndCallsBackAfterItAnswered) {
    onlyPlayers({});
    // Runs the row both ways: a film that is no favourite is added with POST, a favourite is
    // removed with DELETE.
    for (const bool favourite : {false, true}) {
        server.clearRequests();
        openMenu({{"itemId", "movie-1"}, {"itemType", "Movie"}, {"isFavorite", favourite}});
        QQuickItem *row = scene->item("menuFavorite");
        EXPECT_EQ(row->property("label").toString(),
                  favourite ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"));
        // The host and its counter survive the first round, so the expected value is relative: 0
        // to 1 in the first round, 1 to 2 in the second.
        const int before = scene->root()->property("favoriteCalls").toInt();
        QMetaObject::invokeMethod(row, "clicked");
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->root()->property("favoriteCalls").toInt() == before + 1; },
                                    30000));
        // Read after the callback has come, so the request must already have been sent by then.
        const auto sent = server.requestsTo(favourite ? "DELETE" : "POST", "/Users/*/FavoriteItems/movie-1");
        EXPECT_EQ(sent.size(), 1) << (favourite ? "remove" : "add");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !scene->item("menuPlay"); }, 30000)) << "the menu closed";
    }
}

TEST_F(MediaMenuTest, TvModeFocusesPlayAndTheRemoteReachesEveryRow) {
    onlyPlayers({player("mine", "Mine", "/usr/bin/true")});
    // Set before openMenu builds the scene. The frame's openTv is not used, as it would load the
    // frame instead of the menu host.
    scope()->layoutMode()->setMode(QStringLiteral("tv"));
    TvFocus::instance().setEnabled(true);
    openMenu({{"itemId", "ep-1"}, {"itemType", "Episode"}, {"seriesId", "series-1"}, {"itemName", "Pilot"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("menuPlay"); }, 30000))
        << "focus on " << focusedName().toStdString();
    // The walk covers the parent of menuPlay, which holds the rows: ten Downs, then ten Ups.
    expectAllReached(scene->item("menuPlay")->parentItem(), {Qt::Key_Down, Qt::Key_Up}, 10, "item menu");
    // The walk may end on another row, so the focus is brought back to Play before Return; pressed
    // elsewhere, Return would set off a different row.
    for (int i = 0; i < 12 && focusedName() != QLatin1String("menuPlay"); ++i)
        QTest::keyClick(scene->window, Qt::Key_Up);
    QTest::keyClick(scene->window, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene->root()->property("plays").toInt() == 1; }, 30000));
}
