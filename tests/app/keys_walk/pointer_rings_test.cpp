#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QSignalSpy>
#include <QTest>

namespace noxa::test {
namespace {

// The focus ring says where the keys will act, so it shows only while they
// are in use. A pop-up the pointer opens shows none, whatever control it
// gives the focus to; the first arrow or Tab shows it where the keys then
// are. Opened by the keys, the same pop-up shows it at once. Each from the
// home page, signed in, by real clicks, in both forms.
class RingsUnderThePointer : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    // No ring shows anywhere in the window, now or on the next frame (a
    // start the pop-up queued has come by then).
    void expectNoRing(const char *what) {
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
            view->update();
            (void)swapped.wait(5000);
        }
        const QStringList rings = KeysWalker::shownRings(view.get());
        EXPECT_TRUE(rings.isEmpty()) << what << " shows the keys' ring on " << rings.join(", ").toStdString()
                                     << " (the keys are on " << walker->focusedName().toStdString() << ")";
    }
    // After `key`, the keys are on a control of `scope` that shows its ring.
    void expectRingAfter(Qt::Key key, QQuickItem *scope, const char *what) {
        walker->press(key);
        QQuickItem *control = walker->focusedControl();
        ASSERT_TRUE(control) << "no control holds the keys after " << pressedKeyName(key).toStdString() << " in "
                             << what;
        EXPECT_TRUE(!scope || scope->isAncestorOf(control))
            << pressedKeyName(key).toStdString() << " in " << what << " left it for " << walker->focusedName().toStdString();
        QStringList faults;
        (void)QTest::qWaitFor([&] { return (faults = walker->arrivalFaults(control)).isEmpty(); }, 15000);
        EXPECT_TRUE(faults.isEmpty()) << pressedKeyName(key).toStdString() << " in " << what << ": "
                                      << faults.join("; ").toStdString();
    }
    // A card of the home's rows that the page shows whole, the wheel turned
    // until one does.
    QQuickItem *cardInSight(const char *family) {
        const auto find = [&]() -> QQuickItem * {
            for (int i = 0; i < 12; ++i) {
                QQuickItem *c = item(QString::fromLatin1(family) + QString::number(i));
                QQuickItem *flick = c ? pageScrollerOf(c) : nullptr;
                if (c && c->isVisible() && shownShare(view.get(), c) > 0.99 && (!flick || shareShownIn(flick, c) > 0.99))
                    return c;
            }
            return nullptr;
        };
        QQuickItem *first = shown(QString::fromLatin1(family) + QLatin1Char('0'));
        if (!first)
            return nullptr;
        // The page scrolls once its rows have come in and made it taller
        // than the window; the wheel brings a card in, as a hand does.
        QQuickItem *flick = nullptr;
        (void)QTest::qWaitFor([&] { return (flick = pageScrollerOf(first)) != nullptr; }, 30000);
        if (flick)
            (void)wheelUntil(view.get(), flick, [&] { return find() != nullptr; });
        return find();
    }
    // The pointer comes over `card` as a hand moves it, a step at a time,
    // until its ⋮ shows and takes clicks; then a click on it.
    bool clickMore(QQuickItem *card) {
        const QPoint at = centreOf(card);
        QQuickItem *more = nullptr;
        int step = 0;
        (void)QTest::qWaitFor([&] {
            QTest::mouseMove(view.get(), at + QPoint(step++ % 2, 0));
            more = findShownOfType(card, "MediaMoreButton");
            double opacity = 1;
            for (QQuickItem *p = more; p; p = p->parentItem())
                opacity *= p->opacity();
            return more && more->isEnabled() && opacity > 0.99;
        }, 15000);
        return more && clickOn(more);
    }
    bool clickNamed(const char *name) {
        QQuickItem *target = shown(QString::fromLatin1(name));
        EXPECT_TRUE(target) << name << " does not show";
        return clickOn(target);
    }
};

