/*
 * Serves library items to QML views from pages that can be emptied and refilled while the row
 * count stays put. Three parallel vectors, indexed by page number, hold each page's first row,
 * items and loaded flag, with m_count as the total. A read goes from data() through at() and
 * pageOf(), which finds the page by its first row, to an offset inside that page. reset() and
 * appendPage() change the count; dropPage() and fillPage() swap a page's contents and announce the
 * same rows as changed.
 */
#include "features/library/library_items_model.h"

#include "core/providers/media_item_display.h"
#include "features/library/library_options.h"
#include "features/library/library_pages.h"

#include <algorithm>

namespace noxa {

LibraryItemsModel::LibraryItemsModel(ImageUrl imageUrl, QObject *parent)
    : QAbstractListModel(parent), m_imageUrl(std::move(imageUrl)) {}

int LibraryItemsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_count;
}

int LibraryItemsModel::pageOf(int row) const { return libraryPageOfRow(m_pageFirst, m_count, row); }

// Measured from the first rows and not from the stored items, so a dropped page keeps its size.
// With pages starting at 0 and 20 and a count of 35, page 0 has 20 rows and page 1 has 15. The
// page number must be in range; the callers check it.
int LibraryItemsModel::pageRows(int page) const {
    const int end = page + 1 < pageCount() ? m_pageFirst[size_t(page) + 1] : m_count;
    return end - m_pageFirst[size_t(page)];
}

// The pointer looks into m_pages, so do not keep it across a call that changes the model.
const MediaItem *LibraryItemsModel::at(int row) const {
    const int page = pageOf(row);
    if (page < 0 || !m_loaded[size_t(page)])
        return nullptr;
    const QList<MediaItem> &items = m_pages[size_t(page)];
    const int offset = row - m_pageFirst[size_t(page)];
    // A refilled page may hold fewer items than it has rows; the rows beyond them read as
    // placeholders although the page counts as loaded.
    return offset < items.size() ? &items[offset] : nullptr;
}

int LibraryItemsModel::loadedRowCount() const {
    int n = 0;
    for (const auto &page : m_pages)
        n += int(page.size());
    return n;
}

QVariant LibraryItemsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_count)
        return {};
    // A placeholder answers every role with an empty value of its type, so a
    // cell bound to it shows a blank card rather than failing to bind.
    static const MediaItem placeholder;
    const MediaItem *found = at(index.row());
    const MediaItem *item = found ? found : &placeholder;
    switch (role) {
    case LoadedRole:
        return found != nullptr;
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
        // 600,000,000 ticks make a minute: 54,000,000,000 ticks give 90 and the text "1h 30m". A
        // length above zero but under a minute still gives "0 min".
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
        // Handed over as a double, the number type of JavaScript; whole values stay exact up to
        // 2^53.
        return double(item->userData.playbackPositionTicks.value_or(0));
    case RunTimeTicksRole:
        return double(item->runTimeTicks.value_or(0));
    case MenuItemRole:
        return display::menuItem(*item);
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
            {RunTimeTicksRole, "runTimeTicks"},
            {LoadedRole, "loaded"},
            {MenuItemRole, "menuItem"}};
}

// Asks data() for each named role, so a placeholder row still gives a map with all the keys and
// `loaded` false. A row out of range gives an empty map.
QVariantMap LibraryItemsModel::get(int row) const {
    QVariantMap out;
    if (row < 0 || row >= m_count)
        return out;
    const auto names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return out;
}

// The whole list becomes page 0. An empty list leaves no page at all, so pageCount() is 0
// afterwards.
void LibraryItemsModel::reset(QList<MediaItem> items) {
    beginResetModel();
    const int before = m_count;
    m_pageFirst.clear();
    m_pages.clear();
    m_loaded.clear();
    m_count = 0;
    if (!items.isEmpty()) {
        // The size has to be read before the list is moved away two lines below.
        m_count = int(items.size());
        m_pageFirst.push_back(0);
        m_pages.push_back(std::move(items));
        m_loaded.push_back(true);
    }
    endResetModel();
    if (before != m_count)
        emit countChanged();
}

// The search goes on after a match, as the same id may stand in several rows. Dropped pages hold
// an empty list and so are passed over.
void LibraryItemsModel::replaceById(const QString &id, const MediaItem &item) {
    for (size_t page = 0; page < m_pages.size(); ++page) {
        QList<MediaItem> &items = m_pages[page];
        for (int i = 0; i < items.size(); ++i)
            if (items[i].id == id) {
                items[i] = item;
                const QModelIndex at = index(m_pageFirst[page] + i);
                emit dataChanged(at, at);
            }
    }
}

bool LibraryItemsModel::holds(const std::function<bool(const MediaItem &)> &test) const {
    for (size_t page = 0; page < m_pages.size(); ++page)
        if (m_loaded[page] && std::any_of(m_pages[page].begin(), m_pages[page].end(), test))
            return true;
    return false;
}

int LibraryItemsModel::appendPage(const QList<MediaItem> &items) {
    // An empty page is refused, since its insert range would end before it starts.
    if (items.isEmpty())
        return -1;
    const int first = m_count;
    beginInsertRows({}, first, first + int(items.size()) - 1);
    // The new page starts at the old count, which keeps the first rows ascending as the search in
    // pageOf() needs.
    m_pageFirst.push_back(first);
    m_pages.push_back(items);
    m_loaded.push_back(true);
    m_count += int(items.size());
    endInsertRows();
    emit countChanged();
    return pageCount() - 1;
}

void LibraryItemsModel::dropPage(int page) {
    if (!pageLoaded(page))
        return;
    // No row is removed or inserted, so views keep their position; the rows are only announced as
    // changed.
    m_pages[size_t(page)] = QList<MediaItem>{};
    m_loaded[size_t(page)] = false;
    const int first = m_pageFirst[size_t(page)];
    emit dataChanged(index(first), index(first + pageRows(page) - 1));
}

void LibraryItemsModel::fillPage(int page, QList<MediaItem> items) {
    if (page < 0 || page >= pageCount())
        return;
    const int rows = pageRows(page);
    // Cutting keeps the first rows of later pages true: 23 items for a page of 20 rows lose the
    // last 3.
    if (items.size() > rows)
        items.resize(rows);
    m_pages[size_t(page)] = std::move(items);
    m_loaded[size_t(page)] = true;
    const int first = m_pageFirst[size_t(page)];
    emit dataChanged(index(first), index(first + rows - 1));
}

} // namespace noxa
