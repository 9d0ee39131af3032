/*
 * Drives the avatar's tool tip, the user menu and a card's menu with simulated mouse and key
 * events, then reads the outcome back from the QML item tree. The fixture holds the current scene,
 * and its helpers look for the tool tip in that scene's window, so a scene must exist before they
 * are called. Server replies, sign-in and active server are prepared before the scene that shows
 * them. Outcomes that should appear are awaited with long limits that end as soon as the condition
 * holds; outcomes that must not appear are watched for a short fixed time.
 */
#include "features/home/home_test_support.h"
#include "support/coro_wait.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"
#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"

#include <QTest>

using namespace noxa;
using namespace noxa::test;

namespace {

// Adds tool tip lookup and pointer movement to the home fixture, which supplies the server and the
// scope. Its helpers dereference the scene without checking it, so a test assigns that first.
class MenusTest : public HomeScopeTest {
protected:
    // The shown tool tip, or none.
    QObject *shownTipPopup() const {
        // Popups live in the window's overlay rather than under the item that declares them, so
        // the search starts at the window's content item and not at the avatar.
        for (QQuickItem *layer : scene->window->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *item : layer->childItems()) {
                QObject *popup = item->parent();
                // The overlay's child is the popup's visual item, and its parent in the QObject
                // sense is the popup itself. The opacity test leaves out a tip that has faded out
                // completely, while one still fading counts as shown.
                if (item->isVisible() && popup && popup->inherits("QQuickToolTip") && item->opacity() > 0)
                    return popup;
            }
        }
        return nullptr;
    }
    // The shown tool tip's text, empty when none shows.
    QString shownTip() const {
        QObject *popup = shownTipPopup();
        return popup ? popup->property("text").toString() : QString();
    }
    // Ends at the item's centre after a first move three pixels to its left, so the pointer is
    // seen moving over the item even if it already rested at the centre.
    void moveTo(QQuickItem *item) {
        const QPoint c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(scene->window, c - QPoint(3, 0));
        QTest::mouseMove(scene->window, c);
    }
    std::unique_ptr<QmlScene> scene;
};

} // namespace

// The avatar's name tip gives way to the user menu it opens, and comes back
// only once the pointer has left the avatar and returned.
TEST_F(MenusTest, TheNameTipGivesWayToTheOpenMenu) {
    scene = std::make_unique<QmlScene>("import QtQuick\nimport Noxa\n"
                                       "Item { UserAvatarDropdown { x: 700; y: 8; userName: \"alice\" } }",
                                       900, 600);
    ASSERT_TRUE(scene->ok());
    QQuickItem *avatar = scene->item("userAvatarButton");
    ASSERT_TRUE(avatar);
    moveTo(avatar);
    // The tip has to show first; otherwise its absence once the menu is open would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTip() == QLatin1String("alice"); }, 30000)) << "the name shows";

    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint());
    // The row is looked up again on each poll, because it exists only while the menu does; the
    // wait after Escape relies on the same fact and expects null.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *row = scene->item("menuSwitchUser");
        return row && row->isVisible();
    }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTip().isEmpty(); }, 30000)) << "the tip stays over the menu";
    // Past the tip's delay the pointer still rests on the avatar: no tip.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !shownTip().isEmpty(); }, 1500));

    QTest::keyClick(scene->window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("menuSwitchUser") == nullptr; }, 30000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return !shownTip().isEmpty(); }, 1500)) << "not while the pointer stays";
    // The pointer has to leave before it returns: this point lies far from the avatar at x 700, y
    // 8, so the next move enters it afresh.
    QTest::mouseMove(scene->window, QPoint(100, 400));
    moveTo(avatar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTip() == QLatin1String("alice"); }, 30000)) << "back once it returns";
}

// A user whose name holds markup: signed in, the avatar's tip shows the name
// as typed, and the picture it names is never asked for (a stand-in host that
// records every request it gets).
TEST_F(MenusTest, AUserNameWithMarkupShowsAsTyped) {
    FakeEmbyServer elsewhere;
    // The picture's address points at the second server, so a request arriving there can only mean
    // that the name was treated as markup.
    const QString name = QStringLiteral(R"(<b>guest</b><img src="%1/user.png">)").arg(elsewhere.origin());
    // The reply must be in place before the login below, since the user's name is taken from it.
    // The lambda copies the name, so it holds its own string.
    server.on("POST", "/Users/authenticatebyname", [name](const RecordedRequest &) {
        Json auth = fixtures::authResult();
        auth["User"]["Name"] = name.toStdString();
        return FakeResponse::json(auth);
    });
    ASSERT_TRUE(awaitTask(scope()->user()->login(name, QStringLiteral("pw"))));
    ASSERT_EQ(scope()->user()->userName(), name);

    // No userName is set here, unlike in the test above, so the name in the tip has to come from
    // the signed-in user.
    scene = std::make_unique<QmlScene>("import QtQuick\nimport Noxa\n"
                                       "Item { UserAvatarDropdown { x: 700; y: 8 } }",
                                       900, 600);
    ASSERT_TRUE(scene->ok());
    QQuickItem *avatar = scene->item("userAvatarButton");
    ASSERT_TRUE(avatar);
    moveTo(avatar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTip() == name; }, 30000)) << "the tip shows";
    QObject *tip = shownTipPopup();
    ASSERT_TRUE(tip);
    // The popup draws its text through its content item. Checking that item as well as the popup's
    // own text property shows which format the text is really drawn in.
    auto *label = qvariant_cast<QQuickItem *>(tip->property("contentItem"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), name);
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText)) << "the tip renders markup";
    // Rendered markup asks for its picture as soon as it is laid out.
    EXPECT_FALSE(QTest::qWaitFor([&] { return elsewhere.requestCount() > 0; }, 1500))
        << "the other host was asked for " << elsewhere.lastRequest().path.toStdString();
}

