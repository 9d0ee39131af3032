#include "core/theme/app_theme.h"
#include "core/tv/keyboard_focus.h"
#include "core/tv/tv_focus.h"

#include "support/qml_scene.h"

#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::QmlScene;

namespace {

// A page as the keyboard meets it outside TV mode: a button, a row of cards
// that recycles its cells (so Qt's own chain holds them out of order once it
// has scrolled), a grid of tiles in a Flow, a choice box, a short list and a
// last button. Every control is a focus highlight with the desktop keys.
const char *kPage = R"(
import QtQuick
import QtQuick.Controls
import Noxa
Item {
    id: page
    Component.onCompleted: KeyboardFocus.watch(page)
    Column {
        width: parent.width
        spacing: 8
        PillButton { objectName: "first"; text: "First" }
        ListView {
            id: row
            objectName: "row"
            width: 400; height: 60
            orientation: ListView.Horizontal
            clip: true
            reuseItems: true
            cacheBuffer: 0
            keyNavigationEnabled: true
            model: 40
            delegate: TvFocusHighlight {
                required property int index
                objectName: "card_" + index
                width: 96; height: 60
                desktopKeys: true
            }
        }
        Flow {
            width: 200
            spacing: 4
            Repeater {
                model: 6
                delegate: TvFocusHighlight {
                    required property int index
                    objectName: "tile_" + index
                    width: 60; height: 40
                    desktopKeys: true
                }
            }
        }
        ComboBox { objectName: "box"; model: ["a", "b"] }
        ListView {
            objectName: "shortList"
            width: 200; height: 100
            clip: true
            model: 3
            delegate: TvFocusHighlight {
                required property int index
                objectName: "entry_" + index
                width: 200; height: 30
                desktopKeys: true
            }
        }
        PillButton { objectName: "last"; text: "Last" }
    }
}
)";

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        TvFocus::instance().setEnabled(false);
        scene = std::make_unique<QmlScene>(kPage, 800, 600);
        ASSERT_TRUE(scene->ok());
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(scene->window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(scene->window, &up);
        // A Tab that Qt's chain sent astray is set right one event later.
        QCoreApplication::processEvents();
    }
    QString focused() const {
        QQuickItem *control = KeyboardFocus::controlOf(scene->window->activeFocusItem());
        return control ? control->objectName() : QString();
    }
    void focus(const char *name) {
        QQuickItem *it = scene->item(name);
        ASSERT_TRUE(it) << name;
        it->forceActiveFocus();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<QmlScene> scene;
};

TEST_F(KeyboardFocusTest, TabWalksARecycledRowInReadingOrderAndLeavesIt) {
    focus("first");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused().toStdString(), "card_0");
    // Along the whole row: the cards it makes as it scrolls come in order.
    for (int i = 1; i < 40; ++i) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused().toStdString(), QStringLiteral("card_%1").arg(i).toStdString()) << "after card " << i - 1;
        QTest::qWait(10);
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(focused().toStdString(), "tile_0");
    // Back into the row: at its last card, then back along it.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused().toStdString(), "card_39");
    for (int i = 38; i >= 30; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused().toStdString(), QStringLiteral("card_%1").arg(i).toStdString());
    }
}

TEST_F(KeyboardFocusTest, ARowEnteredFromBeforeStartsAtItsFirstCellEvenWhenScrolledAway) {
    QQuickItem *row = scene->item("row");
    QMetaObject::invokeMethod(row, "positionViewAtIndex", Q_ARG(int, 30), Q_ARG(int, 0));
    focus("first");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused().toStdString(), "card_0");
    // From the box back over the tiles to the row's end.
    focus("box");
    for (int i = 5; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused().toStdString(), QStringLiteral("tile_%1").arg(i).toStdString());
    }
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused().toStdString(), "card_39");
}

