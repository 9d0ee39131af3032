#include "support/keys_pages_walk.h"

#include "support/coro_wait.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include "core/services/emby_toast.h"
#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace noxa::test {
namespace {

// Every dialog and sheet of the desktop holds the keys from its opening to
// its close, as TV mode's remote does: opened by the keys, they start on the
// control the remote starts on (a question's confirming button), ring and
// all, so Enter answers it; opened by a click no ring shows until the first
// key, yet Enter still presses that start. Closed, the keys are back on the
// control that opened it. Each from the home page, by the keys or clicks.
class PopupKeys : public KeysPagesWalkTest {
protected:
    QQuickItem *byTheWalk(const char *name) {
        const auto &all = keysPageWalks();
        const auto c = std::find_if(all.begin(), all.end(), [&](const KeysWalkCase &w) { return std::string_view(w.name) == name; });
        if (c == all.end())
            throw std::logic_error(std::string("no keyboard walk case ") + name);
        return c->open(*this);
    }
    // The keys on `name` (a family when it ends in "_"), with their ring.
    bool keysOn(const QString &name, const char *after) { return startsOn(name, after); }
    static QObject *popupOf(QQuickItem *content) {
        for (QQuickItem *it = content; it; it = it->parentItem())
            if (it->inherits("QQuickPopupItem"))
                return it->parent();
        return nullptr;
    }
    static bool closes(const QPointer<QObject> &popup) {
        return QTest::qWaitFor([&] { return !popup || !popup->property("visible").toBool(); }, 15000);
    }
    // No ring anywhere in the window, now or on the next frames (a start the
    // pop-up queued has come by then).
    void expectNoRing(const char *what) {
        for (int frame = 0; frame < 3; ++frame) {
            QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
            view->update();
            (void)swapped.wait(5000);
        }
        const QStringList rings = KeysWalker::shownRings(view.get());
        EXPECT_TRUE(rings.isEmpty()) << what << " shows the keys' ring on " << rings.join(", ").toStdString();
    }
};

// Where each question and dialog of the shell starts the keys, opened by
// the keys and by a click (the table: src/core/tv/README.md, "Questions").
struct DialogCase {
    const char *name;
    // The keyboard walk's case that opens the page (or menu) holding the opener.
    const char *walk;
    const char *opener;
    // The pop-up's objectName, and where the keys start in it.
    const char *dialog;
    const char *start;
    bool storedServer = false;
    // The narrow form has the opener too.
    bool narrow = true;
    // A sheet or dialog the opener stands in, opened first by this control.
    const char *via = nullptr;
};

// A question whose confirming button destroys starts on Cancel; the others
// on their confirming button (the conflict's Overwrite: its own test below).
const DialogCase kDialogs[] = {
    {"reset_shortcuts", "settings_shortcuts", "shortcutResetAll", "shortcutResetAllDialog", "confirmCancel", false, false},
    {"sign_out", "settings_user", "signOutButton", "settingsConfirmDialog", "confirmCancel"},
    {"remove_avatar", "settings_user", "avatarOption_remove", "settingsConfirmDialog", "confirmCancel", false, true,
     "userAvatarButton"},
    {"clear_all_cache", "settings_about", "clearAllCacheButton", "settingsConfirmDialog", "confirmCancel"},
    {"clear_image_cache", "settings_about", "clearImageCacheButton", "settingsConfirmDialog", "confirmCancel"},
    {"reset_subtitles", "settings_subtitles", "subtitleResetButton", "settingsConfirmDialog", "confirmCancel"},
    // The list, not its close button; the stand-in's sign-in marks no row as
    // the current user's, so every row can be picked (the row after the
    // current one: UserMenuFlowTest).
    {"switch_user", "user_menu", "menuSwitchUser", "userSwitchDialog", "userRow0"},
    {"server_picker", "user_menu", "menuSwitchServer", "serverSwitchDialog", "serverRow0", true},
    {"delete_server", "user_menu", "deleteServer0", "deleteDialog", "deleteCancel", true, true, "menuSwitchServer"},
};

struct DialogParam {
    DialogCase dialog;
    KeysForm form;
};

class DialogKeys : public PopupKeys, public ::testing::WithParamInterface<DialogParam> {
protected:
    // The page (or menu) of the case by the keys, a stored server first where
    // it needs one.
    bool openThePage() {
        const DialogCase &c = GetParam().dialog;
        if (c.storedServer)
            awaitTask(scope()->serverConfigs()->addServer(ServerConfig::initial(server.origin())));
        openWindow(GetParam().form);
        const bool opened = byTheWalk(c.walk);
        EXPECT_TRUE(opened) << "the keys are on " << walker->focusedName().toStdString();
        return opened;
    }
    // The control brought into view by the keys, then clicked.
    bool clickTo(const char *name) {
        const QString control = QString::fromLatin1(name);
        // A sheet a click opened first comes in over a moment.
        if (!shown(control)) {
            ADD_FAILURE() << name << " does not show";
            return false;
        }
        if (!walker->tabTo(control)) {
            ADD_FAILURE() << "Tab never reaches " << name << "; the keys are on " << walker->focusedName().toStdString();
            return false;
        }
        // The keys' control: another of that name may stand elsewhere (the
        // header's avatar beside the account page's).
        return clickOn(walker->focusedControl());
    }
};

// Opened by the keys: the start rings; Escape gives the keys back to the
// opener, where Enter opens it again on the same start.
TEST_P(DialogKeys, OpenedByTheKeysItStartsWhereTheRemoteDoes) {
    const DialogCase &c = GetParam().dialog;
    ASSERT_TRUE(openThePage());
    if (c.via) {
        ASSERT_TRUE(choose(QString::fromLatin1(c.via)));
    }
    ASSERT_TRUE(choose(QString::fromLatin1(c.opener)));
    QQuickItem *content = popupContent(QString::fromLatin1(c.dialog));
    ASSERT_TRUE(content) << c.dialog << " does not open";
    QPointer<QObject> dialog = popupOf(content);
    ASSERT_TRUE(keysOn(QString::fromLatin1(c.start), "the opening"));
    EXPECT_TRUE(content->isAncestorOf(walker->focusedControl()));

    walker->escape();
    ASSERT_TRUE(closes(dialog)) << "Escape leaves " << c.name << " open";
    if (c.via)
        return;
    // A menu that opened it has closed: its page's opener (the avatar) holds them then.
    const QString back = std::string_view(c.walk) == "user_menu" ? QStringLiteral("userAvatarButton")
                                                                  : QString::fromLatin1(c.opener);
    ASSERT_TRUE(keysOn(back, "the close"));
    if (back != QLatin1String(c.opener))
        return;
    walker->enter();
    content = popupContent(QString::fromLatin1(c.dialog));
    ASSERT_TRUE(content) << "Enter on the opener does not open " << c.name << " again";
    dialog = popupOf(content);
    ASSERT_TRUE(keysOn(QString::fromLatin1(c.start), "the second opening"));
    walker->escape();
    ASSERT_TRUE(closes(dialog));
}

// Opened by a click: the same start holds the keys, with no ring until a key.
TEST_P(DialogKeys, OpenedByAClickItStartsThereWithNoRing) {
    const DialogCase &c = GetParam().dialog;
    ASSERT_TRUE(openThePage());
    if (c.via) {
        ASSERT_TRUE(clickTo(c.via));
    }
    ASSERT_TRUE(clickTo(c.opener));
    QQuickItem *content = popupContent(QString::fromLatin1(c.dialog));
    ASSERT_TRUE(content) << c.dialog << " does not open";
    const QPointer<QObject> dialog = popupOf(content);
    const QString start = QString::fromLatin1(c.start);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), start); }, 30000))
        << "the click opens it with the keys on " << walker->focusedName().toStdString() << ", not " << c.start;
    expectNoRing(c.name);
    walker->escape();
    ASSERT_TRUE(closes(dialog)) << "Escape leaves " << c.name << " open";
}

