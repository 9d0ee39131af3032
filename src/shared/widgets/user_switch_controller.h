#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace noxa {

class AppScope;
struct PublicUser;

// The user-switch dialog: the server's public users, picking one, and the
// password form. Switching is a sign-out followed by a sign-in, so the root
// shows the login page in between; the sign-in carries on after the dialog
// has gone.
class UserSwitchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList users READ users NOTIFY usersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loggingIn READ loggingIn NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString selectedUserName READ selectedUserName NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    // The row the keys and the remote start on: the first user who can be
    // picked (not the current one); -1 when there is none.
    Q_PROPERTY(int startRow READ startRow NOTIFY usersChanged)

public:
    // What the dialog needs of the program; the default reads the current scope.
    struct Services {
        std::function<QCoro::Task<QList<PublicUser>>()> publicUsers;
        std::function<QString(const QString &userId)> publicUserImageUrl;
        std::function<QString()> currentUserId;
        std::function<QCoro::Task<>()> logout;
        std::function<QCoro::Task<bool>(QString, QString)> login;
    };
    static Services servicesOf(AppScope *scope);

    explicit UserSwitchController(QObject *parent = nullptr);
    UserSwitchController(Services services, QObject *parent = nullptr);

    QVariantList users() const;
    bool loading() const { return m_loading; }
    bool loggingIn() const { return m_loggingIn; }
    QString error() const { return m_error; }
    QString selectedUserName() const { return m_selected ? m_selected->name : QString(); }
    bool hasSelection() const { return m_selected.has_value(); }
    int startRow() const;

    Q_INVOKABLE void fetch();
    // The current user's row does nothing; a user with a password gets the
    // form; one without is signed in at once.
    Q_INVOKABLE void select(int index);
    // Back from the password form to the list.
    Q_INVOKABLE void clearSelection();
    // Ignored while a sign-in runs, so Enter pressed twice signs in once.
    Q_INVOKABLE void submitPassword(const QString &password);

signals:
    void usersChanged();
    void stateChanged();
    // The new user is signed in: the dialog can close.
    void switched();

private:
    struct User {
        QString id, name;
        bool hasPassword = false;
        bool hasImage = false;
    };
    void startSignIn(const QString &name, const QString &password);

    Services m_services;
    QList<User> m_users;
    std::optional<User> m_selected;
    bool m_loading = false;
    bool m_loggingIn = false;
    QString m_error;
};

} // namespace noxa
