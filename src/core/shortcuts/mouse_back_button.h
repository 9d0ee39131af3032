#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The mouse's Back button (XButton1), which Qt Quick hands to no item. An open
// pop-up that holds the keys closes first, as on Escape (its content's own
// Escape handling included); otherwise the press goes through the window as
// the remote's Back, marked as the mouse's (`BackRule::MouseBackPress`), and
// each place answers it by the mouse's row of the Back table: a settings
// category back to its list, a narrow tab back home, a page left; on the
// first page nothing (never the narrow form's exit prompt).
// `MouseBackButton { navigator: navigator }` in `Main.qml` watches the
// navigator's window.
class MouseBackButton : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    enum Action { Nothing, ClosePopup, PopPage };
    Q_ENUM(Action)

    explicit MouseBackButton(QObject *parent = nullptr);

    QQuickItem *navigator() const { return m_navigator; }
    void setNavigator(QQuickItem *navigator);

    // What one press does: a pop-up that holds the keys goes first, then the
    // page, never the first page.
    static Action actionFor(bool popupHoldsTheKeys, int depth);

signals:
    void navigatorChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(QQuickWindow *window);
    void goBack();
    // The open pop-up on top that holds the keys (focused or modal), or none.
    QQuickItem *popupOnTop() const;

    QPointer<QQuickItem> m_navigator;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_navigatorWindow;
};

} // namespace noxa
