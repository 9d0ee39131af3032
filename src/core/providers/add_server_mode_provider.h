#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// Whether the next login page should start empty, for adding a server: the
// user menu switches it on before signing out; the login page reads it once
// and switches it off.
class AddServerModeNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;

    bool value() const { return m_value; }
    Q_INVOKABLE void enable() { set(true); }
    Q_INVOKABLE void disable() { set(false); }

signals:
    void valueChanged();

private:
    void set(bool on) {
        if (on == m_value)
            return;
        m_value = on;
        emit valueChanged();
    }
    bool m_value = false;
};

} // namespace noxa
