#include "core/tv/tv_focus.h"

#include "core/tv/active_input.h"
#include "core/tv/tv_sound_effect.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace noxa {

// ---- Scrolling into view ---------------------------------------------------

double TvFocusScrollHelper::centerTarget(double x, double width, double viewport, double offset,
                                         double maxOffset) {
    return std::clamp(offset + x + width / 2 - viewport / 2, 0.0, std::max(0.0, maxOffset));
}

std::optional<double> TvFocusScrollHelper::verticalTarget(double top, double bottom, double viewport,
                                                          double offset, double maxOffset) {
    const bool nearStart = offset + top <= viewport;
    const double readingLine = 0.3 * viewport;
    double target = offset;
    if (top >= 0 && bottom <= viewport) {
        // Back to the top only when the element still shows whole there.
        if (!(nearStart && top < readingLine && offset > 1 && offset + bottom <= viewport))
            return std::nullopt;
        target = 0;
    } else if (nearStart && offset + bottom <= viewport) {
        // Back to the top only when that shows the whole element; one that
        // straddles the first screen's lower edge would stay cut off there.
        target = 0;
    } else if (top < readingLine) {
        target = offset + top - readingLine;
    } else if (bottom > viewport - 20) {
        target = offset + bottom - viewport + 20;
    }
    target = std::clamp(target, 0.0, std::max(0.0, maxOffset));
    if (std::abs(target - offset) <= 1)
        return std::nullopt;
    return target;
}

namespace {

bool isFlickable(const QQuickItem *item) { return item->inherits("QQuickFlickable"); }

enum class Axis { Horizontal, Vertical, None };

Axis scrollAxis(const QQuickItem *flickable) {
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid())
        return orientation.toInt() == Qt::Horizontal ? Axis::Horizontal : Axis::Vertical;
    const int direction = flickable->property("flickableDirection").toInt();
    const double cw = flickable->property("contentWidth").toDouble();
    const double ch = flickable->property("contentHeight").toDouble();
    if (direction == 1)
        return Axis::Horizontal;
    if (direction == 2 || direction == 3)
        return Axis::Vertical;
    if (ch > flickable->height() + 0.5)
        return Axis::Vertical;
    if (cw > flickable->width() + 0.5)
        return Axis::Horizontal;
    return Axis::None;
}

// A list or grid that the remote walks down: a vertical list, a grid that
// fills its rows left to right, or any area whose content runs below it.
bool scrollsVertically(const QQuickItem *flickable) {
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid())
        return orientation.toInt() == Qt::Vertical;
    if (flickable->inherits("QQuickGridView"))
        return flickable->property("flow").toInt() == 0;
    return scrollAxis(flickable) == Axis::Vertical;
}

void animate(QQuickItem *flickable, const char *property, double to) {
    const QString name = QStringLiteral("tvScroll_") + QLatin1String(property);
    auto *anim = flickable->findChild<QPropertyAnimation *>(name, Qt::FindDirectChildrenOnly);
    if (!anim) {
        anim = new QPropertyAnimation(flickable, property, flickable);
        anim->setObjectName(name);
        anim->setDuration(TvFocusScrollHelper::kDurationMs);
        anim->setEasingCurve(QEasingCurve::OutCubic);
    }
    anim->stop();
    anim->setStartValue(flickable->property(property));
    anim->setEndValue(to);
    anim->start();
}

// The span of `area`'s content to bring in for `item`: the item, grown to the
// nearest part around it marked `showWholeWithFocus` (a row's heading with its
// cards) when `room` holds that part and the item together.
std::pair<double, double> spanToShow(QQuickItem *item, QQuickItem *area, double shiftY, double room) {
    const double top = item->mapToItem(area, QPointF(0, 0)).y() - shiftY;
    double first = top;
    double last = top + item->height();
    for (QQuickItem *part = item->parentItem(); part && part != area; part = part->parentItem()) {
        if (!part->property("showWholeWithFocus").toBool())
            continue;
        const double partTop = part->mapToItem(area, QPointF(0, 0)).y() - shiftY;
        const double from = std::min(first, partTop);
        const double to = std::max(last, partTop + part->height());
        if (to - from <= room) {
            first = from;
            last = to;
        }
        break;
    }
    return {first, last};
}

