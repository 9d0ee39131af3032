#include "support/pointer_scroll.h"

#include "support/tv_walk.h"

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace noxa::test {

QQuickItem *pageScrollerOf(QQuickItem *inside) {
    for (QQuickItem *p = inside ? inside->parentItem() : nullptr; p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        const QVariant orientation = p->property("orientation");
        if (orientation.isValid() && orientation.toInt() == Qt::Horizontal)
            continue;
        if (p->property("contentHeight").toDouble() > p->height() + 1)
            return p;
    }
    return nullptr;
}

bool scrollingNow(QQuickItem *flickable) {
    if (flickable->property("moving").toBool())
        return true;
    const auto animations = flickable->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly);
    return std::any_of(animations.begin(), animations.end(),
                       [](QPropertyAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

bool wheelNotchDown(QQuickWindow *window, QQuickItem *flickable) {
    const QPointF at = flickable->mapToScene(QPointF(12, flickable->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    return QTest::qWaitFor([&] { return !scrollingNow(flickable); }, 30000);
}

bool wheelUntil(QQuickWindow *window, QQuickItem *flickable, const std::function<bool()> &done, int maxNotches) {
    for (int i = 0; i < maxNotches && !done(); ++i)
        if (!wheelNotchDown(window, flickable))
            return false;
    return done();
}

bool pageStaysAt(QQuickWindow *window, QQuickItem *flickable, double contentY) {
    settleFocusScroll(window);
    (void)QTest::qWaitFor([&] { return !scrollingNow(flickable); }, 30000);
    return std::abs(flickable->property("contentY").toDouble() - contentY) <= 1;
}

} // namespace noxa::test
