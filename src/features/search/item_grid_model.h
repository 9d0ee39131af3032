#pragma once

#include "core/api/models/item_models.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class EmbyApi;

namespace search {
// "Movie" for films, "Series" for series and their episodes, "Media" otherwise.
QString kindLabel(const QString &type);
// Whole minutes of a running time as "2h 15m", "2h" or "45m"; empty below 1 tick.
QString formatDuration(std::optional<qint64> runTimeTicks);
// Filled stars of five for a rating out of ten (halves round up).
int starCount(double rating);
// Year · first two genres · duration, those that exist.
QString suggestionMeta(const MediaItem &item);
// Result columns of the search page: how many cards of `cardWidth` fit the
// window (less the side margin), between 2 and 10.
int resultColumns(double windowWidth, double cardWidth, double sideMargin, double gap);
// Suggestion entries per row: 1 to `maxPerRow` slots of `slotWidth`.
int entriesPerRow(double width, double slotWidth, int maxPerRow);
} // namespace search

// Server items shown as cards in the search and watch-history pages. Texts,
// pictures and progress are roles worked out here.
class ItemGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the search and history states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        SeriesIdRole,
        KindLabelRole,
        YearTextRole,
        PosterUrlRole,
        ResumeImageUrlRole,
        ResumeTitleRole,
        ResumeSubtitleRole,
        ProgressRole,
        IsFavoriteRole,
        IsPlayedRole,
        UnplayedCountRole,
        MetaRole,
        CollectionNameRole,
        RatingRole, // -1 without a rating
        RatingTextRole,
        StarCountRole,
        // The user data a detail page opened from the card starts with.
        PlaybackPositionTicksRole,
        PlayedPercentageRole,
        RunTimeTicksRole,
        MenuItemRole, // what the item's menu reads of it (display::menuItem)
    };
    Q_ENUM(Role)

    explicit ItemGridModel(EmbyApi *api, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

    const QList<MediaItem> &items() const { return m_items; }
    std::optional<MediaItem> itemAt(int row) const;
    Q_INVOKABLE QVariantMap get(int row) const;
    void setItems(QList<MediaItem> items);
    // Adds rows at the end, so a view scrolled down stays where it is.
    void append(const QList<MediaItem> &items);
    // The rows of that item, read again (a card's change): only they change,
    // the view stays where it is.
    void replaceById(const MediaItem &item);
    // The rows of that item taken out (it left a list its state defines).
    void removeById(const QString &itemId);
    // The kind labels and the episode lines are translated texts: after a
    // language change (the text table's `swapped`) every row says them again.
    void retranslate();

signals:
    void countChanged();

private:
    QPointer<EmbyApi> m_api;
    QList<MediaItem> m_items;
};

} // namespace noxa
