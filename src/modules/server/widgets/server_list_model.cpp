/*
 * Presents stored servers to views and turns each new list into narrow change signals. update()
 * builds the wanted rows, drops those whose id is gone, then either merges the rest in place or
 * resets the model when the order differs, with changedRoles() deciding what a surviving row
 * announces. The server id is the identity throughout, so an entry that returns under a new id
 * counts as a removal plus an insertion.
 */
#include "modules/server/widgets/server_list_model.h"

#include <QSet>

namespace noxa {

int ServerListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ServerListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ServerIdRole: return row.server.id;
    case NameRole: return row.server.name;
    case UrlRole: return row.server.url;
    case Qt::DisplayRole:
    case ShownNameRole: return row.server.shownName();
    case IsCurrentRole: return row.current;
    default: return {};
    }
}

QHash<int, QByteArray> ServerListModel::roleNames() const {
    return {{ServerIdRole, "serverId"}, {NameRole, "name"}, {UrlRole, "url"},
            {ShownNameRole, "shownName"}, {IsCurrentRole, "isCurrent"}};
}

int ServerListModel::indexOf(const QString &serverId) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].server.id == serverId)
            return i;
    return -1;
}

// Compares two versions of the same entry, so the id is left out. A changed shown name is
// announced under two roles because data() serves it for both.
QList<int> ServerListModel::changedRoles(const Row &before, const Row &after) {
    QList<int> roles;
    if (before.server.name != after.server.name)
        roles << NameRole;
    if (before.server.url != after.server.url)
        roles << UrlRole;
    if (before.server.shownName() != after.server.shownName())
        roles << ShownNameRole << Qt::DisplayRole;
    if (before.current != after.current)
        roles << IsCurrentRole;
    return roles;
}

void ServerListModel::update(const QList<StoredServer> &servers, const QString &currentId) {
    QList<Row> target;
    target.reserve(servers.size());
    QSet<QString> ids;
    for (const auto &s : servers) {
        // The store keeps ids unique; a repeated one would make rows
        // indistinguishable, so only its first entry is shown.
        if (ids.contains(s.id))
            continue;
        ids.insert(s.id);
        target.push_back({s, !currentId.isEmpty() && s.id == currentId});
    }
    const int before = int(m_rows.size());

    // Rows whose entry is gone leave one by one, from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (ids.contains(m_rows[i].server.id))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // What is left must stand in the stored order; a reordered list is
    // rebuilt whole (nothing in the program reorders it today).
    QStringList kept;
    for (const auto &r : m_rows)
        kept << r.server.id;
    QStringList keptInTarget;
    for (const auto &r : target)
        if (kept.contains(r.server.id))
            keptInTarget << r.server.id;
    if (kept != keptInTarget) {
        beginResetModel();
        m_rows = target;
        endResetModel();
    } else {
        // Before step i, rows 0 to i-1 match the target and the survivors stand in target order,
        // so a mismatch means target[i] is new. Rows A, C with target A, D, C: A is compared, D is
        // inserted at 1, and C is found at 2.
        for (int i = 0; i < target.size(); ++i) {
            if (i < m_rows.size() && m_rows[i].server.id == target[i].server.id) {
                const QList<int> roles = changedRoles(m_rows[i], target[i]);
                m_rows[i] = target[i];
                // Qt reads an empty role list in dataChanged as "everything changed", so an
                // unchanged row must stay silent.
                if (!roles.isEmpty())
                    emit dataChanged(index(i), index(i), roles);
                continue;
            }
            beginInsertRows({}, i, i);
            m_rows.insert(i, target[i]);
            endInsertRows();
        }
    }
    // Net size decides: one removal plus one insertion emits nothing.
    if (m_rows.size() != before)
        emit countChanged();
}

} // namespace noxa
