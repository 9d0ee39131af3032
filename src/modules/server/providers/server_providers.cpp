/*
 * Keeps what the pages know of servers in step with the settings store and the network. The list
 * and active-entry notifiers change the store first, then their own copy, then signal; when
 * adding, updating or choosing, a failed file write becomes notSaved. ServerNotifier probes a
 * typed address with a separate client, points the shared client at the address that answered and
 * opens the event socket if a token is held. ServerConnectionManager works on stored entries
 * through the service, and its switch depends on a strict order: activate the new server, sign out
 * of the old one, re-point the client.
 */
#include "modules/server/providers/server_providers.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/settings/settings_writes.h"
#include "core/utils/server_address.h"

#include <QPointer>
#include "core/websocket/web_socket_manager.h"
#include "modules/server/providers/user_provider.h"
#include "modules/server/services/server_config_service.h"

namespace noxa {

namespace {

bool hasScheme(const QString &address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The public information of the server at `address`, and the address (with
// the scheme that answered) it came from. The probe goes out on a client of
// its own that holds no token, so a token of the server signed in to never
// reaches the typed address.
QCoro::Task<std::pair<QString, PublicSystemInfo>> probeAddress(EmbyApi *shared, QString address) {
    QStringList candidates;
    if (hasScheme(address))
        candidates << address;
    else
        candidates << QStringLiteral("https://") + address << QStringLiteral("http://") + address;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        EmbyApi probe(shared->deviceId, shared->deviceName, candidates[i], shared->options());
        HttpRequest request;
        request.path = QStringLiteral("/System/Info/Public");
        HttpResponse response;
        try {
            response = co_await probe.send(request);
        } catch (const HttpFailure &failure) {
            // Moves on only if a candidate is left and the failure shows a port without TLS. A
            // timeout or a certificate error on https ends the probe here, so such a failure
            // cannot downgrade the connection to http.
            if (i + 1 < candidates.size() && failure.isHandshakeWithoutTls()) {
                AppLogger::network().info(QStringLiteral("服务器未使用 TLS，改用 http 连接: ") + address);
                continue;
            }
            throw EmbyApi::handleError(failure);
        }
        // A server that answers, even with a refusal or something other than JSON, settles the
        // matter: the next candidate is not tried.
        if (!response.isSuccess())
            throw EmbyApi::refusalError(response);
        if (!response.isJson || !response.json.is_object())
            throw JsonTypeError("expected a JSON object from /System/Info/Public");
        co_return std::make_pair(candidates[i], PublicSystemInfo::fromJson(response.json));
    }
    throw EmbyException(EmbyApi::tr("Cannot connect to the server"));
}

} // namespace

// ---- ServerConfigNotifier ----

ServerConfigNotifier::ServerConfigNotifier(std::shared_ptr<ServerConfigService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service)) {}

// If reading the store throws, the old list stays and no signal goes out.
QCoro::Task<> ServerConfigNotifier::load() {
    m_servers = co_await m_service->getAllServers();
    emit serversChanged();
}

QCoro::Task<ServerConfig> ServerConfigNotifier::addServer(ServerConfig config) {
    // Holds the reason until the list has been updated, so that a page hearing notSaved already
    // finds the new entry in servers().
    std::optional<QString> notSavedReason;
    // Starts as the given entry, because a failed file write leaves the service's answer
    // unassigned. Exceptions of other types pass to the caller before the list is touched.
    ServerConfig added = config;
    try {
        added = co_await m_service->addServer(config);
    } catch (const SettingsWriteError &e) {
        // The store holds the new list; only the file does not.
        notSavedReason = e.message();
    }
    m_servers.append(added);
    emit serversChanged();
    if (notSavedReason)
        emit notSaved(*notSavedReason);
    co_return added;
}

QCoro::Task<ServerConfig> ServerConfigNotifier::updateServer(ServerConfig config) {
    std::optional<QString> notSavedReason;
    ServerConfig updated = config;
    try {
        updated = co_await m_service->updateServer(config);
    } catch (const SettingsWriteError &e) {
        notSavedReason = e.message();
    }
    // An id not in the list changes nothing here, yet serversChanged is still emitted.
    for (auto &s : m_servers)
        if (s.id == updated.id)
            s = updated;
    emit serversChanged();
    if (notSavedReason)
        emit notSaved(*notSavedReason);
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

// m_active is a copy, so a change made through ServerConfigNotifier shows only after this call.
// The signal goes out even when the entry is the same as before.
void ActiveServerNotifier::refresh() {
    m_active = m_service->getActiveServer();
    emit activeServerChanged();
}

QCoro::Task<> ActiveServerNotifier::setActiveServer(QString id) {
    std::optional<QString> notSavedReason;
    try {
        co_await m_service->setActiveServer(id);
    } catch (const SettingsWriteError &e) {
        notSavedReason = e.message();
    }
    // Runs after a failed file write as well, since the choice still holds in the store's memory;
    // notSaved follows once the new entry is visible.
    refresh();
    if (notSavedReason)
        emit notSaved(*notSavedReason);
}

QCoro::Task<> ActiveServerNotifier::clearActiveServer() {
    m_service->settings()->remove(QStringLiteral("active_server_id"));
    m_active.reset();
    emit activeServerChanged();
    syncSettings(*m_service->settings());
    // Nothing is awaited here; this statement makes the function a coroutine, so an exception
    // reaches the caller through the task.
    co_return;
}

// ---- ServerNotifier ----

ServerNotifier::ServerNotifier(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<bool> ServerNotifier::connectToServer(QString url) {
    QPointer<ServerNotifier> self(this);
    bool ok = false;
    // Read once here: the address stored, the client's and the event socket's
    // all carry the scheme in lower case, however it was typed.
    const QString address = withLowerCaseScheme(url);
    // Starts as the outcome of a failed probe: the typed address in both fields, no names, not
    // connected. Only a successful probe fills in the rest.
    ServerState next{url, url, std::nullopt, std::nullopt, false};
    try {
        m_deps.api->updateServerUrl(address);
        const std::pair<QString, PublicSystemInfo> probed = co_await probeAddress(m_deps.api, address);
        m_deps.api->updateServerUrl(probed.first);
        next.serverUrl = probed.first;
        next.serverName = probed.second.serverName;
        next.serverVersion = probed.second.version;
        next.isConnected = true;
        ok = true;
    } catch (...) {
    }
    if (!self)
        co_return false;
    // A failure is published too and replaces an earlier success, so connectedServerName() turns
    // empty when the latest address did not answer.
    m_state = next;
    emit stateChanged();
    // The state is signalled before the socket is opened, so pages need not wait for it. A socket
    // that fails is logged in connectWebSocket and does not turn the answer into false.
    if (ok)
        co_await connectWebSocket(next.serverUrl, next.serverUrl, next.serverUrl);
    co_return ok;
}

QCoro::Task<> ServerNotifier::connectWebSocket(QString local, QString manual, QString remote) {
    // This is the normal case on the login page, where a probe comes before the sign-in.
    // UserNotifier opens the socket itself after a login.
    if (!m_deps.api->accessToken || m_deps.api->accessToken->isEmpty()) {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接跳过：未登录"));
        co_return;
    }
    try {
        // The function in Deps may be unset or answer empty text; the shared client's id then
        // stands in.
        QString deviceId = m_deps.deviceId ? m_deps.deviceId() : QString();
        if (deviceId.isEmpty())
            deviceId = m_deps.api->deviceId;
        // The order differs from this method's own parameters: here remote comes before manual.
        // The one caller passes the same address three times, so a mix-up would not show.
        co_await m_deps.sockets->connect(*m_deps.api->accessToken, deviceId, local, remote, manual);
        // Listening and the event handler start only after the connection is up; if connect
        // throws, neither is started and no capabilities are reported.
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
                                                 UserNotifier *user, ActiveServerNotifier *active, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_api(api), m_user(user), m_active(active) {}

void ServerConnectionManager::updateGlobalApi(const QString &baseUrl) { m_api->updateServerUrl(baseUrl); }

// Works on the service's list rather than a notifier's. It asks the address exactly as stored,
// without the change from https to http that probeAddress makes for typed addresses.
QCoro::Task<std::optional<QString>> ServerConnectionManager::probeStored(QString id) {
    const QList<ServerConfig> all = co_await m_service->getAllServers();
    std::optional<ServerConfig> entry;
    for (const auto &s : all)
        if (s.id == id)
            entry = s;
    // Thrown outside the try, so an unknown id reaches the caller as an error instead of looking
    // like a server that did not answer.
    if (!entry)
        throw ServerConfigError::notFound();
    try {
        EmbyApi probe(m_api->deviceId, m_api->deviceName, entry->url, m_api->options());
        const PublicSystemInfo info = co_await probe.getPublicSystemInfo();
        ServerConfig::Changes changes;
        changes.serverName = info.serverName;
        changes.serverVersion = info.version;
        changes.serverId = info.id;
        // Changes has no field for the name, so copyWith leaves it and it is set separately below.
        // An entry the user has named keeps that name.
        ServerConfig updated = entry->copyWith(changes);
        // An entry still under the placeholder name takes the server's own.
        if (updated.name == QLatin1String(ServerConfig::kPlaceholderName) && !info.serverName.trimmed().isEmpty())
            updated.name = info.serverName.trimmed();
        co_await m_service->updateServer(updated);
        co_return probe.baseUrl;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Only points the shared client at the stored server. The active entry and the sign-in stay as
// they are; switchServer changes those.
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
    // Comes before the other steps, so a server that does not answer leaves the active entry and
    // the present sign-in untouched.
    const std::optional<QString> baseUrl = co_await probeStored(id);
    if (!baseUrl)
        co_return false;
    // Must be read before the new id overwrites this setting. Read later, it would name the new
    // server, and logoutOf would remove that server's saved sign-in instead of the old one's.
    const QString leaving = m_service->settings()->value(QStringLiteral("active_server_id")).toString();
    // The new server becomes active first: the sign-out takes the window back
    // to the login page, which must find the server switched to, not the one
    // left.
    if (m_active)
        co_await m_active->setActiveServer(id);
    else
        co_await m_service->setActiveServer(id);
    // Sign out against the server being left, while the shared client still
    // points at it, and only then re-point the client: one server's token never
    // goes to another. The saved sign-in removed is the left server's.
    if (m_user)
        co_await m_user->logoutOf(leaving);
    try {
        updateGlobalApi(*baseUrl);
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

} // namespace noxa
