/*
 * Scrolls a page with wheel events and measures the outcome. wheelNotch sends one notch through
 * the window and waits until scrollingNow reports rest, so a position read afterwards is final;
 * wheelUntil repeats that until its condition holds or the page stops moving. The other functions
 * find the scroller around an item, measure how much of an item shows and check that a page kept
 * its position.
 */
#include "support/pointer_scroll.h"

#include "support/tv_walk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace noxa::test {

// Starts at the parent, so `inside` itself is never the answer; null when no ancestor can scroll
// vertically.
QQuickItem *pageScrollerOf(QQuickItem *inside) {
    for (QQuickItem *p = inside ? inside->parentItem() : nullptr; p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        const QVariant orientation = p->property("orientation");
        // A plain Flickable has no orientation property and goes on to the height check; a
        // horizontal list is passed over for the page around it.
        if (orientation.isValid() && orientation.toInt() == Qt::Horizontal)
            continue;
        if (p->property("contentHeight").toDouble() > p->height() + 1)
            return p;
    }
    return nullptr;
}

// A 200 x 100 item with its lowest 25 pixels below the edge gives 200 * 75 / 20000 = 0.75. The
// strip under tvTopInset counts as hidden; without that property the inset is 0.
double shareShownIn(QQuickItem *flickable, QQuickItem *item) {
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF view = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()));
    view.setTop(view.top() + std::clamp(flickable->property("tvTopInset").toDouble(), 0.0, flickable->height()));
    const QRectF shown = rect & view;
    const double area = rect.width() * rect.height();
    return area > 0 && shown.isValid() ? shown.width() * shown.height() / area : 0;
}

bool scrollingNow(QQuickItem *flickable) {
    if (flickable->property("moving").toBool())
        return true;
    // An animated contentY does not set `moving`, so running animations owned directly by the
    // flickable count as well.
    const auto animations = flickable->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly);
    return std::any_of(animations.begin(), animations.end(),
                       [](QPropertyAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

bool wheelNotch(QQuickWindow *window, QQuickItem *flickable, bool down) {
    const QPointF at = flickable->mapToScene(QPointF(12, flickable->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A Flickable reads the wheel's speed off the events' times, as a hand
    // turns it: each notch a moment after the last.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    static quint64 last = 0;
    // Times must rise across calls, hence the statics. A first notch at 0 ms gets 1000; a second
    // at 20 ms gets max(1100, 1020) = 1100.
    last = std::max<quint64>(last + 100, quint64(clock.elapsed()) + 1000);
    wheel.setTimestamp(last);
    QCoreApplication::sendEvent(window, &wheel);
    return QTest::qWaitFor([&] { return !scrollingNow(flickable); }, 30000);
}

bool wheelUntil(QQuickWindow *window, QQuickItem *flickable, const std::function<bool()> &done, bool down) {
    // `done` is asked before each notch, so none is sent if it already holds; 60 notches is the
    // limit.
    for (int i = 0; i < 60 && !done(); ++i) {
        const double before = flickable->property("contentY").toDouble();
        if (!wheelNotch(window, flickable, down))
            return false;
        // Under half a pixel of movement means the end of the page.
        if (std::abs(flickable->property("contentY").toDouble() - before) < 0.5)
            break;
    }
    return done();
}

bool pageStaysAt(QQuickWindow *window, QQuickItem *flickable, double contentY) {
    // A focus change may still be scrolling the page, so that settles before the position is
    // compared.
    settleFocusScroll(window);
    (void)QTest::qWaitFor([&] { return !scrollingNow(flickable); }, 30000);
    return std::abs(flickable->property("contentY").toDouble() - contentY) <= 1;
}

} // namespace noxa::test
