#include "core/api/emby_api.h"
#include "core/services/emby_toast.h"
#include "shared/scope/app_scope.h"
#include "core/providers/locale_provider.h"
#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/clock.h"
#include "core/utils/responsive_utils.h"
#include "features/auth/login_controller.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "modules/server/services/server_config_service.h"
#include "shared/widgets/shell_services.h"
#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/quick_items.h"

#include <QCoroTask>
#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::findItem;
using noxa::test::silenceTvSounds;

namespace {

// The whole program's interface (root scope, Main.qml, the real server list,
// connection and sign-in) against the stand-in Emby server, driven with key
// and mouse events in the desktop, narrow and TV forms. It asserts on state;
// with NOXA_SCREENSHOT_DIR set it also saves a picture of every step.
class LoginFlowTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        form = GetParam();
        silenceTvSounds();
        ResponsiveUtils::setCurrentLayoutMode(form == "tv" ? QStringLiteral("tv") : QStringLiteral("auto"));
        server.installFixtures();
        fixture.makeScope();
        // Pictures in another language (text assertions then report, the flow goes on).
        if (const QString locale = qEnvironmentVariable("NOXA_SCREENSHOT_LOCALE"); !locale.isEmpty())
            fixture.scope->locale()->setLocaleByCode(locale);
        view = std::make_unique<QQuickView>();
        fixture.scope->attachEngine(view->engine());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(form == "narrow" ? QSize(390, 800) : form == "tv" ? QSize(1920, 1080) : QSize(1280, 800));
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        (void)QTest::qWaitForWindowActive(view.get(), 30000);
    }
    void TearDown() override {
        view.reset();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
        TvFocus::instance().setEnabled(false);
    }

    QQuickItem *item(const char *name) const { return findItem(view->contentItem(), QString::fromLatin1(name)); }
    LoginController *controller() const {
        QQuickItem *page = item("loginPage");
        return page ? page->property("controller").value<LoginController *>() : nullptr;
    }
    void shot(const QString &step) {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(400);
        QDir().mkpath(dir);
        view->grabWindow().save(dir + "/app-" + QString::fromStdString(form) + "-" + step + ".png");
    }
    void typeText(const QString &text) {
        for (QChar ch : text)
            QTest::keyClick(view.get(), ch.toLatin1());
    }
    void click(const char *name) {
        QQuickItem *it = nullptr;
        QPointF c, last(-1, -1);
        int stable = 0;
        (void)QTest::qWaitFor([&] {
            it = item(name);
            if (!it || !it->isVisible() || it->width() <= 0)
                return false;
            c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
            stable = c == last ? stable + 1 : 0;
            last = c;
            return stable >= 3;
        }, 10000);
        ASSERT_TRUE(it && it->isVisible()) << name;
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.toPoint());
    }
    bool focusByKeys(const char *name, Qt::Key key) {
        (void)QTest::qWaitFor([&] {
            QQuickItem *f = view->activeFocusItem();
            return f && f->property("tvFocusTarget").toBool();
        }, 30000);
        for (int i = 0; i < 12; ++i) {
            QQuickItem *target = item(name);
            QQuickItem *f = view->activeFocusItem();
            if (target && f && (f == target || target->isAncestorOf(f)))
                return true;
            QTest::keyClick(view.get(), key);
            QTest::qWait(20);
        }
        return false;
    }
    // Pointer in the desktop and narrow forms; arrows and Enter in TV mode.
    void press(const char *name, Qt::Key towards) {
        if (form == "tv") {
            ASSERT_TRUE(focusByKeys(name, towards)) << name;
            QTest::keyClick(view.get(), Qt::Key_Return);
        } else {
            click(name);
        }
    }
    bool waitStep(int step) {
        return QTest::qWaitFor([&] {
            auto *c = controller();
            return c && c->currentStep() == step && !c->isLoading();
        }, 30000);
    }

    QString addServer(const QString &url, qint64 id) {
        return QCoro::waitFor(fixture.scope->serverConfigs()->addServer(ServerConfig::initial(url, id))).id;
    }
    // Signed in as alice on the stored server `id` at `url`, the home page shown.
    void signInOn(const QString &id, const QString &url) {
        auto *scope = fixture.scope.get();
        QCoro::waitFor(scope->activeServer()->setActiveServer(id));
        ASSERT_TRUE(QCoro::waitFor(scope->server()->connectToServer(url)));
        ASSERT_TRUE(QCoro::waitFor(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("homePage") != nullptr && item("loginPage") == nullptr; }, 30000));
    }
    // The user menu's "Switch Server" dialog, by pointer (TV: the menu's own call).
    bool openServerPicker() {
        click("userAvatarButton");
        click("menuSwitchServer");
        return QTest::qWaitFor([&] { return item("pickerList") && item("pickerList")->isVisible(); }, 30000);
    }

    // TV: the remote lands on the home page's hero button and moves from it.
    void expectTheRemoteOnTheHomePage() {
        auto focusedTarget = [&]() -> QQuickItem * {
            for (QQuickItem *f = view->activeFocusItem(); f; f = f->parentItem())
                if (f->property("tvFocusTarget").toBool())
                    return f;
            return nullptr;
        };
        // The header's first control holds the remote until the hero's
        // button, which asks for it, has come.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return focusedTarget() && item("homePage")->isAncestorOf(focusedTarget())
                && focusedTarget()->objectName() == QLatin1String("heroDetailButton");
        }, 30000)) << "the remote is on "
                   << (view->activeFocusItem() ? view->activeFocusItem()->objectName().toStdString() + " "
                                                     + view->activeFocusItem()->metaObject()->className()
                                               : "nothing");
        QQuickItem *before = focusedTarget();
        QTest::keyClick(view.get(), Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedTarget() && focusedTarget() != before; }, 30000));
    }

    std::string form;
    test::FakeEmbyServer server;
    test::ScopeFixture fixture;
    std::unique_ptr<QQuickView> view;
};

