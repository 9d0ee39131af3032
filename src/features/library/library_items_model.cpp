#include "features/library/library_items_model.h"

#include "features/library/library_options.h"

namespace noxa {

LibraryItemsModel::LibraryItemsModel(ImageUrl imageUrl, QObject *parent)
    : QAbstractListModel(parent), m_imageUrl(std::move(imageUrl)) {}

int LibraryItemsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant LibraryItemsModel::data(const QModelIndex &index, int role) const {
    const MediaItem *item = at(index.row());
    if (!index.isValid() || !item)
        return {};
    switch (role) {
    case ItemIdRole:
        return item->id;
    case NameRole:
        return item->name;
    case TypeRole:
        return item->type;
    case ImageUrlRole:
        return item->primaryImageTag && m_imageUrl ? m_imageUrl(*item) : QString();
    case YearTextRole:
        return item->productionYear ? QString::number(*item->productionYear) : QString();
    case RuntimeTextRole: {
        const qint64 minutes = item->runTimeTicks.value_or(0) / 600'000'000;
        return item->runTimeTicks.value_or(0) > 0 ? libraryRuntimeText(minutes) : QString();
    }
    case RatingRole:
        return item->communityRating.value_or(-1.0);
    case PlayedRole:
        return item->userData.played.value_or(false);
    case PlayedPercentageRole:
        return item->userData.playedPercentage.value_or(-1.0);
    case UnplayedCountRole:
        return int(item->userData.unplayedItemCount.value_or(0));
    case FavoriteRole:
        return item->userData.isFavorite.value_or(false);
    case SeriesIdRole:
        return item->seriesId.value_or(QString());
    case PlaybackPositionTicksRole:
        return double(item->userData.playbackPositionTicks.value_or(0));
    case RunTimeTicksRole:
        return double(item->runTimeTicks.value_or(0));
    }
    return {};
}

QHash<int, QByteArray> LibraryItemsModel::roleNames() const {
    return {{ItemIdRole, "itemId"},
            {NameRole, "name"},
            {TypeRole, "itemType"},
            {ImageUrlRole, "imageUrl"},
            {YearTextRole, "yearText"},
            {RuntimeTextRole, "runtimeText"},
            {RatingRole, "rating"},
            {PlayedRole, "played"},
            {PlayedPercentageRole, "playedPercentage"},
            {UnplayedCountRole, "unplayedCount"},
            {FavoriteRole, "favorite"},
            {SeriesIdRole, "seriesId"},
            {PlaybackPositionTicksRole, "playbackPositionTicks"},
            {RunTimeTicksRole, "runTimeTicks"}};
}

QVariantMap LibraryItemsModel::get(int row) const {
    QVariantMap out;
    if (!at(row))
        return out;
    const auto names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return out;
}

void LibraryItemsModel::reset(QList<MediaItem> items) {
    beginResetModel();
    const bool changed = m_items.size() != items.size();
    m_items = std::move(items);
    endResetModel();
    if (changed)
        emit countChanged();
}

void LibraryItemsModel::replace(int row, const MediaItem &item) {
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    emit dataChanged(index(row), index(row));
}

void LibraryItemsModel::append(const QList<MediaItem> &items) {
    if (items.isEmpty())
        return;
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    emit countChanged();
}

} // namespace noxa
