/*
 * Holds a list of server items and answers QML's role requests from it, working out texts, stars,
 * progress and picture addresses at the moment they are asked for, so nothing derived is stored.
 * The free functions in front of the model do the wording and the column arithmetic. setItems
 * replaces the whole list with a model reset, while append, replaceById and removeById announce
 * just the rows they touch, which lets a view keep its place. Rows are added or removed between
 * the matching begin and end calls, and countChanged follows once the list is consistent again.
 */
#include "features/search/item_grid_model.h"

#include "core/api/emby_api.h"
#include "core/l10n/app_localizations.h"
#include "core/providers/media_item_display.h"
#include "core/utils/duration_format.h"

#include <QCoreApplication>

#include <cmath>

namespace noxa {

namespace search {

QString kindLabel(const QString &type) {
    if (type == QLatin1String("Movie"))
        return QCoreApplication::translate("Search", "Movie");
    if (type == QLatin1String("Series") || type == QLatin1String("Episode"))
        return QCoreApplication::translate("Search", "Series");
    return QCoreApplication::translate("Search", "Media");
}

// A tick is 100 ns, so a minute is 600,000,000 ticks. 81,000,000,000 ticks give 135 minutes, which
// go to formatRuntime; 72,000,000,000 give 120, a multiple of 60, and become "2h" here. Seconds
// are cut off, not rounded.
QString formatDuration(std::optional<qint64> runTimeTicks) {
    if (!runTimeTicks || *runTimeTicks < 1)
        return {};
    const qint64 minutes = *runTimeTicks / 600000000;
    if (minutes < 60 || minutes % 60 != 0)
        return formatRuntime(minutes);
    return QCoreApplication::translate("Duration", "%1h").arg(minutes / 60);
}

int starCount(double rating) {
    // NaN would pass through the clamp, and converting it to int is undefined, so it is turned
    // away first.
    if (!std::isfinite(rating))
        return 0;
    // A rating of 7 gives 3.5 and so 4 stars; 6.8 gives 3.4 and so 3.
    const double n = std::round(rating / 2.0);
    return int(std::clamp(n, 0.0, 5.0));
}

QString suggestionMeta(const MediaItem &item) {
    QStringList parts;
    if (item.productionYear)
        parts << QString::number(*item.productionYear);
    if (item.genres && !item.genres->isEmpty())
        parts << item.genres->mid(0, 2).join(QStringLiteral(" · "));
    const QString duration = formatDuration(item.runTimeTicks);
    if (!duration.isEmpty())
        parts << duration;
    return parts.join(QStringLiteral(" · "));
}

int resultColumns(double windowWidth, double cardWidth, double sideMargin, double gap) {
    // Written as a negated comparison so that a NaN size is caught together with zero and negative
    // ones.
    if (!(cardWidth + gap > 0) || !std::isfinite(windowWidth))
        return 2;
    // n cards need only n - 1 gaps, so one gap is added to the room before dividing. With a window
    // of 1000, margin 40, cards of 150 and gap 10, 970 / 160 is 6.06, so 6 columns; they take 950
    // of the 960 available.
    const double n = std::floor((windowWidth - sideMargin + gap) / (cardWidth + gap));
    return int(std::clamp(n, 2.0, 10.0));
}

int entriesPerRow(double width, double slotWidth, int maxPerRow) {
    if (!(slotWidth > 0) || !std::isfinite(width))
        return 1;
    // The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when its
    // upper bound lies below its lower one.
    return int(std::clamp(std::floor(width / slotWidth), 1.0, double(std::max(1, maxPerRow))));
}

} // namespace search

ItemGridModel::ItemGridModel(EmbyApi *api, QObject *parent) : QAbstractListModel(parent), m_api(api) {
    // Passing this as the receiver ends the connection together with the model.
    connect(&TextTables::instance(), &TextTables::swapped, this, &ItemGridModel::retranslate);
}

int ItemGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

std::optional<MediaItem> ItemGridModel::itemAt(int row) const {
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    return m_items.at(row);
}

QVariant ItemGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const MediaItem &item = m_items.at(index.row());
    auto url = [this](const display::ImageRef &ref) -> QString {
        // No picture tag, or an API object that is already gone, gives an empty address instead of
        // a request.
        if (!ref.tag || !m_api)
            return {};
        return m_api->getOptimizedImageUrl(ref.ownerId, ref.tag, ref.type);
    };
    switch (role) {
    case IdRole: return item.id;
    case NameRole: return item.name;
    case TypeRole: return item.type;
    case SeriesIdRole: return item.seriesId.value_or(QString());
    case KindLabelRole: return search::kindLabel(item.type);
    case YearTextRole: return item.productionYear ? QString::number(*item.productionYear) : QString();
    case PosterUrlRole: return url({QStringLiteral("Primary"), item.id, item.primaryImageTag});
    case ResumeImageUrlRole: return url(display::resumeImage(item));
    case ResumeTitleRole: return display::resumeTitles(item).title;
    case ResumeSubtitleRole: return display::resumeTitles(item).subtitle.value_or(QString());
    case ProgressRole: return display::positionProgress(item);
    case IsFavoriteRole: return item.userData.isFavorite.value_or(false);
    case IsPlayedRole: return item.userData.played.value_or(false);
    case UnplayedCountRole:
        // The count in the user data wins; the item's own count is used only when that one is
        // absent, and 0 when both are.
        return int(item.userData.unplayedItemCount.value_or(item.unplayedItemCount.value_or(0)));
    case MetaRole: return search::suggestionMeta(item);
    case CollectionNameRole: return item.collectionName.value_or(QString());
    case RatingRole: return item.communityRating ? *item.communityRating : -1.0;
    case RatingTextRole: return item.communityRating ? QString::number(*item.communityRating, 'f', 1) : QString();
    case StarCountRole: return item.communityRating ? search::starCount(*item.communityRating) : 0;
    // Ticks are handed over as double, the number type of QML's JavaScript; whole numbers stay
    // exact up to 2^53.
    case PlaybackPositionTicksRole: return double(item.userData.playbackPositionTicks.value_or(0));
    case PlayedPercentageRole: return item.userData.playedPercentage.value_or(0.0);
    case RunTimeTicksRole: return double(item.runTimeTicks.value_or(0));
    case MenuItemRole: return display::menuItem(item);
    default: return {};
    }
}

