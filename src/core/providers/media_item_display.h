#pragma once

#include "core/api/models/item_models.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace noxa::display {

// An item has a backdrop when it or its series has one.
bool hasBackdropImage(const MediaItem &item);

// Playback position ÷ run time × 100; 0 without a position or a usable run time.
double positionProgress(std::optional<qint64> positionTicks, std::optional<qint64> runTimeTicks);
inline double positionProgress(const MediaItem &item) {
    return positionProgress(item.userData.playbackPositionTicks, item.runTimeTicks);
}

struct ImageRef {
    QString type;  // "Primary" or "Backdrop"
    QString ownerId;
    std::optional<QString> tag;
};

// The picture of a wide resume card: a film prefers its backdrop, anything
// else its primary picture, then its own and its series' backdrop.
ImageRef resumeImage(const MediaItem &item);
// The wide card of a favourite episode: primary, own backdrop, series backdrop.
ImageRef episodeCardImage(const MediaItem &item);
// A tile of the hero's bottom band: own backdrop, else primary.
ImageRef bandImage(const MediaItem &item);
// The hero and banner backdrop tag: own, else the series' one.
std::optional<QString> heroBackdropTag(const MediaItem &item);

struct Titles {
    QString title;
    std::optional<QString> subtitle;
};
// Resume card: for an episode the series name over "S2:E5 - Name" (or
// "Episode 5"); otherwise the name over the year.
Titles resumeTitles(const MediaItem &item);
// Favourite episode card: as the resume card.
Titles favoriteEpisodeTitles(const MediaItem &item);

// "Movie" for films, "Series" for series and episodes, else empty.
QString typeLabel(const QString &type);
// An episode shows its series' name.
QString heroTitle(const MediaItem &item);
// Year · type · "Season 2 Episode 5" · ⭐ 8.1
QString heroMeta(const MediaItem &item);
// Year · S2E5 · ⭐ 8.1 · overview (the mobile banner's one line)
QString mobileMeta(const MediaItem &item);

// What an item's menu reads of the item beyond its id, name and kind: its
// production year ("year", text), with which Identify starts.
QVariantMap menuItem(const MediaItem &item);

} // namespace noxa::display
