#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The home screen page's working list of libraries in the user's order.
// It takes the libraries and the saved order each time either arrives and
// replaces its rows only when the sequence of ids differs, so a drag stays
// in place while the server is updated.
class LibraryOrderModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The libraries as the server lists them (a model with "id"/"name" roles,
    // such as the shell's library views).
    Q_PROPERTY(QAbstractItemModel *libraries READ libraries WRITE setLibraries NOTIFY librariesChanged)
    Q_PROPERTY(QStringList orderedViews READ orderedViews WRITE setOrderedViews NOTIFY orderedViewsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QAbstractItemModel *libraries() const { return m_source; }
    void setLibraries(QAbstractItemModel *model);
    QStringList orderedViews() const { return m_order; }
    void setOrderedViews(const QStringList &ids);

    // Moves a row to its new final place; answers the ids in the new order
    // (empty when nothing moved).
    Q_INVOKABLE QStringList move(int from, int to);
    QStringList ids() const;

    // The sort rule on plain {id, name} pairs, for tests and callers without a model.
    void setRowsForTesting(const QList<std::pair<QString, QString>> &serverOrder);

signals:
    void librariesChanged();
    void orderedViewsChanged();
    void countChanged();

private:
    void rebuild();

    QPointer<QAbstractItemModel> m_source;
    QStringList m_order;
    QList<std::pair<QString, QString>> m_server;
    QList<std::pair<QString, QString>> m_rows;
};

} // namespace noxa
