#pragma once

#include "modules/server/models/server_config.h"

#include <QCoroTask>
#include <QList>
#include <QSettings>

#include <memory>
#include <optional>
#include <stdexcept>

namespace noxa {

class CredentialStore;

// A failure of a list operation; what() is the user message.
class ServerConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Settings keys of one server's saved sign-in.
QString serverAuthKey(const QString &serverId, const char *suffix);

// The stored server list ("server_configs") and the active server ("active_server_id").
class ServerConfigService {
public:
    ServerConfigService(std::shared_ptr<QSettings> settings, std::shared_ptr<CredentialStore> credentials);

    QCoro::Task<QList<ServerConfig>> getAllServers() const;
    std::optional<ServerConfig> getActiveServer() const;
    QCoro::Task<ServerConfig> addServer(ServerConfig config);
    QCoro::Task<ServerConfig> updateServer(ServerConfig config);
    QCoro::Task<> deleteServer(QString id);
    QCoro::Task<> setActiveServer(QString id);

    const std::shared_ptr<QSettings> &settings() const { return m_settings; }

private:
    QList<ServerConfig> loadAll() const;
    void saveServers(const QList<ServerConfig> &servers);
    QCoro::Task<> clearAuthInfo(QString serverId);

    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<CredentialStore> m_credentials;
};

} // namespace noxa