// A control outside every scrolling area (the header over a page's body) that
// takes the focus: the area a page around it names `scrollsUpWithHeader`
// returns to its top, so what stands under the header (a person's name and
// overview) shows with it.
void showTopWithHeader(QQuickItem *item) {
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        auto *area = p->property("scrollsUpWithHeader").value<QQuickItem *>();
        if (!area)
            continue;
        if (area->isVisible() && isFlickable(area) && !area->isAncestorOf(item)) {
            const double min = area->property("originY").toDouble() - area->property("topMargin").toDouble();
            if (area->property("contentY").toDouble() - min > 1)
                animate(area, "contentY", min);
        }
        return;
    }
}

} // namespace

void TvFocusScrollHelper::stopScrolling(QQuickItem *flickable) {
    for (auto *anim : flickable->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly))
        if (anim->objectName().startsWith(QLatin1String("tvScroll_")))
            anim->stop();
}

void TvFocusScrollHelper::scrollToVisible(QQuickItem *item, bool centreRows) {
    if (!item || item->width() <= 0 || item->height() <= 0)
        return;
    // Every scrolling area around the element takes its part, the nearest
    // first: a row in a list inside a scrolling dialog shows only when the
    // list and the dialog both bring it in. What an inner area is about to
    // scroll moves the element within the outer ones (`shiftX`, `shiftY`).
    double shiftX = 0;
    double shiftY = 0;
    bool horizontalSeen = false;
    bool verticalSeen = false;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!isFlickable(p))
            continue;
        // A list that keeps its current item in place (a pager) brings the
        // element in by itself once it is current; a scroll of ours would
        // cut its own move short.
        if (p->property("highlightRangeMode").toInt() == 2)
            continue;
        const Axis axis = scrollAxis(p);
        const QPointF at = item->mapToItem(p, QPointF(0, 0)) - QPointF(shiftX, shiftY);
        if (axis == Axis::Horizontal) {
            const double min = p->property("originX").toDouble() - p->property("leftMargin").toDouble();
            const double extent = p->property("contentWidth").toDouble() + p->property("leftMargin").toDouble() +
                                  p->property("rightMargin").toDouble();
            const double offset = p->property("contentX").toDouble() - min;
            const double maxOffset = extent - p->width();
            double target = offset;
            if (!horizontalSeen && centreRows) {
                // The nearest row centres the element.
                target = centerTarget(at.x(), item->width(), p->width(), offset, maxOffset);
            } else if (at.x() < 0 || at.x() + item->width() > p->width()) {
                // An outer one only brings it in.
                target = std::clamp(at.x() < 0 ? offset + at.x() : offset + at.x() + item->width() - p->width(), 0.0,
                                    std::max(0.0, maxOffset));
            }
            if (!horizontalSeen || std::abs(target - offset) > 1)
                animate(p, "contentX", min + target);
            shiftX += target - offset;
            horizontalSeen = true;
        } else if (axis == Axis::Vertical) {
            const double min = p->property("originY").toDouble() - p->property("topMargin").toDouble();
            const double extent = p->property("contentHeight").toDouble() + p->property("topMargin").toDouble() +
                                  p->property("bottomMargin").toDouble();
            const double offset = p->property("contentY").toDouble() - min;
            // A list that runs under a floating header (`tvTopInset`, its
            // height) shows only what lies below it: an element under the
            // header is not visible, and the reading line counts from the
            // header's lower edge.
            const double inset = std::clamp(p->property("tvTopInset").toDouble(), 0.0, p->height());
            const auto [top, bottom] = spanToShow(item, p, shiftY, p->height() - inset);
            verticalSeen = true;
            if (auto target = verticalTarget(top - inset, bottom - inset, p->height() - inset, offset,
                                             extent - p->height())) {
                animate(p, "contentY", min + *target);
                shiftY += *target - offset;
            }
        }
    }
    // With no scrolling area around it the element is already where it can
    // be, but the page below it may show its top with it.
    if (!verticalSeen)
        showTopWithHeader(item);
}

// ---- Focus movement ----------------------------------------------------------

TvFocus::TvFocus(QObject *parent) : QObject(parent) {
    // What moved the focus is watched from the start, whoever asks first.
    (void)ActiveInput::instance();
    // The remote's Back closes pop-ups in every layout, not only on TV: a
    // remote, a keyboard or a mouse with a Back key reaches a desktop window
    // too, and a pop-up must not need a rule of its own for it.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TvFocus &TvFocus::instance() {
    static auto *focus = new TvFocus(nullptr);
    return *focus;
}

