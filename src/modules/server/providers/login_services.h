#pragma once

#include "modules/server/widgets/server_list_access.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace noxa {

// What the login page shows of a server's public user.
struct LoginPublicUser {
    QString id;
    QString name;
    bool hasPassword = false;
    std::optional<QString> primaryImageTag;
};

// Everything the login page needs of the server list, the connection, the
// client and the sign-in state. The application implements it over the real
// providers; tests use a stand-in. Operations that can fail throw an
// exception whose what() is the user message.
class LoginServices : public ServerListAccess {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using ServerListAccess::ServerListAccess;

    // The application's services, when they serve the login page too.
    static LoginServices *current() { return qobject_cast<LoginServices *>(ServerListAccess::current()); }

    virtual std::optional<StoredServer> activeServer() const = 0;
    // Reads the add-server mode and switches it off.
    virtual bool takeAddServerMode() = 0;

    // Probes the server's public information; false when it does not answer.
    // Never throws.
    virtual QCoro::Task<bool> connectToServer(QString url) = 0;
    // What the last successful probe reported (empty when unknown).
    virtual QString connectedServerName() const = 0;
    virtual QString connectedServerVersion() const = 0;

    // Stores a new entry for the address (named "Emby Server") and answers it.
    virtual QCoro::Task<StoredServer> addServer(QString url) = 0;
    virtual QCoro::Task<> setActiveServer(QString id) = 0;
    virtual QCoro::Task<> clearActiveServer() = 0;

    virtual QCoro::Task<QList<LoginPublicUser>> getPublicUsers() = 0;
    virtual QString publicUserImageUrl(const QString &userId) const = 0;

    // Signs in; on success the signed-in state changes and the root leaves
    // the login page.
    virtual QCoro::Task<bool> login(QString userName, QString password) = 0;

signals:
    void connectionChanged();
    // Another server became active (or none is): a server switch from the
    // user menu, or the page's own choice.
    void activeServerChanged();
};

} // namespace noxa
