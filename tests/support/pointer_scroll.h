#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace noxa::test {

// The area that scrolls the page around `inside`: the nearest vertical
// Flickable with more to show than its height (a row of cards is passed by).
QQuickItem *pageScrollerOf(QQuickItem *inside);
// Whether `flickable` is moving: flicked, or under a scroll animation of ours.
bool scrollingNow(QQuickItem *flickable);
// The mouse wheel turned down by one notch over `flickable`, near its left
// edge (beside its rows of cards), as the platform delivers it to the window;
// true once the page is at rest again.
bool wheelNotchDown(QQuickWindow *window, QQuickItem *flickable);
// Notches down until `done` holds (at most `maxNotches`); whether it does.
bool wheelUntil(QQuickWindow *window, QQuickItem *flickable, const std::function<bool()> &done, int maxNotches = 30);
// Whether the page's scroll stays at `contentY` once what just happened (a
// pop-up handing back the focus, a page coming back) has had its frame and
// any scroll it started is over.
bool pageStaysAt(QQuickWindow *window, QQuickItem *flickable, double contentY);

} // namespace noxa::test
