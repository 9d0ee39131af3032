/*
 * Decides what the detail page shows and plays from the values passed in, keeping no state between
 * calls, so the functions can run in any order. Some turn streams and episodes into display text,
 * leaving out facts the server did not send. The others choose a layout, a poster width, a media
 * version or a starting episode, and check links before they are opened.
 */
#include "features/detail/detail_play_rules.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace noxa {

bool isOpenableExternalUrl(const QString &url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    // Text without a scheme, such as "movie/1", can parse as a valid relative URL, so the host is
    // checked too.
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<QString> displayedMediaSourceId(const std::optional<QString> &chosen,
                                              const QList<MediaSource> &sources) {
    if (sources.isEmpty())
        return std::nullopt;
    if (chosen)
        for (const MediaSource &s : sources)
            if (s.id == *chosen)
                return s.id;
    // Reached when nothing was chosen and also when the chosen id is no longer among the sources.
    return sources.first().id;
}

QString formatVideoStream(const MediaStream &stream) {
    QStringList parts;
    if (stream.width && stream.height)
        parts << QStringLiteral("%1x%2").arg(*stream.width).arg(*stream.height);
    if (stream.codec && !stream.codec->isEmpty())
        parts << stream.codec->toUpper();
    // Comparing with true keeps an unset flag from counting as interlaced.
    if (stream.isInterlaced == true)
        parts << QStringLiteral("Interlaced");
    return parts.join(QStringLiteral(" · "));
}

QString formatAudioStream(const MediaStream &stream) {
    QStringList parts;
    if (stream.displayLanguage && !stream.displayLanguage->isEmpty())
        parts << *stream.displayLanguage;
    else if (stream.language && !stream.language->isEmpty())
        parts << *stream.language;
    if (stream.codec && !stream.codec->isEmpty())
        parts << stream.codec->toUpper();
    if (stream.channels)
        parts << QStringLiteral("%1ch").arg(*stream.channels);
    return parts.join(QStringLiteral(" · "));
}

QString formatSubtitleStreams(const QList<MediaStream> &streams, const QString &unknown) {
    QStringList names;
    for (const MediaStream &s : streams) {
        if (s.displayLanguage && !s.displayLanguage->isEmpty())
            names << *s.displayLanguage;
        else if (s.language && !s.language->isEmpty())
            names << *s.language;
        else
            names << unknown;
    }
    return names.join(QStringLiteral(", "));
}

// The first match in list order wins: played, unplayed, in progress gives 1, not 2. With nothing
// played or in progress there is no position, as an unplayed episode counts only right after a
// played one.
std::optional<int> episodeRulePosition(const QList<Episode> &episodes) {
    for (int i = 0; i < episodes.size(); ++i) {
        if (isEpisodeInProgress(episodes.at(i)))
            return i;
        if (i > 0 && episodes.at(i).userData.played != true && episodes.at(i - 1).userData.played == true)
            return i;
    }
    return std::nullopt;
}

bool useDesktopDetailLayout(const QString &layoutMode, bool tvMode, double windowWidth) {
    if (tvMode)
        return true;
    if (layoutMode == QLatin1String("desktop") || layoutMode == QLatin1String("tv"))
        return true;
    return layoutMode == QLatin1String("auto") && windowWidth >= 1024;
}

// The poster shrinks to the room left, but never below half its width. With a poster of 300, gap
// 20 and facts 480, a row of 700 gives 200, while 640 leaves 140 and gives 0.
double detailPosterWidth(double rowWidth, double posterWidth, double gap, double minFacts) {
    const double room = rowWidth - gap - minFacts;
    if (room >= posterWidth)
        return posterWidth;
    return room >= posterWidth / 2 ? room : 0;
}

bool offersVersionChoice(const MediaItem &item) {
    static const QStringList kinds{QStringLiteral("Movie"), QStringLiteral("Video"), QStringLiteral("Episode")};
    return kinds.contains(item.type) && item.mediaSources && item.mediaSources->size() >= 2;
}

QString episodeLine(const MediaItem &item) {
    if (item.type != QLatin1String("Episode") || !item.seriesId || !item.indexNumber)
        return {};
    // Season 2, episode 5 gives "S2E5"; without a season number it is "E5".
    QString line = item.parentIndexNumber
                       ? QStringLiteral("S%1E%2").arg(*item.parentIndexNumber).arg(*item.indexNumber)
                       : QStringLiteral("E%1").arg(*item.indexNumber);
    if (!item.name.isEmpty())
        line += QStringLiteral(" · ") + item.name;
    return line;
}

} // namespace noxa
