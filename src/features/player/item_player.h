#pragma once

#include "core/api/models/item_models.h"

#include <QObject>

#include <optional>

namespace noxa {

class AppScope;
class PlayerPage;
class PlaybackInfoPrefetchService;

// What every page's play button does once it knows the item and the start:
// opens the player page on the navigator's player route with the scope's
// client, handing on the prefetcher's pending result for the item. None when
// the navigator has no window or nobody is signed in.
PlayerPage *openPlayerForItem(AppScope *scope, QObject *navigator, const MediaItem &item,
                              std::optional<qint64> startTicks, PlaybackInfoPrefetchService *prefetch = nullptr,
                              std::optional<QString> mediaSourceId = std::nullopt);

} // namespace noxa
