/*
 * Keeps the server list in QSettings as one JSON text per server, with the active server's id
 * under a separate key. The list is not cached: an operation parses it again, changes its own copy
 * and hands that to saveServers, which replaces the stored list. Unknown ids and duplicate
 * addresses throw before the list is written, and a caller sees the exception when it awaits the
 * task. Deleting a server also clears its sign-in data from both the settings and the credential
 * store.
 */
#include "modules/server/services/server_config_service.h"

#include <QCoreApplication>

#include "modules/server/services/credential_store.h"

#include "core/logging/app_logger.h"
#include "core/settings/settings_writes.h"

namespace noxa {

namespace {
const QString kConfigs = QStringLiteral("server_configs");
const QString kActive = QStringLiteral("active_server_id");
const QString kSetAside = QStringLiteral("server_configs_unreadable");
} // namespace

// The suffix brings its own underscore: id "abc" with "_user_id" gives "server_auth_abc_user_id".
QString serverAuthKey(const QString &serverId, const char *suffix) {
    return QStringLiteral("server_auth_") + serverId + QLatin1String(suffix);
}

ServerConfigError ServerConfigError::notFound() {
    return ServerConfigError(QCoreApplication::translate("ServerConfigService", "The server does not exist"));
}

ServerConfigError ServerConfigError::alreadyExists() {
    return ServerConfigError(QCoreApplication::translate("ServerConfigService", "This server address already exists"));
}

ServerConfigService::ServerConfigService(std::shared_ptr<QSettings> settings,
                                         std::shared_ptr<CredentialStore> credentials)
    : m_settings(std::move(settings)), m_credentials(std::move(credentials)) {}

ServerConfigService::Stored ServerConfigService::readStored() const {
    Stored stored;
    for (const QString &text : m_settings->value(kConfigs).toStringList()) {
        try {
            stored.servers.append(ServerConfig::fromJsonText(text));
        } catch (const std::exception &e) {
            // One damaged entry must not take every other server with it.
            stored.unreadable << text;
            // The list is parsed again on each call, so the set of texts already reported limits
            // the warning to once per damaged text for this object. It is mutable because reading
            // is const.
            if (!m_warned.contains(text)) {
                m_warned.insert(text);
                AppLogger::storage().warning(QStringLiteral("服务器配置解析失败，已跳过"), QString::fromUtf8(e.what()));
            }
        }
    }
    return stored;
}

QList<ServerConfig> ServerConfigService::loadAll() const { return readStored().servers; }

QStringList ServerConfigService::unreadableEntries() const { return m_settings->value(kSetAside).toStringList(); }

void ServerConfigService::saveServers(const QList<ServerConfig> &servers) {
    // The list is rewritten whole: what could not be read moves to its own key
    // first, so a hand edit can still rescue it.
    QStringList aside = m_settings->value(kSetAside).toStringList();
    // Must run before kConfigs is overwritten below, since it reads the old list. With A, a
    // damaged B and C stored, saving A and C leaves those two in the list and puts B aside, once
    // even if the same text turns up again.
    for (const QString &text : readStored().unreadable)
        if (!aside.contains(text))
            aside << text;
    if (!aside.isEmpty())
        m_settings->setValue(kSetAside, aside);
    QStringList texts;
    for (const auto &s : servers)
        texts << QString::fromStdString(s.toJson().dump());
    m_settings->setValue(kConfigs, texts);
    syncSettings(*m_settings);
}

QCoro::Task<QList<ServerConfig>> ServerConfigService::getAllServers() const { co_return loadAll(); }

std::optional<ServerConfig> ServerConfigService::getActiveServer() const {
    const QString active = m_settings->value(kActive).toString();
    if (!m_settings->contains(kActive))
        return std::nullopt;
    for (const ServerConfig &c : loadAll())
        if (c.id == active)
            return c;
    // The mark names no readable entry, so it is dropped, and later calls return at the check
    // above. This const getter can therefore change the settings.
    m_settings->remove(kActive);
    return std::nullopt;
}

QCoro::Task<ServerConfig> ServerConfigService::addServer(ServerConfig config) {
    QList<ServerConfig> list = loadAll();
    // Addresses are compared as exact strings.
    for (const auto &s : list)
        if (s.url == config.url)
            throw ServerConfigError::alreadyExists();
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
    throw ServerConfigError::notFound();
}

QCoro::Task<> ServerConfigService::deleteServer(QString id) {
    QList<ServerConfig> list = loadAll();
    const auto removed = list.removeIf([&](const ServerConfig &s) { return s.id == id; });
    if (removed == 0)
        throw ServerConfigError::notFound();
    // Cleared before saveServers so that its single sync covers both the mark and the shortened
    // list.
    if (m_settings->value(kActive).toString() == id && m_settings->contains(kActive))
        m_settings->remove(kActive);
    saveServers(list);
    // Comes last because the credential store may throw; the server is already gone from the list
    // by then.
    co_await clearAuthInfo(id);
}

QCoro::Task<> ServerConfigService::setActiveServer(QString id) {
    QList<ServerConfig> list = loadAll();
    if (std::none_of(list.begin(), list.end(), [&](const ServerConfig &s) { return s.id == id; }))
        throw ServerConfigError::notFound();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &s : list) {
        // Clears the flag on the other entries too, so it agrees with the id stored under kActive.
        s.isActive = s.id == id;
        if (s.isActive)
            s.lastUsedAt = now;
    }
    // Both values first, one write after: when the file cannot be written the
    // store still holds the whole change for this run.
    m_settings->setValue(kActive, id);
    saveServers(list);
    co_return;
}

QCoro::Task<> ServerConfigService::clearAuthInfo(QString serverId) {
    for (const char *suffix : {"_access_token", "_user_id", "_user_name", "_last_login"})
        m_settings->remove(serverAuthKey(serverId, suffix));
    syncSettings(*m_settings);
    // The store is keyed by the bare server id, unlike the settings keys above. Without a store
    // only the settings are cleared.
    if (m_credentials)
        co_await m_credentials->remove(serverId);
}

} // namespace noxa
