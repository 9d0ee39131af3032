#include "core/api/play_target.h"

#include "core/api/emby_api.h"
#include "core/api/models/episode_choice.h"

namespace noxa {

QCoro::Task<std::optional<PlayTarget>> resolvePlayTarget(QPointer<EmbyApi> api, MediaItem item, CancelToken token) {
    if (!playsAnEpisode(item))
        co_return PlayTarget{item, item.userData.playbackPositionTicks};
    if (!api)
        throw EmbyException(QStringLiteral("User not authenticated"));
    const QString seriesId = seriesToPlayFrom(item);
    if (seriesId.isEmpty())
        co_return std::nullopt;
    // A season's own episodes are asked by its id: the card that hands it
    // over may not know its number.
    const std::optional<QString> seasonId =
        item.type == QLatin1String("Season") ? std::optional<QString>(item.id) : std::nullopt;
    const QList<Episode> episodes = co_await api->getEpisodes(seriesId, std::move(token), seasonId);
    const std::optional<Episode> chosen = episodeToPlay(item, episodes);
    if (!chosen)
        co_return std::nullopt;
    co_return PlayTarget{chosen->toMediaItem(), chosen->userData.playbackPositionTicks};
}

} // namespace noxa
