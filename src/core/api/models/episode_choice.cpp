/*
 * Picks the episode that Play starts on a series or a season and judges whether something is
 * partly watched. Each "in progress" answer ends in the same percent range test, fed by position
 * over run time for an episode and by the stored percentage for other items. episodeToPlay first
 * narrows the list to a season and then hands it to selectLikelyEpisode, which needs at least one
 * entry.
 */
#include "core/api/models/episode_choice.h"

#include <algorithm>

namespace noxa {

double episodeProgressPercent(std::optional<qint64> positionTicks, std::optional<qint64> runTimeTicks) {
    if (!positionTicks || !runTimeTicks || *runTimeTicks < 1)
        return 0.0;
    // Both sides become double first, as integer division would drop the fraction: 300 of 1200
    // ticks gives 25.
    return double(*positionTicks) / double(*runTimeTicks) * 100.0;
}

double episodeProgressPercent(const Episode &episode) {
    return episodeProgressPercent(episode.userData.playbackPositionTicks, episode.runTimeTicks);
}

bool isProgressInProgress(double percent) { return percent > 0.0 && percent < 95.0; }

bool isEpisodeInProgress(const Episode &episode) { return isProgressInProgress(episodeProgressPercent(episode)); }

bool isItemInProgress(const UserData &userData) {
    return userData.playedPercentage && isProgressInProgress(*userData.playedPercentage);
}

Episode selectLikelyEpisode(const QList<Episode> &episodes) {
    Q_ASSERT(!episodes.isEmpty());
    // Q_ASSERT does nothing in a release build, so an empty list ends here with a default Episode.
    if (episodes.isEmpty())
        return {};
    QList<Episode> sorted = episodes;
    std::stable_sort(sorted.begin(), sorted.end(), Episode::watchOrderLess);
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (isEpisodeInProgress(*it))
            return *it;
    for (const Episode &e : sorted)
        if (e.userData.played != true)
            return e;
    return sorted.first();
}

bool playsAnEpisode(const MediaItem &item) {
    return item.type == QLatin1String("Series") || item.type == QLatin1String("Season");
}

QString seriesToPlayFrom(const MediaItem &item) {
    if (item.type != QLatin1String("Season"))
        return item.id;
    // A season's parent is its series where the server leaves the series id out.
    return item.seriesId.value_or(item.parentId.value_or(QString()));
}

std::optional<Episode> episodeToPlay(const MediaItem &item, QList<Episode> episodes) {
    // The list is a by-value copy, so trimming it leaves the caller's list alone.
    if (item.type == QLatin1String("Season") && item.indexNumber)
        episodes.removeIf([number = item.indexNumber](const Episode &e) { return e.parentIndexNumber != number; });
    if (episodes.isEmpty())
        return std::nullopt;
    return selectLikelyEpisode(episodes);
}

} // namespace noxa
