#include "core/tv/tv_focus.h"
#include "core/services/emby_toast.h"
#include "core/tv/tv_sound_effect.h"

#include "support/qml_scene.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace noxa;
using noxa::test::QmlScene;

namespace {

struct CountingPlayer : SoundPlayer {
    explicit CountingPlayer(int *count) : count(count) {}
    void play(const QByteArray &) override { ++*count; }
    int *count;
};

TEST(TvFocusScroll, VerticalRuleFigures) {
    struct Case { double top, bottom, viewport, offset; std::optional<double> target; };
    const double max = 10000;
    for (const auto &c : {
             Case{100, 300, 1000, 1500, std::nullopt},  // wholly visible, far from start
             Case{100, 300, 1000, 200, 0.0},            // near the start, above the reading line
             Case{950, 1100, 1000, 2000, 2120.0},       // sticks out below: bottom to 980
             Case{-50, 150, 1000, 2000, 1650.0},        // sticks out above: top to the reading line
             Case{700, 990, 1000, 3000, std::nullopt},  // visible at the bottom edge
             Case{500, 700, 1000, 1, std::nullopt},     // near start but offset not above 1
             Case{1200, 1400, 1000, 0, 420.0},          // below the first screen: bottom to 980
             Case{900, 1100, 1000, 0, 120.0},           // straddles the first screen's edge: bottom to 980
             Case{-50, 150, 1000, 40, 0.0},             // near the start, sticking out above: back to 0
             Case{100, 300, 1000, 750, std::nullopt},   // back at the top it would be cut by the lower edge
         }) {
        auto got = TvFocusScrollHelper::verticalTarget(c.top, c.bottom, c.viewport, c.offset, max);
        EXPECT_EQ(got, c.target) << c.top << ".." << c.bottom << " at " << c.offset;
    }
    // Clamped to the list's extent.
    EXPECT_EQ(TvFocusScrollHelper::verticalTarget(950, 1100, 1000, 2000, 2050), 2050.0);
}

TEST(TvFocusScroll, HorizontalCentring) {
    EXPECT_DOUBLE_EQ(TvFocusScrollHelper::centerTarget(900, 200, 1000, 300, 5000), 300 + 900 + 100 - 500);
    EXPECT_DOUBLE_EQ(TvFocusScrollHelper::centerTarget(10, 200, 1000, 0, 5000), 0);
    EXPECT_DOUBLE_EQ(TvFocusScrollHelper::centerTarget(900, 200, 1000, 4900, 5000), 5000);
}

TEST(TvFocusDirection, PicksNearestInBandFirst) {
    const QRectF from(100, 100, 100, 50);
    const std::vector<QRectF> c{
        {100, 300, 100, 50},  // 0: straight below, far
        {400, 170, 100, 50},  // 1: below-right, near but out of band
        {120, 200, 100, 50},  // 2: below, in band, nearest
        {300, 100, 100, 50},  // 3: right, in band
        {100, 0, 100, 50},    // 4: above
    };
    EXPECT_EQ(TvFocus::pickInDirection(from, c, TvFocus::Down), 2);
    EXPECT_EQ(TvFocus::pickInDirection(from, c, TvFocus::Right), 3);
    EXPECT_EQ(TvFocus::pickInDirection(from, c, TvFocus::Up), 4);
    EXPECT_EQ(TvFocus::pickInDirection(from, c, TvFocus::Left), -1);
    // A row whose cards share their top but not their height: the one under
    // wins, though its neighbour's centre lies a little higher.
    const QRectF wide(48, 100, 267, 34);
    EXPECT_EQ(TvFocus::pickInDirection(wide, {{48, 300, 247, 172.2}, {295, 300, 247, 169.2}}, TvFocus::Down), 0);
    // A list row that holds its own buttons (their centre is the row's, its
    // top lies nearer): from a button the one under it comes next, from
    // below the row as a whole.
    const std::vector<QRectF> rows{
        {676, 538, 568, 96},   // 0: the second row
        {1106, 559, 54, 54},   // 1: its edit button
        {1178, 559, 54, 54},   // 2: its delete button
    };
    EXPECT_EQ(TvFocus::pickInDirection({1106, 463, 54, 54}, rows, TvFocus::Down), 1);
    EXPECT_EQ(TvFocus::pickInDirection({694, 651, 532, 60}, rows, TvFocus::Up), 0);
    // A line as wide as the row of buttons above it goes to the row's start
    // (Resume), not to what stands over its centre (the menu).
    const std::vector<QRectF> actions{
        {416, 380, 210, 66},   // 0: Resume
        {644, 380, 66, 66},    // 1: favourite
        {728, 380, 66, 66},    // 2: played
        {812, 380, 66, 66},    // 3: the menu
    };
    EXPECT_EQ(TvFocus::pickInDirection({416, 464, 816, 70}, actions, TvFocus::Up), 0);
    EXPECT_EQ(TvFocus::pickInDirection({800, 300, 90, 60}, actions, TvFocus::Down), 3) << "a narrow one goes straight";
}

// Sideways, a lone card stays where it is; Up and Down meet a row of cards
// across its whole width, so the nearer row comes before a control further
// on that happens to stand under the focus.
TEST(TvFocusDirection, SidewaysNeedsTheBandAndRowsSpanTheirWidth) {
    const QRectF lone(48, 600, 150, 225);
    const std::vector<QRectF> aboveRight{{214, 300, 150, 225}, {1180, 20, 60, 60}};
    EXPECT_EQ(TvFocus::pickInDirection(lone, aboveRight, TvFocus::Right), -1);
    EXPECT_EQ(TvFocus::pickInDirection(lone, aboveRight, TvFocus::Up), 0) << "Up may still go across";

    const QRectF play(416, 380, 210, 66);
    const std::vector<QRectF> below{
        {48, 520, 135, 220},   // 0: a cast card, the row beside the poster
        {199, 520, 135, 220},  // 1: the next one, nearer across
        {300, 900, 360, 300},  // 2: an episode under Play, further down
    };
    EXPECT_EQ(TvFocus::pickInDirection(play, below, TvFocus::Down), 2) << "cards alone";
    const std::vector<QRectF> rowsAcross{{0, 520, 1280, 220}, {0, 520, 1280, 220}, {0, 900, 1280, 300}};
    EXPECT_EQ(TvFocus::pickInDirection(play, below, TvFocus::Down, rowsAcross), 1);
}

TEST(TvFocusTyping, CharactersTypeControlKeysAndShortcutsDoNot) {
    struct Case { const char *text; int modifiers; bool types; };
    for (const Case &c : {Case{"a", 0, true}, Case{"A", Qt::ShiftModifier, true}, Case{"7", Qt::KeypadModifier, true},
                          Case{" ", 0, true}, Case{"\u5b57", 0, true}, Case{"", 0, false}, Case{"\r", 0, false},
                          Case{"\x1b", 0, false}, Case{"\b", 0, false}, Case{"\t", 0, false},
                          Case{"f", Qt::ControlModifier, false}, Case{"x", Qt::AltModifier, false}})
        EXPECT_EQ(TvFocus::typesText(QString::fromUtf8(c.text), c.modifiers), c.types) << c.text;
}

TEST(TvFocusChoice, LeftAndRightStepWithinTheChoices) {
    struct Case { int index, count, key, expected; };
    for (const Case &c : {Case{0, 3, Qt::Key_Right, 1}, Case{2, 3, Qt::Key_Right, 2}, Case{1, 3, Qt::Key_Left, 0},
                          Case{0, 3, Qt::Key_Left, 0}, Case{1, 3, Qt::Key_Up, 1}, Case{0, 0, Qt::Key_Right, 0}})
        EXPECT_EQ(TvFocus::steppedIndex(c.index, c.count, c.key), c.expected) << c.index << " " << c.key;
}

// Up leaves a text of several lines from anywhere on its first line, Down
// from anywhere on its last; between them the caret moves.
TEST(TvFocusText, UpAndDownLeaveATextFromItsFirstAndLastLines) {
    QmlScene scene(R"(
import QtQuick
Item { TextEdit { objectName: "edit"; width: 70; wrapMode: TextEdit.Wrap; text: "one two three four five six seven eight nine ten" } }
)", 200, 300);
    ASSERT_TRUE(scene.ok());
    QQuickItem *edit = scene.item("edit");
    ASSERT_TRUE(edit);
    ASSERT_GE(edit->property("lineCount").toInt(), 3);
    const int length = edit->property("length").toInt();
    struct Case { int position; int key; bool leaves; };
    for (const Case &c : {Case{0, Qt::Key_Up, true}, Case{2, Qt::Key_Up, true}, Case{2, Qt::Key_Down, false},
                          Case{length, Qt::Key_Down, true}, Case{length - 2, Qt::Key_Down, true},
                          Case{length - 2, Qt::Key_Up, false}, Case{0, Qt::Key_Left, false}}) {
        edit->setProperty("cursorPosition", c.position);
        EXPECT_EQ(TvFocus::leavesTextEdit(edit, c.key), c.leaves) << "at " << c.position << " key " << c.key;
    }
    // A line in the middle keeps both.
    int middle = -1;
    ASSERT_TRUE(QMetaObject::invokeMethod(edit, "positionAt", Q_RETURN_ARG(int, middle), Q_ARG(qreal, 5),
                                          Q_ARG(qreal, edit->height() / 2)));
    edit->setProperty("cursorPosition", middle);
    EXPECT_FALSE(TvFocus::leavesTextEdit(edit, Qt::Key_Up));
    EXPECT_FALSE(TvFocus::leavesTextEdit(edit, Qt::Key_Down));
}

class TvFocusScene : public ::testing::Test {
protected:
    void SetUp() override {
        TvSoundEffect::instance().setPlayerFactory([this] { return std::make_unique<CountingPlayer>(&clicks); });
        TvFocus::instance().setEnabled(true);
    }
    void TearDown() override { TvFocus::instance().setEnabled(false); }
    int clicks = 0;
};

const QByteArray kForm = R"(
import QtQuick
import Noxa
TvFocusGroup {
    property int selects: 0
    Column {
        spacing: 10
        TvFocusHighlight { objectName: "a"; width: 200; height: 40; autofocus: true; onSelected: selects++ }
        TvFocusHighlight { objectName: "b"; width: 200; height: 40; TvFocusOrder.order: 1 }
        Row {
            spacing: 10
            TvFocusHighlight { objectName: "c"; width: 95; height: 40 }
            TvScaleFocus { objectName: "d"; width: 95; height: 40 }
        }
    }
}
)";

