#pragma once

#include "core/api/models/series_models.h"

#include <QList>
#include <QString>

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

// The episode a series' play button starts: by episode number (missing = 0,
// seasons ignored), the highest-numbered one in progress, else the first
// not played, else the first. `episodes` must not be empty.
Episode selectLikelyEpisode(const QList<Episode> &episodes);

// One play request per page at a time: taken before the first wait and given
// back on every way out, including when the player closes.
class PlayBusyGuard {
public:
    bool busy() const { return m_busy; }
    // False (and nothing changes) while a request is under way.
    bool tryAcquire() {
        if (m_busy)
            return false;
        m_busy = true;
        return true;
    }
    void release() { m_busy = false; }

private:
    bool m_busy = false;
};

// Only web addresses leave the program for the system browser.
bool isOpenableExternalUrl(const QString &url);

// The version the page shows: the stored choice when the item still has it,
// else the first one; none without sources.
std::optional<QString> displayedMediaSourceId(const std::optional<QString> &chosen, const QList<MediaSource> &sources);

} // namespace noxa
