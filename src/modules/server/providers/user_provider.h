#pragma once

#include "core/api/models/account_models.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>
#include <memory>
#include <optional>

namespace noxa {

class CredentialStore;
class EmbyApi;
class WebSocketManager;

// Who is signed in. The root shows the login page until `isLoggedIn`, then the
// home page; going from signed in to signed out returns to the first page.
// A sign-in is saved per active server: the token in the credential store, the
// user id and name in the settings, so it survives a restart.
class UserNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY stateChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY stateChanged)

public:
    struct Deps {
        std::shared_ptr<QSettings> settings;
        EmbyApi *api = nullptr;
        std::shared_ptr<CredentialStore> credentials;
        WebSocketManager *sockets = nullptr;
        // Runs after a successful sign-in (loads the server's display choice).
        std::function<QCoro::Task<>()> afterSignIn;
        // Runs once the sign-in has opened the event socket (subscribes and starts
        // the server-event handler).
        std::function<void()> afterSocketOpened;
    };

    explicit UserNotifier(QObject *parent = nullptr);
    UserNotifier(Deps deps, QObject *parent = nullptr);

    bool isLoggedIn() const { return m_loggedIn; }
    bool isLoading() const { return m_loading; }
    QString userId() const { return m_user ? m_user->id : QString(); }
    QString userName() const { return m_user ? m_user->name : QString(); }
    const std::optional<EmbyUser> &user() const { return m_user; }

    // Restores the sign-in saved for the active server; never fails.
    QCoro::Task<> build();
    // Builds the state again from the saved sign-in (server events do this).
    Q_INVOKABLE void invalidate();
    // Throws the client's error; the state is then as it was before.
    QCoro::Task<bool> login(QString userName, QString password);
    // Never fails on an unreachable server. Removes the active server's saved
    // sign-in.
    QCoro::Task<> logout();
    // The same, removing the saved sign-in of `serverId` (none when empty):
    // a server switch marks the new server active before it signs out of the
    // old one.
    QCoro::Task<> logoutOf(QString serverId);
    // The same for a button: starts the sign-out and returns.
    Q_INVOKABLE void signOut() { logout(); }
    // The server no longer accepts the sign-in (it answered 401 to a request
    // that carried the current token): tells the user, forgets the stored
    // token and returns to the login page. Nothing is sent to the server; a
    // call while signed out, or while one is under way, does nothing.
    void expireSignIn();
    // The settings file did not take a change of the sign-in or the server
    // list: says once in this run that they hold only until it ends.
    void tellNotRemembered(const QString &reason);

    // True once after build() restored a saved sign-in, until a sign-in or
    // sign-out of this run; reading it clears it.
    bool takeRestoredSignIn() { return std::exchange(m_restored, false); }

    // The server renamed the signed-in user: the saved sign-in keeps the new
    // name, so restoring it (an invalidation, the next start) shows that name.
    void applyRename(const QString &name);

    // Publishes a sign-in flag directly (tests of the root use it).
    void setLoggedIn(bool loggedIn);

signals:
    void isLoggedInChanged();
    void stateChanged();
    // Emitted after isLoggedInChanged when the user went from signed in to out.
    void signedOut();

private:
    struct State {
        std::optional<EmbyUser> user;
        bool loggedIn = false;
    };
    void publish(const State &state);
    QCoro::Task<State> checkSavedAuth();
    QCoro::Task<std::optional<QString>> readSavedToken(QString serverId);
    std::optional<QString> activeServerUrl(const QString &serverId) const;
    QCoro::Task<> saveAuthInfo(AuthResult result);
    QCoro::Task<> clearAuthInfo(QString serverId);
    QCoro::Task<> reconnectWebSocket();
    QCoro::Task<> runExpireSignIn();

    Deps m_deps;
    // Tokens the credential store refused, kept for this run only (by server id).
    QHash<QString, QString> m_sessionTokens;
    std::optional<EmbyUser> m_user;
    bool m_loggedIn = false;
    bool m_loading = false;
    bool m_restored = false;
    bool m_expiring = false;
    bool m_toldNotRemembered = false;
};

} // namespace noxa
