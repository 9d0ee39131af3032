#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/utils/page_transitions.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/providers/user_provider.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/services/server_config_service.h"
#include "shared/widgets/app_navigation.h"
#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/fake_emby_server.h"
#include "support/navigator_window.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// The root interface in a real window over a fixture scope, with a fake
// sign-in state driven through UserNotifier.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        fixture.makeScope();
    }
    void TearDown() override {
        view.reset();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
    }

    void show() {
        view = test::openProgramWindow(fixture.scope.get(), QSize(1280, 800));
        ASSERT_TRUE(view);
    }

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    int depth() const { return navigator()->property("depth").toInt(); }
    // The page on screen: the navigator's top item, or the first page's content.
    QString currentPage() const {
        auto *top = navigator()->property("currentItem").value<QQuickItem *>();
        if (!top)
            return {};
        if (top->objectName() == QLatin1String("firstPage"))
            if (auto *item = top->property("item").value<QQuickItem *>())
                return item->objectName();
        return top->objectName();
    }
    // Sent to the window itself: other test processes on the same display may
    // hold the keyboard focus, and the window's own delivery is what counts.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QCoreApplication::sendEvent(view.get(), &release);
        // Let the page transitions finish.
        QTest::qWait(0);
        QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
    }

    QQuickItem *find(const QString &name) const { return findIn(view->contentItem(), name); }
    static QQuickItem *findIn(QQuickItem *from, const QString &name) {
        if (!from)
            return nullptr;
        if (from->objectName() == name && from->isVisible())
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *hit = findIn(child, name))
                return hit;
        return nullptr;
    }
    void click(const QString &name) {
        QQuickItem *it = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (it = find(name)) && it->width() > 0; }, 30000)) << name.toStdString();
        QTest::qWait(50);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    }
    // A pop-up of the window shows (the toast's own layer aside).
    bool anyPopupOpen() const {
        for (QQuickItem *layer : view->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *item : layer->childItems())
                    if (item->isVisible() && item->parent() && item->parent()->inherits("QQuickPopup") &&
                        !item->parent()->findChild<QObject *>(QStringLiteral("toastBox")))
                        return true;
        return false;
    }
    // Waits for the pop-ups to be gone (their exit transitions run before
    // the focus is handed back).
    bool popupsClosed() { return QTest::qWaitFor([&] { return !anyPopupOpen(); }, 30000); }
    void openSettings() {
        AppNavigation::instance()->openSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
        ASSERT_EQ(currentPage(), "settingsPage");
    }

    test::ScopeFixture fixture;
    std::unique_ptr<QQuickView> view;
};

} // namespace

TEST_F(RootTest, SignInStateSwitchesBetweenLoginAndHome) {
    show();
    EXPECT_EQ(currentPage(), "loginPage");
    fixture.scope->user()->setLoggedIn(true);
    EXPECT_EQ(currentPage(), "homePage");
    EXPECT_EQ(depth(), 1) << "nothing is pushed on sign-in";
    fixture.scope->user()->setLoggedIn(false);
    EXPECT_EQ(currentPage(), "loginPage");
}

TEST_F(RootTest, SignOutPopsEveryPageAboveTheFirst) {
    show();
    fixture.scope->user()->setLoggedIn(true);
    key(Qt::Key_F, Qt::ControlModifier);
    // On the search page Control+F goes to its field instead of opening another page.
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(currentPage(), "searchPage");
    fixture.scope->user()->setLoggedIn(false);
    QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(currentPage(), "loginPage");
}

TEST_F(RootTest, StayingSignedOutPopsNothing) {
    show();
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(depth(), 2);
    fixture.scope->user()->setLoggedIn(false); // loading -> signed out: no change
    EXPECT_EQ(depth(), 2);
}

TEST_F(RootTest, EscapePopsPushedPagesButNeverTheFirst) {
    show();
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(currentPage(), "searchPage");
    key(Qt::Key_Escape); // typed into the search field, still reaches the root
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(currentPage(), "loginPage");
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 1);
}

