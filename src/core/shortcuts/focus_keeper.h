#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// Hands the keyboard back after a pop-up or a dialog closes. Qt gives the
// focus to the window's content item then, where no key handler sits: the
// application-wide keys (Escape, Control+F, F11), which the root handles,
// would do nothing until the user clicked into a field. The keeper sees the
// focus fall there and, one event later (a pop-up's own focus return goes
// first), gives it to what held it before the pop-up took it, or to `root`
// when that is gone or hidden (the root passes it on to the page on top).
// While another focused pop-up is still open, that pop-up gets it instead.
class FocusKeeper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)

public:
    explicit FocusKeeper(QObject *parent = nullptr);

    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);

    // True for an item inside a pop-up (under the window's overlay layer).
    static bool insidePopup(const QQuickItem *item);

signals:
    void rootChanged();

private:
    void attach(QQuickWindow *window);
    void focusMoved();
    void restore();
    QQuickItem *openFocusedPopup() const;

    QPointer<QQuickItem> m_root;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_lastOutside;
    QMetaObject::Connection m_rootWindow;
    QMetaObject::Connection m_focus;
    bool m_pending = false;
};

} // namespace noxa