TvFocus *TvFocus::create(QQmlEngine *, QJSEngine *) {
    auto *focus = &instance();
    QJSEngine::setObjectOwnership(focus, QJSEngine::CppOwnership);
    return focus;
}

void TvFocus::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_backAsEscape = false;
    emit enabledChanged();
}

void TvFocus::focusGained(QQuickItem *item) {
    if (!m_enabled || !item)
        return;
    TvSoundEffect::instance().playNavigation();
    // Handed back by a pop-up the pointer closed, or by a page that came
    // back: the page stays where it was left.
    if (!ActiveInput::instance().focusMovedByKeys())
        return;
    QPointer<QQuickItem> guard(item);
    QQuickWindow *window = item->window();
    if (!window) {
        TvFocusScrollHelper::scrollToVisible(item);
        return;
    }
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [guard] {
            if (guard)
                TvFocusScrollHelper::scrollToVisible(guard);
        },
        Qt::SingleShotConnection);
    window->update();
}

void TvFocus::selected() {
    m_standIn = nullptr;
    m_wanted.clear();
    if (m_enabled)
        TvSoundEffect::instance().playSelect();
}

QQuickItem *TvFocus::groupOf(QQuickItem *item) {
    QQuickItem *last = item;
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (p->property("tvFocusGroup").toBool())
            return p;
        last = p;
    }
    return last;
}

namespace {

void collect(QQuickItem *item, std::vector<QQuickItem *> &out, bool isRoot) {
    if (!item->isVisible() || !item->isEnabled())
        return;
    // Geometry is read below: lay out what is pending (a list that was just
    // filled, a popup that just opened) before measuring it.
    item->ensurePolished();
    if (!isRoot && item->property("tvFocusTarget").toBool() && item->width() > 0 && item->height() > 0)
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out, false);
}

QRectF sceneRect(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

} // namespace

std::vector<QQuickItem *> TvFocus::targetsIn(QQuickItem *group) {
    std::vector<QQuickItem *> out;
    if (group)
        collect(group, out, true);
    return out;
}

std::vector<QQuickItem *> TvFocus::traversalOrder(QQuickItem *group) {
    std::vector<QQuickItem *> targets = targetsIn(group);
    std::vector<std::pair<double, QQuickItem *>> ordered;
    std::vector<QQuickItem *> rest;
    for (QQuickItem *t : targets) {
        auto *attached = qobject_cast<TvFocusOrderAttached *>(qmlAttachedPropertiesObject<TvFocusOrder>(t, false));
        if (attached && attached->isSet())
            ordered.emplace_back(attached->order(), t);
        else
            rest.push_back(t);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QQuickItem *> out;
    for (auto &[order, t] : ordered)
        out.push_back(t);
    const std::vector<QQuickItem *> read = inReadingOrder(std::move(rest));
    out.insert(out.end(), read.begin(), read.end());
    return out;
}

std::vector<QQuickItem *> TvFocus::inReadingOrder(std::vector<QQuickItem *> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](QQuickItem *a, QQuickItem *b) { return sceneRect(a).top() < sceneRect(b).top(); });
    std::vector<std::vector<QQuickItem *>> rows;
    QRectF rowRect;
    for (QQuickItem *t : items) {
        const QRectF r = sceneRect(t);
        if (rows.empty() || r.center().y() > rowRect.bottom()) {
            rows.push_back({});
            rowRect = r;
        }
        rows.back().push_back(t);
    }
    std::vector<QQuickItem *> out;
    for (auto &row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](QQuickItem *a, QQuickItem *b) { return sceneRect(a).left() < sceneRect(b).left(); });
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

