#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "features/auth/login_controller.h"
#include "core/services/emby_toast.h"

#include "support/fake_login_services.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QDir>
#include <QTimer>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace noxa;
using noxa::test::silenceTvSounds;
using noxa::test::FakeLoginServices;
using noxa::test::QmlScene;

namespace {

const QString kAddr = "http://127.0.0.1:8096";

// Drives the real login page with key and mouse events over stand-in
// services, in the desktop, narrow and TV forms. Asserts on the page's
// state; with NOXA_SCREENSHOT_DIR set it also saves a picture of each step.
class LoginPageTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        silenceTvSounds();
        form = GetParam();
        TvFocus::instance().setEnabled(form == "tv");
        fake.reachable << kAddr;
        fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}, {"3", "佐藤", true, {}}};
        fake.acceptedUser = "alice";
        fake.acceptedPassword = "secret";
        ServerListAccess::setCurrent(&fake);
        const QSize size = form == "narrow" ? QSize(390, 800) : form == "tv" ? QSize(1920, 1080) : QSize(1280, 800);
        scene = std::make_unique<QmlScene>("import QtQuick\nimport QtQuick.Controls\nimport Noxa\n"
                                           "Item { property alias page: p\n LoginPage { id: p; anchors.fill: parent; focus: true }\n"
                                           " ToastHost {} }",
                                           size.width(), size.height());
        ASSERT_TRUE(scene->ok());
        page = scene->root()->property("page").value<QQuickItem *>();
        ASSERT_TRUE(page);
        controller = page->property("controller").value<LoginController *>();
        ASSERT_TRUE(controller);
        QTest::qWait(50);
    }
    void TearDown() override {
        scene.reset();
        ServerListAccess::setCurrent(nullptr);
        TvFocus::instance().setEnabled(false);
    }
    void shot(const QString &step) {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(350);  // let entrance and focus animations finish
        QDir().mkpath(dir);
        scene->window->grabWindow().save(dir + "/" + QString::fromStdString(form) + "-" + step + ".png");
    }
    QQuickItem *item(const char *name) { return scene->item(name); }
    void typeText(const QString &text) {
        for (QChar ch : text)
            QTest::keyClick(scene->window, ch.toLatin1());
    }
    void click(const char *name) {
        // Let layouts settle first: a freshly shown row has its delegates at
        // the origin until the next polish, and a popup moves into place.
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
        QTest::mouseClick(scene->window, Qt::LeftButton, {}, c.toPoint());
    }
    bool waitStep(int step) {
        return QTest::qWaitFor([&] { return controller->currentStep() == step && !controller->isLoading(); }, 30000);
    }
    // TV: move focus with the arrows until `name` (or something inside it) has it.
    bool focusByKeys(const char *name, Qt::Key key) { return focusByKeys(name, std::vector<Qt::Key>{key}); }
    // Cycles through `keys` (one press each) until `name` has focus.
    bool focusByKeys(const char *name, const std::vector<Qt::Key> &keys) {
        // The page moves focus one event-loop turn after a step change.
        (void)QTest::qWaitFor([&] {
            QQuickItem *focused = scene->window->activeFocusItem();
            return focused && focused->property("tvFocusTarget").toBool();
        }, 30000);
        for (int i = 0; i < 12; ++i) {
            QQuickItem *target = item(name);
            QQuickItem *focused = scene->window->activeFocusItem();
            if (target && focused && (focused == target || target->isAncestorOf(focused)))
                return true;
            QTest::keyClick(scene->window, keys[i % keys.size()]);
            QTest::qWait(20);
        }
        QQuickItem *focused = scene->window->activeFocusItem();
        ADD_FAILURE() << "focus stayed on " << (focused ? focused->objectName().toStdString() + " "
                                                    + focused->metaObject()->className() : "nothing");
        return false;
    }

    std::string form;
    FakeLoginServices fake;
    std::unique_ptr<QmlScene> scene;
    QQuickItem *page = nullptr;
    LoginController *controller = nullptr;
};

