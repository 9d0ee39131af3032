#pragma once

#include "core/api/models/series_models.h"

#include <QList>

#include <optional>

namespace noxa {

// The episode a series' play button starts: in watching order (season, then
// episode), the last one part-watched (above 0 and below 95 %), else the first
// not played, else the first. None without episodes.
std::optional<Episode> chooseSeriesEpisode(QList<Episode> episodes);

} // namespace noxa
