#pragma once

#include "modules/server/widgets/server_list_access.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The stored servers as the picker's rows. An update keeps every row whose
// entry is still stored: an edited entry changes only its own roles, a
// deleted one removes only its row, so the delegates (and the remote's
// focus on one of their buttons) survive what the store reports after a
// write. Only a change of order starts the list afresh.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ServerIdRole = Qt::UserRole + 1,
        NameRole,
        UrlRole,
        ShownNameRole,
        IsCurrentRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to `servers` (in stored order) with `currentId` marked.
    void update(const QList<StoredServer> &servers, const QString &currentId);
    const StoredServer &at(int row) const { return m_rows.at(row).server; }
    int indexOf(const QString &serverId) const;

signals:
    void countChanged();

private:
    struct Row {
        StoredServer server;
        bool current = false;
    };
    static QList<int> changedRoles(const Row &before, const Row &after);

    QList<Row> m_rows;
};

} // namespace noxa