TEST_P(LoginPageTest, SignsInThroughTheWindow) {
    ASSERT_EQ(controller->currentStep(), 0);
    EXPECT_FALSE(item("serverSelection")->isVisible()) << "no stored servers yet";
    shot("0-empty");

    // An empty address asks for one.
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("primaryButton", Qt::Key_Down));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("primaryButton");
    }
    EXPECT_EQ(controller->errorMessage(), "Please enter server address");
    EXPECT_TRUE(item("errorCard")->isVisible());
    shot("0-error");

    // Type the address into the field and press Enter.
    if (form == "tv")
        ASSERT_TRUE(focusByKeys("addressField", Qt::Key_Up));
    else
        click("addressField");
    typeText(" " + kAddr + " ");
    EXPECT_EQ(controller->serverAddress().trimmed(), kAddr);
    QTest::keyClick(scene->window, Qt::Key_Return);
    ASSERT_TRUE(waitStep(1));
    EXPECT_EQ(fake.stored.size(), 1);
    EXPECT_TRUE(item("connectedServer")->isVisible());
    EXPECT_FALSE(item("errorCard")->isVisible());
    shot("1-users");
    if (form != "tv") {
        // Keys pressed over the accounts no longer reach the address field
        // the step hid: the first account holds them (Enter would choose it).
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("userCard0")->hasActiveFocus(); }, 5000));
        const qsizetype connects = fake.connects.size();
        typeText("zz");
        EXPECT_EQ(controller->serverAddress().trimmed().toStdString(), kAddr.toStdString());
        EXPECT_EQ(fake.connects.size(), connects);
        EXPECT_EQ(controller->currentStep(), 1);
    }

    // A user with a password leads to the card and the password field.
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("userCard0", Qt::Key_Up));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("userCard0");
    }
    ASSERT_TRUE(waitStep(2));
    EXPECT_TRUE(item("selectedUser")->isVisible());
    EXPECT_FALSE(item("usernameField")->isVisible());

    // A wrong password shows the server's message; the right one signs in.
    if (form != "tv")
        click("passwordField");
    else
        ASSERT_TRUE(focusByKeys("passwordField", Qt::Key_Down));
    typeText("nope");
    QTest::keyClick(scene->window, Qt::Key_Return);
    ASSERT_TRUE(waitStep(2));
    EXPECT_EQ(controller->errorMessage(), "用户名或密码错误");
    shot("2-error");
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(scene->window, Qt::Key_Backspace);
    typeText("secret");
    QTest::keyClick(scene->window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.logins.size() == 2 && !controller->isLoading(); }, 30000));
    EXPECT_EQ(fake.logins.back(), std::make_pair(QString("alice"), QString("secret")));
    EXPECT_EQ(controller->errorMessage(), "");
    EXPECT_EQ(controller->password(), "") << "not kept after sign-in";
}

TEST_P(LoginPageTest, ManualFormAndServerPicker) {
    fake.stored = {{"7", "Emby Server", kAddr, "Living Room", {}}, {"8", "Emby Server", "http://127.0.0.1:9", {}, {}}};
    emit fake.serversChanged();
    QTest::qWait(30);
    EXPECT_TRUE(item("selectExistingServer")->isVisible());
    EXPECT_TRUE(item("serverSelection")->isVisible());

    // Open the picker from the server box and pick the reachable server.
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("serverSelection", Qt::Key_Up));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("serverSelection");
    }
    QObject *dialog = page->property("pickerDialog").value<QObject *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("serverRow0") != nullptr && item("serverRow0")->isVisible(); }, 30000));
    shot("picker");
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("serverRow0", Qt::Key_Down));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("serverRow0");
    }
    ASSERT_TRUE(waitStep(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 30000));
    EXPECT_EQ(controller->serverAddress(), kAddr);
    EXPECT_EQ(fake.activeId, "7");

    // Manual Login: the user name field, checked on Sign In.
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("manualLoginCard", Qt::Key_Right));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("manualLoginCard");
    }
    ASSERT_TRUE(waitStep(2));
    EXPECT_TRUE(item("usernameField")->isVisible());
    if (form == "tv") {
        ASSERT_TRUE(focusByKeys("primaryButton", Qt::Key_Down));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("primaryButton");
    }
    EXPECT_EQ(controller->usernameError(), "Please enter username");
    EXPECT_TRUE(fake.logins.isEmpty());
    shot("2-manual");
}