TEST_F(RootTest, PlayerRouteKeepsThePageBelowDrawn) {
    show();
    QQmlComponent page(view->engine());
    page.setData("import QtQuick\nItem { objectName: \"pushed\" }", QUrl());
    auto push = [&](int route) {
        QVariant item;
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_RETURN_ARG(QVariant, item),
                                  Q_ARG(QVariant, QVariant::fromValue(&page)), Q_ARG(QVariant, QVariantMap()),
                                  Q_ARG(QVariant, route));
        QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
    };
    auto *first = navigator()->property("currentItem").value<QQuickItem *>();
    push(PageTransitions::SharedAxis);
    EXPECT_FALSE(first->isVisible());
    auto *detail = navigator()->property("currentItem").value<QQuickItem *>();
    push(PageTransitions::Player);
    EXPECT_TRUE(detail->isVisible()) << "the player route is not opaque";
    EXPECT_EQ(depth(), 3);
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(first->isVisible());
}

// A player that covers the whole window once in place: the page below is
// drawn while the player moves in and out, and hidden while it stands, so that
// nothing unseen is drawn (or animated) under the video.
TEST_F(RootTest, ACoveringPlayerHidesThePageBelowWhileItStands) {
    show();
    QQmlComponent page(view->engine());
    page.setData("import QtQuick\nItem { objectName: \"pushed\" }", QUrl());
    QQmlComponent player(view->engine());
    player.setData("import QtQuick\nRectangle { color: \"black\"; readonly property bool coversBelow: true }", QUrl());
    auto push = [&](QQmlComponent &component, int route) {
        QVariant item;
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_RETURN_ARG(QVariant, item),
                                  Q_ARG(QVariant, QVariant::fromValue(&component)), Q_ARG(QVariant, QVariantMap()),
                                  Q_ARG(QVariant, route));
    };
    auto idle = [&] { QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000); };
    push(page, PageTransitions::SharedAxis);
    idle();
    auto *detail = navigator()->property("currentItem").value<QQuickItem *>();
    push(player, PageTransitions::Player);
    EXPECT_TRUE(navigator()->property("busy").toBool());
    EXPECT_TRUE(detail->isVisible()) << "drawn while the player fades in";
    idle();
    EXPECT_FALSE(detail->isVisible()) << "covered: not drawn while the player stands";
    QMetaObject::invokeMethod(navigator(), "popPage");
    EXPECT_TRUE(detail->isVisible()) << "drawn again as the player leaves";
    idle();
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(depth(), 2);
    // Another episode: the player leaves and the next one comes in at once.
    push(player, PageTransitions::Player);
    idle();
    QMetaObject::invokeMethod(navigator(), "popPage");
    push(player, PageTransitions::Player);
    idle();
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(depth(), 3);
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    idle();
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(navigator()->property("currentItem").value<QQuickItem *>()->isVisible());
}

TEST_F(RootTest, FullscreenKeyTogglesWindowAndState) {
    show();
    key(Qt::Key_F11);
    EXPECT_TRUE(fixture.scope->fullscreen());
    EXPECT_EQ(view->visibility(), QWindow::FullScreen);
    key(Qt::Key_F11);
    EXPECT_FALSE(fixture.scope->fullscreen());
    EXPECT_NE(view->visibility(), QWindow::FullScreen);
}

TEST_F(RootTest, TvModeUnbindsSearchAndFullscreen) {
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
    show();
    EXPECT_TRUE(fixture.scope->tvMode());
    key(Qt::Key_F, Qt::ControlModifier);
    key(Qt::Key_F11);
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(fixture.scope->fullscreen());
    key(Qt::Key_Escape); // at the first page in TV mode: nothing happens
    EXPECT_NE(view->visibility(), QWindow::Minimized);
}

TEST_F(RootTest, LayoutModeProviderAloneSwitchesToTv) {
    show();
    // QML sees the process's one theme and layout state, not copies of its own.
    auto *engine = view->engine();
    EXPECT_EQ(engine->singletonInstance<AppTheme *>(qmlTypeId("Noxa", 1, 0, "Theme")), AppTheme::instance());
    EXPECT_EQ(engine->singletonInstance<ResponsiveUtils *>(qmlTypeId("Noxa", 1, 0, "ResponsiveUtils")),
              ResponsiveUtils::instance());
    auto *welcome = view->rootObject()->findChild<QQuickItem *>("loginPage");
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(fixture.scope->tvMode());
    fixture.scope->layoutMode()->setMode(QStringLiteral("tv"));
    EXPECT_TRUE(fixture.scope->tvMode());
    EXPECT_TRUE(AppTheme::instance()->tv());
    auto *address = view->rootObject()->findChild<QObject *>("addressField");
    ASSERT_TRUE(address);
    auto *field = address->property("field").value<QObject *>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("font").value<QFont>().pixelSize(), 24) << "text follows the TV scale at once";
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(depth(), 1);
}