int TvFocus::pickInDirection(const QRectF &from, const std::vector<QRectF> &candidates, Direction direction,
                             const std::vector<QRectF> &reach) {
    const bool horizontal = direction == Left || direction == Right;
    const double sign = (direction == Right || direction == Down) ? 1 : -1;
    auto along = [&](const QRectF &c) {
        return sign * (horizontal ? c.center().x() - from.center().x() : c.center().y() - from.center().y());
    };
    // A control that spans what it moves to (a wide line under a row of
    // buttons) goes to the row's start, as one reads it: measured from its
    // centre it landed on whatever stood in the middle ("⋮", past Resume).
    auto covers = [&](const QRectF &c) {
        return horizontal ? (c.top() >= from.top() - 0.5 && c.bottom() <= from.bottom() + 0.5)
                          : (c.left() >= from.left() - 0.5 && c.right() <= from.right() + 0.5);
    };
    auto cross = [&](const QRectF &c) {
        if (covers(c))
            return horizontal ? c.top() - from.top() : c.left() - from.left();
        return horizontal ? std::abs(c.center().y() - from.center().y()) : std::abs(c.center().x() - from.center().x());
    };
    auto overlaps = [&](const QRectF &c) {
        return horizontal ? (c.top() < from.bottom() && c.bottom() > from.top())
                          : (c.left() < from.right() && c.right() > from.left());
    };
    auto inBand = [&](int i) { return overlaps(candidates[i]) || (i < int(reach.size()) && overlaps(reach[i])); };
    // Start, centre and end of a rectangle along the move.
    auto span = [&](const QRectF &c) {
        return horizontal ? std::array{c.left(), c.center().x(), c.right()}
                          : std::array{c.top(), c.center().y(), c.bottom()};
    };
    std::vector<int> eligible;
    for (int i = 0; i < int(candidates.size()); ++i) {
        const QRectF &c = candidates[i];
        const bool beyond = horizontal ? (sign > 0 ? c.left() >= from.center().x() : c.right() <= from.center().x())
                                       : (sign > 0 ? c.top() >= from.center().y() : c.bottom() <= from.center().y());
        if (along(c) > 0.5 && beyond)
            eligible.push_back(i);
    }
    // In the arrow's band the nearest centre finds the row the move goes to.
    int nearest = -1;
    for (int i : eligible)
        if (inBand(i) &&
            (nearest < 0 || std::pair(along(candidates[i]), cross(candidates[i])) <
                                std::pair(along(candidates[nearest]), cross(candidates[nearest]))))
            nearest = i;
    if (nearest >= 0) {
        // Within that row the one most straight across wins. A row is what
        // lines up with the nearest at its start, centre or end: cards share
        // their top but not their height (a title of two lines), buttons of
        // different heights share their centre. A row that holds its own
        // buttons shares their centre too, so the button under the focused
        // button beats the row around it.
        const auto level = span(candidates[nearest]);
        int best = nearest;
        for (int i : eligible) {
            const QRectF &c = candidates[i];
            if (!inBand(i))
                continue;
            const auto edges = span(c);
            bool sameRow = false;
            for (int k = 0; k < 3; ++k)
                sameRow = sameRow || std::abs(edges[k] - level[k]) <= kRowTolerance;
            if (sameRow && std::pair(cross(c), along(c)) < std::pair(cross(candidates[best]), along(candidates[best])))
                best = i;
        }
        return best;
    }
    // Nothing beside it: a sideways move stays where it is rather than jump
    // to whatever lies that way above or below (the header's menu past a
    // lone card at the end of a row).
    if (horizontal)
        return -1;
    int best = -1;
    for (int i : eligible) {
        const QRectF &c = candidates[i];
        if (best < 0 || std::pair(along(c) + 2 * cross(c), cross(c)) <
                            std::pair(along(candidates[best]) + 2 * cross(candidates[best]), cross(candidates[best])))
            best = i;
    }
    return best;
}

namespace {

// Whether scrolling can bring the element into view: nothing that clips
// without scrolling cuts it away (within its nearest scrolling area, or, with
// none around it, the window).
bool canBeShown(QQuickItem *item) {
    const QRectF rect = sceneRect(item);
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (isFlickable(p))
            return true;
        if (p->clip() && !rect.intersects(sceneRect(p)))
            return false;
    }
    const QQuickWindow *window = item->window();
    return !window || rect.intersects(QRectF(0, 0, window->width(), window->height()));
}

// Whether the element shows, at least in part, in every scrolling area
// around it that `from` is not in: the remote enters such an area where it
// shows, never at a part scrolled away (above a dialog's close button).
bool showsOnEntry(QQuickItem *item, QQuickItem *from) {
    const QRectF rect = sceneRect(item);
    for (QQuickItem *p = item->parentItem(); p && !p->isAncestorOf(from); p = p->parentItem()) {
        if (!isFlickable(p))
            continue;
        QRectF view = sceneRect(p);
        view.setTop(view.top() + std::clamp(p->property("tvTopInset").toDouble(), 0.0, p->height()));
        if (!rect.intersects(view))
            return false;
    }
    return true;
}

} // namespace

namespace {

// The strip beside a page's content that holds `item` (`tvSideStrip: true`,
// a library's letters), or none.
QQuickItem *sideStripOf(QQuickItem *item) {
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->property("tvSideStrip").toBool())
            return p;
    return nullptr;
}

} // namespace