// On TV the whole walk is made with the remote: into the picker, into its
// nested edit and delete dialogs and back. When a nested dialog closes the
// remote is back on the button that opened it, and stays there when the store
// then reports the write; a deleted row hands it to its neighbour.
TEST_P(LoginPageTest, PickerEditAndDeleteReportAfterTheWrite) {
    const bool tv = form == "tv";
    // Presses a control: a click, or in TV mode arrows until it has focus, then Enter.
    auto press = [&](const char *name, const std::vector<Qt::Key> &towards) {
        if (tv) {
            ASSERT_TRUE(focusByKeys(name, towards)) << name;
            QTest::keyClick(scene->window, Qt::Key_Return);
        } else {
            click(name);
        }
    };
    // The remote rests on `name` (or inside it) once the dialogs have settled.
    auto remoteOn = [&](const char *name) {
        return QTest::qWaitFor([&] {
            QQuickItem *target = item(name);
            QQuickItem *focused = scene->window->activeFocusItem();
            return target && focused && (focused == target || target->isAncestorOf(focused));
        }, 30000);
    };
    auto focusedName = [&] {
        QQuickItem *f = scene->window->activeFocusItem();
        return f ? f->objectName().toStdString() + " " + f->metaObject()->className() : std::string("nothing");
    };
    // Every toast asked for, as it is asked for: one on screen may be gone
    // again before a loaded machine looks.
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    const auto toasted = [&](const QString &message, const QString &icon = {}) -> std::optional<QString> {
        for (const QList<QVariant> &t : toasts)
            if ((message.isEmpty() || t[0].toString() == message) && (icon.isEmpty() || t[1].toString() == icon))
                return t[2].toString();
        return std::nullopt;
    };
    fake.stored = {{"7", "Emby Server", kAddr, "Living Room", {}}, {"8", "Emby Server", "http://127.0.0.1:9", {}, {}}};
    emit fake.serversChanged();
    QTest::qWait(30);
    press("selectExistingServer", {Qt::Key_Down});
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("editServer0") && item("editServer0")->isVisible(); }, 30000));

    // Escape (on TV the remote's own Back) closes the edit unchanged, as
    // Cancel does, and leaves the picker open.
    press("editServer0", {Qt::Key_Right});
    QQuickItem *field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = item("editAddressField")) && field->isVisible(); }, 30000));
    QTest::qWait(30);
    QTest::keyClick(scene->window, tv ? Qt::Key_Back : Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !field->isVisible(); }, 30000)) << "Back leaves the edit open";
    EXPECT_EQ(fake.stored[0].url, kAddr);
    EXPECT_TRUE(page->property("pickerDialog").value<QObject *>()->property("visible").toBool());
    if (tv) {
        EXPECT_TRUE(remoteOn("editServer0")) << focusedName();
    }

    // Edit: an emptied field is refused, a trimmed address is stored.
    press("editServer0", {Qt::Key_Right});
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = item("editAddressField")) && field->isVisible(); }, 30000));
    if (tv) {
        ASSERT_TRUE(focusByKeys("editAddressField", Qt::Key_Up));
    }
    QTest::keySequence(scene->window, QKeySequence::SelectAll);
    QTest::keyClick(scene->window, Qt::Key_Backspace);
    if (tv) {
        ASSERT_TRUE(focusByKeys("editSave", {Qt::Key_Down, Qt::Key_Right}));
        QTest::keyClick(scene->window, Qt::Key_Return);
        EXPECT_TRUE(item("editAddressField")->isVisible()) << "empty address refused; the dialog stays";
        ASSERT_TRUE(focusByKeys("editAddressField", Qt::Key_Up)) << "the refusal hands the remote to the field";
    } else {
        click("editSave");
        EXPECT_TRUE(item("editAddressField")->isVisible()) << "empty address refused; the dialog stays";
        click("editAddressField");
    }
    typeText(" http://127.0.0.1:8097 ");
    fake.hold({"updateServerUrl"});
    if (tv) {
        ASSERT_TRUE(focusByKeys("editCancel", Qt::Key_Down));
        ASSERT_TRUE(focusByKeys("editSave", Qt::Key_Right));
        QTest::keyClick(scene->window, Qt::Key_Return);
    } else {
        click("editSave");
    }
    EXPECT_FALSE(toasted("Server \"Emby Server\" updated")) << "no success before the store has written";
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasted("Server \"Emby Server\" updated").has_value(); }, 30000));
    EXPECT_EQ(fake.stored[0].url, "http://127.0.0.1:8097");
    if (tv) {
        // Back where the edit began, and still there after the written list arrived.
        EXPECT_TRUE(remoteOn("editServer0")) << focusedName();
        QTest::qWait(100);
        EXPECT_TRUE(remoteOn("editServer0")) << focusedName();
    }
    shot("picker-edited");

    // Delete after the confirmation; a failing store shows an error instead.
    fake.throwOnDelete = "磁盘已满";
    press("deleteServer1", {Qt::Key_Down, Qt::Key_Right});
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("deleteConfirm") && item("deleteConfirm")->isVisible(); }, 30000));
    shot("picker-confirm");
    press("deleteConfirm", {Qt::Key_Right});
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasted({}, EmbyToast::kError).has_value(); }, 30000));
    EXPECT_EQ(toasted({}, EmbyToast::kError), QStringLiteral("磁盘已满"));
    EXPECT_EQ(fake.stored.size(), 2);
    if (tv) {
        EXPECT_TRUE(remoteOn("deleteServer1")) << focusedName();
    }
    shot("picker-delete-failed");

    // Deleted for real: the row goes, the picker stays open, and the remote
    // moves to the row left above it and on from there.
    fake.throwOnDelete.clear();
    press("deleteServer1", {Qt::Key_Down, Qt::Key_Right});
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("deleteConfirm") && item("deleteConfirm")->isVisible(); }, 30000));
    press("deleteConfirm", {Qt::Key_Right});
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasted("Server \"Emby Server\" deleted").has_value(); }, 30000));
    EXPECT_EQ(fake.stored.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item("serverRow1"); }, 30000));
    EXPECT_TRUE(page->property("pickerDialog").value<QObject *>()->property("visible").toBool());
    if (tv) {
        EXPECT_TRUE(remoteOn("serverRow0")) << focusedName();
        ASSERT_TRUE(focusByKeys("addNewServer", Qt::Key_Down));
    }
    shot("picker-deleted");
}

