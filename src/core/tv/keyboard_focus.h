#pragma once

#include <QObject>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <optional>
#include <vector>

namespace noxa {

// The keyboard outside TV mode (the desktop and narrow forms); TV mode has
// the remote's own rules (TvFocus). Tab and Shift+Tab follow Qt's focus
// chain (every control with `activeFocusOnTab`), except in lists and grids:
// Qt orders their cells as they were made, and a list that recycles its
// cells hands them out in any order, so there the keys go in reading order
// and enter a list at its first cell (Tab) or its last (Shift+Tab). Arrows
// move within a row of controls (a list, a grid, a Row, Flow or Grid). The
// control the keys move to is brought into view; a focus moved otherwise (a
// pop-up closed by the pointer handing it back, a page coming back, a click
// on a choice box) leaves the page where it is.
//
// Where the keyboard starts: a page opened while the keys are in use (Enter
// on a card) puts them on its first control (`startIn`); a page opened by the
// pointer leaves the focus alone, so no ring shows that the user did not ask
// for, and its first Tab goes to that control, not round the window's frame.
// A pop-up that takes the keys (every dialog, sheet and menu, the drawer)
// holds them from its opening to its close, in every layout: its start
// (`startIn`: the dialog's confirm button, the menu's first entry) takes
// them at every opening, not the control it held when it last closed. Opened
// by the keys it shows the ring there; opened by the pointer no ring shows
// until the first key: Enter presses the start, and the first arrow or Tab
// only shows the ring where the keys are.
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The keys are in use (`ActiveInput::keysInUse`, which it follows).
    Q_PROPERTY(bool keyboardInUse READ keyboardInUse NOTIFY keyboardInUseChanged)

public:
    enum Direction { Left, Right, Up, Down };

    // Not default-constructible: QML must share instance() through create().
    explicit KeyboardFocus(QObject *parent);
    static KeyboardFocus &instance();
    static KeyboardFocus *create(QQmlEngine *, QJSEngine *);

    // Follows the window of `root` (the application's root item): its Tab
    // keys and where its focus goes.
    Q_INVOKABLE void watch(QQuickItem *root);
    // An arrow on a focused control: to the nearest control that way in its
    // row. True when the key was used, also at the end of a list or grid
    // that would otherwise move its current cell away from the focus, and
    // within a pop-up that fences the keys (`keyboardFence`). Tab and
    // Shift+Tab: to where nextByTab leads.
    Q_INVOKABLE bool handleKey(QQuickItem *from, int key, int modifiers = 0);

    // The first control in `root` in reading order (a list brought to its
    // start first), or none: where a key that enters a part of a page lands.
    Q_INVOKABLE static QQuickItem *firstIn(QQuickItem *root);
    // Whether Space presses `control`: not where a page around it keeps
    // Space for itself (`spaceIsShortcut`: the player's play/pause).
    Q_INVOKABLE static bool spacePresses(QQuickItem *control);
    // Where the keys start in a page or pop-up: within the part marked
    // `keysStartHere` (the frame's body, past its title bar and header; the
    // innermost where marks nest), else within the whole, the control the
    // page opens on for the remote (`tvAutofocus`), else the first control.
    // None while a marked part has no control yet.
    Q_INVOKABLE static QQuickItem *startIn(QQuickItem *root);

    // The page on top of the navigator: where a Tab from no control starts.
    Q_INVOKABLE void setPage(QQuickItem *page);
    // A page has opened on top: while the keys are in use they go to its
    // start, once it is made. Opened by the pointer, a focus left in a page
    // under it (the drawer handing it back to the page it stood over) goes
    // into it, on no control: no ring, and its first Tab starts on it.
    Q_INVOKABLE void pageOpened(QQuickItem *page);
    // The page on top went (Back, a pop to the first page) and `page` shows
    // again: the keys go back to the control that held them on it (found
    // again by `TvFocus::restoreKey` when the page made it anew meanwhile),
    // left where the page is scrolled; the ring shows only while the keys
    // are in use. With none to go back to, and the keys in use, they go to
    // the page's start.
    Q_INVOKABLE void pageRevealed(QQuickItem *page);
    // A part of the page shows other content in place (a tab of the narrow
    // home, a settings category, an episode in the page's place, a step of
    // the sign-in): while the keys are in use they go to its start once made;
    // not when one of its controls holds them already, unless
    // `overItsControls` (the card that asked for it stays behind, out of
    // sight). Chosen by the pointer, its first arrow or Tab only shows the
    // ring on the control holding the keys in it, else on its start.
    Q_INVOKABLE void partShown(QQuickItem *part, bool overItsControls = false);
    // A pop-up that is kept between openings (the drawer) lets go of the
    // control it last held within `content` as it opens again: the keys
    // start on its first entry every time, not on the one left last.
    Q_INVOKABLE static void forgetFocusIn(QQuickItem *content);