TEST_F(TvFocusScene, ArrowsEnterAndOrder) {
    QmlScene scene(kForm);
    ASSERT_TRUE(scene.ok());
    auto *a = scene.find("a");
    auto *b = scene.find("b");
    auto *c = scene.find("c");
    auto *d = scene.find("d");
    ASSERT_TRUE(a && b && c && d);
    ASSERT_TRUE(TvFocus::instance().focusFirst(scene.root()));
    EXPECT_TRUE(a->hasActiveFocus()) << "autofocus wins";

    QTest::keyClick(scene.window, Qt::Key_Down);
    EXPECT_TRUE(b->hasActiveFocus());
    QTest::keyClick(scene.window, Qt::Key_Down);
    EXPECT_TRUE(c->hasActiveFocus());
    QTest::keyClick(scene.window, Qt::Key_Right);
    EXPECT_TRUE(d->hasActiveFocus());
    // The card grows to its focus scale (the grow is animated) and shrinks
    // back once focus leaves.
    QQuickItem *grown = nullptr; // the card's content, beside its mouse area and focus ring
    for (QQuickItem *child : d->childItems())
        if (!child->inherits("QQuickMouseArea")
            && !QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("FocusRing")))
            grown = child;
    ASSERT_TRUE(grown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(grown->scale() - 1.1) < 0.001; }, 30000))
        << "scale " << grown->scale();
    QTest::keyClick(scene.window, Qt::Key_Up);
    EXPECT_TRUE(b->hasActiveFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(grown->scale() - 1.0) < 0.001; }, 30000))
        << "scale " << grown->scale();

    // Tab: ordered targets first (b), then reading order (a, c, d).
    QTest::keyClick(scene.window, Qt::Key_Tab);
    EXPECT_TRUE(a->hasActiveFocus());
    QTest::keyClick(scene.window, Qt::Key_Tab);
    EXPECT_TRUE(c->hasActiveFocus());
    QTest::keyClick(scene.window, Qt::Key_Backtab);
    EXPECT_TRUE(a->hasActiveFocus());

    const int before = scene.root()->property("selects").toInt();
    QTest::keyClick(scene.window, Qt::Key_Space);
    EXPECT_EQ(scene.root()->property("selects").toInt(), before) << "space is ignored";
    QTest::keyClick(scene.window, Qt::Key_Return);
    EXPECT_EQ(scene.root()->property("selects").toInt(), before + 1);
    EXPECT_GT(clicks, 0) << "navigation and select clicks";
}