TEST_P(LoginPageTest, SpeaksEveryLanguage) {
    struct Case { const char *language; const char *caption; const char *error; };
    for (const auto &c : {Case{"zh", "连接服务器", "请输入服务器地址"}, Case{"ja", "サーバーに接続", "サーバーアドレスを入力してください"},
                          Case{"ko", "서버에 연결", "서버 주소를 입력하세요"}, Case{"en", "Connect to Server", "Please enter server address"}}) {
        Translations translations;
        translations.setEngine(&scene->engine);
        ASSERT_TRUE(translations.apply(c.language)) << c.language;
        QTest::qWait(20);
        EXPECT_EQ(item("stepCaption")->property("text").toString(), QString::fromUtf8(c.caption));
        // The address hint reads whole: both examples.
        EXPECT_TRUE(test::cutTexts(item("addressField")).isEmpty())
            << c.language << ": " << test::cutTexts(item("addressField")).join(", ").toStdString();
        controller->connect();
        EXPECT_EQ(controller->errorMessage(), QString::fromUtf8(c.error));
        shot(QString("lang-") + c.language);
        translations.apply("en");
    }
}

// Names come from the server: markup in them is shown as typed, never drawn
// (an <img> would even be fetched).
TEST_P(LoginPageTest, MarkupInAUserNameIsShownLiterally) {
    const QString name = "<b>Eve</b><img src=\"http://127.0.0.1:1/x.png\">";
    fake.users = {{"9", name, true, {}}};
    controller->setServerAddress(kAddr);
    controller->connect();
    ASSERT_TRUE(waitStep(1));
    QTest::qWait(50);
    int shown = 0;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *t) {
        if (t->inherits("QQuickText") && t->property("text").toString() == name && t->isVisible()) {
            ++shown;
            EXPECT_EQ(t->property("textFormat").toInt(), 0 /* Text.PlainText */);
        }
        for (QQuickItem *child : t->childItems())
            walk(child);
    };
    walk(scene->window->contentItem());
    EXPECT_GE(shown, 1) << "the tile shows the name";
}

