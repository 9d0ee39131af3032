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

// A list that shows server items, as a changed item's re-read sees it.
struct ChangedItemHost {
    // Whether the list shows the item of that id.
    std::function<bool(const QString &id)> shows;
    // Whether it shows a series or a season: what counts other items.
    std::function<bool()> showsSeries;
    // A fresh copy of an item it shows, to put in its rows.
    std::function<void(const MediaItem &fresh)> apply;
};

// An item changed on the server (`EmbyApi::userDataChanged`), whichever page
// changed it: the list reads again the item where it shows it, and the
// series and season it belongs to where it shows those, whose unplayed count
// and played mark follow their episodes. Which series and season that is only
// the changed item's own answer tells, so it is asked for only by a list that
// shows a series or a season. Everything is read again whole, never worked
// out here.
void refreshChangedItem(EmbyApi *api, const QString &changedId, CancelToken token, QObject *owner,
                        ChangedItemHost host, const QString &what);

} // namespace noxa
