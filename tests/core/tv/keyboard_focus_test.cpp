#include "core/tv/keyboard_focus.h"
#include "core/tv/tv_focus.h"

#include "support/qml_scene.h"

#include <QKeyEvent>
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

} // namespace