INSTANTIATE_TEST_SUITE_P(Forms, LoginPageTest, ::testing::Values("desktop", "narrow", "tv"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

namespace {

// The TV form at the sizes a television or a small TV window gives it.
class LoginPageTvLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        silenceTvSounds();
        // The program's TV mode: TV focus and the TV theme (texts 1.5 times larger).
        TvFocus::instance().setEnabled(true);
        AppTheme::instance()->setTvMode(true);
        fake.reachable << kAddr;
        fake.acceptedUser = "alice";
        ServerListAccess::setCurrent(&fake);
    }
    void TearDown() override {
        scene.reset();
        ServerListAccess::setCurrent(nullptr);
        TvFocus::instance().setEnabled(false);
        AppTheme::instance()->setTvMode(false);
    }
    void open(QSize size) {
        scene = std::make_unique<QmlScene>("import QtQuick\nimport Noxa\n"
                                           "Item { property alias page: p\n LoginPage { id: p; anchors.fill: parent; focus: true } }",
                                           size.width(), size.height());
        ASSERT_TRUE(scene->ok());
        page = scene->root()->property("page").value<QQuickItem *>();
        controller = page->property("controller").value<LoginController *>();
        ASSERT_TRUE(controller);
    }
    bool waitStep(int step) {
        return QTest::qWaitFor([&] { return controller->currentStep() == step && !controller->isLoading(); }, 30000);
    }
    void shot(const QString &step) {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(350);
        QDir().mkpath(dir);
        scene->window->grabWindow().save(dir + "/tvlayout-" + step + ".png");
    }
    // The page's visible area: the scroller inside the TV safe area.
    QRectF visibleArea() {
        QQuickItem *v = scene->item("loginScroller");
        return v->mapRectToScene(QRectF(0, 0, v->width(), v->height()));
    }
    // Whether the focused element lies wholly inside the visible area.
    bool focusedInView() {
        QQuickItem *f = scene->window->activeFocusItem();
        if (!f || !f->property("tvFocusTarget").toBool()) {
            while (f && !f->property("tvFocusTarget").toBool())
                f = f->parentItem();
        }
        if (!f)
            return false;
        const QRectF r = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        return r.top() >= visibleArea().top() - 0.5 && r.bottom() <= visibleArea().bottom() + 0.5;
    }
    // Every visible element of the page ends inside the visible area's width.
    void expectNothingClippedOnTheSides(const char *step) {
        int checked = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->width() > 0 && !item->objectName().isEmpty() && item->objectName() != "loginScroller" &&
                item->objectName() != "loginContent" && item->objectName() != "loginPage") {
                ++checked;
                const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                EXPECT_LE(r.right(), visibleArea().right() + 0.5) << step << ": " << item->objectName().toStdString();
                EXPECT_GE(r.left(), visibleArea().left() - 0.5) << step << ": " << item->objectName().toStdString();
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        // The form and the brand above it on TV.
        walk(page);
        EXPECT_GT(checked, 3) << step;
    }

    // The named elements that are not wholly inside `shown`, or whose text is cut.
    QStringList notWhole(const QRectF &shown, std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *name : names) {
            QQuickItem *it = scene->item(name);
            if (!it || !it->isVisible()) {
                out << QStringLiteral("%1 not shown").arg(QLatin1String(name));
                continue;
            }
            const QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
            if (!shown.contains(r.adjusted(0.5, 0.5, -0.5, -0.5)))
                out << QStringLiteral("%1 cut (%2 of %3)")
                           .arg(QLatin1String(name))
                           .arg(int((r & shown).height()))
                           .arg(int(r.height()));
            if (const QStringList cut = test::cutTexts(it); !cut.isEmpty())
                out << QStringLiteral("%1 cuts %2").arg(QLatin1String(name), cut.join(QStringLiteral(", ")));
        }
        return out;
    }

    void expectLogoWholeOnEveryStep(QSize size) {
        fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}};
        // A server is stored: its box and "Select Existing Server" join the address step.
        fake.stored = {{"7", "Emby Server", kAddr, "Living Room", {}}};
        open(size);
        // Each look waits out the focus scroll first.
        auto logoWhole = [&] {
            QTest::qWait(400);
            QQuickItem *logo = scene->item("loginLogo");
            if (!logo || !logo->isVisible())
                return false;
            const QRectF r = logo->mapRectToScene(QRectF(0, 0, logo->width(), logo->height()));
            return r.top() >= 0 && r.bottom() <= size.height();
        };
        EXPECT_TRUE(logoWhole()) << "address";
        // The whole address step stands on the screen, Connect included, in
        // every language, with the remote where the page puts it.
        for (const char *language : {"en", "zh", "ja", "ko"}) {
            Translations translations;
            translations.setEngine(&scene->engine);
            ASSERT_TRUE(translations.apply(QString::fromLatin1(language))) << language;
            const auto cut = [&] {
                const QRectF window(QPointF(0, 0), QSizeF(size));
                return notWhole(window, {"loginLogo", "stepCaption"})
                       + notWhole(visibleArea() & window,
                                  {"serverSelection", "addressField", "primaryButton", "selectExistingServer"});
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return cut().isEmpty(); }, 10000))
                << language << ": " << cut().join(QStringLiteral("; ")).toStdString();
            shot(QStringLiteral("%1-address-%2").arg(size.height()).arg(QLatin1String(language)));
            translations.apply(QStringLiteral("en"));
        }
        controller->setServerAddress(kAddr);
        controller->connect();
        ASSERT_TRUE(waitStep(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedInView(); }, 30000));
        EXPECT_TRUE(logoWhole()) << "users";
        shot(QStringLiteral("%1-users").arg(size.height()));
        controller->selectPublicUser(0);
        ASSERT_TRUE(waitStep(2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedInView(); }, 30000));
        EXPECT_TRUE(logoWhole()) << "password";
        // Down through the form to its last control.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(scene->window, Qt::Key_Down);
        EXPECT_TRUE(logoWhole()) << "last control of the password step";
        shot(QStringLiteral("%1-password").arg(size.height()));
    }

    FakeLoginServices fake;
    std::unique_ptr<QmlScene> scene;
    QQuickItem *page = nullptr;
    LoginController *controller = nullptr;
};

