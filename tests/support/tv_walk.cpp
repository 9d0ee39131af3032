/*
 * Sends arrow keys to a QML window, notes which focus target each one leads to, and checks how the
 * target looks and where it lies. The notes form a graph of names and keys; a breadth-first search
 * over it finds the nearest target with an arrow still to try, and at the end the way back to the
 * start. A step has a fixed order: press the key, wait for frame and scroll, read the focused
 * target, store the edge, check the arrival. Names are the graph's keys, which is why repeated and
 * unnamed items get longer ones.
 */
#include "support/tv_walk.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QQueue>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace noxa::test {

namespace {

// Untried arrows are pressed in this order, and `explored` measures a target's edges against the
// length of this array.
constexpr Qt::Key kArrows[] = {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left};

// Lets a walk that arrived by Right, say, try Left first to get back.
Qt::Key reverseOf(Qt::Key key) {
    switch (key) {
    case Qt::Key_Down: return Qt::Key_Up;
    case Qt::Key_Up: return Qt::Key_Down;
    case Qt::Key_Left: return Qt::Key_Right;
    case Qt::Key_Right: return Qt::Key_Left;
    default: return key;
    }
}

QString keyName(int key) {
    switch (key) {
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Return: return QStringLiteral("Enter");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Back: return QStringLiteral("Back");
    default: return QString::number(key);
    }
}

// Maps the item's box through its own transforms and those of its ancestors, so a scaled control
// is measured at its drawn size.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Compares by class name through the meta object, which needs no private Qt Quick header; ListView
// and GridView derive from this class and count as well.
bool isFlickable(const QQuickItem *item) { return item->inherits("QQuickFlickable"); }

// A scroll animation the focus started, or a list still moving.
bool scrolling(const QQuickItem *item) {
    if (isFlickable(item) && item->property("moving").toBool())
        return true;
    // Only animations that are direct children of the item and named `tvScroll_...` count. If
    // others did, an endless one would keep `settleFocusScroll` waiting up to its limit.
    for (QObject *child : item->children()) {
        auto *anim = qobject_cast<QPropertyAnimation *>(child);
        if (anim && anim->objectName().startsWith(QLatin1String("tvScroll_")) && anim->state() == QAbstractAnimation::Running)
            return true;
    }
    for (const QQuickItem *child : item->childItems())
        if (scrolling(child))
            return true;
    return false;
}

// Multiplies the opacities from `item` up to, but not including, `top`; a null `top` means up to
// the root. Two nested items at 0.5 each give 0.25, which neither one's own `opacity` tells.
double opacityBetween(const QQuickItem *item, const QQuickItem *top) {
    double opacity = 1;
    for (const QQuickItem *p = item; p && p != top; p = p->parentItem())
        opacity *= p->opacity();
    return opacity;
}

bool isOpaqueFill(const QQuickItem *item) {
    if (!item->inherits("QQuickRectangle") || !item->isVisible())
        return false;
    const QColor c = item->property("color").value<QColor>();
    // Colour alpha and the item's own opacity count together: alpha 0.8 at opacity 0.5 gives 0.4
    // and is no fill. An ancestor's opacity is not taken in here.
    return c.alphaF() * item->opacity() > 0.5;
}

// Text and icons drawn straight on the highlight's fill (not on a fill of
// their own inside it).
void onFill(QQuickItem *item, QQuickItem *target, std::vector<QQuickItem *> &out) {
    if (!item->isVisible())
        return;
    const QString cls = QString::fromLatin1(item->metaObject()->className());
    const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    // Qt appends a number to the class names it generates for QML components, so the name is
    // matched by its beginning only.
    const bool icon = cls.startsWith(QLatin1String("AppIcon_QML"));
    if ((text && !item->property("text").toString().trimmed().isEmpty()) || (icon && !item->property("name").toString().isEmpty())) {
        out.push_back(item);
        // What an icon is built from belongs to that icon, so its children are not gathered as
        // text or icons of their own.
        if (icon)
            return;
    }
    for (QQuickItem *child : item->childItems())
        onFill(child, target, out);
}

// Whether `item` lies on an opaque fill inside `target`: an ancestor, or an
// earlier sibling of one, under its centre.
bool hasOwnFill(QQuickItem *item, QQuickItem *target) {
    // The centre stands for the whole item when the siblings are tested.
    const QPointF centre = sceneRect(item).center();
    for (QQuickItem *p = item; p && p->parentItem() && p != target; p = p->parentItem()) {
        if (p != item && isOpaqueFill(p))
            return true;
        // One level below `target` the search stops before the siblings: a highlight rectangle
        // that is a direct child of `target` would otherwise count as the text's own fill and
        // switch the check off.
        if (p->parentItem() == target)
            break;
        for (QQuickItem *sibling : p->parentItem()->childItems()) {
            if (sibling == p)
                break;
            if (isOpaqueFill(sibling) && sceneRect(sibling).contains(centre))
                return true;
        }
    }
    return false;
}

bool light(const QColor &c) {
    // Green weighs most, as it does for the eye: pure green gives 0.7152 and is light, pure red
    // 0.2126 and is not. A colour with alpha 0.4 or less is never light.
    const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    return c.alphaF() > 0.4 && luminance > 0.5;
}

// An opaque light fill of at least `area` in `item` (its background, say).
bool hasLitFill(const QQuickItem *item, double area) {
    if (!item->isVisible())
        return false;
    // One rectangle must reach `area` by itself; smaller ones are not added up. Sizes are taken
    // before scaling, as is the area `arrivalFaults` passes.
    if (item->inherits("QQuickRectangle") && item->width() * item->height() >= area) {
        const QColor c = item->property("color").value<QColor>();
        if (light(c) && c.alphaF() * item->opacity() > 0.9)
            return true;
    }
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [area](const QQuickItem *c) { return hasLitFill(c, area); });
}

} // namespace

