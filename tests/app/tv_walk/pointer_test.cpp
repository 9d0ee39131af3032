#include "support/pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

QPoint centreOf(QQuickItem *target) {
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

// In TV mode too a page stays where the pointer left it: the home page
// scrolled down by the wheel, a card's menu opened and closed by the mouse,
// and the page does not go back up to the View Details the remote is on.
// The remote's next arrow still brings the control it moves to into view.
TEST_F(PagesWalkTest, ThePageStaysUnderThePointerAndTheRemoteStillBringsTheFocusIn) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("heroDetailButton"); }, 15000))
        << walker->focusedName().toStdString();
    QQuickItem *hero = walker->focusedTarget();
    QQuickItem *flick = pageScrollerOf(hero);
    ASSERT_TRUE(flick);
    ASSERT_TRUE(wheelUntil(view.get(), flick, [&] { return shareShownIn(flick, hero) == 0; }))
        << "the wheel does not scroll View Details away";
    const double y = flick->property("contentY").toDouble();

    QQuickItem *card = nullptr;
    for (int i = 0; i < 12 && !card; ++i)
        if (QQuickItem *c = item(QStringLiteral("resumeCard_%1").arg(i)); c && shownShare(view.get(), c) > 0.99 && shareShownIn(flick, c) > 0.99)
            card = c;
    ASSERT_TRUE(card) << "no card in sight";
    QTest::mouseMove(view.get(), centreOf(card));
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, centreOf(card));
    QQuickItem *menu = popupContent(QStringLiteral("mediaContextMenu"));
    ASSERT_TRUE(menu) << "a right click opens no menu";
    // A click beside the rows, where no control is, closes it.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                      flick->mapToScene(QPointF(4, flick->height() * 0.7)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 15000)) << "the menu stays open";
    EXPECT_TRUE(pageStaysAt(view.get(), flick, y))
        << "the closing menu moved the page from " << y << " to " << flick->property("contentY").toDouble()
        << " (the remote is on " << walker->focusedName().toStdString() << ")";

    walker->press(Qt::Key_Down);
    QQuickItem *next = walker->focusedTarget();
    ASSERT_TRUE(next) << "Down leaves the remote on nothing";
    const QStringList faults = walker->arrivalFaults(next);
    EXPECT_TRUE(faults.isEmpty()) << "Down to " << walker->focusedName().toStdString() << ": "
                                  << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace noxa::test
