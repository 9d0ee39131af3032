#include "features/home/series_play_choice.h"

#include "core/api/models/episode_choice.h"

namespace noxa {

// The same episode the detail page's Play and an external player start.
std::optional<Episode> chooseSeriesEpisode(QList<Episode> episodes) {
    if (episodes.isEmpty())
        return std::nullopt;
    return selectLikelyEpisode(episodes);
}

} // namespace noxa
