#pragma once

#include "modules/server/providers/login_services.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <optional>

namespace noxa {

// State and logic of the login page: server address (step 0), public users
// (step 1), user name and password (step 2). The page only binds to it.
// The controller never navigates: a sign-in changes the signed-in state and
// the root replaces the page.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::LoginServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString serverAddress READ serverAddress WRITE setServerAddress NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasSelectedServer READ hasSelectedServer NOTIFY changed)
    Q_PROPERTY(QString selectedServerId READ selectedServerId NOTIFY changed)
    Q_PROPERTY(QString selectedServerTitle READ selectedServerTitle NOTIFY changed)
    Q_PROPERTY(QString selectedServerUrl READ selectedServerUrl NOTIFY changed)
    Q_PROPERTY(bool hasStoredServers READ hasStoredServers NOTIFY changed)
    Q_PROPERTY(bool showServerSelection READ showServerSelection NOTIFY changed)
    Q_PROPERTY(QString connectedServerName READ connectedServerName NOTIFY changed)
    Q_PROPERTY(QString connectedServerVersion READ connectedServerVersion NOTIFY changed)
    Q_PROPERTY(QVariantList publicUsers READ publicUsersModel NOTIFY changed)
    Q_PROPERTY(bool hasSelectedUser READ hasSelectedUser NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedUser READ selectedUserModel NOTIFY changed)

public:
    explicit LoginController(QObject *parent = nullptr);
    // Tests pass the services at once; QML sets the property.
    explicit LoginController(LoginServices *services, QObject *parent = nullptr);

    LoginServices *services() const { return m_services; }
    void setServices(LoginServices *services);

    int currentStep() const { return m_step; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    QString usernameError() const { return m_usernameError; }
    QString serverAddress() const { return m_address; }
    void setServerAddress(const QString &text);
    QString username() const { return m_username; }
    void setUsername(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);

    bool hasSelectedServer() const { return m_selectedServer.has_value(); }
    QString selectedServerId() const { return m_selectedServer ? m_selectedServer->id : QString(); }
    QString selectedServerTitle() const { return m_selectedServer ? m_selectedServer->shownName() : QString(); }
    QString selectedServerUrl() const { return m_selectedServer ? m_selectedServer->url : QString(); }
    bool hasStoredServers() const;
    bool showServerSelection() const { return m_selectedServer.has_value() || hasStoredServers(); }
    QString connectedServerName() const;
    QString connectedServerVersion() const;
    const QList<LoginPublicUser> &publicUsers() const { return m_publicUsers; }
    QVariantList publicUsersModel() const;
    bool hasSelectedUser() const { return m_selectedUser.has_value(); }
    QVariantMap selectedUserModel() const;

    // Step 0: Connect, Enter in the address field, TV select.
    Q_INVOKABLE void connect() { runConnect(false); }
    // TV select on a field acts only when the field holds text.
    Q_INVOKABLE void submitAddress();
    Q_INVOKABLE void submitPassword();
    // Step 1.
    Q_INVOKABLE void selectPublicUser(int index);
    Q_INVOKABLE void showManualLogin();
    Q_INVOKABLE void changeServer();
    // Step 2.
    Q_INVOKABLE void goBackToUserSelection();
    Q_INVOKABLE void login();
    // The server picker's two outcomes.
    Q_INVOKABLE void serverPicked(const QString &serverId);
    Q_INVOKABLE void addServerRequested();

    // The connect, with the picker's silent variant; resolves when done.
    QCoro::Task<> runConnect(bool silent);
    QCoro::Task<> runLogin();
    QCoro::Task<> runSelectPublicUser(int index);
    QCoro::Task<> runServerPicked(StoredServer entry);
    void followActiveServer();
    // The form starts again on `server`: its address filled in, step, errors
    // and users cleared.
    void startOverOn(const StoredServer &server);
    static QCoro::Task<> clearActiveServer(QPointer<LoginServices> services);


signals:
    void servicesChanged();
    void changed();
    void fieldsChanged();

private:
    void initializeServer();
    QCoro::Task<> fetchPublicUsers();
    QCoro::Task<> loginWithNoPassword(QString userName);
    void setError(const QString &text);

    // The connect in flight: its address, whether it still keeps quiet, and
    // whether Connect asked for another address meanwhile.
    struct Probe {
        QString address;
        bool silent = false;
        bool again = false;
    };
    std::optional<Probe> m_probe;

    QPointer<LoginServices> m_services;
    bool m_initialized = false;
    int m_step = 0;
    bool m_loading = false;
    QString m_error;
    QString m_usernameError;
    std::optional<StoredServer> m_selectedServer;
    QList<LoginPublicUser> m_publicUsers;
    std::optional<LoginPublicUser> m_selectedUser;
    QString m_address;
    QString m_username;
    QString m_password;
};

} // namespace noxa
