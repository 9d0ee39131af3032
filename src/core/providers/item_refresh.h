#pragma once

#include "core/api/models/item_models.h"
#include "core/utils/cancel_token.h"

#include <QObject>
#include <QString>

#include <functional>

namespace noxa {

class EmbyApi;

// A card's mark (favourite, played) or metadata changed on the server: the
// item is read again alone and handed to `apply` while `owner` lives, so the
// list shows the change in that row and nothing else moves. Read again whole,
// never toggled here: the server's answer carries what follows from the change
// (a series' unplayed count, a played item's progress). A failure but a
// cancellation is logged under `what`; the card keeps what it showed.
void refreshItem(EmbyApi *api, const QString &itemId, CancelToken token, QObject *owner,
                 std::function<void(const MediaItem &)> apply, const QString &what);

} // namespace noxa