QQuickItem *TvFocus::inDirection(QQuickItem *from, Direction direction) {
    if (!from)
        return nullptr;
    std::vector<QQuickItem *> targets = targetsIn(groupOf(from));
    // A row may hold its own buttons: those are reachable from it, while the
    // element that holds `from` is not a move.
    std::erase_if(targets, [from](QQuickItem *t) {
        return t == from || t->isAncestorOf(from) || !canBeShown(t) || !showsOnEntry(t, from);
    });
    // Up and Down come into a strip beside the content (the letters beside a
    // library's grid) only when nothing else lies that way: Down from the
    // toolbar goes to the cards, even to a lone one far to the left, not to
    // the first letter that happens to stand nearer.
    if (direction == Up || direction == Down) {
        QQuickItem *own = sideStripOf(from);
        std::vector<QQuickItem *> outside = targets;
        std::erase_if(outside, [own](QQuickItem *t) {
            QQuickItem *strip = sideStripOf(t);
            return strip && strip != own;
        });
        if (outside.size() < targets.size())
            if (QQuickItem *next = inDirectionAmong(from, direction, std::move(outside)))
                return next;
    }
    return inDirectionAmong(from, direction, std::move(targets));
}

QQuickItem *TvFocus::inDirectionAmong(QQuickItem *from, Direction direction, std::vector<QQuickItem *> targets) {
    // The scrolling areas around `from` are searched first, the nearest
    // first: what they hold out of sight lies further off on screen than
    // what stands beside them (the buttons under a scrolled dialog), yet
    // comes next in them.
    const QRectF origin = sceneRect(from);
    // Up and Down meet a row of cards or chips across its whole width (what
    // lies to its side is a sideways scroll away), and a section that says
    // `tvRow: true` (a page's block beside its poster, a list's header) the
    // same way. So the nearer row wins over a control further on that
    // happens to stand under the focus: Down from a series' Play passes the
    // cast, the episodes' header and the seasons before its episodes, as Up
    // comes back through them.
    std::vector<QRectF> reach;
    if (direction == Up || direction == Down) {
        for (QQuickItem *t : targets) {
            QRectF r = sceneRect(t);
            for (QQuickItem *p = t->parentItem(); p && !p->isAncestorOf(from); p = p->parentItem()) {
                const bool flickable = isFlickable(p);
                if (!flickable && !p->property("tvRow").toBool())
                    continue;
                if (!flickable || scrollAxis(p) == Axis::Horizontal) {
                    const QRectF row = sceneRect(p);
                    r.setLeft(row.left());
                    r.setRight(row.right());
                }
                break;
            }
            reach.push_back(r);
        }
    }
    // Up and Down never leave a list or grid sideways: past its last row
    // Down stays, rather than fall into what stands beside it (a library's
    // letters beside its grid).
    if (direction == Up || direction == Down) {
        for (QQuickItem *area = from->parentItem(); area; area = area->parentItem()) {
            if (!isFlickable(area) || !scrollsVertically(area))
                continue;
            const QRectF span = sceneRect(area);
            for (size_t k = targets.size(); k-- > 0;) {
                const QRectF r = reach[k];
                if (!area->isAncestorOf(targets[k]) && (r.right() <= span.left() || r.left() >= span.right())) {
                    targets.erase(targets.begin() + std::ptrdiff_t(k));
                    reach.erase(reach.begin() + std::ptrdiff_t(k));
                }
            }
            break;
        }
    }
    for (QQuickItem *area = from->parentItem(); area; area = area->parentItem()) {
        if (!isFlickable(area))
            continue;
        std::vector<QQuickItem *> inside;
        std::vector<QRectF> rects;
        std::vector<QRectF> reachInside;
        for (size_t k = 0; k < targets.size(); ++k)
            if (area->isAncestorOf(targets[k])) {
                inside.push_back(targets[k]);
                rects.push_back(sceneRect(targets[k]));
                if (!reach.empty())
                    reachInside.push_back(reach[k]);
            }
        if (const int i = pickInDirection(origin, rects, direction, reachInside); i >= 0)
            return inside[i];
    }
    std::vector<QRectF> rects;
    rects.reserve(targets.size());
    for (QQuickItem *t : targets)
        rects.push_back(sceneRect(t));
    if (const int i = pickInDirection(origin, rects, direction, reach); i >= 0)
        return targets[i];
    // Nothing beside a button that a row holds: Left (or Right) goes out to
    // the row when its centre lies that way, not past it.
    if (direction == Left || direction == Right) {
        for (QQuickItem *p = from->parentItem(); p; p = p->parentItem()) {
            if (!p->property("tvFocusTarget").toBool())
                continue;
            const double along = sceneRect(p).center().x() - origin.center().x();
            if (direction == Left ? along < -0.5 : along > 0.5)
                return p;
            break;
        }
    }
    return nullptr;
}

