/*
 * Brings keyboard focus back when no item in a Qt Quick window holds it any more. It follows the
 * window of a root item and remembers the last focused item outside pop-ups. A loss queues one
 * restore, which tries an open pop-up first, then the remembered item, then the root.
 */
#include "core/shortcuts/focus_keeper.h"

#include <QMetaObject>

namespace noxa {

namespace {

bool isOverlay(const QQuickItem *item) { return item && item->inherits("QQuickOverlay"); }

// Usable as a place for the keyboard: shown, enabled and still in the window.
bool canTakeFocus(const QQuickItem *item, const QQuickWindow *window) {
    return item && item->window() == window && item->isVisible() && item->isEnabled();
}

} // namespace

FocusKeeper::FocusKeeper(QObject *parent) : QObject(parent) {}

void FocusKeeper::setRoot(QQuickItem *root) {
    if (root == m_root)
        return;
    // Otherwise the former root could still attach this object to another window when it moves.
    QObject::disconnect(m_rootWindow);
    m_root = root;
    if (root) {
        m_rootWindow = connect(root, &QQuickItem::windowChanged, this, &FocusKeeper::attach);
        attach(root->window());
    } else {
        attach(nullptr);
    }
    emit rootChanged();
}

// Climbs the visual parents until one sits directly under the overlay; null gives false.
bool FocusKeeper::insidePopup(const QQuickItem *item) {
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (isOverlay(p->parentItem()))
            return true;
    return false;
}

void FocusKeeper::attach(QQuickWindow *window) {
    if (window == m_window)
        return;
    QObject::disconnect(m_focus);
    m_window = window;
    // The remembered item belonged to the previous window.
    m_lastOutside = nullptr;
    if (window)
        m_focus = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusMoved);
}

void FocusKeeper::focusMoved() {
    if (!m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    // Focus on the content item itself means no real item has it, so it counts as lost.
    if (now && now != m_window->contentItem()) {
        if (!insidePopup(now))
            m_lastOutside = now;
        return;
    }
    // Several losses before the event loop runs share one restore.
    if (m_pending)
        return;
    // Queued: a pop-up that returns the focus itself does so right after it
    // closed, and a page pushed by the pop-up takes it as it arrives.
    m_pending = true;
    QMetaObject::invokeMethod(this, &FocusKeeper::restore, Qt::QueuedConnection);
}

QQuickItem *FocusKeeper::openFocusedPopup() const {
    QQuickItem *content = m_window ? m_window->contentItem() : nullptr;
    if (!content)
        return nullptr;
    QQuickItem *found = nullptr;
    for (QQuickItem *layer : content->childItems()) {
        if (!isOverlay(layer))
            continue;
        // Later children stand above earlier ones: the last open one is on top.
        for (QQuickItem *popupItem : layer->childItems()) {
            // The overlay's child is only the visual part; the pop-up that carries `opened` and
            // `focus` is its QObject parent.
            QObject *popup = popupItem->parent();
            if (!popup || !popup->inherits("QQuickPopup") || !popupItem->isVisible())
                continue;
            if (popup->property("opened").toBool() && popup->property("focus").toBool())
                found = popupItem;
        }
    }
    return found;
}

void FocusKeeper::restore() {
    // Cleared before the early returns, or later losses would never queue a restore again.
    m_pending = false;
    if (!m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    // Something took the focus while the call was queued, so it is left there.
    if (now && now != m_window->contentItem())
        return;
    if (QQuickItem *popup = openFocusedPopup()) {
        popup->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
    // Checked again because the item may have been hidden, disabled or moved since it was
    // remembered.
    if (canTakeFocus(m_lastOutside, m_window) && !insidePopup(m_lastOutside)) {
        m_lastOutside->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
    if (canTakeFocus(m_root, m_window))
        m_root->forceActiveFocus(Qt::PopupFocusReason);
}

} // namespace noxa
