#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QTest>

#include <functional>

namespace noxa::test {
namespace {

// The page scrolls to the focus only when the keys moved it to a control out
// of view. A user who signed in with the password and Enter (the keys on the
// hero's View Details) and then scrolls by the wheel and works by the mouse
// finds every page where they left it: after any pop-up, on a page that comes
// back, after a click on a choice box. Tab and the arrows still bring the
// focus in.
class PageStays : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    static QPointF centreOf(QQuickItem *target) {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    }
    QQuickItem *shown(const QString &name) {
        QQuickItem *target = nullptr;
        (void)QTest::qWaitFor([&] { return (target = item(name)) && target->isVisible(); }, 15000);
        return target;
    }
    bool click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) {
        if (!target)
            return false;
        const QPoint at = centreOf(target).toPoint();
        QTest::mouseMove(view.get(), at);
        QTest::mouseClick(view.get(), button, Qt::NoModifier, at);
        return true;
    }
    bool click(const char *name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem *target = shown(QString::fromLatin1(name));
        EXPECT_TRUE(target) << name << " does not show";
        return click(target, button);
    }
    // The wheel turned down until `gone` lies out of sight, the page at rest.
    bool wheelPast(QQuickItem *flick, QQuickItem *gone) {
        return wheelUntil(view.get(), flick, [&] { return shownShare(view.get(), gone) == 0; });
    }
    bool wheelDown(QQuickItem *flick, int notches) {
        for (int i = 0; i < notches; ++i)
            if (!wheelNotchDown(view.get(), flick))
                return false;
        return flick->property("contentY").toDouble() > 1;
    }
    QObject *popupNamed(const QString &name) const {
        for (QQuickItem *layer : view->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *popupItem : layer->childItems())
                    if (QObject *popup = popupItem->parent(); popup && popup->objectName() == name)
                        return popup;
        return nullptr;
    }
    // The pop-up `name` opens, and what `close` does closes it again.
    bool openThenClose(const char *name, const std::function<bool()> &open, const std::function<bool()> &close) {
        const QString popupName = QString::fromLatin1(name);
        if (!open() || !popupContent(popupName)) {
            ADD_FAILURE() << name << " does not open";
            return false;
        }
        QObject *popup = popupNamed(popupName);
        if (!close() || !QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 15000)) {
            ADD_FAILURE() << name << " does not close";
            return false;
        }
        return true;
    }
    // A card the page shows whole, for the pointer.
    QQuickItem *cardInSight(const char *family) {
        QQuickItem *card = nullptr;
        for (int i = 0; i < 12 && !card; ++i) {
            QQuickItem *c = item(QString::fromLatin1(family) + QString::number(i));
            if (c && c->isVisible() && shownShare(view.get(), c) > 0.99)
                card = c;
        }
        return card;
    }
    // A spot on the page that no control takes: the page's left margin,
    // beside its rows.
    QPoint elsewhere(QQuickItem *flick) const { return flick->mapToScene(QPointF(4, flick->height() * 0.7)).toPoint(); }

    // What `step` did to the page's scroll: nothing.
    void expectStays(QQuickItem *flick, double before, const char *step) {
        EXPECT_TRUE(pageStaysAt(view.get(), flick, before))
            << step << " moved the page from " << before << " to " << flick->property("contentY").toDouble()
            << " (the keys are on " << walker->focusedName().toStdString() << ")";
    }
};