TEST_F(TvFocusScene, InertOutsideTvMode) {
    TvFocus::instance().setEnabled(false);
    QmlScene scene(kForm);
    auto *a = scene.find("a");
    a->forceActiveFocus();
    QTest::keyClick(scene.window, Qt::Key_Down);
    QTest::keyClick(scene.window, Qt::Key_Return);
    EXPECT_TRUE(a->hasActiveFocus());
    EXPECT_EQ(scene.root()->property("selects").toInt(), 0);
    EXPECT_EQ(a->childItems().first()->isVisible(), false) << "no highlight box";
    EXPECT_EQ(clicks, 0);
}

TEST_F(TvFocusScene, FocusScrollsTheListAndCentresTheRow) {
    QmlScene scene(R"(
import QtQuick
import Noxa
TvFocusGroup {
    ListView {
        objectName: "list"
        width: 800; height: 600
        model: 10
        spacing: 0
        delegate: ListView {
            width: 800; height: 200
            orientation: ListView.Horizontal
            model: 10
            objectName: "row" + index
            delegate: TvFocusHighlight { objectName: "card" + index; width: 200; height: 200 }
        }
    }
}
)",
                   800, 600);
    auto *list = scene.find("list");
    ASSERT_TRUE(list);
    auto *row1 = scene.item("row1");
    ASSERT_TRUE(row1);
    auto *card = QmlScene::findItem(row1, "card3");
    ASSERT_TRUE(card);
    // The remote comes to it from the card before, which shows whole.
    QmlScene::findItem(row1, "card2")->forceActiveFocus();
    QTest::keyClick(scene.window, Qt::Key_Right);
    ASSERT_TRUE(card->hasActiveFocus());
    // Row: centre card 3 (x 600, w 200) in 800: 600 + 100 - 400 = 300.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(row1->property("contentX").toDouble() - 300) < 0.5; }, 30000));
    // The list is near its start and the row is visible: it stays.
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0);

    // A row below the fold brings its bottom 20 px above the list's bottom...
    // but near the start the list goes to the top instead; far rows use the rule.
    list->setProperty("contentY", 1000);
    QTest::qWait(50);
    auto *row8 = scene.item("row8");
    ASSERT_TRUE(row8);
    // Down from the last row shown (1400..1600).
    QmlScene::findItem(scene.item("row7"), "card0")->forceActiveFocus();
    QTest::keyClick(scene.window, Qt::Key_Down);
    ASSERT_TRUE(QmlScene::findItem(row8, "card0")->hasActiveFocus());
    // row8 spans 1600..1800, viewport 1000..1600: target 1000 + 800 - 600 + 20 = 1220.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(list->property("contentY").toDouble() - 1220) < 0.5; }, 30000));
}

