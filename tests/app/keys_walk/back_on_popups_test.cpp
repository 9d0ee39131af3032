#include "support/keys_pages_walk.h"

#include "support/coro_wait.h"
#include "support/quick_items.h"

#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"

#include "core/services/emby_toast.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace noxa::test {
namespace {

// The remote's Back key (which keyboards and mice with a Back key send too)
// closes every pop-up of the shell in the desktop and narrow forms, as Escape
// does, and the keys go on in what lies below it. Each pop-up is opened by the
// keys from where the user starts: the home page after signing in (or the
// login page, for its own server picker).
struct BackCase {
    const char *name;
    // Opens the pop-up; answers its content. Without one, the keyboard
    // walk's case of that name opens it.
    std::function<QQuickItem *(KeysPagesWalkTest &)> open;
    // What holds the keys once it has closed: a page, or (`intoPopup`) the
    // content of the pop-up it was opened from.
    const char *below;
    bool intoPopup = false;
    bool signedIn = true;
    // The server is among the stored ones (rows in the picker, the login
    // page's "Select Existing Server").
    bool storedServer = false;
};

const KeysWalkCase &walkCase(const char *name) {
    const auto &all = keysPageWalks();
    const auto found = std::find_if(all.begin(), all.end(), [&](const KeysWalkCase &c) { return std::string_view(c.name) == name; });
    if (found == all.end())
        throw std::logic_error(std::string("no keyboard walk case ") + name);
    return *found;
}

QQuickItem *serverPicker(KeysPagesWalkTest &t) { return walkCase("server_switch").open(t); }

const std::vector<BackCase> kCases = {
    {"drawer", {}, "homePage"},
    {"user_menu", {}, "homePage"},
    {"card_menu_by_the_menu_key", {}, "homePage"},
    {"detail_more_menu", {}, "detailPage"},
    {"metadata_edit", {}, "detailPage"},
    {"server_switch", {}, "homePage", false, true, true},
    {"server_edit",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!serverPicker(t) || !t.choose(QStringLiteral("editServer0")))
             return nullptr;
         return t.popupContent(QStringLiteral("editDialog"));
     },
     "serverSwitchDialog", true, true, true},
    {"server_picker_on_the_login_page",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("selectExistingServer")))
             return nullptr;
         return t.popupContent(QStringLiteral("serverPicker"));
     },
     "loginPage", false, false, true},
};

struct BackParam {
    KeysForm form;
    int row;
};

class BackOnPopUps : public KeysPagesWalkTest, public ::testing::WithParamInterface<BackParam> {};

QObject *popupOf(QQuickItem *content) {
    for (QQuickItem *it = content; it; it = it->parentItem())
        if (it->inherits("QQuickPopupItem"))
            return it->parent();
    return nullptr;
}

TEST_P(BackOnPopUps, BackClosesItAndTheKeysGoOnBelow) {
    const BackCase &c = kCases[size_t(GetParam().row)];
    if (c.storedServer)
        awaitTask(scope()->serverConfigs()->addServer(ServerConfig::initial(server.origin())));
    openWindow(GetParam().form, c.signedIn);
    QQuickItem *content = c.open ? c.open(*this) : walkCase(c.name).open(*this);
    ASSERT_TRUE(content) << "could not open " << c.name << "; the keys are on " << walker->focusedName().toStdString();
    const QPointer<QObject> popup = popupOf(content);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->property("opened").toBool());

    walker->press(Qt::Key_Back);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup || !popup->property("visible").toBool(); }, 15000))
        << "Back leaves " << c.name << " open";
    QQuickItem *below = c.intoPopup ? popupContent(QString::fromLatin1(c.below)) : page(QString::fromLatin1(c.below));
    ASSERT_TRUE(below) << "Back from " << c.name << " does not lead to " << c.below;
    // The keys go on in what is below: the next Tab stops at one of its controls.
    walker->tab();
    QQuickItem *control = walker->focusedControl();
    EXPECT_TRUE(control && below->isAncestorOf(control))
        << "back on " << c.below << " Tab stops at " << walker->focusedName().toStdString();
}

std::vector<BackParam> rows() {
    std::vector<BackParam> out;
    for (int i = 0; i < int(kCases.size()); ++i)
        for (KeysForm form : {KeysForm::Desktop, KeysForm::Narrow})
            out.push_back({form, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Keys, BackOnPopUps, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<BackParam> &info) {
                             return std::string(info.param.form == KeysForm::Narrow ? "narrow_" : "desktop_")
                                    + kCases[size_t(info.param.row)].name;
                         });

// The narrow form's own Back on its pages is kept: the Back that closes the
// drawer does only that, and the next one on the home tab asks for a second.
TEST_F(KeysPagesWalkTest, NarrowBackClosesTheDrawerThenAsksBeforeLeaving) {
    openWindow(KeysForm::Narrow);
    ASSERT_TRUE(choose(menuButton()));
    QQuickItem *content = popupContent(QStringLiteral("appDrawer"));
    ASSERT_TRUE(content);
    const QPointer<QObject> drawer = popupOf(content);
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    walker->press(Qt::Key_Back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer || !drawer->property("visible").toBool(); }, 15000))
        << "Back leaves the drawer open";
    EXPECT_EQ(toasts.count(), 0) << "the Back that closed the drawer also asked to leave";
    walker->press(Qt::Key_Back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.count() == 1; }, 15000)) << "Back on the home tab shows no hint";
    EXPECT_EQ(toasts.at(0).value(0).toString().toStdString(), "Press again to exit");
}

} // namespace
} // namespace noxa::test
