/*
 * Drives the avatar dropdown in a live scene with synthetic mouse and key events, and reads the
 * visible tip back from the window's overlay. The test is one chain: hovering shows the name, a
 * click opens the menu, Escape closes it, and each stage relies on the pointer position the one
 * before left.
 */
#include "features/home/home_test_support.h"
#include "support/qml_scene.h"

#include <QTest>

using namespace noxa;
using namespace noxa::test;

namespace {

class AvatarTipTest : public HomeScopeTest {
protected:
    // The shown tool tip's text, empty when none shows.
    QString shownTip() const {
        for (QQuickItem *layer : scene->window->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *item : layer->childItems()) {
                // The overlay holds the tip's drawn item; its QObject parent is the tool tip
                // itself, which carries the text.
                QObject *popup = item->parent();
                if (item->isVisible() && popup && popup->inherits("QQuickToolTip") && item->opacity() > 0)
                    return popup->property("text").toString();
            }
        }
        return {};
    }
    void moveTo(QQuickItem *item) {
        const QPoint c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // Arriving from 3 pixels to the left makes the second move a real change of position.
        QTest::mouseMove(scene->window, c - QPoint(3, 0));
        QTest::mouseMove(scene->window, c);
    }
    std::unique_ptr<QmlScene> scene;
};

} // namespace

// The avatar's name tip gives way to the user menu it opens, and comes back
// only once the pointer has left the avatar and returned.
TEST_F(AvatarTipTest, TheNameTipGivesWayToTheOpenMenu) {
    scene = std::make_unique<QmlScene>("import QtQuick\nimport Noxa\n"
                                       "Item { UserAvatarDropdown { x: 700; y: 8; userName: \"alice\" } }",
                                       900, 600);
    ASSERT_TRUE(scene->ok());
    QQuickItem *avatar = scene->item("userAvatarButton");
    ASSERT_TRUE(avatar);
    moveTo(avatar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTip() == QLatin1String("alice"); }, 5000)) << "the name shows";

    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *row = scene->item("menuSwitchUser");
        return row && row->isVisible();
    }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTip().isEmpty(); }, 3000)) << "the tip stays over the menu";
    // Past the tip's delay the pointer still rests on the avatar: no tip.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !shownTip().isEmpty(); }, 1500));

    QTest::keyClick(scene->window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("menuSwitchUser") == nullptr; }, 5000));
    // Waiting for a tip that must not come takes the full 1500 ms; one that appears sooner ends
    // the wait and fails.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !shownTip().isEmpty(); }, 1500)) << "not while the pointer stays";
    // This point is well away from the avatar at x 700, y 8, so the next move enters it anew.
    QTest::mouseMove(scene->window, QPoint(100, 400));
    moveTo(avatar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTip() == QLatin1String("alice"); }, 5000)) << "back once it returns";
}