// A list under a floating header (the TV home's hero) counts only what lies
// below the header as visible: a row title under it scrolls down to the
// reading line below the header instead of staying hidden.
TEST_F(TvFocusScene, AListUnderAFloatingHeaderKeepsTheFocusBelowIt) {
    QmlScene scene(R"(
import QtQuick
import Noxa
TvFocusGroup {
    Flickable {
        objectName: "list"
        property real tvTopInset: 100
        width: 800; height: 1000
        contentHeight: 5000
        contentY: 2000
        TvFocusHighlight { objectName: "title"; y: 2050; width: 200; height: 100 }
        TvFocusHighlight { objectName: "shown"; y: 2400; width: 200; height: 100 }
    }
}
)",
                   800, 1000);
    auto *list = scene.find("list");
    ASSERT_TRUE(list);
    // Below the header and wholly visible: nothing moves.
    scene.find("shown")->forceActiveFocus();
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 2000);
    // At 50..150 in the view, under the 100 px header: its top goes to the
    // reading line, 0.3 of the 900 px below the header: 2000 - 50 - 270.
    QTest::keyClick(scene.window, Qt::Key_Up);
    ASSERT_TRUE(scene.find("title")->hasActiveFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(list->property("contentY").toDouble() - 1680) < 0.5; }, 30000))
        << list->property("contentY").toDouble();
}

