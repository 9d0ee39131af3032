#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace noxa::test {

// A key as the walk's reports name it: "Tab", "Shift+Tab", "Ctrl+F", "Down".
QString pressedKeyName(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// What a keyboard walk must reach.
struct KeysWalkPlan {
    // Controls by objectName (as TvWalker names and matches them: a name
    // ending in "_" is a family) that Tab must reach.
    QStringList mustReach;
    // The page or dialog the keys must stay in; every control a click
    // reaches in it, shown at any step, must be reached by Tab too.
    QPointer<QQuickItem> scope;
    // Tab presses allowed for one round.
    int maxKeys = 250;
};

struct KeysWalkResult {
    QString first;           // where the focus was before the first Tab
    QStringList reached;     // the controls Tab stopped at, in order
    QStringList faults;      // what went wrong, one line each
    QStringList missing;     // names of `mustReach` never reached
    QStringList unreached;   // controls a click reaches that the keys never did
    int keys = 0;

    bool ok() const { return faults.isEmpty() && missing.isEmpty() && unreached.isEmpty(); }
    std::string report() const;
};

// Drives a real window in the desktop or narrow form with the keyboard only
// (Tab, Shift+Tab, arrows, Enter, Escape and typing), delivered through the
// window's own key handling as the platform would, from where the page put
// the focus. At every stop it checks that the focused control shows, lies in
// sight (inside the window and every clip and list around it) and shows its
// focus mark: a `FocusRing` that shows, or the cursor of a text field.
class KeysWalker {
public:
    explicit KeysWalker(QQuickWindow *window);

    // One key, pressed and released through the window; waits for the next
    // frame and for any scroll the focus started.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void tab() { press(Qt::Key_Tab); }
    void backtab() { press(Qt::Key_Backtab, Qt::ShiftModifier); }
    void enter() { press(Qt::Key_Return); }
    void escape() { press(Qt::Key_Escape); }
    void type(const QString &text);

    // The control holding the keyboard focus (the item itself or the nearest
    // around it that Tab stops at), or none.
    QQuickItem *focusedControl() const;
    QString focusedName() const;
    // What is wrong with the focused `control` now (empty: nothing).
    QStringList arrivalFaults(QQuickItem *control) const;
    // Tab (or Shift+Tab) until the focus is on `name` (a family when it ends
    // in "_"); false when it came round or the keys ran out first.
    bool tabTo(const QString &name, int maxKeys = 150, bool forward = true);
    // Tab once round the page from where the focus is, then Shift+Tab back
    // round, which must retrace the same stops and ends where the walk
    // began; see KeysWalkPlan.
    KeysWalkResult walk(const KeysWalkPlan &plan);

    // The controls of `scope` a click reaches that show now: a MouseArea or
    // TapHandler with the pointing-hand cursor, or a standard control (a
    // button, switch, slider, box). Each is answered by the control the
    // keyboard would focus for it (itself, or the nearest around it that Tab
    // stops at), or by itself when the keyboard has none. A click area that
    // repeats a control beside it names it (`keyboardTwin`); the window's
    // own buttons (under an item that says `pointerOnly`) are left out.
    static std::vector<QQuickItem *> clickedControls(QQuickWindow *window, QQuickItem *scope);
    // The controls (named as the walk names them) whose focus ring shows
    // anywhere in the window, its pop-ups too: none while the pointer is in
    // use, a text field the pointer clicked aside.
    static QStringList shownRings(QQuickWindow *window);

private:
    void settle();
    void arrive(KeysWalkResult &result, const QString &step, QHash<QQuickItem *, QString> &seenClickable,
                QSet<QQuickItem *> &reachedItems);

    QQuickWindow *m_window;
    QPointer<QQuickItem> m_scope;
};

} // namespace noxa::test