// The home page scrolled down by the wheel stays where it is while pop-ups
// open and close over it, however they close.
TEST_P(PageStays, HomeAfterEveryPopUpThePointerOpensAndCloses) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    QQuickItem *start = walker->focusedControl();
    QQuickItem *flick = pageScrollerOf(start);
    ASSERT_TRUE(flick) << "no scrolling page around " << walker->focusedName().toStdString();
    ASSERT_TRUE(wheelPast(flick, start)) << "the wheel does not scroll the start away";
    const double y = flick->property("contentY").toDouble();

    // Found again for each pop-up: a row read again after a change makes its cards anew.
    const auto card = [&] { return cardInSight("resumeCard_"); };
    ASSERT_TRUE(card()) << "no card in sight";
    const QPoint aside = elsewhere(flick);
    const auto clickAside = [&] {
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, aside);
        return true;
    };
    const auto escape = [&] {
        QTest::keyClick(view.get(), Qt::Key_Escape);
        return true;
    };
    const auto moreButton = [&] {
        QQuickItem *on = card();
        if (!on)
            return false;
        QTest::mouseMove(view.get(), centreOf(on).toPoint());
        QQuickItem *more = nullptr;
        (void)QTest::qWaitFor([&] { return (more = findShownOfType(on, "MediaMoreButton")) != nullptr; }, 15000);
        return click(more);
    };

    ASSERT_TRUE(openThenClose("mediaContextMenu", [&] { return click(card(), Qt::RightButton); }, clickAside));
    expectStays(flick, y, "a card's menu closed by a click elsewhere");
    ASSERT_TRUE(openThenClose("mediaContextMenu", moreButton, escape));
    expectStays(flick, y, "a card's ⋮ menu closed by Escape");
    ASSERT_TRUE(openThenClose("mediaContextMenu", [&] { return click(card(), Qt::RightButton); },
                              [&] { return click("menuFavorite"); }));
    expectStays(flick, y, "a card's menu closed by an entry");
    ASSERT_TRUE(openThenClose("userMenu", [&] { return click("userAvatarButton"); }, escape));
    expectStays(flick, y, "the user menu");
    ASSERT_TRUE(openThenClose("appDrawer", [&] { return click(menuButton().toLatin1().constData()); },
                              [&] { return click("drawerClose"); }));
    expectStays(flick, y, "the drawer");
    ASSERT_TRUE(openThenClose(
        "metadataEditDialog",
        [&] {
            return moreButton() && popupContent(QStringLiteral("mediaContextMenu")) && click("menuEditMetadata");
        },
        [&] { return click("metadataEditCancel"); }));
    expectStays(flick, y, "⋮ → Edit Metadata → Cancel");
    ASSERT_TRUE(openThenClose(
        "serverSwitchDialog",
        [&] {
            return click("userAvatarButton") && popupContent(QStringLiteral("userMenu")) && click("menuSwitchServer");
        },
        [&] { return click("pickerClose"); }));
    expectStays(flick, y, "the user menu → Switch Server → ×");
}

// A page opened from the scrolled home by a click comes back by the Back
// arrow to the place it was left.
TEST_P(PageStays, HomeComesBackWhereItWasLeft) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    QQuickItem *start = walker->focusedControl();
    QQuickItem *flick = pageScrollerOf(start);
    ASSERT_TRUE(flick);
    ASSERT_TRUE(wheelPast(flick, start));
    const double y = flick->property("contentY").toDouble();
    ASSERT_TRUE(click(cardInSight("resumeCard_")));
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    ASSERT_TRUE(click("headerBack"));
    ASSERT_TRUE(page(QStringLiteral("homePage")));
    expectStays(flick, y, "the way back to home");
}

// A series' page scrolled to its episodes, then the search, then Back.
TEST_P(PageStays, ASeriesPageComesBackWhereItWasLeft) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    ASSERT_TRUE(click("myMediaCard_lib-shows"));
    ASSERT_TRUE(page(QStringLiteral("libraryPage")));
    ASSERT_TRUE(click("libraryCard_series-1"));
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    QQuickItem *episode = shown(QStringLiteral("episodeCard_0"));
    ASSERT_TRUE(episode);
    QQuickItem *flick = pageScrollerOf(episode);
    ASSERT_TRUE(flick);
    ASSERT_TRUE(wheelDown(flick, 3));
    const double y = flick->property("contentY").toDouble();
    ASSERT_TRUE(click(GetParam() == KeysForm::Narrow ? "bottomNav_search" : "headerSearch"));
    ASSERT_TRUE(page(QStringLiteral("searchPage")));
    ASSERT_TRUE(click("headerBack"));
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    expectStays(flick, y, "the way back to the series");
}

