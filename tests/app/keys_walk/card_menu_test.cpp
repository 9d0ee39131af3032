#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"

#include <QDir>
#include <QPointingDevice>
#include <QTest>

#include <cmath>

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

// Where ⋮ stands on a card's picture, a click opens the item's menu, also one
// that comes with the pointer (no move before it: the card was never
// hovered, and its layer and buttons are made only after the first hover)
// and a tap of a touch screen, which never hovers. It opened the film.
class DotsOfACard : public CardMenu, public ::testing::WithParamInterface<KeysForm> {
protected:
    // Inside ⋮ at every card size: the picture's lower right corner.
    static QPoint dotsOf(QQuickItem *card) {
        QQuickItem *picture = findItem(card, QStringLiteral("cardImage"));
        EXPECT_TRUE(picture);
        return picture ? picture->mapToScene(QPointF(picture->width() - 18, picture->height() - 18)).toPoint()
                       : QPoint();
    }
    // A card of the home page, brought in by the wheel as a hand does.
    QQuickItem *inSight(const QString &name) {
        QQuickItem *card = shown(name);
        QQuickItem *flick = nullptr;
        if (card && QTest::qWaitFor([&] { return (flick = pageScrollerOf(card)) != nullptr; }, 30000))
            (void)wheelUntil(view.get(), flick, [&] { return shareShownIn(flick, card) > 0.99; });
        return card;
    }
    void expectMenuOverTheLibrary(const char *what) {
        expectOneMenu(what);
        auto *top = navigator()->property("currentItem").value<QQuickItem *>();
        EXPECT_TRUE(top && top->objectName() == QLatin1String("libraryPage")) << what << " opened the film";
        QTest::keyClick(view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menusShown() == 0; }, 15000)) << "Escape leaves the menu";
    }
};

TEST_P(DotsOfACard, APressOnTheDotsOpensTheMenuHoveredOrNot) {
    openWindow(GetParam());
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    QQuickItem *card = shown(QStringLiteral("libraryCard_movie-2"));
    ASSERT_TRUE(card);
    const QPoint dots = dotsOf(card);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, dots);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, dots);
    expectMenuOverTheLibrary("a click on ⋮ as the pointer arrives");

    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    card = shown(QStringLiteral("libraryCard_movie-3"));
    ASSERT_TRUE(card);
    const QPoint tapped = dotsOf(card);
    QTest::touchEvent(view.get(), touchScreen).press(0, tapped);
    QTest::touchEvent(view.get(), touchScreen).release(0, tapped);
    expectMenuOverTheLibrary("a tap on ⋮");

    // Shown under a pointer that rested on the card: one menu still.
    ASSERT_TRUE(clickOn(moreButtonUnderThePointer(shown(QStringLiteral("libraryCard_movie-4")))));
    expectMenuOverTheLibrary("a click on ⋮ shown");
}

// A library's tile on the home page the same: its menu, not the library.
TEST_P(DotsOfACard, APressOnALibraryTilesDotsOpensItsMenuHoveredOrNot) {
    openWindow(GetParam());
    QQuickItem *tile = inSight(QStringLiteral("myMediaCard_lib-movies"));
    ASSERT_TRUE(tile);
    // Where it has come to rest: the desktop's tiles rise into place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->opacity() >= 1; }, 30000));
    const QPoint dots = dotsOf(tile);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, dots);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, dots);
    EXPECT_TRUE(shown(QStringLiteral("menuOpen"))) << "no menu after a click on ⋮ as the pointer arrives";
    EXPECT_TRUE(page(QStringLiteral("homePage"))) << "the click opened the library";
}

