#pragma once

#include "modules/server/models/server_config.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QSettings>

#include <memory>
#include <optional>
#include <stdexcept>

namespace noxa {

class CredentialStore;

// A failure of a list operation. Like the client's errors, what() is
// "Exception: <message>", so pages treat every failure text alike.
class ServerConfigError : public std::runtime_error {
public:
    explicit ServerConfigError(const QString &message)
        : std::runtime_error(("Exception: " + message).toStdString()), m_message(message) {}
    explicit ServerConfigError(const char *message) : ServerConfigError(QString::fromUtf8(message)) {}
    const QString &message() const { return m_message; }

    // The list's own failures, worded in the user's language.
    static ServerConfigError notFound();
    static ServerConfigError alreadyExists();

private:
    QString m_message;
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
    // Stored entries that could not be read, kept under their own key.
    QStringList unreadableEntries() const;

private:
    struct Stored {
        QList<ServerConfig> servers;
        QStringList unreadable;
    };
    Stored readStored() const;
    QList<ServerConfig> loadAll() const;
    void saveServers(const QList<ServerConfig> &servers);
    QCoro::Task<> clearAuthInfo(QString serverId);

    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<CredentialStore> m_credentials;
    mutable QSet<QString> m_warned; // entries already logged as unreadable
};

} // namespace noxa