    bool keyboardInUse() const;

    // A control Tab stops at: it takes focus on Tab, shows and is enabled.
    static bool isControl(const QQuickItem *item);
    // The control holding `item` (itself, or the nearest that takes focus on Tab).
    static QQuickItem *controlOf(QQuickItem *item);
    // Where Tab (or Shift+Tab) leads from the item holding the focus; within
    // a pop-up that says `keyboardFence: true`, round its own controls.
    static QQuickItem *nextByTab(QQuickItem *focused, bool forward);
    // The control an arrow leads to from `from`, or none.
    static QQuickItem *inDirection(QQuickItem *from, Direction direction);
    // The group `item` lies in that takes one Tab stop for all its controls
    // (`oneTabStop: true`: the library's letters, walked by the arrows), or none.
    static QQuickItem *tabGroupOf(QQuickItem *item);

signals:
    void keyboardInUseChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // nextByTab, each control of a one-stop group counted.
    static QQuickItem *nextStop(QQuickItem *focused, bool forward);
    static QQuickItem *nextInChain(QQuickItem *focused, bool forward);
    void attach(QQuickWindow *window);
    void focusMoved();
    // The focused item hid (its row has no place in a narrower window): the
    // keys go on to a control that shows.
    void focusHidden();
    void finishTab();
    void bringFocusIntoView();
    // The page or pop-up whose start the focus goes to once it is made;
    // `silently`: a pop-up the pointer opened, while the keys are not in use.
    void startWhenMade(QQuickItem *scope, bool fromItsControls = false, bool silently = false);
    // The focus is in a pop-up that takes the keys: at its opening they go
    // to its start.
    void focusInPopup(QQuickItem *popup, QQuickItem *focused);
    void tryStart();
    void stopStart();
    // Enter on a control that takes only Space presses it (true: used).
    bool pressEnter(const QKeyEvent *key);
    bool releaseEnter(const QKeyEvent *key);
    // The page or menu a focus that holds no control lies in, or none.
    QQuickItem *startScopeOf(QQuickItem *focused) const;
    // The focus moved onto `control`: on the page shown, it is what the
    // keys go back to when the page shows again after Back.
    void rememberOnPage(QQuickItem *control);
    // The focus, where it lies on no control, let go up to a scope that
    // holds no control: Enter and Space then press nothing unseen.
    void clearToScope();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_rootWindow;
    QMetaObject::Connection m_focus;
    QMetaObject::Connection m_focusShown;
    QPointer<QQuickItem> m_watchedFocus;
    // A Tab on its way through the window: where the focus was, and where
    // Qt's own chain takes it.
    struct PendingTab {
        QPointer<QQuickItem> from;
        QPointer<QQuickItem> native;
        bool forward = true;
    };
    std::optional<PendingTab> m_tab;
    bool m_scrollQueued = false;
    // The focus the next frame finds was moved by the keys: it is brought in.
    bool m_scrollWanted = false;
    QPointer<QQuickItem> m_page;
    // The page on top is one the keyboard starts on (`pageOpened`,
    // `pageRevealed`), not the player, whose arrows are its own.
    bool m_pageTakesKeys = false;
    // The control the pointer last pressed: what opened the next page when
    // a click did, and so where the keys go back to.
    QPointer<QQuickItem> m_pressed;
    // Each page's control last holding the keys, and what finds it again once rebuilt.
    struct PageFocus {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> control;
        QString key;
    };
    std::vector<PageFocus> m_pageFocus;
    QPointer<QQuickItem> m_startScope;
    bool m_startQueued = false;
    QMetaObject::Connection m_startWait;
    bool m_startFromItsControls = false;
    // The first control, holding the keys until the one the page opens on is made.
    QPointer<QQuickItem> m_standIn;
    bool m_startSilently = false;
    // The start a pop-up opened by the pointer gave the keys with no ring:
    // the first arrow or Tab there only shows it.
    QPointer<QQuickItem> m_silentStart;
    // The page (or part) that appeared under the pointer (opened by a click,
    // shown again by the mouse's Back, a tab clicked): its first arrow or Tab
    // only shows the ring.
    QPointer<QQuickItem> m_silentPage;
    // The pop-ups that took the keys: whether open, and the control they
    // held last (a kept pop-up's focus scope hands it back at the next
    // opening).
    struct PopupKeys {
        QPointer<QQuickItem> popup;
        QPointer<QQuickItem> last;
        bool open = false;
        QMetaObject::Connection hidden;
    };
    std::vector<PopupKeys> m_popups;
    int m_startFrames = 0;
    // Frames a start waits for its controls: several seconds of a loading
    // page's animation, then an empty page is left as it is.
    static constexpr int kStartFrames = 600;
    // The control an Enter pressed as Space, until the key comes up.
    QPointer<QQuickItem> m_enterPressed;
    int m_enterKey = 0;
};

} // namespace noxa
