#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

// A right click on a card opens its menu, one menu, however the click came:
// moved a little between the press and the release, or on a card that came
// under a pointer resting still, so that it never heard the pointer come over
// it. Each through the real pages, from the home page after signing in.
class CardMenu : public KeysPagesWalkTest {
protected:
    // The item menus standing on the window's overlay that are open or opening.
    int menusShown() const {
        int shownMenus = 0;
        for (QQuickItem *layer : view->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *popupItem : layer->childItems())
                    if (QObject *popup = popupItem->parent();
                        popup && popup->objectName() == QLatin1String("mediaContextMenu") && popupItem->isVisible())
                        ++shownMenus;
        return shownMenus;
    }
    // The right button pressed at `from` and released at `to`.
    void rightClick(QPoint from, QPoint to) {
        QTest::mousePress(view.get(), Qt::RightButton, {}, from);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::RightButton, {}, to);
    }
    // One menu opens, and no second one after it.
    void expectOneMenu(const char *what) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return menusShown() > 0; }, 15000)) << "no menu after " << what;
        // A second menu would open on the same release; the popup's entry
        // takes a few frames, so wait until the first one has opened fully.
        (void)popupContent(QStringLiteral("mediaContextMenu"));
        EXPECT_EQ(menusShown(), 1) << what;
    }
};

struct Click {
    const char *what;
    int movedBy;
};

// A hand moves a little while it clicks: past the drag distance (10 px) a
// TapHandler drops the tap; still on the card, it is a click.
const Click clicks[] = {
    {"a right click", 0},
    {"a right click moved by 30 px before its release", 30},
};

TEST_F(CardMenu, ALibraryCardsRightClickOpensOneMenuHoweverTheClickCame) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    int n = 1;
    for (const Click &click : clicks) {
        QQuickItem *card = shown(QStringLiteral("libraryCard_movie-%1").arg(++n));
        ASSERT_TRUE(card);
        const QPoint at = centreOf(card);
        QTest::mouseMove(view.get(), at);
        rightClick(at, at + QPoint(0, click.movedBy));
        expectOneMenu(click.what);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menusShown() == 0; }, 15000)) << "Escape leaves the menu";
    }
}

TEST_F(CardMenu, ACardThatCameUnderAStillPointerOpensItsMenu) {
    openWindow(KeysForm::Desktop);
    // Where the second film shows, from a first visit of the page.
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    QQuickItem *card = shown(QStringLiteral("libraryCard_movie-2"));
    ASSERT_TRUE(card);
    const QPoint at = centreOf(card);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    ASSERT_TRUE(page(QStringLiteral("homePage")));
    // The pointer rests there, over the home page, while the keys open the
    // library again: the card comes under it and no pointer moves.
    QTest::mouseMove(view.get(), at);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        card = item(QStringLiteral("libraryCard_movie-2"));
        return card && card->isVisible() && card->contains(card->mapFromScene(at));
    }, 15000)) << "the film is not under the pointer";
    QTest::mouseClick(view.get(), Qt::RightButton, {}, at);
    expectOneMenu("a right click on a card the pointer never moved over");
}

TEST_F(CardMenu, AnEpisodeCardsRightClickOpensOneMenuHoweverTheClickCame) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(detailFrom("libraryCard_series-1", "episodeCard_0"));
    for (const Click &click : clicks) {
        QQuickItem *card = shown(QStringLiteral("episodeCard_0"));
        ASSERT_TRUE(card);
        // On the picture, where its own veil and buttons are.
        QQuickItem *picture = findShownOfType(card, "EpisodeThumbnail");
        ASSERT_TRUE(picture);
        const QPoint at = picture->mapToScene(QPointF(picture->width() / 4, picture->height() / 4)).toPoint();
        QTest::mouseMove(view.get(), at);
        rightClick(at, at + QPoint(click.movedBy, 0));
        expectOneMenu(click.what);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menusShown() == 0; }, 15000)) << "Escape leaves the menu";
    }
}

} // namespace
} // namespace noxa::test
