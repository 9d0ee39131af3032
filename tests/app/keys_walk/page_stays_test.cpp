#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QPointer>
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
    QQuickItem *shown(const QString &name) {
        QQuickItem *target = nullptr;
        (void)QTest::qWaitFor([&] { return (target = findShownItem(view->contentItem(), name)) != nullptr; }, 15000);
        return target;
    }
    bool click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) { return clickOn(target, button); }
    // A card of the page, brought into sight by the wheel and clicked on its
    // picture (its middle may hold a play button of its own).
    bool clickInSight(const char *name) {
        QQuickItem *target = shown(QString::fromLatin1(name));
        if (!target || !wheelTo(target)) {
            ADD_FAILURE() << name << " does not come into sight";
            return false;
        }
        const QPoint at = target->mapToScene(QPointF(target->width() / 4, target->height() / 4)).toPoint();
        QTest::mouseMove(view.get(), at);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    bool click(const char *name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem *target = shown(QString::fromLatin1(name));
        EXPECT_TRUE(target) << name << " does not show";
        return click(target, button);
    }
    // The wheel turned down until `gone` lies out of the page's sight, the
    // page at rest.
    bool wheelPast(QQuickItem *flick, QQuickItem *gone) {
        return wheelUntil(view.get(), flick, [&] { return shareShownIn(flick, gone) == 0; });
    }
    bool wholeInSight(QQuickItem *target) const {
        QQuickItem *flick = pageScrollerOf(target);
        return shownShare(view.get(), target) > 0.99 && (!flick || shareShownIn(flick, target) > 0.99);
    }
    // The page that scrolls around `inside`, once its rows have come in and
    // made it taller than the window (a loaded machine brings them late).
    QQuickItem *scrollerOnceTall(QQuickItem *inside) {
        QQuickItem *flick = nullptr;
        (void)QTest::qWaitFor([&] { return (flick = pageScrollerOf(inside)) != nullptr; }, 30000);
        return flick;
    }
    // `target` brought whole into sight by the wheel, as a user reaches it.
    bool wheelTo(QQuickItem *target) {
        if (wholeInSight(target))
            return true;
        QQuickItem *flick = pageScrollerOf(target);
        return flick
               && (wheelUntil(view.get(), flick, [&] { return wholeInSight(target); })
                   || wheelUntil(view.get(), flick, [&] { return wholeInSight(target); }, false));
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
        // A menu made for one opening goes once it has closed.
        const QPointer<QObject> popup = popupNamed(popupName);
        if (!close() || !QTest::qWaitFor([&] { return !popup || !popup->property("visible").toBool(); }, 15000)) {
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
            if (c && c->isVisible() && wholeInSight(c))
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
    QQuickItem *flick = scrollerOnceTall(start);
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
        QQuickItem *more = moreButtonUnderThePointer(card());
        EXPECT_TRUE(more) << "the card shows no ⋮ under the pointer";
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

class PageStaysOnTheDesktop : public PageStays {};

// A page opened from the scrolled home by a click comes back by the Back
// arrow to the place it was left (the narrow form's pages have no Back arrow).
TEST_F(PageStaysOnTheDesktop, HomeComesBackWhereItWasLeft) {
    ASSERT_TRUE(signInByTheKeys(KeysForm::Desktop));
    QQuickItem *start = walker->focusedControl();
    QQuickItem *flick = scrollerOnceTall(start);
    ASSERT_TRUE(flick);
    ASSERT_TRUE(wheelPast(flick, start));
    const double y = flick->property("contentY").toDouble();
    ASSERT_TRUE(click(cardInSight("resumeCard_")));
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    ASSERT_TRUE(click("headerBack"));
    ASSERT_TRUE(page(QStringLiteral("homePage")));
    expectStays(flick, y, "the way back to home");
}

// A series' page scrolled to its episodes, then the search, then Back (the
// narrow form's pages above home have no search).
TEST_F(PageStaysOnTheDesktop, ASeriesPageComesBackWhereItWasLeft) {
    ASSERT_TRUE(signInByTheKeys(KeysForm::Desktop));
    ASSERT_TRUE(clickInSight("myMediaCard_lib-shows"));
    ASSERT_TRUE(page(QStringLiteral("libraryPage")));
    ASSERT_TRUE(clickInSight("libraryCard_series-1"));
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    QQuickItem *episode = shown(QStringLiteral("episodeCard_0"));
    ASSERT_TRUE(episode);
    QQuickItem *flick = pageScrollerOf(episode);
    ASSERT_TRUE(flick);
    // To the end, the episodes' last row.
    (void)wheelUntil(view.get(), flick, [] { return false; });
    ASSERT_GT(flick->property("contentY").toDouble(), 100);
    const double y = flick->property("contentY").toDouble();
    ASSERT_TRUE(click("headerSearch"));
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
        // Near the top of the page, still whole in sight.
        ASSERT_TRUE(wheelUntil(view.get(), flick, [&] { return box->mapToItem(flick, QPointF(0, 0)).y() < flick->height() * 0.3; }));
        ASSERT_TRUE(wholeInSight(box)) << row << " went out of sight under the wheel";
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
    QQuickItem *flick = scrollerOnceTall(start);
    ASSERT_TRUE(flick);
    // A pager that the keys moved along (the narrow banner) slides its card
    // in itself: on a loaded machine it may still be on its way.
    const auto inSight = [&](const char *step) {
        QQuickItem *control = walker->focusedControl();
        ASSERT_TRUE(control) << step;
        QStringList faults;
        (void)QTest::qWaitFor([&] { return (faults = walker->arrivalFaults(control)).isEmpty(); }, 30000);
        EXPECT_TRUE(faults.isEmpty()) << step << " to " << walker->focusedName().toStdString() << ": "
                                      << faults.join(QStringLiteral("; ")).toStdString();
    };
    ASSERT_TRUE(wheelPast(flick, start));
    walker->tab();
    inSight("Tab after the wheel");
    ASSERT_TRUE(wheelPast(flick, walker->focusedControl()));
    walker->backtab();
    inSight("Shift+Tab after the wheel");
    // A card of a row, the page taken away from it by the wheel (down, or
    // back up where the row lies at the page's end).
    ASSERT_TRUE(walker->tabTo(QStringLiteral("myMediaCard_")));
    QQuickItem *card = walker->focusedControl();
    const auto cardGone = [&] { return shareShownIn(flick, card) == 0; };
    ASSERT_TRUE(wheelUntil(view.get(), flick, cardGone) || wheelUntil(view.get(), flick, cardGone, false));
    walker->press(Qt::Key_Right);
    inSight("Right along the row after the wheel");
}

// Search results scrolled down by the wheel: a result's menu marks it a
// favourite. Only that card changes: the grid neither hides nor goes back to
// its top (the whole search ran again and made every card anew), and the next
// click opens the card under the pointer.
TEST_P(PageStays, SearchResultsStayWhenACardIsMarked) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    walker->press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(page(QStringLiteral("searchPage")));
    walker->type(QStringLiteral("number"));
    QQuickItem *first = shown(QStringLiteral("searchResult_0Card"));
    ASSERT_TRUE(first) << "typing shows no results";
    QQuickItem *grid = scrollerOnceTall(first);
    ASSERT_TRUE(grid && grid->objectName() == QLatin1String("searchResultsGrid"));
    ASSERT_TRUE(wheelPast(grid, first)) << "the wheel does not scroll the results";

    // A card the pointer can reach whole, not yet a favourite.
    QPointer<QQuickItem> card;
    for (int i = 1; i < 40 && !card; ++i) {
        QQuickItem *c = item(QStringLiteral("searchResult_%1Card").arg(i));
        if (c && c->isVisible() && wholeInSight(c) && !c->property("isFavorite").toBool())
            card = c;
    }
    ASSERT_TRUE(card) << "no result shows whole under the wheel";
    const QString itemId = card->property("itemId").toString();
    const double y = grid->property("contentY").toDouble();
    bool hid = false;
    const QObject watching; // ends the watch with the test, before the window goes
    QObject::connect(grid, &QQuickItem::visibleChanged, &watching, [&] { hid = true; });

    ASSERT_TRUE(openThenClose("mediaContextMenu", [&] { return click(card, Qt::RightButton); },
                              [&] { return click("menuFavorite"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card && card->property("isFavorite").toBool(); }, 15000))
        << (card ? "the card does not show its new mark" : "the card was made anew");
    EXPECT_FALSE(hid) << "the results hid after the mark";
    expectStays(grid, y, "a result's menu → Add to Favorites");
    ASSERT_TRUE(card && card->property("itemId").toString() == itemId) << "another item took the card's place";

    // The next click, on the same place: that card's page.
    const QPoint at = card->mapToScene(QPointF(card->width() / 4, card->height() / 4)).toPoint();
    QTest::mouseMove(view.get(), at);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    QQuickItem *detail = page(QStringLiteral("detailPage"));
    ASSERT_TRUE(detail) << "the click opens no page";
    EXPECT_EQ(detail->property("itemId").toString().toStdString(), itemId.toStdString());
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