void ItemGridModel::retranslate() {
    // With no rows, index(0) would be invalid, so nothing is announced.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {KindLabelRole, ResumeSubtitleRole});
}

// get() walks this table too, so a role left out here is missing both from delegates and from the
// map.
QHash<int, QByteArray> ItemGridModel::roleNames() const {
    return {{IdRole, "itemId"},
            {NameRole, "name"},
            {TypeRole, "itemType"},
            {SeriesIdRole, "seriesId"},
            {KindLabelRole, "kindLabel"},
            {YearTextRole, "yearText"},
            {PosterUrlRole, "posterUrl"},
            {ResumeImageUrlRole, "resumeImageUrl"},
            {ResumeTitleRole, "resumeTitle"},
            {ResumeSubtitleRole, "resumeSubtitle"},
            {ProgressRole, "progress"},
            {IsFavoriteRole, "isFavorite"},
            {IsPlayedRole, "isPlayed"},
            {UnplayedCountRole, "unplayedCount"},
            {MetaRole, "meta"},
            {CollectionNameRole, "collectionName"},
            {MenuItemRole, "menuItem"},
            {RatingRole, "rating"},
            {RatingTextRole, "ratingText"},
            {StarCountRole, "starCount"},
            {PlaybackPositionTicksRole, "playbackPositionTicks"},
            {PlayedPercentageRole, "playedPercentage"},
            {RunTimeTicksRole, "runTimeTicks"}};
}

// A snapshot of one row under the delegates' role names; it does not follow later changes. A row
// out of range gives an empty map.
QVariantMap ItemGridModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= m_items.size())
        return map;
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return map;
}

void ItemGridModel::setItems(QList<MediaItem> items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit countChanged();
}

void ItemGridModel::append(const QList<MediaItem> &items) {
    if (items.isEmpty())
        return;
    // The last row is inclusive: 20 new items after 20 existing ones are rows 20 to 39. An empty
    // list has to return earlier, since its last row would lie before its first.
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    emit countChanged();
}

void ItemGridModel::replaceById(const MediaItem &item) {
    // The loop does not stop at the first match, as an item may stand in several rows. An id that
    // is not in the list changes nothing.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == item.id) {
            m_items[i] = item;
            // No role list means that every role of the row may have changed.
            emit dataChanged(index(i), index(i));
        }
}

void ItemGridModel::removeById(const QString &itemId) {
    bool removed = false;
    // Runs from the end, so a removal shifts only rows already looked at. Each match is its own
    // one-row removal, and the count is announced once after the last.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (m_items.at(i).id == itemId) {
            beginRemoveRows({}, i, i);
            m_items.removeAt(i);
            endRemoveRows();
            removed = true;
        }
    if (removed)
        emit countChanged();
}

} // namespace noxa
