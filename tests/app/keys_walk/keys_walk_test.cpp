#include "support/keys_pages_walk.h"

#include "support/emby_fixtures.h"
#include "support/quick_items.h"

#include "core/services/emby_toast.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace noxa::test {
namespace {

// Every page the keyboard reaches from the home page, walked with Tab,
// Shift+Tab, arrows, Enter and Escape in the desktop and narrow forms, on
// Qt's offscreen platform.
struct KeysWalkParam {
    KeysForm form;
    int row;
};

class KeysPagesWalk : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysWalkParam> {};

TEST_P(KeysPagesWalk, EveryControlIsReachedShownAndLeftAgain) {
    openWindow(GetParam().form);
    runKeysPageWalk(*this, keysPageWalks()[size_t(GetParam().row)]);
}

std::vector<KeysWalkParam> rows() {
    std::vector<KeysWalkParam> out;
    for (int i = 0; i < int(keysPageWalks().size()); ++i) {
        if (keysPageWalks()[size_t(i)].desktop)
            out.push_back({KeysForm::Desktop, i});
        if (keysPageWalks()[size_t(i)].narrow)
            out.push_back({KeysForm::Narrow, i});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysPagesWalk, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<KeysWalkParam> &info) {
                             return std::string(info.param.form == KeysForm::Narrow ? "narrow_" : "desktop_")
                                    + keysPageWalks()[size_t(info.param.row)].name;
                         });

// A user who has only the keyboard signs in: the address typed where the
// page puts the keys, Enter, an account chosen with Tab and Enter, the
// password typed, Enter. Every step's controls are walked round on the way.
class KeysSignIn : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    void expectRound(const char *step, const QStringList &mustReach) {
        KeysWalkPlan plan;
        // The login page's title bar is the window's own.
        plan.scope = view->rootObject();
        plan.mustReach = mustReach;
        const KeysWalkResult result = walker->walk(plan);
        EXPECT_TRUE(result.ok()) << step << ":\n" << result.report();
    }
    bool focusIn(const char *name) {
        return QTest::qWaitFor([&] {
            QQuickItem *field = item(QString::fromLatin1(name));
            QQuickItem *control = walker->focusedControl();
            return field && control && (field == control || field->isAncestorOf(control));
        }, 30000);
    }
};

TEST_P(KeysSignIn, AddressAccountAndPasswordByTheKeysAlone) {
    openWindow(GetParam(), false);

    // The address field holds the keys as the page opens.
    ASSERT_TRUE(focusIn("addressField")) << "the keys are on " << walker->focusedName().toStdString();
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());
    expectRound("the address", {"serverField", "primaryButton"});
    ASSERT_TRUE(walker->tabTo(QStringLiteral("serverField")));
    walker->type(server.origin());
    walker->enter();

    // The accounts (alice's first): the first holds the keys; the arrows go along them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("userCard0"); }, 30000))
        << "after Connect the keys are on " << walker->focusedName().toStdString();
    expectRound("the accounts", {"userCard0", "userCard1", "manualLoginCard", "changeServerBack"});
    ASSERT_TRUE(walker->tabTo(QStringLiteral("userCard0")));
    walker->press(Qt::Key_Right);
    EXPECT_EQ(walker->focusedName().toStdString(), "userCard1");
    walker->press(Qt::Key_Left);
    ASSERT_EQ(walker->focusedName().toStdString(), "userCard0");
    walker->enter();

    // The password, for the chosen account.
    ASSERT_TRUE(focusIn("passwordField")) << "the keys are on " << walker->focusedName().toStdString();
    expectRound("the password", {"closeSelectedUser", "passwordInput", "primaryButton", "selectUser", "changeServer"});
    ASSERT_TRUE(focusIn("passwordField")) << "after the round the keys are on " << walker->focusedName().toStdString();
    walker->type(QString::fromLatin1(fixtures::kPassword));
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("homePage")) && !item(QStringLiteral("loginPage")); },
                                30000))
        << "not signed in";
    // The home page opens with the keys on its first control, whatever came
    // in first (its rows, its hero), no key pressed: not on the title bar's
    // minimise button, ten Tabs away.
    startsOn(QString::fromLatin1(GetParam() == KeysForm::Narrow ? "bannerCard_" : "heroDetailButton"),
             "the home page after the sign-in");
}