TEST_P(LoginFlowTest, SignInThroughTheWindowAndBack) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller() != nullptr; }, 30000));
    EXPECT_EQ(TvFocus::instance().isEnabled(), form == "tv");
    shot("0-start");

    // An address that answers nothing first: the page says so and stays.
    if (form != "tv")
        click("serverField");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("serverField")->hasActiveFocus(); }, 30000));
    typeText("http://127.0.0.1:9");
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(waitStep(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->errorMessage().isEmpty(); }, 30000));
    EXPECT_EQ(controller()->errorMessage(), "Cannot connect to server, please check the address");
    shot("0-unreachable");

    // The stand-in server: its public users appear.
    QTest::keySequence(view.get(), QKeySequence::SelectAll);
    typeText(server.origin());
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(waitStep(1));
    EXPECT_EQ(controller()->connectedServerName(), "Test Emby");
    EXPECT_EQ(controller()->publicUsers().size(), 2);
    shot("1-users");

    // alice has a password: her card, then a wrong and a right password.
    press("userCard0", Qt::Key_Left);
    ASSERT_TRUE(waitStep(2));
    EXPECT_TRUE(item("selectedUser")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("passwordField") && item("passwordField")->isVisible(); }, 30000));
    if (form != "tv")
        click("passwordField");
    typeText("wrong");
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->errorMessage().isEmpty() && !controller()->isLoading(); }, 30000));
    EXPECT_FALSE(controller()->errorMessage().contains("Exception"));
    EXPECT_FALSE(controller()->errorMessage().contains("wrong")) << "the password is never shown";
    shot("2-wrong-password");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view.get(), Qt::Key_Backspace);
    typeText(test::fixtures::kPassword);
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.scope->user()->isLoggedIn(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("homePage") != nullptr && item("loginPage") == nullptr; }, 30000));
    shot("3-home");
    if (form == "tv")
        expectTheRemoteOnTheHomePage();
    if (form != "tv") {
        // The frame's user menu and drawer, for looking at them.
        click("userAvatarButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("menuSignOut") && item("menuSignOut")->isVisible(); }, 30000));
        shot("3-user-menu");
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("menuSignOut") == nullptr; }, 30000));
        click(form == "narrow" ? "headerMenuNarrow" : "headerMenu");
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("drawerHome") && item("drawerHome")->isVisible(); }, 30000));
        shot("3-drawer");
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item("drawerHome") || !item("drawerHome")->isVisible(); }, 30000));
    }

    // Signing out brings a fresh login page with the server filled in.
    if (form == "tv") {
        QCoro::waitFor(fixture.scope->user()->logout());
    } else {
        click("userAvatarButton");
        click("menuSignOut");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.scope->user()->isLoggedIn(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller() != nullptr; }, 30000));
    EXPECT_EQ(controller()->currentStep(), 0);
    EXPECT_EQ(controller()->serverAddress(), server.origin());
    EXPECT_TRUE(item("serverSelection")->isVisible());
    shot("4-signed-out");
}