// A scrolling dialog whose list of names scrolls too, with buttons under the
// dialog's scrolling part: Down walks the list's rows and the rest of the
// dialog before it reaches the buttons, and each row it lands on is brought
// into view by the list and the dialog both.
TEST_F(TvFocusScene, NestedListsBringTheFocusIntoViewAndComeFirst) {
    QmlScene scene(R"(
import QtQuick
import Noxa
TvFocusGroup {
    Flickable {
        objectName: "dialog"
        width: 400; height: 300
        contentHeight: column.height
        clip: true
        Column {
            id: column
            width: 400
            TvFocusHighlight { objectName: "year"; width: 400; height: 40 }
            Item { width: 1; height: 250 }
            ListView {
                objectName: "names"
                width: 400; height: 120
                clip: true
                model: 10
                delegate: TvFocusHighlight { required property int index; objectName: "name" + index; width: 400; height: 40 }
            }
            Item { width: 1; height: 400 }
            TvFocusHighlight { objectName: "last"; width: 400; height: 40 }
        }
    }
    TvFocusHighlight { objectName: "reset"; y: 310; width: 400; height: 40 }
}
)",
                   400, 400);
    ASSERT_TRUE(scene.ok());
    auto *dialog = scene.find("dialog");
    ASSERT_TRUE(dialog);
    const auto shownWhole = [&](QQuickItem *item) {
        const QRectF r = item->mapRectToItem(dialog, QRectF(0, 0, item->width(), item->height()));
        QQuickItem *names = QmlScene::findItem(dialog, "names");
        const QRectF inList = item->mapRectToItem(names, QRectF(0, 0, item->width(), item->height()));
        return r.top() >= -0.5 && r.bottom() <= dialog->height() + 0.5 && inList.top() >= -0.5
               && inList.bottom() <= names->height() + 0.5;
    };
    QmlScene::findItem(scene.window->contentItem(), "year")->forceActiveFocus();
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(scene.window, Qt::Key_Down);
        QQuickItem *row = QmlScene::findItem(scene.window->contentItem(), QStringLiteral("name%1").arg(i));
        ASSERT_TRUE(row && row->hasActiveFocus()) << "Down " << i + 1 << " skipped the list's row " << i;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(row); }, 30000)) << "row " << i << " out of sight";
    }
    QTest::keyClick(scene.window, Qt::Key_Down);
    QQuickItem *last = QmlScene::findItem(dialog, "last");
    EXPECT_TRUE(last->hasActiveFocus()) << "the rest of the dialog before its buttons";
    EXPECT_TRUE(QTest::qWaitFor([&] { return last->mapToItem(dialog, QPointF(0, 40)).y() <= dialog->height() + 0.5; }, 30000));
    QTest::keyClick(scene.window, Qt::Key_Down);
    EXPECT_TRUE(QmlScene::findItem(scene.window->contentItem(), "reset")->hasActiveFocus());
}

