/*
 * Picks the icon name for an item type and joins year and runtime into one line.
 */
#include "features/library/library_rules.h"

namespace noxa {

QString LibraryRules::typeIcon(const QString &type) {
    if (type == QLatin1String("Movie"))
        return QStringLiteral("movie");
    if (type == QLatin1String("Series"))
        return QStringLiteral("tv");
    if (type == QLatin1String("Episode"))
        return QStringLiteral("play_circle_outline");
    if (type == QLatin1String("MusicAlbum") || type == QLatin1String("Audio"))
        return QStringLiteral("music_note");
    if (type == QLatin1String("Folder"))
        return QStringLiteral("folder");
    // A type not named above, an empty one included, ends here, so the icon name is never empty.
    return QStringLiteral("video_library");
}

QString LibraryRules::metaLine(const QString &year, const QString &runtime) {
    if (!year.isEmpty() && !runtime.isEmpty())
        return year + QStringLiteral(" · ") + runtime;
    // At most one part has text here, so no separator is left standing alone.
    return year.isEmpty() ? runtime : year;
}

} // namespace noxa
