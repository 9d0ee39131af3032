#pragma once

#include "core/api/emby_exception.h"
#include "modules/server/providers/login_services.h"
#include "modules/server/services/server_config_service.h"

#include "support/test_gate.h"

#include <QCoroTimer>
#include <QTimer>

#include <memory>

#include <stdexcept>

namespace noxa::test {

// A scripted stand-in for the server list, connection and sign-in, recording
// what the login page and the server picker ask of it. It fails with the
// program's own error types (the list's ServerConfigError, the client's
// EmbyException), so pages are tested against the texts users really get. Each operation waits
// `delayMs` first, and while the fake is held (`hold()`) until the test lets it go
// (`release()`): what shows while an operation runs is checked with it held, never
// against a delay that a loaded machine lets run out first.
class FakeLoginServices : public LoginServices {
public:
    QList<StoredServer> stored;
    std::optional<QString> activeId;
    bool addServerMode = false;
    int delayMs = 0;

    // Holds the operations named ("connectToServer", "updateServerUrl", ...),
    // or every one when none is named.
    void hold(QStringList operations = {}) {
        m_held = std::move(operations);
        m_gate.hold();
    }
    // Lets every held operation go on; a test ends with none held.
    void release() { m_gate.release(); }

    // Connection script.
    QStringList reachable;            // addresses that answer
    QString serverName = "Fake Emby";
    QString serverVersion = "4.8.0.0";
    bool connected = false;
    QString throwOnAddServer;         // message, when adding must fail
    QMap<QString, QString> answeredAs; // typed address -> address stored (the scheme that answered)
    QString throwOnUpdate, throwOnDelete;

    // Users.
    QList<LoginPublicUser> users;
    bool publicUsersFail = false;
    QString acceptedUser = "alice";
    QString acceptedPassword = "secret";
    QString loginError = "用户名或密码错误";

    // Record.
    QStringList connects;
    QList<std::pair<QString, QString>> logins;
    QStringList activated;
    int clears = 0;
    int nextId = 1000;

    QList<StoredServer> servers() const override { return stored; }
    std::optional<StoredServer> activeServer() const override {
        for (const auto &s : stored)
            if (activeId && s.id == *activeId)
                return s;
        return std::nullopt;
    }
    bool takeAddServerMode() override {
        const bool was = addServerMode;
        addServerMode = false;
        return was;
    }

    QCoro::Task<bool> connectToServer(QString url) override {
        connects << url;
        co_await wait("connectToServer");
        connected = reachable.contains(url);
        emit connectionChanged();
        co_return connected;
    }
    QString connectedServerName() const override { return connected ? serverName : QString(); }
    QString connectedServerVersion() const override { return connected ? serverVersion : QString(); }

    QCoro::Task<StoredServer> addServer(QString url) override {
        co_await wait("addServer");
        if (!throwOnAddServer.isEmpty())
            throw ServerConfigError(throwOnAddServer);
        if (answeredAs.contains(url)) {
            // As the real list: what the probe learned, and an entry kept once.
            url = answeredAs.value(url);
            for (const auto &s : stored)
                if (s.url == url)
                    co_return s;
        }
        for (const auto &s : stored)
            if (s.url == url)
                throw ServerConfigError("该服务器地址已存在");
        StoredServer s{QString::number(nextId++), "Emby Server", url, {}, {}};
        stored << s;
        emit serversChanged();
        co_return s;
    }
    QCoro::Task<> setActiveServer(QString id) override {
        co_await wait("setActiveServer");
        if (!indexOf(id))
            throw ServerConfigError("服务器不存在");
        activeId = id;
        activated << id;
        emit activeServerChanged();
    }
    QCoro::Task<> clearActiveServer() override {
        ++clears;
        activeId.reset();
        emit activeServerChanged();
        co_return;
    }
    QCoro::Task<> updateServerUrl(QString id, QString url) override {
        co_await wait("updateServerUrl");
        if (!throwOnUpdate.isEmpty())
            throw ServerConfigError(throwOnUpdate);
        auto i = indexOf(id);
        if (!i)
            throw ServerConfigError("服务器不存在");
        stored[*i].url = url;
        emit serversChanged();
    }
    QCoro::Task<> deleteServer(QString id) override {
        co_await wait("deleteServer");
        if (!throwOnDelete.isEmpty())
            throw ServerConfigError(throwOnDelete);
        auto i = indexOf(id);
        if (!i)
            throw ServerConfigError("服务器不存在");
        stored.removeAt(*i);
        if (activeId == id)
            activeId.reset();
        emit serversChanged();
    }
    QCoro::Task<QList<LoginPublicUser>> getPublicUsers() override {
        co_await wait("getPublicUsers");
        if (publicUsersFail)
            throw EmbyException("连接超时，请检查网络");
        co_return users;
    }
    QString publicUserImageUrl(const QString &userId) const override {
        return "http://127.0.0.1:1/Users/" + userId + "/Images/Primary?maxWidth=200&quality=90";
    }
    QCoro::Task<bool> login(QString userName, QString password) override {
        logins.push_back({userName, password});
        co_await wait("login");
        if (userName != acceptedUser || password != acceptedPassword)
            throw EmbyException(loginError);
        co_return true;
    }

private:
    std::optional<qsizetype> indexOf(const QString &id) const {
        for (qsizetype i = 0; i < stored.size(); ++i)
            if (stored[i].id == id)
                return i;
        return std::nullopt;
    }
    QCoro::Task<> wait(const char *operation) {
        if (delayMs > 0) {
            QTimer t;
            t.setSingleShot(true);
            t.start(delayMs);
            co_await t;
        }
        if (m_held.isEmpty() || m_held.contains(QLatin1String(operation)))
            co_await m_gate.pass();
    }

    TestGate m_gate;
    QStringList m_held;
};

} // namespace noxa::test