TEST_F(TvFocusScene, TvDialogHoldsContentTo800By700) {
    QmlScene scene(R"(
import QtQuick
import QtQuick.Controls
import Noxa
ApplicationWindow {
    property alias dialog: dlg
    TvDialog {
        id: dlg
        objectName: "dialog"
        contentComponent: Component { Rectangle { implicitWidth: 1200; implicitHeight: 900; color: "red" } }
    }
}
)", 1600, 1000);
    auto *dialog = scene.object->property("dialog").value<QObject *>();
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 30000));
    EXPECT_DOUBLE_EQ(dialog->property("width").toDouble(), 800);
    EXPECT_DOUBLE_EQ(dialog->property("height").toDouble(), 700);
    TvFocus::instance().setEnabled(false);
    EXPECT_DOUBLE_EQ(dialog->property("width").toDouble(), 1200) << "a plain dialog takes its content's size";
    EXPECT_DOUBLE_EQ(dialog->property("height").toDouble(), 900);
}

// Something arriving while a pop-up holds the remote (a dialog, a menu, or one
// still fading out) leaves the remote there; a toast holds no keys, so the
// page that arrives under one takes the remote as usual. After a sign-in whose
// saving failed, the home page came under such a toast and the remote was
// left on nothing.
TEST_F(TvFocusScene, OnlyAPopUpThatHoldsTheKeysKeepsTheRemote) {
    QmlScene scene(R"(
import QtQuick
import QtQuick.Controls
import Noxa
Item {
    property alias dialog: dlg
    property alias drawer: drw
    TvFocusGroup {
        anchors.fill: parent
        TvFocusHighlight { objectName: "first"; width: 200; height: 40 }
        TvFocusHighlight { objectName: "late"; y: 60; width: 200; height: 40 }
    }
    ToastHost {}
    TvDialog {
        id: dlg
        contentComponent: Component { TvFocusHighlight { objectName: "inDialog"; width: 100; height: 40 } }
    }
    Drawer {
        id: drw
        width: 300; height: 800
        dim: true
        TvFocusHighlight { objectName: "inDrawer"; width: 100; height: 40; focus: true }
    }
}
)", 1280, 800);
    ASSERT_TRUE(scene.ok());
    QQuickItem *late = scene.find("late");
    ASSERT_TRUE(late);

    EmbyToast::instance().showWarning(QStringLiteral("Sign-in and settings will not be remembered"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QQuickItem *layer : scene.window->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *p : layer->childItems())
                    if (p->isVisible())
                        return true;
        return false;
    }, 30000)) << "the toast shows in the overlay";
    TvFocus::instance().autofocus(late);
    EXPECT_TRUE(late->hasActiveFocus()) << "a toast takes no keys and keeps none";

    scene.find("first")->forceActiveFocus();
    QObject *dialog = scene.root()->property("dialog").value<QObject *>();
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 30000));
    QQuickItem *holder = scene.window->activeFocusItem();
    TvFocus::instance().autofocus(late);
    EXPECT_FALSE(late->hasActiveFocus()) << "the dialog keeps the remote";
    EXPECT_EQ(scene.window->activeFocusItem(), holder);
    QMetaObject::invokeMethod(dialog, "close");
    TvFocus::instance().autofocus(late);
    EXPECT_FALSE(late->hasActiveFocus()) << "nor does one fading out give it away";
    EmbyToast::instance().triggerAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 30000));

    // A closed drawer leaves its dimmer in the overlay, transparent: it
    // stands over nothing (a page opened from the drawer took no remote).
    QObject *drawer = scene.root()->property("drawer").value<QObject *>();
    QMetaObject::invokeMethod(drawer, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->property("opened").toBool(); }, 30000));
    QMetaObject::invokeMethod(drawer, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 30000));
    scene.find("first")->forceActiveFocus();
    late->setFocus(false);
    scene.find("first")->setVisible(false);
    TvFocus::instance().autofocus(late);
    EXPECT_TRUE(late->hasActiveFocus()) << "after the drawer has closed";
}

