/*
 * Merges a source model and a saved order into rows that the user can also rearrange locally. A
 * change of either input ends in rebuild(), which copies the source into m_server, sorts it by
 * m_order and compares the result with m_rows. move() touches m_rows alone and returns the new
 * ids, so a new order survives the next rebuild only once it has come back through
 * setOrderedViews.
 */
#include "features/settings/library_order_model.h"

#include "core/providers/homescreen_config_provider.h"

namespace noxa {

int LibraryOrderModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LibraryOrderModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const auto &[id, name] = m_rows[index.row()];
    return role == IdRole ? QVariant(id) : role == NameRole ? QVariant(name) : QVariant();
}

QHash<int, QByteArray> LibraryOrderModel::roleNames() const { return {{IdRole, "libraryId"}, {NameRole, "name"}}; }

void LibraryOrderModel::setLibraries(QAbstractItemModel *model) {
    if (model == m_source)
        return;
    // Without this the previous model would go on triggering rebuilds.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { rebuild(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { rebuild(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rebuild(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { rebuild(); });
    }
    emit librariesChanged();
    rebuild();
}

void LibraryOrderModel::setOrderedViews(const QStringList &ids) {
    if (ids == m_order)
        return;
    m_order = ids;
    emit orderedViewsChanged();
    rebuild();
}

void LibraryOrderModel::setRowsForTesting(const QList<std::pair<QString, QString>> &serverOrder) {
    // With no source, rebuild() sorts m_server as given instead of refilling it.
    m_source = nullptr;
    m_server = serverOrder;
    rebuild();
}

void LibraryOrderModel::rebuild() {
    if (m_source) {
        const QHash<int, QByteArray> roles = m_source->roleNames();
        // "id" wins over "libraryId", the name this model publishes itself, so another
        // LibraryOrderModel can serve as source.
        const int idRole = roles.key("id", roles.key("libraryId", -1));
        const int nameRole = roles.key("name", -1);
        m_server.clear();
        for (int r = 0; r < m_source->rowCount(); ++r) {
            const QModelIndex i = m_source->index(r, 0);
            m_server.append({i.data(idRole).toString(), i.data(nameRole).toString()});
        }
    }
    QList<MediaLibrary> libraries;
    for (const auto &[id, name] : m_server)
        libraries.append(MediaLibrary{id, name, {}, {}, {}});
    QList<std::pair<QString, QString>> sorted;
    for (const auto &lib : sortLibraries(libraries, m_order))
        sorted.append({lib.id, lib.name});
    QStringList now, next;
    for (const auto &r : m_rows)
        now << r.first;
    for (const auto &r : sorted)
        next << r.first;
    // After a move from a,b to b,a, the saved order b,a comes back, the sequences match and no
    // reset disturbs the view.
    if (now == next) {
        // Same order: names may still have changed.
        if (sorted != m_rows) {
            // The rows can't be empty here, as two empty lists would be equal, so both indexes
            // below are valid.
            m_rows = sorted;
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {NameRole});
        }
        return;
    }
    beginResetModel();
    m_rows = sorted;
    endResetModel();
    emit countChanged();
}

QStringList LibraryOrderModel::move(int from, int to) {
    const int n = int(m_rows.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return {};
    // Qt counts the destination before the row is taken out: moving 0 to 2 passes 3, moving 2 to 0
    // passes 0.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
    return ids();
}

QStringList LibraryOrderModel::ids() const {
    QStringList out;
    for (const auto &r : m_rows)
        out << r.first;
    return out;
}

} // namespace noxa