TEST_P(RingsUnderThePointer, ACardsMenuOpenedByItsDotsShowsNoRingUntilAKey) {
    openWindow(GetParam());
    QQuickItem *card = cardInSight("resumeCard_");
    ASSERT_TRUE(card) << "no card of the resume row in sight";
    ASSERT_TRUE(clickMore(card)) << "the card shows no ⋮ under the pointer";
    QQuickItem *menu = popupContent(QStringLiteral("mediaContextMenu"));
    ASSERT_TRUE(menu);
    expectNoRing("the card's menu opened by its ⋮");
    expectRingAfter(Qt::Key_Down, menu, "the card's menu opened by its ⋮");
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popupContent(QStringLiteral("mediaContextMenu")); }, 15000));

    // Opened by the keys (Menu on the card), its first entry shows the ring
    // with no other key.
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeCard_"))) << walker->focusedName().toStdString();
    walker->press(Qt::Key_Menu);
    menu = popupContent(QStringLiteral("mediaContextMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isAncestorOf(walker->focusedControl()); }, 15000))
        << "the keys are on " << walker->focusedName().toStdString();
    const QStringList faults = walker->arrivalFaults(walker->focusedControl());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
}

TEST_P(RingsUnderThePointer, ASettingsChoiceBoxClickedShowsNoRingUntilAKey) {
    openWindow(GetParam());
    if (GetParam() == KeysForm::Narrow) {
        ASSERT_TRUE(clickNamed("bottomNav_settings"));
        ASSERT_TRUE(clickNamed("settingsCategoryRow_display"));
    } else {
        ASSERT_TRUE(clickNamed("headerSettings"));
        ASSERT_TRUE(page(QStringLiteral("settingsPage")));
    }
    QQuickItem *rowItem = shown(QStringLiteral("themeRow"));
    QQuickItem *box = rowItem ? findItem(rowItem, QStringLiteral("settingDropdownCombo")) : nullptr;
    ASSERT_TRUE(box) << "the theme row shows no box";
    auto *list = box->property("popup").value<QObject *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(clickOn(box));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000)) << "the list does not open";
    expectNoRing("the theme's list opened by a click");
    // The first arrow rings the row it moves to.
    walker->press(Qt::Key_Down);
    const int at = box->property("highlightedIndex").toInt();
    ASSERT_GE(at, 0) << "Down highlights no row";
    auto *rows = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *row = rows ? findItem(rows, QStringLiteral("settingOption_%1").arg(at)) : nullptr;
    ASSERT_TRUE(row);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findShownOfType(row, "FocusRing") != nullptr; }, 15000))
        << "the row the keys moved to shows no ring";
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 15000));
    // Back on the box, the keys in use: its ring shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return findShownOfType(box, "FocusRing") != nullptr; }, 15000))
        << "the box the keys are back on shows no ring; rings: "
        << KeysWalker::shownRings(view.get()).join(", ").toStdString();
}

TEST_P(RingsUnderThePointer, TheAccountsAfterAClickOnConnectShowNoRingUntilAKey) {
    openWindow(GetParam(), false);
    // The address typed into the field the pointer chose, then Connect clicked.
    ASSERT_TRUE(clickNamed("serverField"));
    walker->type(server.origin());
    ASSERT_TRUE(clickNamed("primaryButton"));
    QQuickItem *users = shown(QStringLiteral("publicUsers"));
    ASSERT_TRUE(users);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("userCard0")) && users->isAncestorOf(view->activeFocusItem()); }, 30000))
        << "the accounts do not take the focus; it is on " << walker->focusedName().toStdString();
    expectNoRing("the accounts shown after a click on Connect");
    expectRingAfter(Qt::Key_Right, users, "the accounts");
}

std::string formName(const ::testing::TestParamInfo<KeysForm> &info) {
    return info.param == KeysForm::Narrow ? "narrow" : "desktop";
}

INSTANTIATE_TEST_SUITE_P(Forms, RingsUnderThePointer, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow), formName);

} // namespace
} // namespace noxa::test