// A page shown before the control it asks for is made (its list still
// loads) puts the remote on its first control, which stands in: the asked-for
// control takes the remote when it comes, unless the user has moved since.
TEST_F(TvFocusScene, TheFirstControlStandsInUntilTheOneAskedForComes) {
    QmlScene scene(R"(
import QtQuick
import Noxa
TvFocusGroup {
    Column {
        TvFocusHighlight { objectName: "first"; width: 200; height: 40 }
        TvFocusHighlight { objectName: "second"; width: 200; height: 40 }
        TvFocusHighlight { objectName: "late"; width: 200; height: 40; visible: false }
    }
}
)");
    ASSERT_TRUE(scene.ok());
    QQuickItem *first = scene.find("first");
    QQuickItem *second = scene.find("second");
    QQuickItem *late = scene.find("late");
    ASSERT_TRUE(first && second && late);

    ASSERT_TRUE(TvFocus::instance().focusFirst(scene.root()));
    EXPECT_TRUE(first->hasActiveFocus());
    late->setVisible(true);
    TvFocus::instance().autofocus(late);
    EXPECT_TRUE(late->hasActiveFocus()) << "the stand-in gives way";

    late->setVisible(false);
    ASSERT_TRUE(TvFocus::instance().focusFirst(scene.root()));
    QTest::keyClick(scene.window, Qt::Key_Down);
    ASSERT_TRUE(second->hasActiveFocus());
    late->setVisible(true);
    TvFocus::instance().autofocus(late);
    EXPECT_TRUE(second->hasActiveFocus()) << "where the user moved stays";
}

// While another window has the keyboard the window has no active focus item;
// the remote is on the end of its focus chain, where it returns (a decision
// taken meanwhile read "nothing focused" and moved the remote away).
TEST_F(TvFocusScene, TheRemoteStaysWhereTheFocusChainEndsWhileAnotherWindowHasTheKeyboard) {
    QmlScene scene(R"(
import QtQuick
import Noxa
FocusScope {
    FocusScope {
        objectName: "bars"
        focus: true
        width: 400; height: 100
        TvFocusHighlight { objectName: "first"; width: 100; height: 40 }
        TvFocusHighlight { objectName: "second"; x: 120; width: 100; height: 40 }
    }
}
)");
    ASSERT_TRUE(scene.ok());
    QQuickItem *second = scene.find("second");
    ASSERT_TRUE(second);
    second->forceActiveFocus();
    EXPECT_EQ(TvFocus::remoteFocusItem(scene.root()), second);
    // What the window does as it loses the keyboard.
    scene.window->contentItem()->setFocus(false);
    ASSERT_EQ(scene.window->activeFocusItem(), nullptr);
    EXPECT_EQ(TvFocus::remoteFocusItem(scene.root()), second);
    scene.find("first")->forceActiveFocus();
    EXPECT_EQ(TvFocus::remoteFocusItem(scene.root()), scene.find("first")) << "moved while away";
    scene.window->contentItem()->setFocus(true);
    EXPECT_EQ(scene.window->activeFocusItem(), scene.find("first")) << "where the window gives it back";
    EXPECT_EQ(TvFocus::remoteFocusItem(nullptr), nullptr);
}

