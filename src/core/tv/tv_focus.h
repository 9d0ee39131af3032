#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>

#include <optional>
#include <vector>

namespace noxa {

// Where a newly focused element should scroll its enclosing lists to.
struct TvFocusScrollHelper {
    static constexpr int kDurationMs = 200;

    // Horizontal rows centre the element: P + x + w/2 - V/2, clamped.
    static double centerTarget(double x, double width, double viewport, double offset, double maxOffset);
    // Vertical lists keep the element near a reading line at 30 % of the
    // viewport, return to the top near the start, and leave it alone when it
    // is visible. Answers nothing when the list should not move.
    static std::optional<double> verticalTarget(double top, double bottom, double viewport, double offset,
                                                double maxOffset);
    // Walks out through the enclosing Flickables and animates the nearest
    // horizontal and the nearest vertical one. A vertical Flickable whose top
    // lies under a floating header says so with `property real tvTopInset`.
    // With `centreRows` false the nearest row, too, only brings the element
    // in (the keyboard outside TV mode: a row keeps still while it shows it).
    static void scrollToVisible(QQuickItem *item, bool centreRows = true);
    // Stops a scroll of ours on `flickable` where it stands (a list about to
    // be placed at once).
    static void stopScrolling(QQuickItem *flickable);
};

// Order of an element within its TV focus group: `TvFocusOrder.order: 2`.
class TvFocusOrderAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double order READ order WRITE setOrder NOTIFY orderChanged)
public:
    using QObject::QObject;
    double order() const { return m_order; }
    void setOrder(double order) {
        if (order == m_order)
            return;
        m_order = order;
        m_set = true;
        emit orderChanged();
    }
    bool isSet() const { return m_set; }
signals:
    void orderChanged();

private:
    double m_order = 0;
    bool m_set = false;
};

class TvFocusOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TvFocusOrder is an attached property")
    QML_ATTACHED(TvFocusOrderAttached)
public:
    static TvFocusOrderAttached *qmlAttachedProperties(QObject *object) {
        return new TvFocusOrderAttached(object);
    }
};

