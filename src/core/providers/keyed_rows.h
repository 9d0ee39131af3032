#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// A list model whose rows carry a key (a server item's id). A new list is put
// in place of the shown one row by row: a row whose key stays keeps its
// delegate (its focus, the place the view was scrolled to) and only its data
// changes, a row gone is removed and a new one inserted where it stands. A
// view whose list was read again after a change on one of its cards stays
// where the user left it. A list that shares no row with the shown one, or
// holds the same rows in another order, starts the view anew (a reset).
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Puts `next` in place of `rows`; answers whether the row count changed.
    template <typename T, typename KeyOf>
    bool replaceKeyed(QList<T> &rows, QList<T> next, KeyOf keyOf) {
        const qsizetype before = rows.size();
        QSet<QString> oldKeys;
        QSet<QString> nextKeys;
        bool unique = true;
        for (const T &row : rows) {
            const QString key = keyOf(row);
            unique = unique && !oldKeys.contains(key);
            oldKeys.insert(key);
        }
        bool shared = false;
        for (const T &row : next) {
            const QString key = keyOf(row);
            unique = unique && !nextKeys.contains(key);
            nextKeys.insert(key);
            shared = shared || oldKeys.contains(key);
        }
        // The rows both lists hold stand in the same order in each.
        bool inOrder = unique && shared;
        for (qsizetype i = 0, j = 0; inOrder && i < next.size(); ++i) {
            const QString key = keyOf(next.at(i));
            if (!oldKeys.contains(key))
                continue;
            while (j < rows.size() && !nextKeys.contains(keyOf(rows.at(j))))
                ++j;
            inOrder = j < rows.size() && keyOf(rows.at(j)) == key;
            ++j;
        }
        if (!inOrder) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return rows.size() != before;
        }
        for (qsizetype last = rows.size() - 1; last >= 0;) {
            if (nextKeys.contains(keyOf(rows.at(last)))) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !nextKeys.contains(keyOf(rows.at(first - 1))))
                --first;
            beginRemoveRows({}, int(first), int(last));
            rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
        // What stands before `first` holds next's rows already.
        for (qsizetype first = 0; first < next.size();) {
            if (oldKeys.contains(keyOf(next.at(first)))) {
                ++first;
                continue;
            }
            qsizetype end = first;
            while (end < next.size() && !oldKeys.contains(keyOf(next.at(end))))
                ++end;
            beginInsertRows({}, int(first), int(end - 1));
            for (qsizetype k = first; k < end; ++k)
                rows.insert(k, next.at(k));
            endInsertRows();
            first = end;
        }
        rows = std::move(next);
        if (!rows.isEmpty())
            emit dataChanged(index(0), index(int(rows.size()) - 1));
        return rows.size() != before;
    }
};

} // namespace noxa
