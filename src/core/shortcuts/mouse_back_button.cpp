#include "core/shortcuts/mouse_back_button.h"

#include "core/shortcuts/back_rule.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace noxa {

namespace {
// Popup.CloseOnEscape (the templates' private header is not installed).
constexpr int kCloseOnEscape = 0x10;
} // namespace

MouseBackButton::MouseBackButton(QObject *parent) : QObject(parent) {}

void MouseBackButton::setNavigator(QQuickItem *navigator) {
    if (navigator == m_navigator)
        return;
    QObject::disconnect(m_navigatorWindow);
    m_navigator = navigator;
    if (navigator)
        m_navigatorWindow = connect(navigator, &QQuickItem::windowChanged, this, &MouseBackButton::attach);
    attach(navigator ? navigator->window() : nullptr);
    emit navigatorChanged();
}

void MouseBackButton::attach(QQuickWindow *window) {
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

MouseBackButton::Action MouseBackButton::actionFor(bool popupHoldsTheKeys, int depth) {
    if (popupHoldsTheKeys)
        return ClosePopup;
    return depth > 1 ? PopPage : Nothing;
}

bool MouseBackButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: break;
    default: return false;
    }
    if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
        return false;
    // One press, one step back: a quick second press comes as a press and a
    // double click, and the release does nothing.
    if (event->type() == QEvent::MouseButtonPress)
        goBack();
    return true;
}

QQuickItem *MouseBackButton::popupOnTop() const {
    QQuickItem *content = m_window ? m_window->contentItem() : nullptr;
    if (!content)
        return nullptr;
    QQuickItem *found = nullptr;
    for (QQuickItem *layer : content->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // Later children stand above earlier ones. A toast's pop-up takes no
        // keys and is no pop-up to close.
        for (QQuickItem *popupItem : layer->childItems()) {
            QObject *popup = popupItem->parent();
            if (!popup || !popup->inherits("QQuickPopup") || !popupItem->isVisible()
                || !popup->property("opened").toBool())
                continue;
            if (popup->property("focus").toBool() || popup->property("modal").toBool())
                found = popupItem;
        }
    }
    return found;
}

void MouseBackButton::goBack() {
    if (!m_window || !m_navigator)
        return;
    // What the press sends through the window is the pointer's, not a key.
    const BackRule::MouseBackPress mouse;
    QQuickItem *popupItem = popupOnTop();
    switch (actionFor(popupItem != nullptr, m_navigator->property("depth").toInt())) {
    case ClosePopup: {
        // Escape where the keys are, so the pop-up's content answers it as it
        // does the key (an edit ends, a capture is cancelled), then its
        // closing rule. A pop-up the keys are not in is closed as Escape
        // would close it.
        QQuickItem *focused = m_window->activeFocusItem();
        if (focused && (popupItem == focused || popupItem->isAncestorOf(focused))) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCoreApplication::sendEvent(m_window, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCoreApplication::sendEvent(m_window, &release);
        } else if (QObject *popup = popupItem->parent(); popup->property("closePolicy").toInt() & kCloseOnEscape) {
            QMetaObject::invokeMethod(popup, "close");
        }
        break;
    }
    case PopPage:
    case Nothing: {
        // The Back goes where the keys' Back goes, so a place with a step of
        // its own (a settings category back to its list, a narrow tab back
        // home) takes it before the page is left; each answers it by the
        // mouse's row of the table (`BackRule`).
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        press.setAccepted(false);
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &release);
        // No item holds the keys (none took the press): the page goes.
        if (!press.isAccepted() && m_navigator && m_navigator->property("depth").toInt() > 1)
            QMetaObject::invokeMethod(m_navigator, "popPage");
        break;
    }
    }
}

} // namespace noxa