// The narrow form's Back (Escape on a keyboard) as a user presses it in the
// window: on the home tab it asks for a second press before leaving; the
// search tab, which the keys open with the cursor in its field, goes home.
TEST_F(KeysPagesWalkTest, NarrowBackHintsOnHomeAndLeavesTheSearchTab) {
    openWindow(KeysForm::Narrow);
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    auto hints = [&] {
        return std::count_if(toasts.begin(), toasts.end(), [](const QList<QVariant> &args) {
            return args.value(0).toString() == QLatin1String("Press again to exit");
        });
    };
    walker->escape();
    EXPECT_EQ(hints(), 1) << "Back on the home tab shows no hint";

    ASSERT_TRUE(choose(QStringLiteral("bottomNav_search")));
    QQuickItem *field = item(QStringLiteral("searchField"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 10000))
        << "the search tab leaves the keys on " << walker->focusedName().toStdString();
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());
    walker->type(QStringLiteral("abc"));
    EXPECT_EQ(field->property("text").toString().toStdString(), "abc");

    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->isVisible(); }, 10000)) << "Back leaves the search tab open";
    EXPECT_EQ(hints(), 1) << "Back from the search tab is no exit hint";
    EXPECT_FALSE(field->hasActiveFocus()) << "the hidden field keeps the keys";
    walker->escape();
    EXPECT_EQ(hints(), 2) << "Back on the home tab again";
}

// The series' episode search, reached with Tab while it is empty (no text
// to show a caret against, no border of its own), is ringed whole, and its
// caret stands on a whole pixel: one pixel wide across a pixel's edge, the
// graphics card drew none of it.
TEST_F(KeysPagesWalkTest, TheEmptyEpisodeSearchShowsItsFocusRing) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 15000));
    ASSERT_TRUE(detailFrom("libraryCard_series-1", "seasonChip_1"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("episodeSearchField"))) << walker->focusedName().toStdString();
    QQuickItem *field = walker->focusedControl();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    QQuickItem *ring = findItem(field, QStringLiteral("episodeSearchRing"));
    ASSERT_TRUE(ring) << "no focus ring in the field";
    EXPECT_TRUE(ring->isVisible()) << "the ring does not show";
    QQuickItem *box = item(QStringLiteral("episodeSearchBox"));
    ASSERT_TRUE(box);
    const QRectF drawn = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    EXPECT_TRUE(drawn.contains(box->mapRectToScene(QRectF(1, 1, box->width() - 2, box->height() - 2))))
        << "the ring is not round the box";
    EXPECT_TRUE(field->property("cursorVisible").toBool());
    const double caretX = field->mapToScene(field->property("cursorRectangle").toRectF().topLeft()).x();
    EXPECT_DOUBLE_EQ(caretX, std::round(caretX)) << "the caret stands across a pixel's edge";
}

// A page opened by the pointer leaves the focus where it was, and a menu opened
// by it holds the keys on its first entry without a ring, so no ring shows
// that the user did not ask for; the keys then start in them: the first Tab
// on the film's page goes to Play (not round the window's frame), the first
// Down in the menu rings its first entry.
TEST_F(KeysPagesWalkTest, APageOrMenuOpenedByThePointerStartsTheKeysInIt) {
    openWindow(KeysForm::Desktop);
    const auto click = [&](const char *name) {
        QQuickItem *target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = item(QString::fromLatin1(name))) && target->isVisible(); }, 15000))
            return false;
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        return true;
    };
    const auto ringShown = [&] {
        QQuickItem *control = walker->focusedControl();
        return control && walker->arrivalFaults(control).isEmpty();
    };

    ASSERT_TRUE(click("heroDetailButton"));
    QQuickItem *detail = page(QStringLiteral("detailPage"));
    ASSERT_TRUE(detail) << "a click on View Details opens no page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("detailPlayButton")) != nullptr; }, 15000));
    QTest::qWait(300); // what the page would do once in place, it has done
    EXPECT_FALSE(ringShown()) << "opened by a click, the page shows a ring on " << walker->focusedName().toStdString();
    walker->tab();
    EXPECT_EQ(walker->focusedName().toStdString(), "detailPlayButton") << "the first Tab on the page";
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());

    ASSERT_TRUE(click("detailMoreButton"));
    ASSERT_TRUE(popupContent(QStringLiteral("mediaContextMenu")));
    QTest::qWait(300); // what the menu would do once open, it has done
    EXPECT_TRUE(KeysWalker::shownRings(view.get()).isEmpty())
        << "opened by a click, the menu rings " << KeysWalker::shownRings(view.get()).join(", ").toStdString();
    walker->press(Qt::Key_Down);
    EXPECT_EQ(walker->focusedName().toStdString(), "menuPlay") << "the first Down in the menu";
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());
}

// The hero moves on every 8 s, also while the keys are on its "View
// Details": the button stays shown under them (with its ring) while the
// next item's title and text rise in around it.
TEST_F(KeysPagesWalkTest, TheHeroButtonStaysShownUnderTheKeysAsTheHeroMovesOn) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(walker->tabTo(QStringLiteral("heroDetailButton"))) << walker->focusedName().toStdString();
    const QString fault = heroButtonFaultThroughTheNextItem(view.get(), [&](QQuickItem *button) {
        return walker->arrivalFaults(button);
    });
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(walker->focusedName().toStdString(), "heroDetailButton");
}