bool TvFocus::handleKey(QQuickItem *from, int key, int modifiers) {
    if (!m_enabled || !from)
        return false;
    // The user moves: what the remote is on is theirs now.
    m_standIn = nullptr;
    m_wanted.clear();
    // The key came up from a target inside this one (a row's own button)
    // that found nothing that way: the row does not move from where it
    // stands, which would lead back into its own buttons (Right on the
    // last button went to the one before it).
    if (QQuickItem *remote = remoteFocusItem(from); remote && from->isAncestorOf(remote))
        for (QQuickItem *it = remote; it && it != from; it = it->parentItem())
            if (it->property("tvFocusTarget").toBool())
                return false;
    QQuickItem *next = nullptr;
    switch (key) {
    case Qt::Key_Left: next = inDirection(from, Left); break;
    case Qt::Key_Right: next = inDirection(from, Right); break;
    case Qt::Key_Up: next = inDirection(from, Up); break;
    case Qt::Key_Down: next = inDirection(from, Down); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const auto order = traversalOrder(groupOf(from));
        if (order.empty())
            return false;
        auto it = std::find_if(order.begin(), order.end(),
                               [from](QQuickItem *t) { return t == from || t->isAncestorOf(from); });
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        if (it == order.end())
            next = back ? order.back() : order.front();
        else if (back)
            next = it == order.begin() ? order.back() : *(it - 1);
        else
            next = (it + 1) == order.end() ? order.front() : *(it + 1);
        break;
    }
    default: return false;
    }
    if (!next)
        return false;
    next->forceActiveFocus(key == Qt::Key_Tab ? Qt::TabFocusReason
                           : key == Qt::Key_Backtab ? Qt::BacktabFocusReason
                                                    : Qt::OtherFocusReason);
    return true;
}

