#pragma once

#include "modules/server/widgets/server_list_access.h"
#include "modules/server/widgets/server_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace noxa {

// Whether `text`, trimmed, names an http(s) server: a host with an optional
// scheme, port and path ("192.168.1.100:8096", "https://emby.example.com").
bool isServerAddress(const QString &text);

// The stored-server picker's list and its edit and delete actions. Picking
// and adding are the caller's business (the dialog hands them over through
// its own signals). Edit and delete wait for the store's write and then
// report success or the failure in a toast.
class ServerPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::ServerListAccess *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString currentServerId READ currentServerId WRITE setCurrentServerId NOTIFY changed)
    Q_PROPERTY(noxa::ServerListModel *servers READ servers CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    explicit ServerPickerController(QObject *parent = nullptr);

    ServerListAccess *services() const { return m_services; }
    void setServices(ServerListAccess *services);
    QString currentServerId() const { return m_currentServerId; }
    void setCurrentServerId(const QString &id);
    ServerListModel *servers() { return &m_model; }
    bool isEmpty() const;
    bool hasCurrent() const { return find(m_currentServerId).has_value(); }
    bool isBusy() const { return m_busy > 0; }

    // The edit dialog's check: an empty field, and text that is no http(s)
    // address once trimmed (the scheme may be left out), are refused.
    Q_INVOKABLE QString validateAddress(const QString &text) const;
    // Saves the trimmed address into the entry; false (nothing started) when
    // the field is refused.
    Q_INVOKABLE bool saveEdit(const QString &serverId, const QString &address);
    Q_INVOKABLE void confirmDelete(const QString &serverId);

    QCoro::Task<bool> runSaveEdit(QString serverId, QString address);
    QCoro::Task<bool> runDelete(QString serverId);

signals:
    void servicesChanged();
    void changed();
    void busyChanged();

private:
    std::optional<StoredServer> find(const QString &id) const;
    // Runs one write to the server list with the picker busy meanwhile, and
    // tells how it ended in a toast that names the entry.
    QCoro::Task<bool> runWrite(QString serverId, std::function<QCoro::Task<>()> write, QString logText,
                               QString failedText, QString doneText);
    void refresh();

    QPointer<ServerListAccess> m_services;
    QString m_currentServerId;
    int m_busy = 0;
    ServerListModel m_model;
};

} // namespace noxa
