#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace noxa::test {

// The area that scrolls the page around `inside`: the nearest vertical
// Flickable with more to show than its height (a row of cards is passed by).
QQuickItem *pageScrollerOf(QQuickItem *inside);
// How much of `item` (0 to 1) shows in `flickable`'s view, what lies under a
// floating header (`tvTopInset`) counted as hidden.
double shareShownIn(QQuickItem *flickable, QQuickItem *item);
// Whether `flickable` is moving: flicked, or under a scroll animation of ours.
bool scrollingNow(QQuickItem *flickable);
// The mouse wheel turned by one notch over `flickable` (down, or up), near its
// left edge (beside its rows of cards), as the platform delivers it to the
// window; true once the page is at rest again.
bool wheelNotch(QQuickWindow *window, QQuickItem *flickable, bool down = true);
// Notches until `done` holds or the page goes no further; whether it holds.
bool wheelUntil(QQuickWindow *window, QQuickItem *flickable, const std::function<bool()> &done, bool down = true);
// Whether the page's scroll stays at `contentY` once what just happened (a
// pop-up handing back the focus, a page coming back) has had its frame and
// any scroll it started is over.
bool pageStaysAt(QQuickWindow *window, QQuickItem *flickable, double contentY);

} // namespace noxa::test