// An autofocus target shown after it was made takes the remote when it shows
// where the remote is (its focus scope holds it), even from another target: a
// card (a group of its own) over the control that raised it. One shown in a
// scope without the focus, or beside the remote in the remote's own group (a
// page shown again under a closing one, the remote already back on the card
// the user had left), leaves the remote alone.
TEST_F(TvFocusScene, ALateShownAutofocusTargetTakesTheRemoteOnlyWhereTheRemoteIs) {
    QmlScene scene(R"(
import QtQuick
import Noxa
Item {
    FocusScope {
        objectName: "below"
        width: 400; height: 300
        TvFocusHighlight { objectName: "belowButton"; visible: false; width: 200; height: 40; autofocus: true }
    }
    FocusScope {
        objectName: "page"
        y: 300; width: 400; height: 300
        focus: true
        TvFocusHighlight { objectName: "raiser"; width: 200; height: 40 }
        TvFocusHighlight { objectName: "first"; x: 220; width: 100; height: 40; autofocus: true }
        Rectangle {
            objectName: "card"
            readonly property bool tvFocusGroup: true
            y: 100; width: 300; height: 100
            visible: false
            TvFocusHighlight { objectName: "cardButton"; width: 100; height: 40; autofocus: true }
        }
    }
}
)", 800, 700);
    ASSERT_TRUE(scene.ok());
    QQuickItem *raiser = scene.find("raiser");
    QQuickItem *cardButton = scene.find("cardButton");
    ASSERT_TRUE(raiser && cardButton);
    raiser->forceActiveFocus();
    QTest::qWait(20);
    ASSERT_FALSE(cardButton->hasActiveFocus()) << "made hidden: nothing to take";

    scene.find("belowButton")->setVisible(true);
    QTest::qWait(50);
    EXPECT_TRUE(raiser->hasActiveFocus()) << "shown where the remote is not";

    QQuickItem *first = scene.find("first");
    ASSERT_TRUE(first && first->hasFocus() == false);
    first->setVisible(false);
    first->setVisible(true);
    QTest::qWait(50);
    EXPECT_TRUE(raiser->hasActiveFocus()) << "shown again beside the remote, in its group";

    scene.find("card")->setVisible(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardButton->hasActiveFocus(); }, 30000)) << "the card takes the remote";
}

} // namespace

namespace {

// The remote's Back (a keyboard's or a mouse's Back key alike) closes a
// pop-up that holds the keys as Escape does, in every layout, TV or not; with
// no pop-up up, Back reaches the page as it is (the narrow form's double Back).
TEST(TvFocusBack, BackIsEscapeInAPopUpInEveryLayout) {
    for (const bool tv : {false, true}) {
        SCOPED_TRACE(tv ? "TV" : "desktop");
        TvFocus::instance().setEnabled(tv);
        QmlScene scene(R"(
            import QtQuick
            import QtQuick.Templates as T
            Item {
                id: root
                objectName: "root"
                property var keys: []
                focus: true
                Keys.onPressed: (event) => { root.keys = root.keys.concat([event.key]); event.accepted = true }
                T.Popup {
                    objectName: "popup"
                    width: 100; height: 100
                    focus: true
                    closePolicy: T.Popup.CloseOnEscape
                    contentItem: Item { focus: true }
                }
            })");
        ASSERT_TRUE(scene.ok());
        QQuickItem *root = scene.item("root");
        auto *popup = scene.root()->findChild<QObject *>(QStringLiteral("popup"));
        ASSERT_TRUE(root && popup);
        root->forceActiveFocus();
        QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 30000));
        QTest::keyClick(scene.window, Qt::Key_Back);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 30000))
            << "Back leaves the pop-up open";
        EXPECT_TRUE(root->property("keys").toList().isEmpty()) << "the page heard the Back that closed the pop-up";
        // No pop-up up: the page (the keys back on it, as the window's
        // focus keeper puts them) gets Back itself.
        root->forceActiveFocus();
        QTest::keyClick(scene.window, Qt::Key_Back);
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("keys").toList().size() == 1; }, 30000));
        EXPECT_EQ(root->property("keys").toList().value(0).toInt(), int(Qt::Key_Back));
    }
    TvFocus::instance().setEnabled(false);
}

} // namespace