// Signed in on B, the user menu switches to A: the login page that the
// sign-out brings shows A, Connect reaches A, and B's saved sign-in is gone.
TEST_P(LoginFlowTest, SwitchingServerLandsOnTheNewServersLoginPage) {
    test::FakeEmbyServer other;
    other.installFixtures();
    const QString a = addServer(server.origin(), 1001);
    const QString b = addServer(other.origin(), 2002);
    signInOn(b, other.origin());
    auto *settings = fixture.settings.get();
    ASSERT_TRUE(settings->contains(serverAuthKey(b, "_user_id")));

    if (form == "tv") {
        fixture.scope->shell()->switchServer(a, b);
    } else {
        ASSERT_TRUE(openServerPicker());
        shot("5-server-picker");
        click("serverRow0");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller() != nullptr; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.scope->shell()->activeServerId() == a; }, 30000));
    EXPECT_EQ(controller()->selectedServerId(), a);
    EXPECT_EQ(controller()->selectedServerUrl(), server.origin());
    EXPECT_EQ(controller()->serverAddress(), server.origin());
    EXPECT_FALSE(settings->contains(serverAuthKey(b, "_user_id")));
    EXPECT_FALSE(settings->contains(serverAuthKey(b, "_user_name")));
    shot("5-switched");

    // Connect goes to A.
    server.clearRequests();
    other.clearRequests();
    if (form == "tv") {
        controller()->submitAddress();
    } else {
        click("serverField");
        QTest::keyClick(view.get(), Qt::Key_Return);
    }
    ASSERT_TRUE(waitStep(1));
    EXPECT_FALSE(server.requestsTo("GET", "/System/Info/Public").isEmpty());
    EXPECT_TRUE(other.requestsTo("GET", "/System/Info/Public").isEmpty());
    EXPECT_EQ(fixture.scope->embyApi()->baseUrl, server.baseUrl());
}

// "Add New Server" signs out first, so the saved sign-in of the server left
// goes with it, and the login page starts on an empty address.
TEST_P(LoginFlowTest, AddingAServerForgetsTheOldSignInAndStartsEmpty) {
    const QString a = addServer(server.origin(), 1001);
    signInOn(a, server.origin());
    auto *settings = fixture.settings.get();
    ASSERT_TRUE(settings->contains(serverAuthKey(a, "_user_name")));

    if (form == "tv") {
        fixture.scope->shell()->addNewServer();
    } else {
        ASSERT_TRUE(openServerPicker());
        click("addNewServer");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller() != nullptr; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.scope->shell()->activeServerId().isEmpty(); }, 30000));
    EXPECT_TRUE(controller()->serverAddress().isEmpty());
    EXPECT_FALSE(controller()->hasSelectedServer());
    for (const char *suffix : {"_user_id", "_user_name", "_access_token"})
        EXPECT_FALSE(settings->contains(serverAuthKey(a, suffix))) << suffix;
    EXPECT_EQ(QCoro::waitFor(fixture.credentials->read(a)), std::nullopt);
    shot("6-add-server");
}

INSTANTIATE_TEST_SUITE_P(Forms, LoginFlowTest, ::testing::Values("desktop", "narrow", "tv"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

namespace {
// A keyring that refuses writes, as when the user cancels its unlock prompt.
struct RefusingStore : InMemoryCredentialStore {
    QCoro::Task<> write(QString, QString) override {
        throw CredentialStoreError(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"));
        co_return;
    }
};

class LoginFlowRefusingKeyringTest : public LoginFlowTest {
protected:
    void SetUp() override {
        fixture.credentials = std::make_shared<RefusingStore>();
        LoginFlowTest::SetUp();
    }
};
} // namespace

// The keyring refuses the sign-in: its toast is up while the home page comes,
// and the remote still lands on the page (a toast holds no keys).
TEST_P(LoginFlowRefusingKeyringTest, TheRemoteReachesTheHomePageUnderTheKeyringsToast) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller() != nullptr; }, 30000));
    controller()->setServerAddress(server.origin());
    controller()->connect();
    ASSERT_TRUE(waitStep(1));
    press("userCard0", Qt::Key_Left);
    ASSERT_TRUE(waitStep(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("passwordField") && item("passwordField")->isVisible(); }, 30000));
    // A toast an earlier test left up ends first, with the real timers: held
    // below, its end would keep this test's toast queued behind it for good.
    ASSERT_TRUE(QTest::qWaitFor([] { return !EmbyToast::instance().isShowing(); }, 30000));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    // The toast stays until the test is through: its three seconds may pass
    // while a loaded machine brings the home page.
    EmbyToast::instance().setScheduler([](std::chrono::milliseconds, std::function<void()>) {});
    auto restore = qScopeGuard([] {
        EmbyToast::instance().setScheduler([](std::chrono::milliseconds ms, std::function<void()> fn) {
            QTimer::singleShot(Clock::system()->scaled(ms), &EmbyToast::instance(), std::move(fn));
        });
    });
    typeText(test::fixtures::kPassword);
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.scope->user()->isLoggedIn(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("homePage") != nullptr && item("loginPage") == nullptr; }, 30000));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), QStringLiteral("Sign-in will not be remembered"));
    EXPECT_TRUE(EmbyToast::instance().isVisible());
    expectTheRemoteOnTheHomePage();
    shot("7-refused-keyring");
}

INSTANTIATE_TEST_SUITE_P(Tv, LoginFlowRefusingKeyringTest, ::testing::Values("tv"),
                         [](const auto &info) { return std::string(info.param); });
