/*
 * Serves the login page by passing its calls to the providers and translating their types into the
 * page's own. Provider signals are forwarded by the constructor, so the page listens to this
 * object alone. The usual path probes an address with connectToServer, stores it with addServer,
 * which reuses what that probe learned, then makes it active and signs in. Edits and deletions go
 * through the list provider and are followed by a refresh of the active entry, which is a separate
 * copy.
 */
#include "modules/server/providers/app_login_services.h"

#include "core/api/emby_api.h"
#include "core/providers/add_server_mode_provider.h"
#include "core/utils/server_address.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "modules/server/services/server_config_service.h"

namespace noxa {

namespace {
// An absent server name or version becomes an empty string, so the page cannot tell the two apart.
StoredServer stored(const ServerConfig &c) {
    return {c.id, c.name, c.url, c.serverName.value_or(QString()), c.serverVersion.value_or(QString())};
}
} // namespace

AppLoginServices::AppLoginServices(Providers providers, QObject *parent)
    : LoginServices(parent), m_p(providers) {
    connect(m_p.servers, &ServerConfigNotifier::serversChanged, this, &ServerListAccess::serversChanged);
    connect(m_p.server, &ServerNotifier::stateChanged, this, &LoginServices::connectionChanged);
    connect(m_p.activeServer, &ActiveServerNotifier::activeServerChanged, this, &LoginServices::activeServerChanged);
}

QList<StoredServer> AppLoginServices::servers() const {
    QList<StoredServer> list;
    for (const auto &c : m_p.servers->servers())
        list << stored(c);
    return list;
}

// Only the address changes; copyWith keeps the id by which the list finds the entry. An unknown id
// throws notFound.
QCoro::Task<> AppLoginServices::updateServerUrl(QString id, QString url) {
    for (const auto &c : m_p.servers->servers()) {
        if (c.id == id) {
            ServerConfig::Changes changes;
            changes.url = url;
            co_await m_p.servers->updateServer(c.copyWith(changes));
            // The active-server provider holds its own copy of the entry and would go on showing
            // the old address without this.
            m_p.activeServer->refresh();
            // Leaves at the first match, so the loop never steps on through a list that may have
            // changed during the await.
            co_return;
        }
    }
    throw ServerConfigError::notFound();
}

QCoro::Task<> AppLoginServices::deleteServer(QString id) {
    co_await m_p.servers->deleteServer(id);
    m_p.activeServer->refresh();
}

std::optional<StoredServer> AppLoginServices::activeServer() const {
    const auto &active = m_p.activeServer->activeServer();
    return active ? std::optional<StoredServer>(stored(*active)) : std::nullopt;
}

// Answers true once per switching on: the mode is off again by the time the caller learns of it.
bool AppLoginServices::takeAddServerMode() {
    const bool on = m_p.addServerMode->value();
    if (on)
        m_p.addServerMode->disable();
    return on;
}

QCoro::Task<bool> AppLoginServices::connectToServer(QString url) { co_return co_await m_p.server->connectToServer(url); }

QString AppLoginServices::connectedServerName() const {
    const auto &s = m_p.server->state();
    return s.isConnected ? s.serverName.value_or(QString()) : QString();
}

QString AppLoginServices::connectedServerVersion() const {
    const auto &s = m_p.server->state();
    return s.isConnected ? s.serverVersion.value_or(QString()) : QString();
}

QCoro::Task<StoredServer> AppLoginServices::addServer(QString url) {
    // What the last probe of this address learned: the scheme that answered
    // (kept, so "http://" shows that the connection is not encrypted) and the
    // server's own name.
    const ServerState &probe = m_p.server->state();
    const bool probed = probe.isConnected && probe.requestedUrl.trimmed() == url.trimmed();
    const QString address = probed ? probe.serverUrl : withLowerCaseScheme(url);
    for (const auto &c : m_p.servers->servers()) {
        if (c.url == address)
            co_return stored(c);
    }
    ServerConfig entry = ServerConfig::initial(address);
    if (probed) {
        // A blank server name leaves the placeholder in place, which probeStored may still replace
        // later.
        if (probe.serverName && !probe.serverName->trimmed().isEmpty()) {
            entry.name = probe.serverName->trimmed();
            entry.serverName = probe.serverName;
        }
        entry.serverVersion = probe.serverVersion;
    }
    // `probe` refers to the notifier's live state, which another probe can overwrite during this
    // await, so everything needed from it is read before.
    const ServerConfig added = co_await m_p.servers->addServer(entry);
    co_return stored(added);
}

QCoro::Task<> AppLoginServices::setActiveServer(QString id) { co_await m_p.activeServer->setActiveServer(id); }

QCoro::Task<> AppLoginServices::clearActiveServer() { co_await m_p.activeServer->clearActiveServer(); }

// A failed request gives an empty list, just as a server without public users does; the page gets
// no error from here.
QCoro::Task<QList<LoginPublicUser>> AppLoginServices::getPublicUsers() {
    QList<LoginPublicUser> users;
    if (!m_p.server->state().isConnected)
        co_return users;
    try {
        const QList<PublicUser> found = co_await m_p.api->getPublicUsers();
        for (const PublicUser &u : found)
            users << LoginPublicUser{u.id, u.name, u.hasPassword, u.primaryImageTag};
    } catch (...) {
        users.clear();
    }
    co_return users;
}

QString AppLoginServices::publicUserImageUrl(const QString &userId) const {
    return m_p.api->getPublicUserImageUrl(userId);
}

// A refused sign-in arrives as an exception, not as false: UserNotifier::login rethrows the
// failure and otherwise answers true.
QCoro::Task<bool> AppLoginServices::login(QString userName, QString password) {
    co_return co_await m_p.user->login(userName, password);
}

} // namespace noxa