std::vector<DialogParam> dialogParams() {
    std::vector<DialogParam> out;
    for (const DialogCase &c : kDialogs) {
        out.push_back({c, KeysForm::Desktop});
        if (c.narrow)
            out.push_back({c, KeysForm::Narrow});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys, ::testing::ValuesIn(dialogParams()),
                         [](const ::testing::TestParamInfo<DialogParam> &info) {
                             return std::string(info.param.form == KeysForm::Narrow ? "narrow_" : "desktop_")
                                    + info.param.dialog.name;
                         });

// The conflict question after a caught key is answered by Return, as on TV:
// M caught for Seek Forward asks "Shortcut Conflict: Toggle Mute"; Return
// overwrites, and the keys are back on the row, where Enter opens the
// capture again.
TEST_F(PopupKeys, TheShortcutConflictIsAnsweredByReturn) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(byTheWalk("settings_shortcuts"));
    const auto badge = [&](const char *row) {
        QQuickItem *r = item(QString::fromLatin1(row));
        QQuickItem *text = r ? findShownOfType(findItem(r, QStringLiteral("shortcutBadge")), "AppText") : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(shown(QStringLiteral("shortcutRow_seekForward")));
    ASSERT_TRUE(choose(QStringLiteral("shortcutRow_seekForward")));
    QQuickItem *capture = popupContent(QStringLiteral("shortcutCaptureDialog"));
    ASSERT_TRUE(capture);
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutCaptureKeys"), "the capture's opening"));
    walker->press(Qt::Key_M);
    ASSERT_TRUE(keysOn(QStringLiteral("captureConfirm"), "M caught"));
    walker->enter();
    QQuickItem *conflict = popupContent(QStringLiteral("shortcutConflictDialog"));
    ASSERT_TRUE(conflict) << "no conflict question";
    QQuickItem *question = findItem(conflict, QStringLiteral("confirmText"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("text").toString().toStdString(), "Shortcut Conflict: Toggle Mute");
    const QPointer<QObject> dialog = popupOf(conflict);
    ASSERT_TRUE(keysOn(QStringLiteral("confirmYes"), "the conflict's opening"));
    walker->press(Qt::Key_Return);
    ASSERT_TRUE(closes(dialog)) << "Return leaves the conflict question open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge("shortcutRow_seekForward") == QStringLiteral("M"); }, 15000))
        << "Seek Forward reads " << badge("shortcutRow_seekForward").toStdString();
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutRow_seekForward"), "the overwrite"));
    walker->enter();
    ASSERT_TRUE(popupContent(QStringLiteral("shortcutCaptureDialog"))) << "Enter on the row opens no capture";
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutCaptureKeys"), "the capture's second opening"));
    walker->escape();
}

// Tab is never caught (it moves among the controls, the player's too): the
// capture says so, the key caught before stays, and the keys stay in its box.
TEST_F(PopupKeys, TheCaptureRefusesTabWithALine) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(byTheWalk("settings_shortcuts"));
    ASSERT_TRUE(shown(QStringLiteral("shortcutRow_seekForward")));
    ASSERT_TRUE(choose(QStringLiteral("shortcutRow_seekForward")));
    QQuickItem *content = popupContent(QStringLiteral("shortcutCaptureDialog"));
    ASSERT_TRUE(content);
    QQuickItem *label = findItem(content, QStringLiteral("shortcutCaptureLabel"));
    QQuickItem *line = findItem(content, QStringLiteral("shortcutCaptureRefused"));
    ASSERT_TRUE(label && line);
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutCaptureKeys"), "the opening"));
    EXPECT_FALSE(line->isVisible());
    walker->tab();
    EXPECT_TRUE(line->isVisible()) << "Tab refused says nothing";
    EXPECT_EQ(label->property("text").toString().toStdString(), "Press any key to set shortcut");
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutCaptureKeys"), "Tab"));
    walker->press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(keysOn(QStringLiteral("captureConfirm"), "Ctrl+K caught"));
    EXPECT_FALSE(line->isVisible()) << "the refusal stays after a key was caught";
    walker->backtab();
    ASSERT_TRUE(keysOn(QStringLiteral("shortcutCaptureKeys"), "Shift+Tab from Confirm"));
    walker->backtab();
    EXPECT_TRUE(line->isVisible()) << "Shift+Tab refused says nothing";
    EXPECT_EQ(label->property("text").toString().toStdString(), "Ctrl + K");
    walker->escape();
}

// Opened by a click: no ring until a key; the first arrow only shows it on
// the start, Cancel (resetting every shortcut destroys), and Enter then
// answers no. A second click-opening and Enter at once answers no too.
TEST_F(PopupKeys, AQuestionOpenedByAClickTakesEnterWithNoRingBeforeIt) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(byTheWalk("settings_shortcuts"));
    QQuickItem *opener = shown(QStringLiteral("shortcutResetAll"));
    ASSERT_TRUE(opener);
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    for (const bool arrowFirst : {true, false}) {
        ASSERT_TRUE(clickOn(opener));
        QQuickItem *content = popupContent(QStringLiteral("shortcutResetAllDialog"));
        ASSERT_TRUE(content);
        const QPointer<QObject> dialog = popupOf(content);
        expectNoRing("the question opened by a click");
        if (arrowFirst) {
            walker->press(Qt::Key_Down);
            ASSERT_TRUE(keysOn(QStringLiteral("confirmCancel"), "the first arrow"));
        }
        walker->enter();
        ASSERT_TRUE(closes(dialog)) << "Enter leaves the question open";
        // The reset and its toast come at once with the answer.
        EXPECT_EQ(toasts.count(), 0) << "Enter reset the shortcuts";
    }
}

