/*
 * Walks a window's Tab order by sending it synthetic key events and records where the focus lands.
 * walk() goes once round with Tab and back with Shift+Tab, and after each key arrive() checks the
 * stop and adds to the result. Meanwhile the scope is scanned for controls a click reaches, so
 * that at the end those the keys did not reach can be listed. Each key press settles the window
 * before returning, so the focus is read only after that. The scope is kept in the walker while
 * arrive() runs, and stops are told apart mainly by name.
 */
#include "support/keys_walk.h"

#include "core/tv/keyboard_focus.h"
#include "support/tv_walk.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace noxa::test {

namespace {


// Opacity multiplies down the item tree while each item knows only its own: a ring at 0.5 in a
// panel at 0.5 shows at 0.25, too faint for the 0.3 that ringShows() asks.
double opacityOf(const QQuickItem *item) {
    double opacity = 1;
    for (const QQuickItem *p = item; p; p = p->parentItem())
        opacity *= p->opacity();
    return opacity;
}

// The engine appends a suffix with a running number to the class name of a type written in QML, so
// only the beginning can be compared.
bool isFocusRing(const QQuickItem *item) {
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FocusRing_QML"));
}

// A focus ring that shows in `item` (the control) or below it.
bool ringShows(const QQuickItem *item) {
    // isVisible() is also false when an ancestor is hidden, so nothing below a hidden item can
    // show and the whole branch is dropped.
    if (!item->isVisible())
        return false;
    if (isFocusRing(item) && opacityOf(item) > 0.3)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem *c) { return ringShows(c); });
}

bool isTextField(const QQuickItem *item) {
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// These are Qt Quick Templates base classes; inherits() matches the styled and derived controls
// built on them too.
bool isStandardControl(const QQuickItem *item) {
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickSlider") || item->inherits("QQuickComboBox")
           || item->inherits("QQuickSpinBox") || item->inherits("QQuickRangeSlider");
}

bool clickedByPointer(const QQuickItem *item) {
    // A MouseArea's own `enabled` (which takes no clicks) hides the item's.
    if (item->inherits("QQuickMouseArea"))
        return item->isEnabled() && item->property("enabled").toBool()
               && item->property("cursorShape").toInt() == Qt::PointingHandCursor
               && (item->property("acceptedButtons").toInt() & Qt::LeftButton);
    // A standard control counts whatever its cursor; the pointing hand is asked only of bare click
    // areas, where it tells a clickable one from one that just watches the pointer.
    return isStandardControl(item) && item->isEnabled();
}

// Handlers are plain QObjects, not items, so they are found in children() and would be missing
// from childItems(). Only the item's direct children are looked at.
bool tappedByHandler(const QQuickItem *item) {
    for (const QObject *child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()
            && child->property("cursorShape").toInt() == Qt::PointingHandCursor)
            return true;
    return false;
}

void collectRings(const QQuickItem *item, QStringList &out) {
    if (!item->isVisible())
        return;
    if (isFocusRing(item) && opacityOf(item) > 0.3) {
        // The ring's own control, else the nearest named item around it.
        const QQuickItem *named = KeyboardFocus::controlOf(const_cast<QQuickItem *>(item));
        // Climbs until an item has an objectName; running past the root leaves null, which is
        // written as "(unnamed)" below.
        if (!named)
            for (named = item; named && named->objectName().isEmpty();)
                named = named->parentItem();
        out << (named ? TvWalker::nameOf(const_cast<QQuickItem *>(named)) : QStringLiteral("(unnamed)"));
        return;
    }
    for (const QQuickItem *child : item->childItems())
        collectRings(child, out);
}

void collectClicked(QQuickWindow *window, QQuickItem *item, std::vector<QQuickItem *> &out) {
    // The window's own buttons are the pointer's alone, as a native title bar's.
    if (!item->isVisible() || item->property("pointerOnly").toBool())
        return;
    // Half in sight is enough to count as clickable, while arrivalFaults() wants nine tenths of a
    // focused control. An item that fails here still has its children visited, as each is judged
    // by itself.
    if ((clickedByPointer(item) || tappedByHandler(item)) && item->width() > 0 && item->height() > 0
        && opacityOf(item) > 0.05 && shownShare(window, item) >= 0.5) {
        // A click that only repeats a control beside it names that one.
        QQuickItem *twin = item->property("keyboardTwin").value<QQuickItem *>();
        // Several click areas may resolve to the same control, so the list can hold duplicates
        // until clickedControls() removes them.
        QQuickItem *control = KeyboardFocus::controlOf(twin ? twin : item);
        out.push_back(control ? control : item);
    }
    for (QQuickItem *child : item->childItems())
        collectClicked(window, child, out);
}

// The controls a click reaches, a group of one Tab stop named as a whole.
void noteClickable(QHash<QQuickItem *, QString> &seen, QQuickItem *clicked) {
    // arrive() enters the same group among the reached items, so reaching one member answers for
    // every clickable member.
    QQuickItem *group = KeyboardFocus::tabGroupOf(clicked);
    seen.insert(group ? group : clicked, TvWalker::nameOf(group ? group : clicked));
}

} // namespace