TEST_F(RootTest, HomePageRendersForScreenshots) {
    show();
    fixture.scope->user()->setLoggedIn(true);
    QTest::qWait(50);
    const QImage image = view->grabWindow();
    EXPECT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("NOXA_SHOT_DIR"))
        image.save(qEnvironmentVariable("NOXA_SHOT_DIR") + QStringLiteral("/home.png"));
    key(Qt::Key_F, Qt::ControlModifier);
    QTest::qWait(50);
    if (qEnvironmentVariableIsSet("NOXA_SHOT_DIR"))
        view->grabWindow().save(qEnvironmentVariable("NOXA_SHOT_DIR") + QStringLiteral("/search.png"));
    EXPECT_EQ(currentPage(), "searchPage");
}

TEST(AppScopeTest, ProvidersAreLoggedAtDebugAndFailuresAtError) {
    QStringList lines;
    AppLogger::setOutputForTesting([&](const QString &line) { lines << line; });
    {
        test::ScopeFixture fixture;
        fixture.makeScope(); // creation and disposal lines lie under the threshold
    }
    EXPECT_TRUE(lines.isEmpty());
    AppScope::reportProviderFailure("LibrariesProvider", "HTTP 500");
    AppLogger::setOutputForTesting({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("[General] Provider LibrariesProvider failed | ERROR: HTTP 500"));
}

// After a restart the saved sign-in shows the home page at once; the home
// then meets the server once, which opens the event socket for remote
// commands and library refreshes.
TEST_F(RootTest, ARestoredSignInMeetsItsServerWhenTheHomeShows) {
    test::FakeEmbyServer server;
    server.installFixtures();
    auto *scope = fixture.scope.get();
    const ServerConfig entry = test::awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial(server.baseUrl(), 5)));
    test::awaitTask(scope->activeServer()->setActiveServer(entry.id));
    fixture.settings->setValue(serverAuthKey(entry.id, "_user_id"), "user-1");
    test::awaitTask(fixture.credentials->write(entry.id, "test-token"));
    fixture.makeScope();
    ASSERT_TRUE(fixture.scope->user()->isLoggedIn());
    EXPECT_EQ(server.requestsTo("GET", "/System/Info/Public").size(), 0) << "nothing before the home shows";
    show();
    EXPECT_EQ(currentPage(), "homePage");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("GET", "/System/Info/Public").size() == 1; }, 30000));
    QTest::qWait(200);
    EXPECT_EQ(server.requestsTo("GET", "/System/Info/Public").size(), 1);
}

