#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// What the server pages show of a stored server entry.
struct StoredServer {
    QString id;
    QString name;
    QString url;
    QString serverName;
    QString serverVersion;

    // The name rows and titles show: what the server reported, else the
    // entry's own name.
    QString shownName() const { return serverName.isEmpty() ? name : serverName; }
    bool operator==(const StoredServer &) const = default;
};

// The stored server list as the server picker uses it. Failing operations
// throw an exception whose what() is the user message.
class ServerListAccess : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

    // The services pages made from QML use unless given others; the
    // application's root scope (or a test) sets them.
    static ServerListAccess *current();
    static void setCurrent(ServerListAccess *services);

    // The list in stored order, as it is now.
    virtual QList<StoredServer> servers() const = 0;
    // Stores the entry `id` with a new address; every other field unchanged.
    virtual QCoro::Task<> updateServerUrl(QString id, QString url) = 0;
    // Removes the entry, the active-server mark when it held it, and its saved sign-in.
    virtual QCoro::Task<> deleteServer(QString id) = 0;

signals:
    void serversChanged();
};

} // namespace noxa