QString pressedKeyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QString name;
    switch (key) {
    case Qt::Key_Tab: name = QStringLiteral("Tab"); break;
    // Qt delivers Tab with Shift held as a key of its own, so the name already holds its modifier.
    case Qt::Key_Backtab: return QStringLiteral("Shift+Tab");
    case Qt::Key_Down: name = QStringLiteral("Down"); break;
    case Qt::Key_Up: name = QStringLiteral("Up"); break;
    case Qt::Key_Left: name = QStringLiteral("Left"); break;
    case Qt::Key_Right: name = QStringLiteral("Right"); break;
    case Qt::Key_Return: name = QStringLiteral("Enter"); break;
    case Qt::Key_Escape: name = QStringLiteral("Escape"); break;
    default: name = QKeySequence(key).toString();
    }
    return (modifiers & Qt::ControlModifier ? QStringLiteral("Ctrl+") : QString()) + name;
}

// The first two lines are always written and the others only when there is something to tell, so a
// walk that is ok() reports just two lines.
std::string KeysWalkResult::report() const {
    QStringList lines;
    lines << QStringLiteral("first: %1, %2 keys").arg(first.isEmpty() ? QStringLiteral("(no control)") : first).arg(keys);
    lines << QStringLiteral("reached: %1").arg(reached.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        lines << QStringLiteral("never reached: %1").arg(missing.join(QStringLiteral(", ")));
    if (!unreached.isEmpty())
        lines << QStringLiteral("a click reaches, the keys never: %1").arg(unreached.join(QStringLiteral(", ")));
    for (const QString &f : faults)
        lines << QStringLiteral("fault: %1").arg(f);
    return lines.join(QLatin1Char('\n')).toStdString();
}

KeysWalker::KeysWalker(QQuickWindow *window) : m_window(window) {}

void KeysWalker::settle() {
    settleFocusScroll(m_window);
    // A Tab that Qt's chain sent astray is set right one event later.
    QCoreApplication::processEvents();
    // The corrected focus may start a scroll of its own, so the window is settled once more.
    settleFocusScroll(m_window);
}

void KeysWalker::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Text input reads the event's text, not only its key code, so the keys that carry a control
    // character are given it; arrows and Backtab have none.
    const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : key == Qt::Key_Return ? QStringLiteral("\r")
                       : key == Qt::Key_Escape ? QString(QChar(0x1b)) : QString();
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    // sendEvent() delivers before it returns and takes no ownership, so the events can live on the
    // stack.
    QCoreApplication::sendEvent(m_window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(m_window, &up);
    settle();
}

void KeysWalker::type(const QString &text) {
    for (const QChar c : text) {
        // The key code is 0 and only the text is set: a text field inserts the character, but a
        // handler that compares key codes will not recognise it. The window settles once, after
        // the whole text.
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &up);
    }
    settle();
}

QQuickItem *KeysWalker::focusedControl() const {
    QQuickItem *focus = m_window->activeFocusItem();
    // The active focus item may be a part inside a control, such as the text input of a field, so
    // it is mapped to the control that Tab stops at.
    return focus ? KeyboardFocus::controlOf(focus) : nullptr;
}

QString KeysWalker::focusedName() const { return TvWalker::nameOf(focusedControl()); }

