#include "modules/server/providers/server_providers.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/settings/settings_writes.h"

#include <QPointer>
#include "core/websocket/web_socket_manager.h"
#include "modules/server/providers/user_provider.h"
#include "modules/server/services/server_config_service.h"

namespace noxa {

// ---- ServerConfigNotifier ----

ServerConfigNotifier::ServerConfigNotifier(std::shared_ptr<ServerConfigService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service)) {}

QCoro::Task<> ServerConfigNotifier::load() {
    m_servers = co_await m_service->getAllServers();
    emit serversChanged();
}

QCoro::Task<ServerConfig> ServerConfigNotifier::addServer(ServerConfig config) {
    const ServerConfig added = co_await m_service->addServer(config);
    m_servers.append(added);
    emit serversChanged();
    co_return added;
}

QCoro::Task<ServerConfig> ServerConfigNotifier::updateServer(ServerConfig config) {
    const ServerConfig updated = co_await m_service->updateServer(config);
    for (auto &s : m_servers)
        if (s.id == updated.id)
            s = updated;
    emit serversChanged();
    co_return updated;
}

QCoro::Task<> ServerConfigNotifier::deleteServer(QString id) {
    co_await m_service->deleteServer(id);
    m_servers.removeIf([&](const ServerConfig &s) { return s.id == id; });
    emit serversChanged();
}

// ---- ActiveServerNotifier ----

ActiveServerNotifier::ActiveServerNotifier(std::shared_ptr<ServerConfigService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_active(m_service->getActiveServer()) {}

void ActiveServerNotifier::refresh() {
    m_active = m_service->getActiveServer();
    emit activeServerChanged();
}

QCoro::Task<> ActiveServerNotifier::setActiveServer(QString id) {
    co_await m_service->setActiveServer(id);
    refresh();
}

QCoro::Task<> ActiveServerNotifier::clearActiveServer() {
    m_service->settings()->remove(QStringLiteral("active_server_id"));
    m_active.reset();
    emit activeServerChanged();
    syncSettings(*m_service->settings());
    co_return;
}

// ---- ServerNotifier ----

ServerNotifier::ServerNotifier(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<bool> ServerNotifier::connectToServer(QString url) {
    QPointer<ServerNotifier> self(this);
    bool ok = false;
    ServerState next{url, std::nullopt, std::nullopt, false};
    try {
        m_deps.api->updateServerUrl(url);
        // The probe goes out on a client of its own that holds no token, so a
        // token of the server signed in to never reaches the typed address.
        EmbyApi probe(m_deps.api->deviceId, m_deps.api->deviceName, url, m_deps.api->options());
        const PublicSystemInfo info = co_await probe.getPublicSystemInfo();
        next.serverName = info.serverName;
        next.serverVersion = info.version;
        next.isConnected = true;
        ok = true;
    } catch (...) {
    }
    if (!self)
        co_return false;
    m_state = next;
    emit stateChanged();
    if (ok)
        co_await connectWebSocket(url, url, url);
    co_return ok;
}

QCoro::Task<> ServerNotifier::connectWebSocket(QString local, QString manual, QString remote) {
    if (!m_deps.api->accessToken || m_deps.api->accessToken->isEmpty()) {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接跳过：未登录"));
        co_return;
    }
    try {
        QString deviceId = m_deps.deviceId ? m_deps.deviceId() : QString();
        if (deviceId.isEmpty())
            deviceId = m_deps.api->deviceId;
        co_await m_deps.sockets->connect(*m_deps.api->accessToken, deviceId, local, remote, manual);
        m_deps.sockets->startMessageListener();
        if (m_deps.startEventHandler)
            m_deps.startEventHandler();
        co_await m_deps.api->reportCapabilities();
    } catch (const std::exception &e) {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接失败"), maskApiKey(QString::fromUtf8(e.what())));
    }
}

// ---- ServerConnectionManager ----

ServerConnectionManager::ServerConnectionManager(std::shared_ptr<ServerConfigService> service, EmbyApi *api,
                                                 UserNotifier *user, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_api(api), m_user(user) {}

void ServerConnectionManager::updateGlobalApi(const QString &baseUrl) { m_api->updateServerUrl(baseUrl); }

QCoro::Task<std::optional<QString>> ServerConnectionManager::probeStored(QString id) {
    const QList<ServerConfig> all = co_await m_service->getAllServers();
    std::optional<ServerConfig> entry;
    for (const auto &s : all)
        if (s.id == id)
            entry = s;
    if (!entry)
        throw ServerConfigError("服务器不存在");
    try {
        EmbyApi probe(m_api->deviceId, m_api->deviceName, entry->url, m_api->options());
        const PublicSystemInfo info = co_await probe.getPublicSystemInfo();
        ServerConfig::Changes changes;
        changes.serverName = info.serverName;
        changes.serverVersion = info.version;
        changes.serverId = info.id;
        co_await m_service->updateServer(entry->copyWith(changes));
        co_return probe.baseUrl;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> ServerConnectionManager::connectToServer(QString id) {
    const std::optional<QString> baseUrl = co_await probeStored(id);
    if (!baseUrl)
        co_return false;
    try {
        updateGlobalApi(*baseUrl);
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> ServerConnectionManager::switchServer(QString id) {
    const std::optional<QString> baseUrl = co_await probeStored(id);
    if (!baseUrl)
        co_return false;
    // Sign out against the server being left, while the shared client still
    // points at it, and only then re-point the client: one server's token never
    // goes to another.
    if (m_user)
        co_await m_user->logout();
    try {
        updateGlobalApi(*baseUrl);
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

} // namespace noxa
