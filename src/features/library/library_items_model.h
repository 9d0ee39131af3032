#pragma once

#include "core/api/models/item_models.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace noxa {

// The loaded items of a library query, in server order. Image addresses come
// from the client at the time a row is read, so a server switch is followed.
class LibraryItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LibraryController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        ImageUrlRole,
        YearTextRole,
        RuntimeTextRole,
        RatingRole, // -1 without a community rating
        PlayedRole,
        PlayedPercentageRole, // -1 without a percentage
        UnplayedCountRole,
        FavoriteRole,
        SeriesIdRole,
        // The resume point and length a detail page opened from the card starts with.
        PlaybackPositionTicksRole,
        RunTimeTicksRole,
    };

    using ImageUrl = std::function<QString(const MediaItem &)>;
    explicit LibraryItemsModel(ImageUrl imageUrl, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row's values by role name: what a detail page opened from it draws.
    Q_INVOKABLE QVariantMap get(int row) const;

    const QList<MediaItem> &items() const { return m_items; }
    const MediaItem *at(int row) const { return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr; }
    int count() const { return int(m_items.size()); }
    void reset(QList<MediaItem> items);
    void replace(int row, const MediaItem &item);
    void append(const QList<MediaItem> &items);

signals:
    void countChanged();

private:
    ImageUrl m_imageUrl;
    QList<MediaItem> m_items;
};

} // namespace noxa