QStringList KeysWalker::arrivalFaults(QQuickItem *control) const {
    QStringList faults;
    const QString name = TvWalker::nameOf(control);
    // Returns at once, since a control that does not show would fail the checks below as well and
    // bury the real cause.
    if (!control->isVisible() || opacityOf(control) < 0.05) {
        faults << name + QStringLiteral(" focused but not shown");
        return faults;
    }
    if (const double share = shownShare(m_window, control); share < 0.9) {
        faults << QStringLiteral("%1 focused out of sight (%2 % shown)").arg(name).arg(int(100 * share));
        if (qEnvironmentVariableIsSet("NOXA_TV_WALK_TRACE"))
            for (QQuickItem *p = control; p; p = p->parentItem())
                if (p->clip() || p->inherits("QQuickFlickable"))
                    qInfo() << "  in" << p << p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    }
    const QQuickItem *focus = m_window->activeFocusItem();
    // A read-only field takes no typing, so its cursor does not count as a focus mark and it needs
    // a ring.
    const bool cursor = focus && isTextField(focus) && focus->property("cursorVisible").toBool()
                        && !focus->property("readOnly").toBool();
    if (!cursor && !ringShows(control))
        faults << name + QStringLiteral(" focused without a focus mark");
    return faults;
}

void KeysWalker::arrive(KeysWalkResult &result, const QString &step, QHash<QQuickItem *, QString> &seenClickable,
                        QSet<QQuickItem *> &reachedItems) {
    QQuickItem *control = focusedControl();
    const QString name = TvWalker::nameOf(control);
    if (qEnvironmentVariableIsSet("NOXA_TV_WALK_TRACE"))
        qInfo().noquote() << step << "->" << name
                          << (control ? control->mapRectToScene(QRectF(0, 0, control->width(), control->height())) : QRectF());
    if (!control) {
        result.faults << QStringLiteral("no control focused after ") + step;
        return;
    }
    reachedItems.insert(control);
    // A group of one Tab stop (the letters) is reached as a whole: the
    // arrows walk within it.
    if (QQuickItem *group = KeyboardFocus::tabGroupOf(control))
        reachedItems.insert(group);
    // Names are kept once, in order of first arrival, so the way back with Shift+Tab adds only
    // stops that Tab had not met.
    if (!result.reached.contains(name))
        result.reached << name;
    QStringList faults = arrivalFaults(control);
    // What still moves in (a page's transition, a colour on its way) settles first.
    for (int i = 0; i < 12 && !faults.isEmpty(); ++i) {
        // Waits at most 12 times 100 ms, 1.2 s in all, and goes on as soon as a check comes back
        // empty. Only the faults of the last check are kept.
        QTest::qWait(100);
        faults = arrivalFaults(control);
    }
    if (m_scope && !m_scope->isAncestorOf(control))
        faults << QStringLiteral("%1 lies outside the page or dialog").arg(name);
    // The step is appended in brackets, so comparing up to " (" finds the same fault from an
    // earlier step. Each is listed once, with the step that first showed it.
    for (const QString &f : faults)
        if (std::none_of(result.faults.begin(), result.faults.end(),
                         [&](const QString &seen) { return seen.startsWith(f + QStringLiteral(" (")); }))
            result.faults << f + QStringLiteral(" (") + step + QLatin1Char(')');
    // Scanned again at every stop, because a scroll or a change of focus can bring controls into
    // sight that were not there before.
    if (m_scope)
        for (QQuickItem *clicked : clickedControls(m_window, m_scope))
            noteClickable(seenClickable, clicked);
}


bool KeysWalker::tabTo(const QString &name, int maxKeys, bool forward) {
    QStringList seen;
    // The name is compared before each key, so a control already focused costs none; the check
    // after the loop covers the last key.
    for (int i = 0; i < maxKeys; ++i) {
        if (TvWalker::matches(focusedName(), name))
            return true;
        forward ? tab() : backtab();
        const QString now = focusedName();
        // Gives up when a name comes a third time. With stops a, b, c and the focus on a, a search
        // for x sees b, c, a, b, c, a and returns false at the seventh key.
        if (seen.count(now) > 1)
            return false;
        seen << now;
    }
    return TvWalker::matches(focusedName(), name);
}