TEST_F(KeyboardFocusTest, ArrowsMoveWithinTheirRowAndStopAtItsEnds) {
    struct Case {
        const char *from;
        int key;
        const char *to;
    };
    const Case cases[] = {
        {"card_0", Qt::Key_Right, "card_1"},  {"card_1", Qt::Key_Left, "card_0"},
        {"card_0", Qt::Key_Left, "card_0"},   // the row's start: the list's own keys are kept from it
        {"card_0", Qt::Key_Down, "card_0"},   // a row has nothing under it
        {"tile_0", Qt::Key_Right, "tile_1"},  {"tile_0", Qt::Key_Down, "tile_3"},
        {"tile_4", Qt::Key_Up, "tile_1"},     {"tile_2", Qt::Key_Right, "tile_2"},
        {"entry_0", Qt::Key_Down, "entry_1"}, {"entry_2", Qt::Key_Down, "entry_2"},
    };
    for (const Case &c : cases) {
        focus(c.from);
        press(c.key);
        EXPECT_EQ(focused().toStdString(), c.to) << c.from << " key " << c.key;
    }
    // The row did not move its current cell away under the focus.
    EXPECT_EQ(scene->item("row")->property("currentIndex").toInt(), 0);
}

TEST_F(KeyboardFocusTest, ShiftTabLeavesAListForTheBoxBeforeIt) {
    focus("last");
    for (const char *name : {"entry_2", "entry_1", "entry_0", "box", "tile_5"}) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused().toStdString(), name);
    }
}

TEST_F(KeyboardFocusTest, TvModeLeavesEveryKeyToTheRemote) {
    focus("card_0");
    TvFocus::instance().setEnabled(true);
    EXPECT_FALSE(KeyboardFocus::instance().handleKey(scene->item("card_0"), Qt::Key_Right));
    TvFocus::instance().setEnabled(false);
}

// A card whose poster is all of the accent's green, reached with Tab: its
// focus mark, drawn over the poster's edge, still stands out from the
// poster somewhere across that edge.
TEST(FocusRingTest, ACardsMarkShowsOnAPosterOfTheAccentsOwnColour) {
    TvFocus::instance().setEnabled(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QColor accent = AppTheme::instance()->accent();
    QImage green(200, 300, QImage::Format_RGB32);
    green.fill(accent);
    const QString poster = dir.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(green.save(poster));
    const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Noxa
Rectangle {
    color: "#151515"
    Component.onCompleted: KeyboardFocus.watch(this)
    MediaCard { objectName: "card"; x: 40; y: 40; cardWidth: 150; imageUrl: "%1"; title: "Green" }
}
)").arg(QUrl::fromLocalFile(poster).toString()).toUtf8();
    QmlScene scene(qml, 400, 400);
    ASSERT_TRUE(scene.ok());
    QQuickItem *image = scene.item("cardImage");
    ASSERT_TRUE(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() == 1; }, 10000)) << "the poster loads";
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.window, &tab);
    ASSERT_TRUE(scene.item("card")->hasActiveFocus()) << "Tab reaches the card";
    QTest::qWait(50);

    const QImage shot = scene.window->grabWindow();
    const QRectF frame = image->mapRectToScene(QRectF(0, 0, image->width(), image->height()));
    const double dpr = shot.devicePixelRatio();
    // Across each edge of the picture, into it: some pixel within the mark's
    // reach differs clearly from the poster's green.
    auto standsOut = [&](QPoint at, QPoint step) {
        for (int i = 0; i < 8; ++i, at += step) {
            const QColor c = shot.pixelColor(int(at.x() * dpr), int(at.y() * dpr));
            if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                    + std::abs(c.blue() - accent.blue()) > 120)
                return true;
        }
        return false;
    };
    const QPoint mid = frame.center().toPoint();
    EXPECT_TRUE(standsOut({int(frame.left()), mid.y()}, {1, 0})) << "left edge";
    EXPECT_TRUE(standsOut({int(frame.right()) - 1, mid.y()}, {-1, 0})) << "right edge";
    EXPECT_TRUE(standsOut({mid.x(), int(frame.top())}, {0, 1})) << "top edge";
}

} // namespace
