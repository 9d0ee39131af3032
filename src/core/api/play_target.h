#pragma once

#include "core/api/models/item_models.h"
#include "core/utils/cancel_token.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace noxa {

class EmbyApi;

// What Play on an item starts, and from where.
struct PlayTarget {
    MediaItem item;
    std::optional<qint64> startTicks;
};

// Play on `item`: the item itself from where it was left, or for a series or a
// season (episodeToPlay) the episode its Play starts, from where that episode
// was left. None when a series or a season has no episode to play. The
// client's failures (EmbyException, a cancellation among them) pass through;
// no client is a failure too.
QCoro::Task<std::optional<PlayTarget>> resolvePlayTarget(QPointer<EmbyApi> api, MediaItem item,
                                                         CancelToken token = {});

} // namespace noxa
