#pragma once

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace noxa::test {

// How much of `item` shows (0 to 1): inside the window and every clip and
// list around it, what lies under a floating header (a list's `tvTopInset`)
// counted as hidden. A control larger than its list need only fill what the
// list shows.
double shownShare(const QQuickWindow *window, const QQuickItem *item);
// Waits for the next frame of `window` and for the scroll a focus change
// started on it to end.
void settleFocusScroll(QQuickWindow *window);

// What a walk must reach and how far it may go.
struct TvWalkPlan {
    // Focus targets by objectName that the walk must reach; a name ending in
    // "_" is a family ("libraryCard_"), reached when any member is; a row's
    // name ("languageRow") stands for the control it holds under a name
    // every row repeats ("languageRow/settingDropdownTvBox").
    QStringList mustReach;
    // Where the focus must stay (a page, a dialog's content); empty: anywhere.
    QPointer<QQuickItem> scope;
    // Members of one family ("castCard_3": family "castCard_") whose arrows
    // are tried; a family with a member named in `mustReach` has no cap.
    int perFamily = 3;
    // Keys the walk may press in all, travel included.
    int maxKeys = 400;
};

struct TvWalkResult {
    QString first;           // where the walk started
    QStringList reached;     // every distinct target, in order of arrival
    QStringList faults;      // what went wrong, one line each
    QStringList missing;     // names of `mustReach` never reached
    int keys = 0;

    bool ok() const { return faults.isEmpty() && missing.isEmpty(); }
    std::string report() const;
};

// Drives a real window with the remote's keys only (arrows, Enter, Back),
// delivered through the window's own key handling as the platform would, and
// explores where the arrows lead from the control the page focused itself.
// At every arrival it checks that the focused control is on screen (inside
// the window and every enclosing clip and list, a floating header's inset
// counted as hidden), that its highlight shows, and that the text on a white
// focus fill is dark. Targets are told apart by objectName (unnamed ones by
// their place under the nearest named item).
class TvWalker {
public:
    explicit TvWalker(QQuickWindow *window);

    // One key, pressed and released through the window; waits until the
    // focus scroll it started has finished.
    void press(Qt::Key key);
    void enter() { press(Qt::Key_Return); }
    // The remote's own Back key, not Escape: Qt reads Back as Escape in a
    // pop-up only on Android.
    void back() { press(Qt::Key_Back); }

    // The TV focus target holding the keyboard focus (or enclosing it).
    QQuickItem *focusedTarget() const;
    // Its name as the walk knows it; empty when nothing holds the focus.
    QString focusedName() const;
    static QString nameOf(QQuickItem *target);
    static QString familyOf(const QString &name);
    // Whether the walk's `name` is the `wanted` of a plan (see mustReach).
    static bool matches(const QString &name, const QString &wanted);

    // What is wrong with `target` as a focused control now (empty: nothing).
    QStringList arrivalFaults(QQuickItem *target) const;
    // Moves with arrows (exploring as it goes) until the focus is on `name`
    // (a family when it ends in "_"); false when the keys ran out first.
    bool reach(const QString &name, int maxKeys = 200);
    // Explores from the current focus; see TvWalkPlan.
    TvWalkResult walk(const TvWalkPlan &plan);

private:
    struct Node {
        std::map<int, QString> edges; // key -> name reached ("" = focus lost)
    };

    // Keys leading from `from` to `to` over the edges seen so far.
    std::vector<Qt::Key> route(const QString &from, const QString &to) const;
    bool explored(const QString &name) const;
    QString arrive(TvWalkResult *result, const QString &from, Qt::Key key);
    // Tries arrows from the nearest target not yet explored, until the keys
    // run out, nothing is left, or the focus is on `stopAt`.
    void explore(const TvWalkPlan &plan, TvWalkResult &result, const QString &stopAt);
    void settle();

    QQuickWindow *m_window;
    QHash<QString, Node> m_graph;
    QPointer<QQuickItem> m_scope;
    Qt::Key m_lastKey = Qt::Key_unknown;
};

} // namespace noxa::test
