#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// What every way back does, in every form and place: one table
// (`src/core/tv/README.md`, "Back"), asked by each place that answers a Back
// (the window's root, the narrow frame, a settings category page, the
// mouse's Back button) rather than each keeping a rule of its own.
class BackRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Form { Desktop, Narrow, Tv };
    Q_ENUM(Form)
    // Where the user stands. `FirstPage` is the navigator's first page outside
    // the narrow frame's tabs (the login page, the desktop home); `HomeTab` and
    // `OtherTab` are the narrow frame's bottom tabs (home with its Home and
    // Favorites tabs, search and settings); `CategoryPage` is one settings
    // category shown in place of the settings list.
    enum Place { FirstPage, PushedPage, HomeTab, OtherTab, CategoryPage };
    Q_ENUM(Place)
    enum Input { Escape, RemoteBack, HeaderArrow, MouseBack };
    Q_ENUM(Input)
    // `ExitPrompt`: the narrow home's "Press again to exit", a second press
    // within 2 s leaves (`MobileBackPress` keeps the time).
    enum Action { Nothing, PopPage, ToList, ToHomeTab, ExitPrompt, Minimise };
    Q_ENUM(Action)

    using QObject::QObject;

    Q_INVOKABLE static Action action(Form form, Place place, Input input);
    // The input a key press going through the window stands for: Escape, the
    // remote's Back, or the mouse's Back button, which goes through the window
    // as the remote's Back (`MouseBackPress`).
    Q_INVOKABLE static Input inputOf(int qtKey);
    // Whether `item` stands in the navigator's page on top. A place answers
    // Back only there: keys left in a page under another (a library the narrow
    // drawer opened over home) go on to the window's Back, which leaves the
    // page on top.
    Q_INVOKABLE static bool onTop(QQuickItem *item, QObject *navigator);

    // While it lives, a Back key sent through the window is the mouse's: the
    // places answer it by the mouse's row, and it counts as the pointer's
    // press (`ActiveInput`), not a key.
    class MouseBackPress {
    public:
        MouseBackPress() { ++s_mouseBack; }
        ~MouseBackPress() { --s_mouseBack; }
        MouseBackPress(const MouseBackPress &) = delete;
        MouseBackPress &operator=(const MouseBackPress &) = delete;
    };
    static bool mouseBackUnderWay() { return s_mouseBack > 0; }

private:
    static inline int s_mouseBack = 0;
};

} // namespace noxa
