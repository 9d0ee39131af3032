#pragma once

#include "core/api/models/item_models.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace noxa {

// The listed items of a library query, in server order, page by page (a page
// is one answer: 20 rows of a paged query, the whole list of a one-shot one).
// A page far from the view can be let go: its rows stay, as placeholders
// (empty id, `loaded` false), so the count, the scroll bar and every position
// stay right, until it is filled again. Image addresses come from the client
// at the time a row is read, so a server switch is followed.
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
        LoadedRole, // false for a placeholder row of a page let go
        MenuItemRole, // what the item's menu reads of it (display::menuItem)
    };

    using ImageUrl = std::function<QString(const MediaItem &)>;
    explicit LibraryItemsModel(ImageUrl imageUrl, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row's values by role name: what a detail page opened from it draws.
    Q_INVOKABLE QVariantMap get(int row) const;

    // The item of `row`, or null for a placeholder or a row out of range.
    const MediaItem *at(int row) const;
    int count() const { return m_count; }
    void reset(QList<MediaItem> items);
    // The rows of a page after the last: the page's number.
    int appendPage(const QList<MediaItem> &items);
    // Lets a page's items go; its rows become placeholders.
    void dropPage(int page);
    // Fills a page that was let go. An answer longer than the page's rows is
    // cut; a shorter one leaves the rest as placeholders.
    void fillPage(int page, QList<MediaItem> items);
    int pageCount() const { return int(m_pageFirst.size()); }
    bool pageLoaded(int page) const { return page >= 0 && page < pageCount() && m_loaded[size_t(page)]; }
    int pageOf(int row) const;
    const std::vector<int> &pageFirstRows() const { return m_pageFirst; }
    // Puts a fresh copy of an item in every loaded row that shows it.
    void replaceById(const QString &id, const MediaItem &item);
    // Whether a loaded row holds an item that `test` answers true for.
    bool holds(const std::function<bool(const MediaItem &)> &test) const;
    // The items held now (placeholders left out), for counting memory in tests.
    int loadedRowCount() const;

signals:
    void countChanged();

private:
    int pageRows(int page) const;

    ImageUrl m_imageUrl;
    std::vector<int> m_pageFirst;
    std::vector<QList<MediaItem>> m_pages;
    std::vector<bool> m_loaded;
    int m_count = 0;
};

} // namespace noxa