// The user menu shows the server's whole name in every language: in Korean it
// was cut after a few letters.
TEST_F(MenusTest, TheUserMenuShowsTheWholeServerName) {
    ServerConfig config = ServerConfig::initial(server.baseUrl(), 7);
    config.serverName = QStringLiteral("Stand-in Server in the Living Room");
    config.serverVersion = QStringLiteral("4.8.0.0");
    // The id used for activation is that of the config addServer returned, not that of the local
    // one passed in.
    const ServerConfig added = awaitTask(scope()->serverConfigs()->addServer(config));
    awaitTask(scope()->activeServer()->setActiveServer(added.id));
    for (const char *language : {"en", "zh", "ja", "ko"}) {
        SCOPED_TRACE(language);
        scope()->locale()->setLocaleByCode(QString::fromLatin1(language));
        // The scene is built after the language is set, and the scope is attached to its engine,
        // so each round starts with a new scene in the chosen language.
        scene = std::make_unique<QmlScene>("import QtQuick\nimport Noxa\n"
                                           "Item { UserAvatarDropdown { x: 700; y: 8; userName: \"alice\" } }",
                                           900, 600, [&](QQmlEngine &engine) { scope()->attachEngine(&engine); });
        ASSERT_TRUE(scene->ok());
        QQuickItem *avatar = scene->item("userAvatarButton");
        ASSERT_TRUE(avatar);
        QTest::mouseClick(scene->window, Qt::LeftButton, {},
                          avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint());
        QQuickItem *line = nullptr;
        // A width above zero means that the line has been laid out, which the check for cut texts
        // depends on.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            line = scene->item("userMenuServer");
            return line && line->isVisible() && line->width() > 0;
        }, 30000));
        EXPECT_EQ(line->property("text").toString(), QStringLiteral("Stand-in Server in the Living Room"));
        // Climbs from the server line until the parent is named userMenu, the item is itself the
        // popup's item, or no parent is left. The check then covers the menu around the line and
        // not just the line.
        QQuickItem *menu = line;
        while (menu->parentItem() && menu->parentItem()->objectName() != QLatin1String("userMenu")
               && !menu->inherits("QQuickPopupItem"))
            menu = menu->parentItem();
        EXPECT_TRUE(cutTexts(menu).isEmpty()) << cutTexts(menu).join(", ").toStdString();
        // Pictures are saved only when the variable names a directory, one per language, such as
        // user-menu-ko.png.
        if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(300);
            scene->window->grabWindow().save(dir + QStringLiteral("/user-menu-%1.png").arg(QLatin1String(language)));
        }
        QTest::keyClick(scene->window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("userMenuServer") == nullptr; }, 30000));
        scene.reset();
    }
    scope()->locale()->setLocaleByCode(QStringLiteral("en"));
}

// A card's menu outlives its card when the favourite it took away reloads the
// list: the menu closes after the card has gone, and says nothing about it on
// the console.
TEST_F(MenusTest, ACardsMenuClosingAfterItsCardHasGoneIsQuiet) {
    // Created before the scene, so warnings raised while the QML loads count as well as those from
    // the closing menu.
    WarningCollector warnings;
    scene = std::make_unique<QmlScene>(R"(
import QtQuick
import Noxa
Item {
    id: host
    property int favoriteCalls: 0
    Loader {
        id: card
        objectName: "cardLoader"
        width: 200; height: 300
        sourceComponent: CardHoverOverlay { itemId: "movie-22"; title: "Film"; itemType: "Movie"; isFavorite: true }
    }
    Connections {
        target: card.item
        // The list without the card, as the favourites reload brings it.
        function onFavoriteChanged() { host.favoriteCalls++; card.active = false }
    }
    function openMenu() { card.item.openMenuAt(20, 20) }
}
)",
                                       900, 700);
    ASSERT_TRUE(scene->ok());
    QMetaObject::invokeMethod(scene->root(), "openMenu");
    QQuickItem *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        row = scene->item("menuFavorite");
        return row && row->isVisible() && row->property("label").toString() == QLatin1String("Remove from Favorites");
    }, 30000));
    QTest::qWait(200); // faded in
    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    // The handler that raises this counter also deactivates the card's Loader, so from here on the
    // menu is closing without its card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->root()->property("favoriteCalls").toInt() == 1; }, 10000));
    // The card starts as a favourite, so the click must send one DELETE.
    EXPECT_EQ(server.requestsTo("DELETE", "/Users/*/FavoriteItems/movie-22").size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("menuFavorite") == nullptr; }, 30000)) << "the menu has gone";
    QTest::qWait(300); // whatever runs after the menu closed has run
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
}