// Enter on a fresh Clear All Cache question clears nothing, opened by the
// keys or by a click, in both forms; the confirming button, one Tab on,
// clears (so the watch below sees a clear when there is one).
struct FreshQuestion {
    KeysForm form;
    bool byClick;
};
class FreshDestructiveQuestion : public PopupKeys, public ::testing::WithParamInterface<FreshQuestion> {};

TEST_P(FreshDestructiveQuestion, EnterClearsNothing) {
    openWindow(GetParam().form);
    ASSERT_TRUE(byTheWalk("settings_about"));
    QQuickItem *page = shown(QStringLiteral("aboutSettings"));
    QObject *about = page ? page->findChild<QObject *>(QStringLiteral("aboutController")) : nullptr;
    ASSERT_TRUE(about);
    // A clear marks the controller busy at once, before any await.
    QSignalSpy busy(about, SIGNAL(busyChanged()));
    const QString opener = QStringLiteral("clearAllCacheButton");
    if (GetParam().byClick) {
        ASSERT_TRUE(walker->tabTo(opener));
        ASSERT_TRUE(clickOn(item(opener)));
    } else {
        ASSERT_TRUE(choose(opener));
    }
    QQuickItem *content = popupContent(QStringLiteral("settingsConfirmDialog"));
    ASSERT_TRUE(content);
    QPointer<QObject> dialog = popupOf(content);
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("confirmCancel"); }, 30000))
        << "the question opens with the keys on " << walker->focusedName().toStdString();
    walker->enter();
    ASSERT_TRUE(closes(dialog)) << "Enter leaves the question open";
    EXPECT_EQ(busy.count(), 0) << "Enter on a fresh question cleared the cache";

    ASSERT_TRUE(choose(opener));
    content = popupContent(QStringLiteral("settingsConfirmDialog"));
    ASSERT_TRUE(content);
    dialog = popupOf(content);
    ASSERT_TRUE(keysOn(QStringLiteral("confirmCancel"), "the second opening"));
    walker->tab();
    ASSERT_TRUE(keysOn(QStringLiteral("confirmYes"), "Tab"));
    walker->enter();
    ASSERT_TRUE(closes(dialog));
    EXPECT_GT(busy.count(), 0) << "the confirming button cleared nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about->property("clearingAll").toBool(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Keys, FreshDestructiveQuestion,
                         ::testing::Values(FreshQuestion{KeysForm::Desktop, false}, FreshQuestion{KeysForm::Desktop, true},
                                           FreshQuestion{KeysForm::Narrow, false}, FreshQuestion{KeysForm::Narrow, true}),
                         [](const ::testing::TestParamInfo<FreshQuestion> &info) {
                             return std::string(info.param.form == KeysForm::Narrow ? "narrow_" : "desktop_")
                                    + (info.param.byClick ? "by_a_click" : "by_the_keys");
                         });

