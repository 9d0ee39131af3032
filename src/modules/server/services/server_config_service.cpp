#include "modules/server/services/server_config_service.h"

#include "modules/server/services/credential_store.h"

namespace noxa {

namespace {
const QString kConfigs = QStringLiteral("server_configs");
const QString kActive = QStringLiteral("active_server_id");
} // namespace

QString serverAuthKey(const QString &serverId, const char *suffix) {
    return QStringLiteral("server_auth_") + serverId + QLatin1String(suffix);
}

ServerConfigService::ServerConfigService(std::shared_ptr<QSettings> settings,
                                         std::shared_ptr<CredentialStore> credentials)
    : m_settings(std::move(settings)), m_credentials(std::move(credentials)) {}

QList<ServerConfig> ServerConfigService::loadAll() const {
    QList<ServerConfig> list;
    for (const QString &text : m_settings->value(kConfigs).toStringList())
        list.append(ServerConfig::fromJsonText(text));
    return list;
}

void ServerConfigService::saveServers(const QList<ServerConfig> &servers) {
    QStringList texts;
    for (const auto &s : servers)
        texts << QString::fromStdString(s.toJson().dump());
    m_settings->setValue(kConfigs, texts);
    m_settings->sync();
}

QCoro::Task<QList<ServerConfig>> ServerConfigService::getAllServers() const { co_return loadAll(); }

std::optional<ServerConfig> ServerConfigService::getActiveServer() const {
    const QString active = m_settings->value(kActive).toString();
    if (!m_settings->contains(kActive))
        return std::nullopt;
    try {
        for (const QString &text : m_settings->value(kConfigs).toStringList()) {
            ServerConfig c = ServerConfig::fromJsonText(text);
            if (c.id == active)
                return c;
        }
    } catch (const std::exception &) {
    }
    m_settings->remove(kActive);
    return std::nullopt;
}

QCoro::Task<ServerConfig> ServerConfigService::addServer(ServerConfig config) {
    QList<ServerConfig> list = loadAll();
    for (const auto &s : list)
        if (s.url == config.url)
            throw ServerConfigError("该服务器地址已存在");
    list.append(config);
    saveServers(list);
    co_return config;
}

QCoro::Task<ServerConfig> ServerConfigService::updateServer(ServerConfig config) {
    QList<ServerConfig> list = loadAll();
    for (auto &s : list) {
        if (s.id == config.id) {
            s = config;
            saveServers(list);
            co_return config;
        }
    }
    throw ServerConfigError("服务器不存在");
}

QCoro::Task<> ServerConfigService::deleteServer(QString id) {
    QList<ServerConfig> list = loadAll();
    const auto removed = list.removeIf([&](const ServerConfig &s) { return s.id == id; });
    if (removed == 0)
        throw ServerConfigError("服务器不存在");
    saveServers(list);
    if (m_settings->value(kActive).toString() == id && m_settings->contains(kActive))
        m_settings->remove(kActive);
    co_await clearAuthInfo(id);
}

QCoro::Task<> ServerConfigService::setActiveServer(QString id) {
    QList<ServerConfig> list = loadAll();
    if (std::none_of(list.begin(), list.end(), [&](const ServerConfig &s) { return s.id == id; }))
        throw ServerConfigError("服务器不存在");
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &s : list) {
        s.isActive = s.id == id;
        if (s.isActive)
            s.lastUsedAt = now;
    }
    saveServers(list);
    m_settings->setValue(kActive, id);
    m_settings->sync();
    co_return;
}

QCoro::Task<> ServerConfigService::clearAuthInfo(QString serverId) {
    for (const char *suffix : {"_access_token", "_user_id", "_user_name", "_last_login"})
        m_settings->remove(serverAuthKey(serverId, suffix));
    m_settings->sync();
    if (m_credentials)
        co_await m_credentials->remove(serverId);
}

} // namespace noxa