double shownShare(const QQuickWindow *window, const QQuickItem *item) {
    const QRectF rect = sceneRect(item);
    QRectF shown = rect & QRectF(0, 0, window->width(), window->height());
    // `shown` is the part of the item still visible, `room` the space that window, clips and lists
    // leave for it. Both shrink together on the way up.
    QRectF room(0, 0, window->width(), window->height());
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->clip() && !isFlickable(p))
            continue;
        QRectF area = sceneRect(p);
        // `setTop` moves the top edge and leaves the bottom, so the inset takes away height;
        // without a `tvTopInset` property it is 0. A control of 300 by 100 with 40 px under the
        // inset shows 60 of 100 px, a share of 0.6.
        if (isFlickable(p))
            area.setTop(area.top() + std::clamp(p->property("tvTopInset").toDouble(), 0.0, p->height()));
        shown &= area;
        room &= area;
    }
    // A control larger than its list needs only to fill what the list shows.
    const double need = std::min(rect.width(), room.width()) * std::min(rect.height(), room.height());
    const double have = shown.isValid() ? shown.width() * shown.height() : 0;
    // An item of zero size needs nothing and gets 1, which also avoids dividing by zero.
    return need > 0 ? std::min(1.0, have / need) : 1.0;
}

std::string TvWalkResult::report() const {
    QStringList lines;
    lines << QStringLiteral("first: %1, %2 keys").arg(first).arg(keys);
    lines << QStringLiteral("reached: %1").arg(reached.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        lines << QStringLiteral("never reached: %1").arg(missing.join(QStringLiteral(", ")));
    for (const QString &f : faults)
        lines << QStringLiteral("fault: %1").arg(f);
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The window is borrowed and must outlive the walker. The graph is never cleared, so what `reach`
// learned serves a later `walk` on the same walker.
TvWalker::TvWalker(QQuickWindow *window) : m_window(window) {}

void settleFocusScroll(QQuickWindow *window) {
    // The focus scroll starts on the frame after the focus moved.
    bool swapped = false;
    // `frameSwapped` may come from the render thread; with `window` as context the lambda runs in
    // the window's own thread. It writes to a local variable, hence the disconnect before this
    // function returns.
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { swapped = true; });
    // Asks for a frame, since an idle window may draw none and the wait would run to its 30
    // seconds.
    window->update();
    (void)QTest::qWaitFor([&] { return swapped; }, 30000);
    QObject::disconnect(c);
    // Gives the scroll time to begin; without it `scrolling` could say no because nothing moves
    // yet. A wait that times out is not reported, and the caller goes on with the window as it
    // stands.
    QTest::qWait(30);
    (void)QTest::qWaitFor([&] { return !scrolling(window->contentItem()); }, 30000);
    QTest::qWait(20);
}

void TvWalker::settle() { settleFocusScroll(m_window); }

void TvWalker::press(Qt::Key key) {
    m_lastKey = key;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    // `sendEvent` delivers at once, so the key handlers have run before `settle` starts to wait.
    QCoreApplication::sendEvent(m_window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &up);
    settle();
}

QQuickItem *TvWalker::focusedTarget() const {
    // The focus may sit on an item inside the control, so the search climbs to the nearest one
    // that declares itself a target.
    for (QQuickItem *it = m_window->activeFocusItem(); it; it = it->parentItem())
        if (it->property("tvFocusTarget").toBool())
            return it;
    return nullptr;
}

namespace {

// Depth first, an item before its children, so the order stays the same while the tree does.
// Hidden items are gathered too.
void collectNamed(QQuickItem *from, const QString &name, std::vector<QQuickItem *> &out) {
    if (from->objectName() == name)
        out.push_back(from);
    for (QQuickItem *child : from->childItems())
        collectNamed(child, name, out);
}

QString namedAbove(const QQuickItem *item) {
    // Ancestors with the item's own name are passed over, as that name would not tell it from its
    // like.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (!p->objectName().isEmpty() && p->objectName() != item->objectName())
            return p->objectName();
    return {};
}

} // namespace

QString TvWalker::nameOf(QQuickItem *target) {
    if (!target)
        return {};
    const QString own = target->objectName();
    if (!own.isEmpty()) {
        // A name every row repeats ("settingDropdownTvBox") goes with the
        // nearest other name above it ("languageRow/settingDropdownTvBox"),
        // and with its place among those that still share it ("#2").
        QQuickItem *root = target->window() ? target->window()->contentItem() : nullptr;
        std::vector<QQuickItem *> same;
        if (root)
            collectNamed(root, own, same);
        // Without a window the list is empty, and such a target keeps its plain name as well.
        if (same.size() < 2)
            return own;
        const QString above = namedAbove(target);
        const QString name = above.isEmpty() ? own : above + QLatin1Char('/') + own;
        // Places count from 0 in tree order, among items with the same name above: of three boxes
        // under `list`, the last is `list/box#2`.
        int place = 0;
        int sharing = 0;
        for (QQuickItem *other : same) {
            if (namedAbove(other) != above)
                continue;
            if (other == target)
                place = sharing;
            ++sharing;
        }
        return sharing < 2 ? name : name + QStringLiteral("#%1").arg(place);
    }
    // Unnamed: its place under the nearest named item.
    QStringList path;
    QQuickItem *it = target;
    for (; it && it->objectName().isEmpty(); it = it->parentItem()) {
        QQuickItem *parent = it->parentItem();
        // The climb goes outwards, so each index is put in front. The third child of the first
        // child of `page` becomes `<unnamed in page at 0.2>`.
        path.prepend(QString::number(parent ? parent->childItems().indexOf(it) : 0));
    }
    return QStringLiteral("<unnamed in %1 at %2>").arg(it ? nameOf(it) : QStringLiteral("window"),
                                                     path.join(QLatin1Char('.')));
}

QString TvWalker::focusedName() const { return nameOf(focusedTarget()); }

QString TvWalker::familyOf(const QString &name) {
    // The part up to the first "_" of the own name ("settingsCategoryRow_"
    // for "settingsCategoryRow_external_player").
    const int own = name.lastIndexOf(QLatin1Char('/')) + 1;
    // Searching from the own name on leaves underscores above it alone: `my_row/card_3` gives
    // `my_row/card_`. When the first `_` opens or ends the own name, the name is returned whole.
    const int at = name.indexOf(QLatin1Char('_'), own);
    return at > own && at < name.size() - 1 ? name.left(at + 1) : name;
}

bool TvWalker::matches(const QString &fullName, const QString &wanted) {
    // One of several that share a name ("list/row#2") is that one only.
    if (wanted.contains(QLatin1Char('#')))
        return fullName == wanted;
    // From here on the place is dropped, so `list/row` matches `list/row#0` and `list/row#2`
    // alike.
    const QString name = fullName.section(QLatin1Char('#'), 0, 0);
    // `card_` fits `card_7` and `list/card_7` but not `bigcard_7`, since it must begin at the
    // start or after a slash.
    if (wanted.endsWith(QLatin1Char('_')))
        return name.startsWith(wanted) || name.contains(QLatin1Char('/') + wanted);
    return name == wanted || name.startsWith(wanted + QLatin1Char('/')) || name.endsWith(QLatin1Char('/') + wanted);
}

QStringList TvWalker::arrivalFaults(QQuickItem *target) const {
    QStringList faults;
    const QString name = nameOf(target);
    // The other checks are skipped for a target that is not shown, as they would only add faults
    // with the same cause.
    if (!target->isVisible() || opacityBetween(target, nullptr) < 0.05) {
        faults << name + QStringLiteral(" focused but not shown");
        return faults;
    }
    // Three cases: true, false, or no such property. The last gives an invalid QVariant, and only
    // then is a light rectangle of at least half the control's area looked for.
    const QVariant focusedLook = target->property("tvFocused");
    if (focusedLook.isValid() && !focusedLook.toBool())
        faults << name + QStringLiteral(" focused without its highlight");
    // A control with no highlight of its own (a field, a choice box) turns
    // into the white box the others show, not just an outline.
    if (!focusedLook.isValid() && !hasLitFill(target, 0.5 * target->width() * target->height()))
        faults << name + QStringLiteral(" focused without the highlight's white box");

    // On screen: inside the window and every clip and list around it.
    if (const double share = shownShare(m_window, target); share < 0.9)
        faults << QStringLiteral("%1 focused out of sight (%2 % shown)").arg(name).arg(int(100 * share));

    // Clear of its page's header, which is drawn over the page's body.
    std::vector<QQuickItem *> headers;
    collectNamed(m_window->contentItem(), QStringLiteral("appHeader"), headers);
    for (QQuickItem *header : headers) {
        // A header is tied to its nearest `appLayout` and concerns only targets inside that
        // layout. Controls of the header itself are exempt.
        QQuickItem *layout = header->parentItem();
        while (layout && layout->objectName() != QLatin1String("appLayout"))
            layout = layout->parentItem();
        if (!header->isVisible() || !layout || !layout->isAncestorOf(target) || header->isAncestorOf(target))
            continue;
        // An overlap of half a pixel or less is let pass, so edges that merely touch are no fault.
        const QRectF under = sceneRect(target) & sceneRect(header);
        if (under.width() > 0.5 && under.height() > 0.5)
            faults << QStringLiteral("%1 lies %2 px under the header").arg(name).arg(int(std::ceil(under.height())));
    }

    // Text on the white focus fill is dark.
    if (focusedLook.toBool() && target->property("contentColor").isValid()) {
        std::vector<QQuickItem *> drawn;
        for (QQuickItem *child : target->childItems())
            onFill(child, target, drawn);
        for (QQuickItem *d : drawn) {
            if (opacityBetween(d, target) < 0.3 || hasOwnFill(d, target))
                continue;
            const QColor colour = d->property("color").value<QColor>();
            if (light(colour)) {
                const QString what = d->property("text").isValid() ? QStringLiteral("text \"%1\"").arg(d->property("text").toString().left(30))
                                                                   : QStringLiteral("icon %1").arg(d->property("name").toString());
                faults << QStringLiteral("%1: %2 is light (%3) on the white focus fill").arg(name, what, colour.name(QColor::HexArgb));
            }
        }
    }
    return faults;
}

// Breadth first, so the way has the fewest keys. Callers must tell three answers apart: no keys
// when already there, the keys in order, or a single `Key_unknown` when no way is known.
std::vector<Qt::Key> TvWalker::route(const QString &from, const QString &to) const {
    if (from == to)
        return {};
    // Holds for each name the one before it and the key between them; being in here also marks a
    // name as visited.
    QHash<QString, std::pair<QString, int>> prev;
    QQueue<QString> queue;
    queue.enqueue(from);
    prev.insert(from, {QString(), 0});
    while (!queue.isEmpty()) {
        const QString at = queue.dequeue();
        const auto node = m_graph.constFind(at);
        if (node == m_graph.constEnd())
            continue;
        for (const auto &[key, next] : node->edges) {
            if (next.isEmpty() || prev.contains(next))
                continue;
            prev.insert(next, {at, key});
            if (next == to) {
                std::vector<Qt::Key> keys;
                // Goes from `to` back to `from`, so the last key comes first: a way of Right, then
                // Down is gathered as Down, Right and then reversed.
                for (QString step = to; step != from; step = prev.value(step).first)
                    keys.push_back(Qt::Key(prev.value(step).second));
                std::reverse(keys.begin(), keys.end());
                return keys;
            }
            queue.enqueue(next);
        }
    }
    return {Qt::Key_unknown};
}

bool TvWalker::explored(const QString &name) const {
    const auto node = m_graph.constFind(name);
    // An arrow that left the focus in place, or lost it, has an edge too, so a control at the end
    // of a list still becomes explored.
    return node != m_graph.constEnd() && node->edges.size() >= std::size(kArrows);
}

QString TvWalker::arrive(TvWalkResult *result, const QString &from, Qt::Key key) {
    QQuickItem *target = focusedTarget();
    const QString name = nameOf(target);
    // Stored even when the arrival is faulty, and over an older entry for the same key, so `route`
    // plans with what was seen last.
    m_graph[from].edges[key] = name;
    if (!result)
        return name;
    const QString step = QStringLiteral("%1 from %2").arg(keyName(key), from);
    if (!target) {
        result->faults << QStringLiteral("nothing focused after ") + step;
        return name;
    }
    if (!result->reached.contains(name))
        result->reached << name;
    // What still moves in (a fading hero, a colour on its way) settles first.
    QStringList faults = arrivalFaults(target);
    // Up to twelve waits of 100 ms, 1.2 seconds in all, and none when the first look finds no
    // fault.
    for (int i = 0; i < 12 && !faults.isEmpty(); ++i) {
        QTest::qWait(100);
        faults = arrivalFaults(target);
    }
    if (m_scope && !m_scope->isAncestorOf(target))
        faults << QStringLiteral("%1 lies outside the page or dialog").arg(name);
    // NOXA_TV_WALK_TRACE=1 prints every step of a walk.
    if (qEnvironmentVariableIsSet("NOXA_TV_WALK_TRACE"))
        qInfo().noquote() << step << "->" << name << sceneRect(target) << faults.join(QStringLiteral("; "));
    // A fault is kept once, with the step that first showed it, even if other ways lead to the
    // same control.
    for (const QString &f : faults)
        if (!result->faults.contains(f + QStringLiteral(" (") + step + QLatin1Char(')'))
            && std::none_of(result->faults.begin(), result->faults.end(),
                            [&](const QString &seen) { return seen.startsWith(f + QStringLiteral(" (")); }))
            result->faults << f + QStringLiteral(" (") + step + QLatin1Char(')');
    return name;
}

bool TvWalker::reach(const QString &name, int maxKeys) {
    TvWalkPlan plan;
    plan.mustReach = {name};
    plan.maxKeys = maxKeys;
    plan.perFamily = 2;
    // Faults met on the way are dropped with `scratch`; only where the focus ends decides.
    TvWalkResult scratch;
    explore(plan, scratch, name);
    return matches(focusedName(), name);
}

void TvWalker::explore(const TvWalkPlan &plan, TvWalkResult &result, const QString &stopAt) {
    // A family asked for as such (`card_`) stays capped, since one member is enough. A single
    // member asked for (`card_9`) frees its family, as the way to it may lead past the others.
    std::set<QString> uncapped;
    for (const QString &n : plan.mustReach)
        if (!n.endsWith(QLatin1Char('_')))
            uncapped.insert(familyOf(n));
    QHash<QString, int> begun; // family -> members whose arrows were tried
    std::set<QString> started;
    // A target once begun stays eligible until its arrows are tried, even when its family is full
    // by then. With `perFamily` at 3, three begun cards use up the share and a fourth is passed
    // over.
    const auto eligible = [&](const QString &n) {
        if (n.isEmpty() || started.count(n))
            return !n.isEmpty();
        const QString family = familyOf(n);
        return uncapped.count(family) || begun.value(family) < plan.perFamily;
    };

    // Each pass tries at most one new arrow, then plans afresh from wherever that led.
    while (result.keys < plan.maxKeys) {
        const QString at = focusedName();
        if (at.isEmpty() || (!stopAt.isEmpty() && matches(at, stopAt)))
            break;
        // The nearest target, over the edges seen, with an arrow not tried.
        QString goal;
        // The current target is first in the queue, so it is preferred while it has arrows left.
        QQueue<QString> queue{{at}};
        std::set<QString> seen{at};
        while (!queue.isEmpty()) {
            const QString n = queue.dequeue();
            if (!explored(n) && eligible(n)) {
                goal = n;
                break;
            }
            for (const auto &[k, next] : m_graph.value(n).edges)
                if (!next.isEmpty() && seen.insert(next).second)
                    queue.enqueue(next);
        }
        // Nothing worth a visit is known from here (a capped family's member
        // reached last): this one is tried, the way back first.
        bool forced = false;
        if (goal.isEmpty() && !explored(at)) {
            goal = at;
            forced = true;
        }
        // Heading for a known control: the way seen to it first.
        if (!stopAt.isEmpty()) {
            for (auto node = m_graph.constBegin(); node != m_graph.constEnd(); ++node)
                for (const auto &[k, next] : node->edges)
                    if (matches(next, stopAt) && route(at, next) != std::vector<Qt::Key>{Qt::Key_unknown}) {
                        goal = next;
                        forced = false;
                        break;
                    }
        }
        if (goal.isEmpty())
            break;
        bool onRoute = true;
        for (Qt::Key k : route(at, goal)) {
            const QString before = focusedName();
            // Read before the press, because `arrive` writes over the edge.
            const QString expected = m_graph.value(before).edges.count(k) ? m_graph.value(before).edges.at(k) : QString();
            press(k);
            ++result.keys;
            // A step that led elsewhere than last time ends the trip. The edge is corrected by
            // now, so the next pass plans with it.
            if (arrive(&result, before, k) != expected || (!stopAt.isEmpty() && matches(focusedName(), stopAt))) {
                onRoute = false;
                break;
            }
        }
        if (!onRoute || focusedName() != goal)
            continue;
        // A forced visit is not counted and takes nothing from the family's share.
        if (!forced && started.insert(goal).second)
            begun[familyOf(goal)] += 1;
        std::vector<Qt::Key> order(std::begin(kArrows), std::end(kArrows));
        if (forced && m_lastKey != Qt::Key_unknown)
            order.insert(order.begin(), reverseOf(m_lastKey));
        for (Qt::Key k : order) {
            if (m_graph.value(goal).edges.count(k))
                continue;
            press(k);
            ++result.keys;
            arrive(&result, goal, k);
            break;
        }
    }
}

TvWalkResult TvWalker::walk(const TvWalkPlan &plan) {
    TvWalkResult result;
    m_scope = plan.scope;
    QQuickItem *start = focusedTarget();
    result.first = nameOf(start);
    // Without a start there is no name to store edges under, so no key is pressed and all of
    // `mustReach` counts as missing.
    if (!start) {
        result.faults << QStringLiteral("nothing focused where the walk starts");
        result.missing = plan.mustReach;
        return result;
    }
    // No key led to the start, so it is entered and checked here instead of in `arrive`, with the
    // same waits.
    result.reached << result.first;
    QStringList startFaults = arrivalFaults(start);
    for (int i = 0; i < 12 && !startFaults.isEmpty(); ++i) {
        QTest::qWait(100);
        startFaults = arrivalFaults(start);
    }
    for (const QString &f : startFaults)
        result.faults << f + QStringLiteral(" (at the start)");
    if (m_scope && !m_scope->isAncestorOf(start))
        result.faults << QStringLiteral("%1 lies outside the page or dialog (at the start)").arg(result.first);

    explore(plan, result, QString());

    for (const QString &wanted : plan.mustReach)
        if (std::none_of(result.reached.begin(), result.reached.end(),
                         [&](const QString &n) { return matches(n, wanted); }))
            result.missing << wanted;

    // Back to the first control: from every control whose arrows were all
    // tried, over what was seen, and once for real from where the walk ended.
    for (const QString &n : result.reached)
        if (n != result.first && explored(n) && route(n, result.first) == std::vector<Qt::Key>{Qt::Key_unknown})
            result.faults << QStringLiteral("no way back to %1 from %2").arg(result.first, n);
    // Where an arrow leads may depend on how far a list has scrolled: a way
    // that turns out otherwise is planned again from where it led.
    const QString end = focusedName();
    // At most four plans, so a list that keeps leading elsewhere cannot hold the walk here.
    for (int attempt = 0; attempt < 4 && !focusedName().isEmpty() && focusedName() != result.first; ++attempt) {
        const auto keys = route(focusedName(), result.first);
        if (keys == std::vector<Qt::Key>{Qt::Key_unknown})
            break;
        for (Qt::Key k : keys) {
            const QString before = focusedName();
            const QString expected = m_graph.value(before).edges.count(k) ? m_graph.value(before).edges.at(k) : QString();
            press(k);
            ++result.keys;
            if (arrive(&result, before, k) != expected)
                break;
        }
    }
    // When the walk itself ended without a focus, `arrive` has reported that already.
    if (!end.isEmpty() && focusedName() != result.first)
        result.faults << QStringLiteral("the way back to %1 from %2 ended on %3").arg(result.first, end, focusedName());
    return result;
}

} // namespace noxa::test