// Main.qml names its pages by file, so each is compiled (with the modules it
// imports) only when first opened: every route still brings its page, and
// the account page's camera dialog (Qt Multimedia) loads at its first use.
TEST_F(RootTest, EveryPageLoadsWhenFirstOpened) {
    show();
    fixture.scope->user()->setLoggedIn(true);
    ASSERT_EQ(currentPage(), "homePage");
    const std::pair<const char *, QVariantMap> routes[] = {
        {"search", {}},
        {"library", {{"library", QVariantMap{{"id", "lib-1"}, {"name", "Movies"}, {"collectionType", "movies"}}}}},
        {"detail", {{"itemId", "movie-1"}, {"item", QVariantMap{{"type", "Movie"}, {"name", "A film"}}}}},
        {"person", {{"personId", "person-1"}}},
        {"resume", {}},
        {"settings", {}},
    };
    const QStringList pages = {"searchPage", "libraryPage", "detailPage", "personPage", "resumeHistoryPage", "settingsPage"};
    for (int i = 0; i < int(std::size(routes)); ++i) {
        const QString route = QString::fromLatin1(routes[i].first);
        EXPECT_TRUE(AppNavigation::instance()->has(route)) << routes[i].first;
        ASSERT_TRUE(AppNavigation::instance()->open(route, routes[i].second)) << routes[i].first;
        QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
        EXPECT_EQ(currentPage(), pages[i]) << routes[i].first;
        key(Qt::Key_Escape);
        EXPECT_EQ(depth(), 1) << routes[i].first;
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent account(&engine);
    account.setData("import QtQuick\nimport Noxa\nItem { UserSettings { width: 900 } }",
                    QUrl(QStringLiteral("qrc:/test/Account.qml")));
    std::unique_ptr<QObject> holder(account.create());
    ASSERT_TRUE(holder) << account.errorString().toStdString();
    // The camera dialog is made at its first use only.
    auto *dialog = holder->findChild<QObject *>(QStringLiteral("cameraDialogLoader"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("item").value<QObject *>(), nullptr);
    dialog->setProperty("active", true);
    EXPECT_NE(dialog->property("item").value<QObject *>(), nullptr) << "the camera dialog compiles and loads";
}

// The settings page leaves with Escape like every pushed page, and Control+F
// opens the search page from it, however it was opened (the header's button,
// the drawer's entry).
TEST_F(RootTest, SettingsPageAnswersEscapeAndControlF) {
    show();
    fixture.scope->user()->setLoggedIn(true);
    QTest::qWait(100);
    click("headerSettings");
    QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool(), 30000);
    ASSERT_EQ(currentPage(), "settingsPage");
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(currentPage(), "homePage");
    // From the drawer, which closes as the page arrives.
    click("headerMenu");
    click("drawerSettings");
    QTRY_VERIFY_WITH_TIMEOUT(!navigator()->property("busy").toBool() && currentPage() == "settingsPage", 30000);
    ASSERT_TRUE(popupsClosed());
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(currentPage(), "searchPage");
    key(Qt::Key_Escape);
    EXPECT_EQ(currentPage(), "settingsPage");
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 1);
}

// A closed pop-up or dialog hands the keyboard back, so Escape, Control+F
// and F11 work at once, without a click into a field: the drawer, the user
// menu, a drop-down and the shortcut capture dialog.
TEST_F(RootTest, KeysComeBackAfterEveryPopUp) {
    show();
    fixture.scope->user()->setLoggedIn(true);
    QTest::qWait(100);

    click("headerMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyPopupOpen(); }, 30000)) << "the drawer opens";
    key(Qt::Key_Escape);
    ASSERT_TRUE(popupsClosed());
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(currentPage(), "searchPage") << "Control+F after the drawer";
    key(Qt::Key_Escape);
    ASSERT_EQ(depth(), 1);

    click("userAvatarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyPopupOpen(); }, 30000));
    key(Qt::Key_Escape);
    ASSERT_TRUE(popupsClosed());
    key(Qt::Key_F11);
    EXPECT_TRUE(fixture.scope->fullscreen()) << "F11 after the user menu";
    key(Qt::Key_F11);
    EXPECT_FALSE(fixture.scope->fullscreen());

    // On the settings page: the shortcut capture dialog, then a drop-down.
    openSettings();
    QQuickItem *page = navigator()->property("currentItem").value<QQuickItem *>();
    ASSERT_TRUE(page);
    page->setProperty("selectedIndex", 4);  // "Shortcuts"
    click("shortcutBadge");
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("shortcutCaptureKeys") && find("shortcutCaptureKeys")->hasActiveFocus(); }, 30000));
    key(Qt::Key_Escape);  // cancels the capture
    ASSERT_TRUE(popupsClosed());
    EXPECT_EQ(currentPage(), "settingsPage") << "Escape only closed the dialog";
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(currentPage(), "searchPage") << "Control+F after the capture dialog";
    key(Qt::Key_Escape);
    ASSERT_EQ(currentPage(), "settingsPage");

    page->setProperty("selectedIndex", 5);  // "Subtitles"
    click("settingDropdownCombo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyPopupOpen(); }, 30000)) << "the drop-down's list shows";
    key(Qt::Key_Escape);
    ASSERT_TRUE(popupsClosed());
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 1) << "Escape after the drop-down leaves the settings page";
}