KeysWalkResult KeysWalker::walk(const KeysWalkPlan &plan) {
    KeysWalkResult result;
    m_scope = plan.scope;
    result.first = focusedName();
    QHash<QQuickItem *, QString> seenClickable; // named when seen: the item may go before the end
    QSet<QQuickItem *> reachedItems;
    if (m_scope)
        for (QQuickItem *clicked : clickedControls(m_window, m_scope))
            noteClickable(seenClickable, clicked);

    // Once round with Tab: the first stop comes again.
    QStringList round;
    // Example: with stops a, b, c and the focus on a, Tab gives b, c, a, and the fourth key meets
    // b again. round is then b, c, a: it begins with the stop after the start and ends with the
    // start itself.
    bool cameRound = false;
    QString at = result.first;
    while (result.keys < plan.maxKeys) {
        tab();
        ++result.keys;
        arrive(result, QStringLiteral("Tab from ") + (at.isEmpty() ? QStringLiteral("the start") : at), seenClickable,
               reachedItems);
        const QString now = focusedName();
        // arrive() has already recorded that no control has the focus.
        if (now.isEmpty())
            break;
        if (!round.isEmpty() && now == round.front()) {
            cameRound = true;
            break;
        }
        // A loop that leaves out the first stop, as b, c, d, c would. Stops are compared by name,
        // so two different controls with one name look the same as such a loop.
        if (round.contains(now)) {
            result.faults << QStringLiteral("Tab goes round from %1 to %2 and never back to %3")
                                 .arg(at, now, round.front());
            break;
        }
        round << now;
        at = now;
    }
    // The breaks above leave a fault behind, so this tells of keys that ran out with nothing else
    // recorded.
    if (!cameRound && result.faults.isEmpty())
        result.faults << QStringLiteral("Tab did not come round in %1 keys").arg(plan.maxKeys);

    // Back round with Shift+Tab: the same stops in the opposite order, and on
    // over the first to the last again, where the walk began.
    if (cameRound) {
        at = round.front();
        // Takes one key more than there are stops. For round b, c, a, standing on b, the keys must
        // give a, c, b and, at i = -1, a again. This lap is bounded by the round, not by maxKeys.
        for (qsizetype i = round.size() - 1; i >= -1; --i) {
            const QString wanted = round[i < 0 ? round.size() - 1 : i];
            backtab();
            ++result.keys;
            arrive(result, QStringLiteral("Shift+Tab from ") + at, seenClickable, reachedItems);
            const QString now = focusedName();
            if (now != wanted) {
                result.faults << QStringLiteral("Shift+Tab from %1 led to %2, not %3").arg(at, now, wanted);
                break;
            }
            at = now;
        }
    }

    // Matched through TvWalker so that one wanted name can stand for a family; any one stop of it
    // is enough.
    for (const QString &wanted : plan.mustReach)
        if (std::none_of(result.reached.begin(), result.reached.end(),
                         [&](const QString &n) { return TvWalker::matches(n, wanted); }))
            result.missing << wanted;
    for (auto it = seenClickable.cbegin(); it != seenClickable.cend(); ++it) {
        // Items made again while the walk went on are compared by name.
        if (!reachedItems.contains(it.key()) && !result.reached.contains(it.value())
            && !result.unreached.contains(it.value())) {
            result.unreached << it.value();
            if (qEnvironmentVariableIsSet("NOXA_TV_WALK_TRACE"))
                qInfo() << "unreached" << it.value() << it.key()->metaObject()->className()
                        << it.key()->parentItem() << it.key()->mapRectToScene(QRectF(0, 0, it.key()->width(), it.key()->height()));
        }
    }
    return result;
}

std::vector<QQuickItem *> KeysWalker::clickedControls(QQuickWindow *window, QQuickItem *scope) {
    std::vector<QQuickItem *> out;
    if (scope)
        collectClicked(window, scope, out);
    // Sorted by address only so that unique() sees equal pointers side by side; the order says
    // nothing about the place on the page.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QStringList KeysWalker::shownRings(QQuickWindow *window) {
    QStringList out;
    collectRings(window->contentItem(), out);
    return out;
}

} // namespace noxa::test
