#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The sign-in state the root application switches on: the login page until
// `isLoggedIn`, then the home page; a change from signed in to signed out
// returns the navigator to its first page.
class UserNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)

public:
    using QObject::QObject;

    bool isLoggedIn() const { return m_loggedIn; }
    // Publishes a new sign-in flag (the real sign-in flow and tests use it).
    void setLoggedIn(bool loggedIn);

signals:
    void isLoggedInChanged();
    // Emitted after isLoggedInChanged when the user went from signed in to out.
    void signedOut();

private:
    bool m_loggedIn = false;
};

} // namespace noxa
