#include "core/tv/active_input.h"

#include "core/shortcuts/back_rule.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace noxa {

ActiveInput::ActiveInput(QObject *parent) : QObject(parent) {
    // Every window's input, from the program's start: a pop-up's window, the
    // main one, in every layout.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ActiveInput &ActiveInput::instance() {
    static auto *input = new ActiveInput(nullptr);
    return *input;
}

ActiveInput *ActiveInput::create(QQmlEngine *, QJSEngine *) {
    auto *input = &instance();
    QJSEngine::setObjectOwnership(input, QJSEngine::CppOwnership);
    return input;
}

bool ActiveInput::isKeys(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return false;
    default: return true;
    }
}

bool ActiveInput::isPointer(const QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

void ActiveInput::setLast(Input input) {
    if (input == m_last)
        return;
    const bool keys = keysInUse();
    m_last = input;
    if (keys != keysInUse())
        emit keysInUseChanged();
}

void ActiveInput::setHoverInUse(bool inUse) {
    if (inUse == m_hoverInUse)
        return;
    m_hoverInUse = inUse;
    emit hoverInUseChanged();
}

bool ActiveInput::movesTheFocus(int key) {
    // Not Escape, Back or a shortcut: they close pop-ups and leave pages, and
    // the focus they hand back goes where it was, which the user may have
    // scrolled away from by the wheel since.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space: return true;
    default: return false;
    }
}

bool ActiveInput::eventFilter(QObject *watched, QEvent *event) {
    // An event goes to its window first and is then sent on to items: the
    // window's delivery is counted, once for each press.
    if (!watched->isWindowType())
        return false;
    if (event->type() == QEvent::MouseMove) {
        // Moving counts as no input (a bumped mouse keeps the keys' marks),
        // but hands the hover back to the pointer.
        const QPointF at = static_cast<QMouseEvent *>(event)->globalPosition();
        if (at != m_pointerAt) {
            m_pointerAt = at;
            setHoverInUse(true);
        }
        return false;
    }
    if (isPointer(event)) {
        setLast(Input::Pointer);
        setHoverInUse(true);
        return false;
    }
    // The mouse's Back button goes through the window as a Back key: the
    // pointer, counted at its press, stays the input in use.
    if (!isKeys(event) || BackRule::mouseBackUnderWay())
        return false;
    setLast(Input::Keys);
    setHoverInUse(false);
    if (!movesTheFocus(static_cast<QKeyEvent *>(event)->key()))
        return false;
    m_keyTurn = true;
    if (!m_keyTurnEnds) {
        m_keyTurnEnds = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_keyTurn = false;
                m_keyTurnEnds = false;
            },
            Qt::QueuedConnection);
    }
    return false;
}

} // namespace noxa
