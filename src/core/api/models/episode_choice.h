#pragma once

#include "core/api/models/item_models.h"
#include "core/api/models/series_models.h"

#include <QList>

#include <optional>

namespace noxa {

// Position / run time × 100; 0 when either is missing or the run time is
// below one tick, so an episode without a length never counts as started.
double episodeProgressPercent(std::optional<qint64> positionTicks, std::optional<qint64> runTimeTicks);
double episodeProgressPercent(const Episode &episode);

// Started but not finished: 95 % already counts as watched.
bool isProgressInProgress(double percent);
bool isEpisodeInProgress(const Episode &episode);
// A single item goes by the server's own played percentage; none = not started.
bool isItemInProgress(const UserData &userData);

// The episode a series' play button starts (and an external player gets): in watching order (season, then
// episode; missing = 0), the last one in progress, else the first not
// played, else the first. `episodes` must not be empty.
Episode selectLikelyEpisode(const QList<Episode> &episodes);

// A series or a season has no stream of its own: Play on one starts an episode.
bool playsAnEpisode(const MediaItem &item);
// The series whose episode list holds what Play on a series or a season
// starts; empty for a season that names no series.
QString seriesToPlayFrom(const MediaItem &seriesOrSeason);
// The episode Play starts on a series or a season, out of the series'
// episodes (selectLikelyEpisode): a season with a number chooses among its own
// episodes only. None when there is none to choose.
std::optional<Episode> episodeToPlay(const MediaItem &seriesOrSeason, QList<Episode> seriesEpisodes);

} // namespace noxa