bool TvFocus::focusNearestIn(QQuickItem *area, QQuickItem *from) {
    if (!m_enabled || !area || !from)
        return false;
    const QRectF shown = sceneRect(area);
    const QPointF origin = sceneRect(from).center();
    QQuickItem *best = nullptr;
    double bestDistance = 0;
    for (QQuickItem *t : targetsIn(area)) {
        const QRectF r = sceneRect(t);
        // A list's cells put aside or scrolled away are no place to go.
        if (t == from || !r.intersects(shown) || !canBeShown(t))
            continue;
        const double dx = std::max({r.left() - origin.x(), 0.0, origin.x() - r.right()});
        const double dy = std::max({r.top() - origin.y(), 0.0, origin.y() - r.bottom()});
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    m_standIn = nullptr;
    m_wanted.clear();
    best->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

bool TvFocus::typesText(const QString &text, int modifiers) {
    if (text.isEmpty() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

bool TvFocus::editsText(int key, const QString &text, int modifiers) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return typesText(text, modifiers);
}

void TvFocus::typeInto(QQuickItem *field, int key, int modifiers, const QString &text) {
    if (!field)
        return;
    field->forceActiveFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(field, &press);
}

bool TvFocus::leavesTextEdit(QQuickItem *edit, int key) {
    if (!edit || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    // The caret's line against the first or last line of the text: a caret
    // anywhere on the last line (not only at its very end) has nowhere to
    // go down to, and an arrow it cannot use must not be swallowed.
    const int edge = key == Qt::Key_Up ? 0 : edit->property("length").toInt();
    QRectF edgeLine;
    if (!QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, edgeLine), Q_ARG(int, edge)))
        return true;
    const QRectF caret = edit->property("cursorRectangle").toRectF();
    const double tolerance = std::max(1.0, edgeLine.height() / 2);
    return key == Qt::Key_Up ? caret.top() <= edgeLine.top() + tolerance : caret.top() >= edgeLine.top() - tolerance;
}

int TvFocus::steppedIndex(int index, int count, int key) {
    if (count <= 0)
        return index;
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    if (step == 0)
        return index;
    return std::clamp(index + step, 0, count - 1);
}

namespace {

// Whether a pop-up holds the keys while it is up. Its item loses focus as
// soon as closing begins, so the pop-up's own declared focus and modality
// are read, not the item's state. A toast takes no keys and stands over
// nothing.
bool popupHoldsTheKeys(const QQuickItem *popupItem) {
    const QObject *popup = popupItem->parent();
    if (!popup || !popup->inherits("QQuickPopup"))
        return true;
    return popup->property("focus").toBool() || popup->property("modal").toBool();
}

// A pop-up is up, or still fading out: the remote is in it, or on its way
// back to what opened it. Something arriving behind it must not take it.
bool popupStandsOver(const QQuickItem *item) {
    const QQuickItem *content = item->window()->contentItem();
    for (const QQuickItem *layer : content->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *popupItem : layer->childItems()) {
            // The overlay also holds the dimmers of modal pop-ups; a drawer's
            // stays there, transparent, after it has closed.
            if (!popupItem->inherits("QQuickPopupItem"))
                continue;
            // The pop-up of a page that has gone (a drawer whose page went
            // under the one it opened, its closing cut short) holds nothing.
            const QObject *popup = popupItem->parent();
            const auto *owner = popup ? popup->property("parent").value<QQuickItem *>() : nullptr;
            if (owner && !owner->isVisible())
                continue;
            if (popupItem->isVisible() && !popupItem->isAncestorOf(item) && popupHoldsTheKeys(popupItem))
                return true;
        }
    }
    return false;
}

// The keys are in a pop-up that holds them: one that has begun to close has
// let them go already.
bool keysInPopup(const QQuickWindow *window) {
    for (const QQuickItem *it = window->activeFocusItem(); it; it = it->parentItem())
        if (it->inherits("QQuickPopupItem"))
            return popupHoldsTheKeys(it);
    return false;
}

} // namespace

bool TvFocus::eventFilter(QObject *watched, QEvent *event) {
    const bool press = event->type() == QEvent::KeyPress;
    // A key event goes to the window first and is then sent on to items:
    // only the window's delivery is turned, so each press is turned once.
    if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (key->key() != Qt::Key_Back || !window)
        return false;
    // The release goes the way its press went, though the pop-up has gone.
    if (press)
        m_backAsEscape = keysInPopup(window);
    const bool turned = m_backAsEscape;
    if (!press)
        m_backAsEscape = false;
    if (!turned)
        return false;
    QKeyEvent escape(event->type(), Qt::Key_Escape, key->modifiers(), 0, 0, 0, QStringLiteral("\x1b"),
                     key->isAutoRepeat(), key->count(), key->device());
    QCoreApplication::sendEvent(window, &escape);
    event->setAccepted(escape.isAccepted());
    return true;
}

bool TvFocus::popupHoldsTheRemoteOver(QQuickItem *item) const {
    return item && item->window() && popupStandsOver(item);
}

bool TvFocus::remoteOnTargetIn(QQuickItem *root) {
    for (QQuickItem *it = remoteFocusItem(root); it && it != root; it = it->parentItem())
        if (it->property("tvFocusTarget").toBool())
            return root->isAncestorOf(it);
    return false;
}

bool TvFocus::remoteInPopupAbove(QQuickItem *item) const {
    if (!item || !item->window())
        return false;
    const QQuickItem *remote = remoteFocusItem(item);
    bool above = false;
    for (const QQuickItem *layer : item->window()->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // The overlay stacks its pop-ups in the order they opened.
        for (const QQuickItem *popupItem : layer->childItems()) {
            if (!popupItem->inherits("QQuickPopupItem"))
                continue;
            if (popupItem->isAncestorOf(item)) {
                above = true;
                continue;
            }
            if (above && popupItem->isVisible() && remote && popupItem->isAncestorOf(remote))
                return true;
        }
    }
    return false;
}

QQuickItem *TvFocus::remoteFocusItem(QQuickItem *item) {
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return nullptr;
    if (QQuickItem *active = window->activeFocusItem())
        return active;
    QQuickItem *at = window->contentItem();
    while (at && at->isFocusScope() && at->scopedFocusItem())
        at = at->scopedFocusItem();
    return at;
}

void TvFocus::autofocus(QQuickItem *item) {
    if (!m_enabled || !item || !item->window() || !item->isVisible())
        return;
    if (popupStandsOver(item))
        return;
    QQuickItem *current = item->window()->activeFocusItem();
    if (current && current->isVisible() && current->property("tvFocusTarget").toBool() && !standsIn(current))
        return;
    m_standIn = nullptr;
    startOn(item);
}

void TvFocus::startOn(QQuickItem *target) {
    // The remote is TV mode's input until the pointer is used: a start while
    // the wheel or a click was last leaves the page where the user put it.
    std::optional<ActiveInput::KeysMove> byKeys;
    if (!ActiveInput::instance().pointerInUse())
        byKeys.emplace();
    target->forceActiveFocus();
}

bool TvFocus::standsIn(QQuickItem *current) const {
    for (QQuickItem *it = current; it && m_standIn; it = it->parentItem())
        if (it == m_standIn)
            return true;
    return false;
}

void TvFocus::autofocusShown(QQuickItem *item) {
    if (!m_enabled || !item || !item->window() || !item->isVisible() || !item->isEnabled())
        return;
    if (!item->property("tvAutofocus").toBool() || !item->property("tvFocusTarget").toBool())
        return;
    if (item->hasActiveFocus() || popupStandsOver(item))
        return;
    QQuickItem *current = item->window()->activeFocusItem();
    const bool standIn = standsIn(current);
    // The remote rests on a control of the item's own group: the item was
    // shown again with its page (back from the page above, whose pop gave
    // the remote back to the card the user had left), not over that control
    // as a card or prompt of its own.
    if (!standIn) {
        QQuickItem *on = current;
        while (on && !on->property("tvFocusTarget").toBool())
            on = on->parentItem();
        if (on && groupOf(on) == groupOf(item))
            return;
    }
    QQuickItem *scope = item->parentItem();
    while (scope && !scope->isFocusScope())
        scope = scope->parentItem();
    if ((scope && scope->hasActiveFocus()) || standIn) {
        m_standIn = nullptr;
        startOn(item);
    }
}

QString TvFocus::restoreKey(QQuickItem *target) {
    if (!target)
        return {};
    const QString name = target->objectName();
    const QString item = target->property("itemId").toString();
    if (item.isEmpty())
        return name;
    const int cut = name.indexOf(QLatin1Char('_'));
    return (cut >= 0 ? name.left(cut + 1) : name) + QLatin1Char(':') + item;
}

namespace {

QQuickItem *findByKey(QQuickItem *scope, const QString &key) {
    for (QQuickItem *t : TvFocus::targetsIn(scope))
        if (TvFocus::restoreKey(t) == key)
            return t;
    return nullptr;
}

} // namespace

void TvFocus::restoreIn(QQuickItem *scope, const QString &key) {
    m_wanted.clear();
    m_wantedIn = nullptr;
    if (!m_enabled || !scope)
        return;
    if (QQuickItem *found = key.isEmpty() ? nullptr : findByKey(scope, key)) {
        m_standIn = nullptr;
        startOn(found);
        return;
    }
    if (focusFirst(scope) && !key.isEmpty()) {
        m_wanted = key;
        m_wantedIn = scope;
    }
}

void TvFocus::targetMade(QQuickItem *target) {
    if (m_wanted.isEmpty() || !target)
        return;
    // Made, not yet placed: a list puts its cell in place after this.
    QPointer<QQuickItem> guard(target);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (!guard || !guard->window() || m_wanted.isEmpty() || !m_wantedIn ||
                !m_wantedIn->isAncestorOf(guard) || restoreKey(guard) != m_wanted)
                return;
            // The remote has gone elsewhere meanwhile (a page above, a dialog).
            QQuickItem *remote = remoteFocusItem(guard);
            const bool here = !remote || remote == guard->window()->contentItem() || m_wantedIn->isAncestorOf(remote);
            m_wanted.clear();
            if (!here || popupStandsOver(guard))
                return;
            m_standIn = nullptr;
            startOn(guard);
        },
        Qt::QueuedConnection);
}

bool TvFocus::focusFirst(QQuickItem *root) {
    if (!root || remoteInPopupAbove(root))
        return false;
    QQuickItem *group = root->property("tvFocusGroup").toBool() ? root : groupOf(root);
    const auto order = traversalOrder(group);
    for (QQuickItem *t : order) {
        if (t->property("tvAutofocus").toBool()) {
            m_standIn = nullptr;
            startOn(t);
            return true;
        }
    }
    if (order.empty())
        return false;
    // The control the page asks for may not be made yet (its list still
    // loads): the first one holds the remote until it comes.
    startOn(order.front());
    m_standIn = order.front();
    return true;
}

} // namespace noxa
