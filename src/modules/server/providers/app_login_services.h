/*
 * Declares the adapter between the login page's interface and the provider objects that hold the
 * server list, the active entry, the connection and the sign-in. It keeps no state of its own
 * beyond the pointers to them.
 */
#pragma once

#include "modules/server/providers/login_services.h"

namespace noxa {

class AddServerModeNotifier;
class ActiveServerNotifier;
class EmbyApi;
class ServerConfigNotifier;
class ServerNotifier;
class UserNotifier;

// The login page's and server picker's services over the real providers.
class AppLoginServices : public LoginServices {
    Q_OBJECT
public:
    // Plain pointers that this class never deletes. The methods use them without a null check, so
    // each must be set and must outlive this object.
    struct Providers {
        ServerConfigNotifier *servers;
        ActiveServerNotifier *activeServer;
        ServerNotifier *server;
        UserNotifier *user;
        AddServerModeNotifier *addServerMode;
        EmbyApi *api;
    };
    explicit AppLoginServices(Providers providers, QObject *parent = nullptr);

    QList<StoredServer> servers() const override;
    // Throws when no stored entry has this id.
    QCoro::Task<> updateServerUrl(QString id, QString url) override;
    QCoro::Task<> deleteServer(QString id) override;
    std::optional<StoredServer> activeServer() const override;
    bool takeAddServerMode() override;
    QCoro::Task<bool> connectToServer(QString url) override;
    QString connectedServerName() const override;
    QString connectedServerVersion() const override;
    // May answer an entry stored earlier, when the address is already in the list.
    QCoro::Task<StoredServer> addServer(QString url) override;
    QCoro::Task<> setActiveServer(QString id) override;
    QCoro::Task<> clearActiveServer() override;
    QCoro::Task<QList<LoginPublicUser>> getPublicUsers() override;
    QString publicUserImageUrl(const QString &userId) const override;
    QCoro::Task<bool> login(QString userName, QString password) override;

private:
    Providers m_p;
};

} // namespace noxa