// The avatar's sheet starts on its first row at every opening, with the
// ring, and Down walks its rows.
TEST_F(PopupKeys, TheAvatarSheetStartsOnItsFirstRowEachTime) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(byTheWalk("settings_user"));
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(keysOn(QStringLiteral("userAvatarButton"), "the user page"));
        walker->enter();
        QQuickItem *sheet = popupContent(QStringLiteral("avatarOptionsSheet"));
        ASSERT_TRUE(sheet);
        const QPointer<QObject> popup = popupOf(sheet);
        ASSERT_TRUE(keysOn(QStringLiteral("avatarOption_gallery"), opening ? "the second opening" : "the opening"));
        walker->press(Qt::Key_Down);
        ASSERT_TRUE(keysOn(QStringLiteral("avatarOption_remove"), "Down"));
        walker->escape();
        ASSERT_TRUE(closes(popup));
    }
}

// The library order is reached by Tab and reordered by the keys: Enter picks
// a row up, Down carries it, Enter puts it down, and the arrows move on again.
TEST_F(PopupKeys, TheLibraryOrderMovesByTheKeys) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(byTheWalk("settings_homescreen"));
    ASSERT_TRUE(shown(QStringLiteral("libraryOrderRow_lib-movies")));
    ASSERT_TRUE(shown(QStringLiteral("libraryOrderRow_lib-shows")));
    const auto above = [&](const char *a, const char *b) {
        QQuickItem *x = item(QString::fromLatin1(a));
        QQuickItem *y = item(QString::fromLatin1(b));
        return x && y && x->mapToScene(QPointF()).y() < y->mapToScene(QPointF()).y();
    };
    ASSERT_TRUE(above("libraryOrderRow_lib-movies", "libraryOrderRow_lib-shows"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("libraryOrderRow_lib-movies"))) << walker->focusedName().toStdString();
    ASSERT_TRUE(keysOn(QStringLiteral("libraryOrderRow_lib-movies"), "Tab"));
    walker->enter();
    walker->press(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return above("libraryOrderRow_lib-shows", "libraryOrderRow_lib-movies"); }, 15000))
        << "Down does not carry the films below the shows";
    QQuickItem *settings = item(QStringLiteral("homescreenSettings"));
    auto *config = settings ? settings->property("config").value<QObject *>() : nullptr;
    ASSERT_TRUE(config);
    ASSERT_TRUE(keysOn(QStringLiteral("libraryOrderRow_lib-movies"), "the move"));
    walker->enter();
    walker->press(Qt::Key_Up);
    ASSERT_TRUE(keysOn(QStringLiteral("libraryOrderRow_lib-shows"), "Up after the row was put down"));
    EXPECT_TRUE(above("libraryOrderRow_lib-shows", "libraryOrderRow_lib-movies")) << "Up moved the row again";
    const auto saved = [&] { return config->property("orderedViews").toStringList(); };
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return saved().indexOf(QStringLiteral("lib-shows")) >= 0
               && saved().indexOf(QStringLiteral("lib-shows")) < saved().indexOf(QStringLiteral("lib-movies"));
    }, 15000)) << "the order kept is " << saved().join(", ").toStdString();
}

