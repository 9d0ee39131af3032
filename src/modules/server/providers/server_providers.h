#pragma once

#include "modules/server/models/server_config.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

class EmbyApi;
class ServerConfigService;
class UserNotifier;
class WebSocketManager;

// The stored server list as pages see it: empty at first, then the stored list.
// A change the settings file would not take (a read-only or full disk) still
// holds for this run: it is kept in the store's memory and announced by
// notSaved, never thrown at the page.
class ServerConfigNotifier : public QObject {
    Q_OBJECT
public:
    ServerConfigNotifier(std::shared_ptr<ServerConfigService> service, QObject *parent = nullptr);

    const QList<ServerConfig> &servers() const { return m_servers; }
    QCoro::Task<> load();
    QCoro::Task<ServerConfig> addServer(ServerConfig config);
    QCoro::Task<ServerConfig> updateServer(ServerConfig config);
    QCoro::Task<> deleteServer(QString id);

signals:
    void serversChanged();
    // A change holds for this run only; `reason` is for the user.
    void notSaved(const QString &reason);

private:
    std::shared_ptr<ServerConfigService> m_service;
    QList<ServerConfig> m_servers;
};

// The active server entry, or none. A choice the settings file would not take
// holds for this run (notSaved), as in ServerConfigNotifier.
class ActiveServerNotifier : public QObject {
    Q_OBJECT
public:
    ActiveServerNotifier(std::shared_ptr<ServerConfigService> service, QObject *parent = nullptr);

    const std::optional<ServerConfig> &activeServer() const { return m_active; }
    QCoro::Task<> setActiveServer(QString id);
    QCoro::Task<> clearActiveServer();
    // Looks the active entry up again.
    void refresh();

signals:
    void activeServerChanged();
    void notSaved(const QString &reason);

private:
    std::shared_ptr<ServerConfigService> m_service;
    std::optional<ServerConfig> m_active;
};

// The outcome of the last probe of a typed address.
struct ServerState {
    QString requestedUrl; // the address as it was typed
    QString serverUrl;    // the address that answered, with its scheme
    std::optional<QString> serverName;
    std::optional<QString> serverVersion;
    bool isConnected = false;
    bool operator==(const ServerState &) const = default;
};

// Probes a typed address for the sign-in page and, when a user is signed in,
// opens the event socket to it.
class ServerNotifier : public QObject {
    Q_OBJECT
public:
    struct Deps {
        EmbyApi *api = nullptr;
        WebSocketManager *sockets = nullptr;
        std::function<QString()> deviceId;
        // Starts the server-event handler once the socket is up.
        std::function<void()> startEventHandler;
    };
    ServerNotifier(Deps deps, QObject *parent = nullptr);

    const ServerState &state() const { return m_state; }
    // True when the server answered; never throws. An address typed without
    // a scheme is tried with https first, then with http only when the port
    // answered the TLS hello with something that is not TLS (a server that
    // speaks plain http); a certificate error never falls back.
    QCoro::Task<bool> connectToServer(QString url);

signals:
    void stateChanged();

private:
    QCoro::Task<> connectWebSocket(QString local, QString manual, QString remote);

    Deps m_deps;
    ServerState m_state;
};

// Connects to a stored server and switches between stored servers.
class ServerConnectionManager : public QObject {
    Q_OBJECT
public:
    // `active`, when given, is the active-server entry a switch marks.
    ServerConnectionManager(std::shared_ptr<ServerConfigService> service, EmbyApi *api, UserNotifier *user,
                            ActiveServerNotifier *active = nullptr, QObject *parent = nullptr);

    // True when the server answered; throws ServerConfigError("服务器不存在")
    // for an id that is not stored.
    QCoro::Task<bool> connectToServer(QString id);
    // On success the server is the active one and the user is signed out of
    // the server switched away from (its saved sign-in removed). The new
    // server is marked active before the sign-out, so whatever the sign-out
    // brings up (the login page) already finds it.
    QCoro::Task<bool> switchServer(QString id);

private:
    // Probes the stored entry with a client that holds no token and stores what
    // the server says; answers the probed address, or none when it failed.
    QCoro::Task<std::optional<QString>> probeStored(QString id);
    void updateGlobalApi(const QString &baseUrl);

    std::shared_ptr<ServerConfigService> m_service;
    EmbyApi *m_api;
    UserNotifier *m_user;
    QPointer<ActiveServerNotifier> m_active;
};

} // namespace noxa
