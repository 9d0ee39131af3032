#include "modules/server/providers/user_provider.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/websocket/web_socket_manager.h"
#include "modules/server/services/credential_store.h"
#include "modules/server/services/server_config_service.h"
#include "core/settings/settings_writes.h"
#include "core/services/emby_toast.h"

#include <QPointer>

namespace noxa {

namespace {
const QString kActive = QStringLiteral("active_server_id");

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

UserNotifier::UserNotifier(QObject *parent) : QObject(parent) {}

UserNotifier::UserNotifier(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

void UserNotifier::setLoggedIn(bool loggedIn) {
    State s;
    s.loggedIn = loggedIn;
    s.user = loggedIn ? (m_user ? m_user : std::optional<EmbyUser>(EmbyUser{})) : std::nullopt;
    publish(s);
}

void UserNotifier::publish(const State &state) {
    const bool was = m_loggedIn;
    m_user = state.user;
    m_loggedIn = state.loggedIn;
    m_loading = false;
    emit stateChanged();
    if (was != m_loggedIn)
        emit isLoggedInChanged();
    if (was && !m_loggedIn)
        emit signedOut();
}

void UserNotifier::invalidate() { build(); }

void UserNotifier::applyRename(const QString &name) {
    if (!m_user)
        return;
    if (m_deps.settings) {
        const QString serverId = m_deps.settings->value(kActive).toString();
        if (!serverId.isEmpty()) {
            m_deps.settings->setValue(serverAuthKey(serverId, "_user_name"), name);
            try {
                syncSettings(*m_deps.settings);
            } catch (const SettingsWriteError &e) {
                AppLogger::storage().warning(QStringLiteral("用户名称未能保存"), e.message());
            }
        }
    }
    State next{m_user, m_loggedIn};
    next.user->name = name;
    publish(next);
}

QCoro::Task<> UserNotifier::build() {
    m_loading = true;
    emit stateChanged();
    State state;
    try {
        state = co_await checkSavedAuth();
    } catch (const std::exception &e) {
        AppLogger::storage().error(QString::fromUtf8("UserNotifier.build() 失败"), QString::fromUtf8(e.what()),
                                   NOXA_HERE);
    }
    m_restored = state.loggedIn;
    publish(state);
}

std::optional<QString> UserNotifier::activeServerUrl(const QString &serverId) const {
    // Plain JSON objects, so an entry that would not read as a ServerConfig
    // still gives its address.
    for (const QString &text : m_deps.settings->value(QStringLiteral("server_configs")).toStringList()) {
        try {
            const auto json = json::parseGuarded(text.toStdString());
            if (json::textForm(json.value("id", nlohmann::ordered_json())) == serverId && json.contains("id"))
                return json::optText(json, "url");
        } catch (const std::exception &e) {
            // A damaged entry says nothing about the others.
            AppLogger::storage().warning(QStringLiteral("服务器配置解析失败"), QString::fromUtf8(e.what()));
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> UserNotifier::readSavedToken(QString serverId) {
    if (m_sessionTokens.contains(serverId))
        co_return m_sessionTokens.value(serverId);
    std::optional<QString> token = co_await m_deps.credentials->read(serverId);
    if (token && !token->isEmpty())
        co_return token;
    // A token left in the settings by an older version moves to the secure store once.
    const QString legacyKey = serverAuthKey(serverId, "_access_token");
    if (!m_deps.settings->contains(legacyKey))
        co_return token;
    const QString legacy = m_deps.settings->value(legacyKey).toString();
    co_await m_deps.credentials->write(serverId, legacy);
    m_deps.settings->remove(legacyKey);
    m_deps.settings->sync();
    co_return legacy;
}

QCoro::Task<UserNotifier::State> UserNotifier::checkSavedAuth() {
    State out;
    if (!m_deps.settings || !m_deps.api || !m_deps.credentials)
        co_return out;
    const QString serverId = m_deps.settings->value(kActive).toString();
    if (!m_deps.settings->contains(kActive))
        co_return out;
    try {
        const std::optional<QString> token = co_await readSavedToken(serverId);
        const QString userId = m_deps.settings->value(serverAuthKey(serverId, "_user_id")).toString();
        const QString userName = m_deps.settings->value(serverAuthKey(serverId, "_user_name")).toString();
        if (!token || token->isEmpty() || userId.isEmpty())
            co_return out;
        const std::optional<QString> url = activeServerUrl(serverId);
        if (!url || url->isEmpty())
            co_return out;
        m_deps.api->updateServerUrl(*url);
        m_deps.api->accessToken = *token;
        m_deps.api->userId = userId;
        out.user = EmbyUser{userId, userName};
        out.loggedIn = true;
    } catch (const std::exception &e) {
        AppLogger::storage().warning(QString::fromUtf8("恢复登录状态失败"), QString::fromUtf8(e.what()));
        out = State{};
    }
    co_return out;
}

namespace {

QCoro::Task<> reportCapabilities(QPointer<EmbyApi> api) {
    try {
        if (api)
            co_await api->reportCapabilities();
    } catch (const std::exception &e) {
        AppLogger::network().warning(QStringLiteral("上报设备能力失败"), QString::fromUtf8(e.what()));
    }
}

} // namespace

QCoro::Task<bool> UserNotifier::login(QString userName, QString password) {
    const State previous{m_user, m_loggedIn};
    m_restored = false;
    std::exception_ptr failure;
    try {
        const AuthResult result = co_await m_deps.api->authenticate(userName, password);
        co_await saveAuthInfo(result);
        publish(State{result.user, true});
        co_await reconnectWebSocket();
        // The server lists the remote commands this client obeys only once
        // told, after a fresh sign-in as after a restored one; the sign-in
        // does not wait for it.
        reportCapabilities(m_deps.api);
        if (m_deps.afterSignIn)
            co_await m_deps.afterSignIn();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish(previous);
        std::rethrow_exception(failure);
    }
    co_return true;
}

QCoro::Task<> UserNotifier::saveAuthInfo(AuthResult result) {
    if (!m_deps.settings->contains(kActive))
        co_return;
    const QString serverId = m_deps.settings->value(kActive).toString();
    // The server accepted the user: a store that will not keep the sign-in
    // costs the next start a sign-in, never this one.
    QString keyringRefused;
    m_sessionTokens.remove(serverId);
    try {
        co_await m_deps.credentials->write(serverId, result.accessToken);
    } catch (const CredentialStoreError &e) {
        AppLogger::storage().warning(QStringLiteral("凭据存储拒绝写入，登录令牌仅保存在本次运行的内存中"), e.message());
        m_sessionTokens.insert(serverId, result.accessToken);
        // The keyring's own text (a D-Bus error name or path) is for the log.
        keyringRefused = tr("The keyring did not store it: you will sign in again after a restart.");
    }
    m_deps.settings->remove(serverAuthKey(serverId, "_access_token"));
    m_deps.settings->setValue(serverAuthKey(serverId, "_user_id"), result.user.id);
    m_deps.settings->setValue(serverAuthKey(serverId, "_user_name"), result.user.name);
    try {
        syncSettings(*m_deps.settings);
    } catch (const SettingsWriteError &e) {
        // The store keeps the values in memory: this run stays signed in.
        tellNotRemembered(e.message());
    }
    if (!keyringRefused.isEmpty() && !std::exchange(m_toldNotRemembered, true))
        EmbyToast::instance().showError(tr("Sign-in will not be remembered"), keyringRefused);
}

void UserNotifier::tellNotRemembered(const QString &reason) {
    AppLogger::storage().warning(QStringLiteral("登录与设置仅在本次运行中有效"), reason);
    if (std::exchange(m_toldNotRemembered, true))
        return;
    EmbyToast::instance().showError(tr("Sign-in and settings will not be remembered"),
                                    tr("%1. Changes hold until the program ends.").arg(reason));
}

QCoro::Task<> UserNotifier::reconnectWebSocket() {
    if (!m_deps.sockets)
        co_return;
    QString deviceId = m_deps.settings->value(QStringLiteral("device_id")).toString();
    if (deviceId.isEmpty())
        deviceId = m_deps.api->deviceId;
    co_await m_deps.sockets->connect(m_deps.api->accessToken.value_or(QString()), deviceId, m_deps.api->baseUrl,
                                     m_deps.api->baseUrl);
    // Without the subscription and the handler the socket would be open but
    // every server event ignored.
    if (m_deps.afterSocketOpened)
        m_deps.afterSocketOpened();
}

QCoro::Task<> UserNotifier::logout() {
    // A named value: GCC 12 destroys a temporary passed by value into an
    // awaited coroutine twice.
    const QString active = m_deps.settings ? m_deps.settings->value(kActive).toString() : QString();
    co_await logoutOf(active);
}

QCoro::Task<> UserNotifier::logoutOf(QString serverId) {
    m_restored = false;
    if (m_deps.api) {
        // Signed out here and now: the client drops its token before the
        // request leaves, and the server's logout (retries and all) goes on
        // in the background, never keeping the user waiting.
        m_deps.api->logout();
        m_deps.api->accessToken.reset();
        m_deps.api->userId.reset();
    }
    if (m_deps.sockets)
        co_await m_deps.sockets->disconnect();
    try {
        co_await clearAuthInfo(serverId);
    } catch (...) {
        AppLogger::storage().error(QStringLiteral("清除登录信息失败"), errorText(std::current_exception()));
    }
    publish(State{});
}

void UserNotifier::expireSignIn() {
    if (!m_loggedIn || m_expiring)
        return;
    runExpireSignIn();
}

QCoro::Task<> UserNotifier::runExpireSignIn() {
    QPointer<UserNotifier> self(this);
    m_expiring = true;
    m_restored = false;
    AppLogger::emby().warning(QStringLiteral("服务器不再接受登录令牌，已退出登录"));
    // From here on no request carries the refused token, so the answers to
    // those still under way cannot start this again.
    if (m_deps.api) {
        m_deps.api->accessToken.reset();
        m_deps.api->userId.reset();
    }
    EmbyToast::instance().showError(tr("Your sign-in is no longer valid"), tr("Please sign in again."));
    // Named, not a temporary inside the co_await: g++ 12 destroys a
    // temporary of a conditional in a co_await twice, and this one shares its
    // text with the value the settings hold.
    const QString serverId = m_deps.settings ? m_deps.settings->value(kActive).toString() : QString();
    try {
        co_await clearAuthInfo(serverId);
    } catch (...) {
        AppLogger::storage().error(QStringLiteral("清除登录信息失败"), errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_expiring = false;
    publish(State{});
    if (m_deps.sockets)
        co_await m_deps.sockets->disconnect();
}

QCoro::Task<> UserNotifier::clearAuthInfo(QString serverId) {
    if (!m_deps.settings || serverId.isEmpty())
        co_return;
    m_sessionTokens.remove(serverId);
    m_deps.settings->remove(serverAuthKey(serverId, "_access_token"));
    m_deps.settings->remove(serverAuthKey(serverId, "_user_id"));
    m_deps.settings->remove(serverAuthKey(serverId, "_user_name"));
    // The token goes first: without it no stale user id can sign anyone in.
    if (m_deps.credentials)
        co_await m_deps.credentials->remove(serverId);
    syncSettings(*m_deps.settings);
}

} // namespace noxa