// A drop-down opened by the keys under a resting pointer follows the keys
// alone: Down goes to the row after the chosen one, not after the pointer's,
// and the open list shows one ring, on its row.
TEST_F(PopupKeys, ADropDownOpenedByTheKeysUnderTheRestingPointerFollowsTheKeys) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("headerSettings", "settingsPage"));
    ASSERT_TRUE(keysOn(QStringLiteral("languageRow"), "the settings page"));
    QQuickItem *rowItem = item(QStringLiteral("themeRow"));
    QQuickItem *box = rowItem ? findItem(rowItem, QStringLiteral("settingDropdownCombo")) : nullptr;
    ASSERT_TRUE(box);
    ASSERT_TRUE(walker->tabTo(QStringLiteral("themeRow"))) << walker->focusedName().toStdString();
    auto *list = box->property("popup").value<QObject *>();
    ASSERT_TRUE(list);
    const int chosen = box->property("currentIndex").toInt();
    const int count = box->property("count").toInt();
    ASSERT_GE(count, 3);
    const auto row = [&](int i) {
        auto *rows = list->property("contentItem").value<QQuickItem *>();
        return rows ? findItem(rows, QStringLiteral("settingOption_%1").arg(i)) : nullptr;
    };
    // Open it once by the keys and leave the pointer on another row, then
    // close it: the pointer rests where that row comes again.
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000));
    const int other = chosen == count - 1 ? 0 : count - 1;
    QQuickItem *pointed = row(other);
    ASSERT_TRUE(pointed);
    QTest::mouseMove(view.get(), centreOf(pointed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->property("highlightedIndex").toInt() == other; }, 15000))
        << "the list does not follow the moving pointer";
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 15000));

    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000));
    for (int frame = 0; frame < 3; ++frame) {
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        (void)swapped.wait(5000);
    }
    EXPECT_EQ(box->property("highlightedIndex").toInt(), chosen) << "the resting pointer took the list's row";
    const int next = chosen + 1 < count ? chosen + 1 : chosen - 1;
    walker->press(next > chosen ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(box->property("highlightedIndex").toInt(), next);
    QQuickItem *keysRow = row(next);
    ASSERT_TRUE(keysRow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findShownOfType(keysRow, "FocusRing") != nullptr; }, 15000))
        << "the keys' row shows no ring";
    const QStringList rings = KeysWalker::shownRings(view.get());
    EXPECT_EQ(rings.size(), 1) << "rings on " << rings.join(", ").toStdString();
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 15000));
    EXPECT_EQ(box->property("currentIndex").toInt(), chosen) << "Escape chose a row";
}

} // namespace
} // namespace noxa::test
