#pragma once

#include "core/api/models/episode_choice.h"
#include "core/api/models/series_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace noxa {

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

// "1920x1080 · HEVC · Interlaced": the parts a video stream has.
QString formatVideoStream(const MediaStream &stream);
// "English · AAC · 6ch": the parts an audio stream has.
QString formatAudioStream(const MediaStream &stream);
// The subtitle languages of a version joined with ", ", "Unknown" for none.
QString formatSubtitleStreams(const QList<MediaStream> &streams, const QString &unknown);

// Where a season's row starts: the first episode in progress, or the first
// unplayed one right after a played one, whichever comes first; none when no
// episode qualifies.
std::optional<int> episodeRulePosition(const QList<Episode> &episodes);

// The wide layout: always in TV mode; else for the stored modes "desktop" and
// "tv", and for "auto" from 1024 px on. Any other stored word is narrow.
bool useDesktopDetailLayout(const QString &layoutMode, bool tvMode, double windowWidth);

// The wide layout's poster beside the facts, in a row `rowWidth` wide with
// `gap` between the two: its own width while the facts keep `minFacts`; in a
// narrower row it shrinks, down to half its width, and below that it gives
// way (0) so the title and the play button stay whole.
double detailPosterWidth(double rowWidth, double posterWidth, double gap, double minFacts);

// Only films, videos and episodes with two or more versions offer a choice.
bool offersVersionChoice(const MediaItem &item);

// "S1E3 · Name", "E3 · Name" without a season; empty unless the item is an
// episode of a series with an episode number.
QString episodeLine(const MediaItem &item);

} // namespace noxa
