#pragma once

#include <QObject>
#include <QPointF>
#include <QQmlEngine>

class QEvent;

namespace noxa {

// Which input the user is steering the window with: the keys (a keyboard or
// a remote) or the pointer (a mouse, a touch, a pen, the wheel). One fact
// for the whole program, in every layout, watched once on the application's
// events and asked by everyone: the focus marks show only while the keys are
// in use, the keyboard's and the remote's starts follow it, and a page
// scrolls to a focus only when the keys moved it there.
class ActiveInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The last input was a key (not the pointer): the focus marks show.
    Q_PROPERTY(bool keysInUse READ keysInUse NOTIFY keysInUseChanged)
    // The pointer's hover leads (a list's row under it is the current one):
    // false from a key until the pointer moves, or is pressed or turned.
    // A list the keys opened under a resting pointer follows the keys alone.
    Q_PROPERTY(bool hoverInUse READ hoverInUse NOTIFY hoverInUseChanged)

public:
    enum class Input { None, Keys, Pointer };

    // Not default-constructible: QML must share instance() through create().
    explicit ActiveInput(QObject *parent);
    static ActiveInput &instance();
    static ActiveInput *create(QQmlEngine *, QJSEngine *);

    // A key press other than a lone modifier (Shift, Ctrl, Alt, Meta on
    // their way to a click or the wheel): the keys are in use from it on.
    static bool isKeys(const QEvent *event);
    // A press of the pointer, a touch, a pen or the wheel.
    static bool isPointer(const QEvent *event);

    Input last() const { return m_last; }
    // The last input was a key. Before any input, false: no mark the user
    // did not ask for.
    bool keysInUse() const { return m_last == Input::Keys; }
    // The last input was the pointer. Before any input, false: TV mode's
    // remote is its input until the pointer is used.
    bool pointerInUse() const { return m_last == Input::Pointer; }
    bool hoverInUse() const { return m_hoverInUse; }
    // Tests start from a known input.
    void setLast(Input input);

    // Whether the focus moving now is moved by the keys: a key that moves
    // it or presses what holds it is on its way through a window (Tab, an
    // arrow, Enter, Space, Select; not Escape or Back, which hand it back
    // to where it was as a pop-up closes or a page comes back), or a start
    // the keys asked for (`KeysMove`).
    bool focusMovedByKeys() const { return m_keyTurn || m_keysMoving > 0; }
    // While it lives, a focus move counts as the keys' (a page's start the
    // keys asked for, a Tab set right after Qt's chain).
    class KeysMove {
    public:
        KeysMove() { ++instance().m_keysMoving; }
        ~KeysMove() { --instance().m_keysMoving; }
        KeysMove(const KeysMove &) = delete;
        KeysMove &operator=(const KeysMove &) = delete;
    };
    // The keys that move the focus on, or press what holds it.
    static bool movesTheFocus(int key);

signals:
    void keysInUseChanged();
    void hoverInUseChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHoverInUse(bool inUse);

    Input m_last = Input::None;
    bool m_hoverInUse = true;
    // Where the pointer was last seen: a move to the same place (an event
    // the platform repeats) is no move.
    QPointF m_pointerAt{-1e9, -1e9};
    // A key is on its way through a window; ends once the event loop comes
    // round.
    bool m_keyTurn = false;
    bool m_keyTurnEnds = false;
    int m_keysMoving = 0;
};

} // namespace noxa