TEST_F(LoginPageTvLayoutTest, NarrowTvWindowClipsNoStep) {
    fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}};
    open(QSize(600, 900));
    QTest::qWait(100);
    expectNothingClippedOnTheSides("address");
    controller->setServerAddress(kAddr);
    controller->connect();
    ASSERT_TRUE(waitStep(1));
    QTest::qWait(100);
    expectNothingClippedOnTheSides("users");
    controller->selectPublicUser(0);
    ASSERT_TRUE(waitStep(2));
    QTest::qWait(100);
    expectNothingClippedOnTheSides("password");
    shot("600x900-password");
}

// In a short TV window (1280x560) the form beside the brand is taller than
// the window: whatever takes the focus on a step is scrolled into view at
// once, not after a key press.
TEST_F(LoginPageTvLayoutTest, TheFocusedElementIsScrolledIntoView) {
    fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}};
    open(QSize(1280, 560));
    // In the TV theme's larger text the address hint still reads whole.
    EXPECT_TRUE(test::cutTexts(scene->item("addressField")).isEmpty())
        << test::cutTexts(scene->item("addressField")).join(", ").toStdString();
    controller->setServerAddress(kAddr);
    controller->connect();
    ASSERT_TRUE(waitStep(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedInView(); }, 30000)) << "a user tile";
    shot("1280x560-users");
    controller->selectPublicUser(0);
    ASSERT_TRUE(waitStep(2));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *f = scene->window->activeFocusItem();
        return f && scene->item("passwordField")->isAncestorOf(f) && focusedInView();
    }, 30000)) << "the password field";
    shot("1280x560-password");

    // The overflowing form has its scroll indicator, following the scroller.
    QQuickItem *scroller = scene->item("loginScroller");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QQuickItem *child : scroller->childItems())
            if (child->inherits("QQuickScrollIndicator"))
                return child->property("size").toReal() > 0 && child->property("size").toReal() < 1;
        return false;
    }, 30000));
}