// Settings scrolled down by the wheel: a click on the Theme or the Accent
// Color box opens its list where the page stands.
TEST_P(PageStays, SettingsUnderAClickOnAChoiceBox) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    if (GetParam() == KeysForm::Narrow) {
        ASSERT_TRUE(click("bottomNav_settings"));
        ASSERT_TRUE(click("settingsCategoryRow_display"));
    } else {
        ASSERT_TRUE(click("headerSettings"));
    }
    for (const char *row : {"themeRow", "accentRow"}) {
        QQuickItem *rowItem = shown(QString::fromLatin1(row));
        QQuickItem *box = rowItem ? findItem(rowItem, QStringLiteral("settingDropdownCombo")) : nullptr;
        ASSERT_TRUE(box) << row << " shows no box";
        QQuickItem *flick = pageScrollerOf(box);
        ASSERT_TRUE(flick);
        ASSERT_TRUE(wheelDown(flick, 1));
        ASSERT_GT(shownShare(view.get(), box), 0.99) << row << " went out of sight under the wheel";
        const double y = flick->property("contentY").toDouble();
        auto *list = box->property("popup").value<QObject *>();
        ASSERT_TRUE(click(box));
        if (list)
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000)) << row;
        expectStays(flick, y, row);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        if (list)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 15000)) << row;
    }
}

// The keys, after the wheel took the page away from them: Tab, Shift+Tab and
// an arrow along a row each bring the control they move to into view.
TEST_P(PageStays, TheKeysStillBringTheFocusIntoView) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    QQuickItem *start = walker->focusedControl();
    QQuickItem *flick = pageScrollerOf(start);
    ASSERT_TRUE(flick);
    const auto inSight = [&](const char *step) {
        QQuickItem *control = walker->focusedControl();
        ASSERT_TRUE(control) << step;
        const QStringList faults = walker->arrivalFaults(control);
        EXPECT_TRUE(faults.isEmpty()) << step << " to " << walker->focusedName().toStdString() << ": "
                                      << faults.join(QStringLiteral("; ")).toStdString();
    };
    ASSERT_TRUE(wheelPast(flick, start));
    walker->tab();
    inSight("Tab after the wheel");
    ASSERT_TRUE(wheelPast(flick, walker->focusedControl()));
    walker->backtab();
    inSight("Shift+Tab after the wheel");
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeCard_0")));
    QQuickItem *first = walker->focusedControl();
    ASSERT_TRUE(wheelPast(flick, first));
    walker->press(Qt::Key_Right);
    inSight("Right along the row after the wheel");
}

std::string formName(const ::testing::TestParamInfo<KeysForm> &info) {
    return info.param == KeysForm::Narrow ? "narrow" : "desktop";
}


// The drawer opened by Enter starts on its first entry every time, not on
// the one the keys last held in it.
TEST_P(PageStays, TheDrawerOpenedByEnterStartsOnItsFirstEntryEveryTime) {
    openWindow(GetParam());
    ASSERT_TRUE(choose(menuButton()));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    ASSERT_TRUE(startsOn(QStringLiteral("drawerHome"), "the drawer opened by Enter"));
    walker->press(Qt::Key_Down);
    ASSERT_EQ(walker->focusedName().toStdString(), "drawerSearch");
    QObject *drawer = popupNamed(QStringLiteral("appDrawer"));
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == menuButton(); }, 15000))
        << "the keys are on " << walker->focusedName().toStdString();
    walker->enter();
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    startsOn(QStringLiteral("drawerHome"), "the drawer opened by Enter again");
}

INSTANTIATE_TEST_SUITE_P(Pointer, PageStays, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow), formName);

} // namespace
} // namespace noxa::test