// Focus movement of TV mode. Focus targets are items whose `tvFocusTarget`
// property is true; a group is the nearest ancestor whose `tvFocusGroup`
// property is true (else the window). Arrow keys move to the nearest target
// in that direction; Tab walks the group in order: targets with a
// TvFocusOrder in ascending order, then the rest in reading order.
class TvFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    enum Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    // Not default-constructible: QML must share instance() through create().
    explicit TvFocus(QObject *parent);
    static TvFocus &instance();
    static TvFocus *create(QQmlEngine *, QJSEngine *);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // A target just gained focus: navigation click, then, when the remote
    // moved it there (ActiveInput::focusMovedByKeys), scroll it into view after the next
    // frame (when layout has settled).
    Q_INVOKABLE void focusGained(QQuickItem *item);
    // Enter or Select on a target.
    Q_INVOKABLE void selected();
    // Moves focus from `from` for an arrow, Tab or Backtab key; false when the
    // key is not a movement key or no target lies that way (the key goes on
    // to the group, which keeps it, or to what the group does at its edge).
    Q_INVOKABLE bool handleKey(QQuickItem *from, int key, int modifiers = 0);
    // Puts the remote on the target of `area` (a grid, a list) that lies
    // nearest to `from`, among those it shows; false when it shows none. For
    // a strip beside the content whose arrow found nothing in its band (a
    // letter below a short grid's last row).
    Q_INVOKABLE bool focusNearestIn(QQuickItem *area, QQuickItem *from);
    Q_INVOKABLE void scrollToVisible(QQuickItem *item) { TvFocusScrollHelper::scrollToVisible(item); }
    // Whether a key's text is typing (a character to put into a field), not
    // a control key or a shortcut.
    Q_INVOKABLE static bool typesText(const QString &text, int modifiers);
    // Whether a key edits a field's text: typing, Backspace or Delete.
    Q_INVOKABLE static bool editsText(int key, const QString &text, int modifiers);
    // Hands the keyboard to `field` and gives it the key, as if pressed there
    // (so the field reports the edit as the user's own).
    Q_INVOKABLE static void typeInto(QQuickItem *field, int key, int modifiers, const QString &text);
    // Whether Up or Down leaves a text of several lines (`edit`, a TextEdit
    // or TextArea) rather than move its caret: Up with the caret on the
    // first line, Down with it on the last.
    Q_INVOKABLE static bool leavesTextEdit(QQuickItem *edit, int key);
    // A choice box's value on the remote: Left one back, Right one on, held
    // within 0..count-1; any other key leaves `index` as it is.
    Q_INVOKABLE static int steppedIndex(int index, int count, int key);
    // An autofocus target that has just appeared takes focus only when no
    // other target holds it (a list rebuilt under an open dialog must not
    // pull focus out of the dialog), or when the one holding it only stands
    // in for it (see focusFirst).
    Q_INVOKABLE void autofocus(QQuickItem *item);
    // An autofocus target shown after it was made (a card that comes up over
    // the player, a prompt): it takes the focus when it appears where the
    // remote is, that is when its nearest focus scope holds the focus, even
    // from the control that raised it, or from one that only stands in for
    // it (focusFirst). A page shown again under a closing one (its scope is
    // not the focused one, or the remote is already back on a control of the
    // item's own group) leaves the focus alone.
    Q_INVOKABLE void autofocusShown(QQuickItem *item);
    // A pop-up that holds the keys (a dialog or menu, also while it fades
    // out) stands over `item`: the remote is in it or on its way back.
    Q_INVOKABLE bool popupHoldsTheRemoteOver(QQuickItem *item) const;
    // The remote is in a pop-up opened after the one holding `item`: a
    // dialog the user opened from this one before its opening ended (a fast
    // Enter on a row while the list fades in). This one's first focus then
    // must not pull the remote back under it.
    Q_INVOKABLE bool remoteInPopupAbove(QQuickItem *item) const;
    // The remote is on a target inside `root`. A pop-up's content may take
    // the remote as it is made, before the pop-up has finished opening; by
    // then the user may have moved on in it, and the opening's own first
    // focus must leave them there.
    Q_INVOKABLE static bool remoteOnTargetIn(QQuickItem *root);
    // The item the remote is on in `item`'s window. While another window has
    // the keyboard the window has no active focus item, yet its focus chain
    // stands and comes back whole: then the end of that chain.
    Q_INVOKABLE static QQuickItem *remoteFocusItem(QQuickItem *item);
    // Puts focus on the first target of the group that holds `root` (or of
    // `root` itself when it is a group): the first that asks for it
    // (autofocus), else the first in order, which then stands in until an
    // autofocus target appears or the user moves. Nothing when the remote
    // is already in a pop-up opened above `root`'s (remoteInPopupAbove).
    Q_INVOKABLE bool focusFirst(QQuickItem *root);

    // What finds a target again once its page has rebuilt it (a list read
    // anew while a page above stood): a card's family and item
    // ("historyCard_:movie-5", the same film wherever the list put it),
    // else its objectName.
    Q_INVOKABLE static QString restoreKey(QQuickItem *target);
    // Puts the remote back on the target of `key` in `scope`: at once when it
    // is there, else on the first target (standing in, see focusFirst) and
    // on the one of `key` as soon as it is made, unless the user has moved
    // or chosen something first.
    Q_INVOKABLE void restoreIn(QQuickItem *scope, const QString &key);
    // A target was made (every target says so in TV mode); see restoreIn.
    Q_INVOKABLE void targetMade(QQuickItem *target);

    static QQuickItem *groupOf(QQuickItem *item);
    static std::vector<QQuickItem *> targetsIn(QQuickItem *group);
    static std::vector<QQuickItem *> traversalOrder(QQuickItem *group);
    // Reading order: rows from the top, each row from the left; an element
    // joins a row when its centre lies within the row's first element.
    static std::vector<QQuickItem *> inReadingOrder(std::vector<QQuickItem *> items);
    static QQuickItem *inDirection(QQuickItem *from, Direction direction);
    // The pure choice behind inDirection, on scene rectangles: in the arrow's
    // band the nearest centre picks the row, and within the row (what lines up
    // with it at its start, centre or end, to kRowTolerance) the one most
    // straight across; out of band, for Up and Down only, distance along plus
    // twice across. Left and Right with nothing in the band find nothing.
    // `reach`, when given, holds for each candidate where it can be brought
    // by scrolling (a card's whole row): that counts as in the band too.
    static constexpr double kRowTolerance = 2;
    static int pickInDirection(const QRectF &from, const std::vector<QRectF> &candidates, Direction direction,
                               const std::vector<QRectF> &reach = {});

signals:
    void enabledChanged();

protected:
    // The remote's Back, while the keys are in a pop-up (a dialog, a menu,
    // the drawer), is delivered as Escape, in every layout: every pop-up
    // closes on it as it does on Escape, its own Escape handling first (an
    // edit that ends before its dialog closes), and the focus goes back the
    // same way. Qt reads Back so only on Android. Pages and the player take
    // Back as it is (the narrow form's double Back, the TV pages' Back).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // inDirection among `targets` (those of the group that can take the move).
    static QQuickItem *inDirectionAmong(QQuickItem *from, Direction direction, std::vector<QQuickItem *> targets);
    // Whether `current` lies in the control that only stands in (focusFirst).
    bool standsIn(QQuickItem *current) const;
    // Puts the focus on `target` as the page's start: brought into view
    // unless the pointer is in use (ActiveInput::pointerInUse).
    void startOn(QQuickItem *target);

    bool m_enabled = false;
    // The last Back pressed went as Escape: so does its release.
    bool m_backAsEscape = false;
    QPointer<QQuickItem> m_standIn;
    // The target restoreIn waits for, and where.
    QString m_wanted;
    QPointer<QQuickItem> m_wantedIn;
};

} // namespace noxa