// Control+F opens the search page, and what is typed next is the query, in
// the field, without a click into it first.
TEST_F(KeysPagesWalkTest, ControlFThenTypingFillsTheSearchField) {
    openWindow(KeysForm::Desktop);
    walker->press(Qt::Key_F, Qt::ControlModifier);
    QQuickItem *searchPage = page(QStringLiteral("searchPage"));
    ASSERT_TRUE(searchPage) << "Control+F opens no search page";
    walker->type(QStringLiteral("number"));
    QQuickItem *field = item(QStringLiteral("searchField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString().toStdString(), "number");
    EXPECT_TRUE(field->hasActiveFocus());
    walker->type(QStringLiteral(" 1"));
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000));
    // Down from the field goes to the results, Up from... Tab to them too.
    walker->press(Qt::Key_Down);
    EXPECT_EQ(walker->focusedName().toStdString(), "searchResult_0Card");
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());
    ASSERT_TRUE(walker->tabTo(QStringLiteral("searchField"), 60, false));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("searchResult_0Card"), 10));
}

// The window narrowed under the keys while they are on a header control the
// narrow form has no place for (the gear): they go on to the page's first
// control, shown and ringed, not stay on the hidden gear, where Enter and Tab
// acted on nothing in sight.
TEST_F(KeysPagesWalkTest, NarrowingTheWindowUnderAHiddenHeaderControlGivesTheKeysToThePage) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(walker->tabTo(QStringLiteral("headerSettings"))) << walker->focusedName().toStdString();
    QQuickItem *gear = walker->focusedControl();
    ASSERT_TRUE(gear);
    view->resize(390, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gear->isVisible(); }, 15000)) << "the narrow form shows the gear";
    startsOn(QStringLiteral("bannerCard_"), "the narrowed home page");
    walker->tab();
    QQuickItem *next = walker->focusedControl();
    EXPECT_TRUE(next && next->isVisible()) << "Tab goes to " << walker->focusedName().toStdString();
}

class KeysInBothForms : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {};

// Enter on a series' episode card shows that episode in the page's place,
// scrolled to its top, with the keys on its Play (they stayed on the card, out
// of sight); Enter there plays that episode.
TEST_P(KeysInBothForms, EnterOnAnEpisodeCardThenEnterPlaysIt) {
    openWindow(GetParam());
    serveTheMovie();
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 15000));
    QQuickItem *detail = detailFrom("libraryCard_series-1", "episodeCard_1");
    ASSERT_TRUE(detail);
    auto *controller = detail->findChild<QObject *>(QStringLiteral("detailController"));
    ASSERT_TRUE(controller);
    ASSERT_TRUE(choose(QStringLiteral("episodeCard_1")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return controller->property("item").toMap().value(QStringLiteral("itemId")).toString() == QLatin1String("ep-1-2");
    }, 30000)) << "Enter on the card shows no episode";
    ASSERT_TRUE(startsOn(QStringLiteral("detailPlayButton"), "the episode shown"));
    walker->enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", QStringLiteral("/Items/ep-1-2/PlaybackInfo")).isEmpty(); },
                                30000))
        << "Enter on Play does not play the episode; the keys are on " << walker->focusedName().toStdString();
}

// A choice box of Qt's own (a settings row) opens its list on Enter, as on
// Space: Enter presses the focused control everywhere.
TEST_P(KeysInBothForms, EnterOpensAChoiceBox) {
    openWindow(GetParam());
    if (GetParam() == KeysForm::Narrow) {
        ASSERT_TRUE(choose(QStringLiteral("bottomNav_settings")));
        ASSERT_TRUE(choose(QStringLiteral("settingsCategoryRow_display")));
    } else {
        ASSERT_TRUE(fromHome("headerSettings", "settingsPage"));
    }
    ASSERT_TRUE(walker->tabTo(QStringLiteral("languageRow"))) << walker->focusedName().toStdString();
    QQuickItem *box = walker->focusedControl();
    ASSERT_TRUE(box && box->inherits("QQuickComboBox")) << walker->focusedName().toStdString();
    auto *list = box->property("popup").value<QObject *>();
    ASSERT_TRUE(list);
    walker->enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000)) << "Enter opens no list";
    walker->escape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 15000));
}

std::string formName(const ::testing::TestParamInfo<KeysForm> &info) {
    return info.param == KeysForm::Narrow ? "narrow" : "desktop";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysInBothForms, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow), formName);
INSTANTIATE_TEST_SUITE_P(Keys, KeysSignIn, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow), formName);

} // namespace
} // namespace noxa::test