// An episode card of the series page the same: its menu, not the episode shown
// in the page's place.
TEST_P(DotsOfACard, APressOnAnEpisodeCardsDotsOpensItsMenuHoveredOrNot) {
    openWindow(GetParam());
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(detailFrom("libraryCard_series-1", "episodeCard_0"));
    // The row starts at the episode to watch next: a card wholly in the window.
    ASSERT_TRUE(inSight(QStringLiteral("episodeCard_0")));
    QQuickItem *card = nullptr;
    for (int i = 0; i < 8 && !card; ++i) {
        QQuickItem *c = item(QStringLiteral("episodeCard_%1").arg(i));
        const QRectF upperHalf = c ? c->mapRectToScene(c->boundingRect()).adjusted(0, 0, 0, -c->height() / 2) : QRectF();
        if (c && c->isVisible() && QRectF(QPointF(), QSizeF(view->size())).contains(upperHalf))
            card = c;
    }
    ASSERT_TRUE(card) << "no episode card in the window";
    // ⋮'s place at the card's upper right, never hovered.
    const QPoint dots = card->mapToScene(QPointF(card->width() - 12 - 14, 8 + 14)).toPoint();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, dots);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, dots);
    expectOneMenu("a click on an episode's ⋮ as the pointer arrives");
    QTest::keyClick(view.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menusShown() == 0; }, 15000)) << "Escape leaves the menu";
    // A touch screen never hovers: ⋮ is not even drawn where the finger lands.
    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    QTest::touchEvent(view.get(), touchScreen).press(0, dots);
    QTest::touchEvent(view.get(), touchScreen).release(0, dots);
    expectOneMenu("a tap on an episode's ⋮");
    QTest::keyClick(view.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menusShown() == 0; }, 15000)) << "Escape leaves the menu";
    QQuickItem *episodes = shown(QStringLiteral("detailEpisodes"));
    ASSERT_TRUE(episodes);
    auto *detail = episodes->property("detail").value<QObject *>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->property("item").toMap().value(QStringLiteral("type")).toString(), QStringLiteral("Series"))
        << "the click showed the episode";
}

// A hovered card's buttons stay inside its picture and clear of the play
// disc (grown under the pointer), the small cards of the narrow form too: a
// continue-watching card and a library poster.
TEST_P(DotsOfACard, AHoveredCardsButtonsStayApartInsideItsPicture) {
    openWindow(GetParam());
    const auto expectApart = [&](QQuickItem *card, const char *what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(moreButtonUnderThePointer(card)) << "no ⋮ under the pointer";
        QQuickItem *picture = findItem(card, QStringLiteral("cardImage"));
        QQuickItem *disc = findShownOfType(card, "CardPlayButton");
        ASSERT_TRUE(picture && disc);
        const auto place = [](QQuickItem *i) { return i->mapRectToScene(i->boundingRect()); };
        const QRectF inside = place(picture);
        for (const char *type : {"MediaPlayedButton", "MediaFavoriteButton", "MediaMoreButton"}) {
            QQuickItem *button = findShownOfType(card, type);
            ASSERT_TRUE(button) << type;
            EXPECT_TRUE(inside.contains(place(button))) << type << " spills out of the picture " << place(button).x()
                                                        << " < " << inside.x();
            // Both round: apart when their centres are at least their radii apart.
            const QPointF between = place(button).center() - place(disc).center();
            EXPECT_GE(std::hypot(between.x(), between.y()), (place(button).width() + place(disc).width()) / 2)
                << type << " lies under the play disc";
        }
        EXPECT_TRUE(inside.contains(place(disc)));
        if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            view->grabWindow().save(QStringLiteral("%1/hovered-card-%2-%3.png")
                                        .arg(dir, GetParam() == KeysForm::Desktop ? QStringLiteral("desktop")
                                                                                  : QStringLiteral("narrow"),
                                             card->objectName()));
        }
    };
    expectApart(inSight(QStringLiteral("resumeCard_0")), "continue watching");
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    expectApart(shown(QStringLiteral("libraryCard_movie-2")), "a library poster");
}

INSTANTIATE_TEST_SUITE_P(Forms, DotsOfACard, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const auto &info) { return info.param == KeysForm::Desktop ? "Desktop" : "Narrow"; });

} // namespace
} // namespace noxa::test