// On a television and in a small TV window the logo stays whole on every
// step, wherever the step puts the remote's focus (the form scrolls to it),
// and the address step, with a stored server listed, stands whole.
TEST_F(LoginPageTvLayoutTest, LogoStaysWholeOnATelevision) { expectLogoWholeOnEveryStep(QSize(1920, 1080)); }
TEST_F(LoginPageTvLayoutTest, LogoStaysWholeInASmallTvWindow) { expectLogoWholeOnEveryStep(QSize(1280, 720)); }

// The server picker with the remote alone: opened from the address step by
// arrows and Enter, every control of its rows is reached and lit, Right on
// a row's last button (Delete) stays there, and Back closes the picker with
// the remote on the button that opened it, not on the address field.
TEST_F(LoginPageTvLayoutTest, ThePickerIsWalkedAndBackReturnsToItsOpener) {
    fake.stored = {{"7", "Emby Server", kAddr, "Living Room", {}}, {"8", "Emby Server", "http://127.0.0.1:9", {}, {}}};
    open(QSize(1280, 800));
    test::TvWalker walker(scene->window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !walker.focusedName().isEmpty(); }, 30000));
    ASSERT_TRUE(walker.reach(QStringLiteral("selectExistingServer"))) << walker.focusedName().toStdString();
    walker.enter();
    QObject *picker = page->property("pickerDialog").value<QObject *>();
    QQuickItem *content = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        content = picker->property("opened").toBool() ? picker->property("contentItem").value<QQuickItem *>() : nullptr;
        QQuickItem *t = walker.focusedTarget();
        return content && t && content->isAncestorOf(t);
    }, 30000)) << "the picker takes the remote; it is on " << walker.focusedName().toStdString();

    test::TvWalker inPicker(scene->window);
    test::TvWalkPlan plan;
    plan.mustReach = {"serverRow0", "serverRow1", "editServer0", "deleteServer0", "editServer1", "deleteServer1",
                      "pickerClose", "addNewServer"};
    plan.scope = content;
    const test::TvWalkResult result = inPicker.walk(plan);
    EXPECT_TRUE(result.ok()) << result.report();

    for (const char *last : {"deleteServer0", "deleteServer1"}) {
        ASSERT_TRUE(inPicker.reach(QString::fromLatin1(last))) << last;
        inPicker.press(Qt::Key_Right);
        EXPECT_EQ(inPicker.focusedName().toStdString(), last) << "Right on the rightmost control moved";
    }

    inPicker.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }, 30000))
        << "Back closes the picker";
    // The page's own after-close step runs a turn later: the remote must
    // still be on the opener then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker.focusedName() == QLatin1String("selectExistingServer"); }, 30000))
        << "after Back the remote is on " << walker.focusedName().toStdString();
    QTest::qWait(100);
    EXPECT_EQ(walker.focusedName().toStdString(), "selectExistingServer");
    if (QQuickItem *t = walker.focusedTarget()) {
        const QStringList faults = walker.arrivalFaults(t);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
    }
}

// In a narrow grid of two tiles a row, "Manual Login" starts a row of its
// own under the first column; Down from the tile beside it must reach it
// rather than jump past it to the buttons below.
TEST_F(LoginPageTvLayoutTest, DownReachesManualLoginInANarrowGrid) {
    fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}};
    open(QSize(500, 900));
    controller->setServerAddress(kAddr);
    controller->connect();
    ASSERT_TRUE(waitStep(1));
    QQuickItem *manual = scene->item("manualLoginCard");
    QQuickItem *bob = scene->item("userCard1");
    ASSERT_TRUE(manual && bob);
    auto focused = [&](QQuickItem *target) {
        QQuickItem *f = scene->window->activeFocusItem();
        return f && (f == target || target->isAncestorOf(f));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused(scene->item("userCard0")); }, 30000));
    QTest::keyClick(scene->window, Qt::Key_Right);
    ASSERT_TRUE(focused(bob));
    ASSERT_GT(manual->mapToScene(QPointF(0, 0)).y(), bob->mapToScene(QPointF(0, 0)).y()) << "a row of its own";
    QTest::keyClick(scene->window, Qt::Key_Down);
    shot("500-users");
    EXPECT_TRUE(focused(manual)) << "Down from the last tile skipped Manual Login";
}

} // namespace
