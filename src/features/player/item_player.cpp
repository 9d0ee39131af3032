/*
 * Gathers what is known about an item into the player page's parameters and passes them to the
 * launcher with the services the page needs. The checks come first, so a null return can also mean
 * that nothing was started.
 */
#include "features/player/item_player.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/services/playback_info_prefetch_service.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace noxa {

PlayerPage *openPlayerForItem(AppScope *scope, QObject *navigator, const MediaItem &item,
                              std::optional<qint64> startTicks, PlaybackInfoPrefetchService *prefetch,
                              std::optional<QString> mediaSourceId) {
    // The navigator is also the visual item whose window the services get; an object of another
    // type casts to null and is refused like a missing one.
    auto *view = qobject_cast<QQuickItem *>(navigator);
    if (!scope || !view || !view->window() || !scope->embyApi()) {
        AppLogger::ui().warning(QStringLiteral("Cannot open the player: no navigator or client"));
        return nullptr;
    }
    PlayerPage::Params params;
    params.itemId = item.id;
    params.startPositionTicks = startTicks;
    params.item = item;
    params.seriesId = item.seriesId;
    // Season and episode are optional on an item, so each is tested before it is dereferenced and
    // narrowed to int.
    if (item.parentIndexNumber)
        params.seasonNumber = int(*item.parentIndexNumber);
    if (item.indexNumber)
        params.episodeNumber = int(*item.indexNumber);
    params.mediaSourceId = std::move(mediaSourceId);
    if (prefetch)
        params.prefetchedPlaybackInfo = PendingPlaybackInfo::start(prefetch->get(item.id));
    return PlayerLauncher::open(navigator, std::move(params),
                                playerAppServices(scope, scope->embyApi(), view->window(), prefetch));
}

} // namespace noxa
