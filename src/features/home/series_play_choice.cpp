#include "features/home/series_play_choice.h"

#include "core/providers/media_item_display.h"

#include <algorithm>

namespace noxa {

std::optional<Episode> chooseSeriesEpisode(QList<Episode> episodes) {
    if (episodes.isEmpty())
        return std::nullopt;
    std::stable_sort(episodes.begin(), episodes.end(), Episode::watchOrderLess);
    for (auto it = episodes.crbegin(); it != episodes.crend(); ++it) {
        const double progress = display::positionProgress(it->userData.playbackPositionTicks, it->runTimeTicks);
        if (progress > 0 && progress < 95)
            return *it;
    }
    for (const Episode &e : episodes)
        if (e.userData.played != true)
            return e;
    return episodes.first();
}

} // namespace noxa
