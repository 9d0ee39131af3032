#include "core/tv/active_input.h"
#include "core/tv/keyboard_focus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace noxa;
using Input = ActiveInput::Input;

namespace {

std::unique_ptr<QEvent> keyPress(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers);
}

std::unique_ptr<QEvent> mouse(QEvent::Type type) {
    return std::make_unique<QMouseEvent>(type, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10),
                                         type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                         type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

std::unique_ptr<QEvent> wheel() {
    return std::make_unique<QWheelEvent>(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                                         Qt::NoModifier, Qt::NoScrollPhase, false);
}

struct Case {
    const char *what;
    Input before;
    std::function<std::unique_ptr<QEvent>()> make;
    Input after;
    // The focus that moves while the event goes through counts as the keys'.
    bool movesByKeys;
};

// What the window's events say about the input in use, and whether a focus
// moved while they go through was moved by the keys.
TEST(ActiveInput, KeysAndThePointerAsTheWindowReceivesThem) {
    QWindow window;
    ActiveInput &input = ActiveInput::instance();
    const Case cases[] = {
        {"Tab", Input::Pointer, [] { return keyPress(Qt::Key_Tab); }, Input::Keys, true},
        {"an arrow", Input::Pointer, [] { return keyPress(Qt::Key_Down); }, Input::Keys, true},
        {"Enter", Input::None, [] { return keyPress(Qt::Key_Return); }, Input::Keys, true},
        {"the remote's Select", Input::Pointer, [] { return keyPress(Qt::Key_Select); }, Input::Keys, true},
        // Keys in use, but the focus they hand back is not theirs to bring in.
        {"Escape", Input::Pointer, [] { return keyPress(Qt::Key_Escape); }, Input::Keys, false},
        {"Back", Input::Pointer, [] { return keyPress(Qt::Key_Back); }, Input::Keys, false},
        {"a typed letter", Input::Pointer, [] { return keyPress(Qt::Key_A); }, Input::Keys, false},
        {"a shortcut", Input::Pointer, [] { return keyPress(Qt::Key_F, Qt::ControlModifier); }, Input::Keys, false},
        // A lone modifier is on its way to a click or the wheel.
        {"Shift alone", Input::Pointer, [] { return keyPress(Qt::Key_Shift, Qt::ShiftModifier); }, Input::Pointer, false},
        {"Ctrl alone", Input::Pointer, [] { return keyPress(Qt::Key_Control, Qt::ControlModifier); }, Input::Pointer,
         false},
        {"a key's release", Input::Pointer,
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier); }, Input::Pointer,
         false},
        {"a click", Input::Keys, [] { return mouse(QEvent::MouseButtonPress); }, Input::Pointer, false},
        {"the wheel", Input::Keys, wheel, Input::Pointer, false},
        // A hand resting on the mouse moves it: the keys are still in use.
        {"a pointer moved", Input::Keys, [] { return mouse(QEvent::MouseMove); }, Input::Keys, false},
    };
    for (const Case &c : cases) {
        input.setLast(c.before);
        QCoreApplication::processEvents();
        auto event = c.make();
        // Read as a focus moved by the event's delivery would read it.
        QCoreApplication::sendEvent(&window, event.get());
        EXPECT_EQ(input.last(), c.after) << c.what;
        EXPECT_EQ(input.focusMovedByKeys(), c.movesByKeys) << c.what;
        // Once the loop comes round the key has gone by.
        QCoreApplication::processEvents();
        EXPECT_FALSE(input.focusMovedByKeys()) << c.what << ", after its turn";
    }
    // An event sent on from the window to an item is the same press: not
    // counted again.
    input.setLast(Input::Keys);
    QObject item;
    auto click = mouse(QEvent::MouseButtonPress);
    QCoreApplication::sendEvent(&item, click.get());
    EXPECT_EQ(input.last(), Input::Keys);
}

// Before any input neither is in use: no focus mark shows, and the remote
// still counts as TV mode's input for its starts.
TEST(ActiveInput, TheKeyboardsFlagFollowsAndSaysSo) {
    QWindow window;
    ActiveInput &input = ActiveInput::instance();
    input.setLast(Input::None);
    EXPECT_FALSE(input.keysInUse());
    EXPECT_FALSE(input.pointerInUse());
    QSignalSpy changed(&KeyboardFocus::instance(), &KeyboardFocus::keyboardInUseChanged);
    auto tab = keyPress(Qt::Key_Tab);
    QCoreApplication::sendEvent(&window, tab.get());
    EXPECT_TRUE(KeyboardFocus::instance().keyboardInUse());
    auto spin = wheel();
    QCoreApplication::sendEvent(&window, spin.get());
    EXPECT_FALSE(KeyboardFocus::instance().keyboardInUse());
    EXPECT_TRUE(input.pointerInUse());
    EXPECT_EQ(changed.count(), 2);
    QCoreApplication::processEvents(); // the Tab's turn is over
    {
        const ActiveInput::KeysMove byKeys;
        EXPECT_TRUE(input.focusMovedByKeys()) << "a start the keys asked for";
    }
    EXPECT_FALSE(input.focusMovedByKeys());
}

} // namespace
