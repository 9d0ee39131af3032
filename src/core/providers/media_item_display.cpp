/*
 * Turns a media item into what cards, hero and banner show: titles, picture references, progress
 * and one-line summaries. The functions keep nothing between calls and leave the item as it is.
 * Both kinds of episode card get their titles from episodeTitles, and heroMeta takes its type word
 * from typeLabel. Optional fields are tested before they are read, so missing data shortens a text
 * or leads to the next picture.
 */
#include "core/providers/media_item_display.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace noxa::display {
namespace {

// The context has to match the one in the translation files. A text without a translation comes
// back as written, so the English literals are also the fallback.
QString tr(const char *text) { return QCoreApplication::translate("noxa::display", text); }

bool isEpisode(const MediaItem &item) { return item.type == QLatin1String("Episode"); }

// A name worth showing after the numbers: not empty, not "第…" and not digits only.
bool meaningfulEpisodeName(const QString &name) {
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    return !name.isEmpty() && !name.startsWith(QStringLiteral("第")) && !digitsOnly.match(name).hasMatch();
}

// Season 2, episode 5, named "Pilot", gives "S2:E5 - Pilot"; without the season it gives "Episode
// 5 - Pilot". A name such as "5" adds nothing and leaves "S2:E5". `episodeOnly` is the already
// translated pattern and must hold %1.
Titles episodeTitles(const MediaItem &item, const QString &episodeOnly) {
    Titles t;
    t.title = item.seriesName && !item.seriesName->isEmpty() ? *item.seriesName : item.name;
    QString subtitle;
    if (item.parentIndexNumber && item.indexNumber)
        subtitle = QStringLiteral("S%1:E%2").arg(*item.parentIndexNumber).arg(*item.indexNumber);
    else if (item.indexNumber)
        subtitle = episodeOnly.arg(*item.indexNumber);
    if (meaningfulEpisodeName(item.name))
        subtitle = subtitle.isEmpty() ? item.name : subtitle + QStringLiteral(" - ") + item.name;
    // With neither numbers nor a meaningful name the subtitle stays unset rather than becoming an
    // empty text.
    if (!subtitle.isEmpty())
        t.subtitle = subtitle;
    return t;
}

} // namespace

bool hasBackdropImage(const MediaItem &item) { return item.backdropImageTag || item.parentBackdropImageTag; }

double positionProgress(std::optional<qint64> positionTicks, std::optional<qint64> runTimeTicks) {
    // A run time below 1 is refused here, which also keeps the division from meeting zero.
    if (!positionTicks || !runTimeTicks || *runTimeTicks < 1)
        return 0.0;
    // Converted before dividing, as whole numbers would cut 300 / 1200 down to 0 instead of giving
    // 25. The result is not clamped: 1500 of 1200 gives 125.
    return double(*positionTicks) / double(*runTimeTicks) * 100.0;
}

ImageRef resumeImage(const MediaItem &item) {
    if (item.type == QLatin1String("Movie")) {
        if (item.backdropImageTag)
            return {QStringLiteral("Backdrop"), item.id, item.backdropImageTag};
        // The tag may be unset here; the reference then still names the film's primary picture.
        return {QStringLiteral("Primary"), item.id, item.primaryImageTag};
    }
    return episodeCardImage(item);
}

ImageRef episodeCardImage(const MediaItem &item) {
    if (item.primaryImageTag)
        return {QStringLiteral("Primary"), item.id, item.primaryImageTag};
    if (item.backdropImageTag)
        return {QStringLiteral("Backdrop"), item.id, item.backdropImageTag};
    // The parent's tag belongs to the series' picture, so the owner must be the series id and not
    // the episode's. Without a series id this step is passed over.
    if (item.parentBackdropImageTag && item.seriesId)
        return {QStringLiteral("Backdrop"), *item.seriesId, item.parentBackdropImageTag};
    return {QStringLiteral("Primary"), item.id, std::nullopt};
}

ImageRef bandImage(const MediaItem &item) {
    if (item.backdropImageTag)
        return {QStringLiteral("Backdrop"), item.id, item.backdropImageTag};
    return {QStringLiteral("Primary"), item.id, item.primaryImageTag};
}

// Answers only the tag, not whose picture it is: it is the item's own exactly when
// backdropImageTag is set.
std::optional<QString> heroBackdropTag(const MediaItem &item) {
    return item.backdropImageTag ? item.backdropImageTag : item.parentBackdropImageTag;
}

Titles resumeTitles(const MediaItem &item) {
    if (!isEpisode(item)) {
        Titles t{item.name, std::nullopt};
        if (item.productionYear)
            t.subtitle = QString::number(*item.productionYear);
        return t;
    }
    return episodeTitles(item, tr("Episode %1"));
}

Titles favoriteEpisodeTitles(const MediaItem &item) { return episodeTitles(item, tr("Episode %1")); }

QString typeLabel(const QString &type) {
    if (type == QLatin1String("Movie"))
        return tr("Movie");
    if (type == QLatin1String("Series") || type == QLatin1String("Episode"))
        return tr("Series");
    // heroMeta leaves an empty label out, so no separator is left standing alone.
    return {};
}

QString heroTitle(const MediaItem &item) {
    if (isEpisode(item) && item.seriesName)
        return *item.seriesName;
    return item.name;
}

QString heroMeta(const MediaItem &item) {
    QStringList parts;
    if (item.productionYear)
        parts << QString::number(*item.productionYear);
    const QString label = typeLabel(item.type);
    if (!label.isEmpty())
        parts << label;
    // An episode number counts only together with a season: episode 5 without a season adds
    // nothing.
    if (item.parentIndexNumber) {
        parts << (item.indexNumber ? tr("Season %1 Episode %2").arg(*item.parentIndexNumber).arg(*item.indexNumber)
                                   : tr("Season %1").arg(*item.parentIndexNumber));
    }
    // Fixed to one decimal, so a rating of 8 reads "8.0".
    if (item.communityRating)
        parts << QStringLiteral("★ ") + QString::number(*item.communityRating, 'f', 1);
    return parts.join(QStringLiteral("  ·  "));
}

QString mobileMeta(const MediaItem &item) {
    QStringList parts;
    if (item.productionYear)
        parts << QString::number(*item.productionYear);
    // Season 2 alone gives "S2", with episode 5 "S2E5". As in heroMeta, an episode number without
    // a season is left out.
    if (item.parentIndexNumber) {
        QString se = QStringLiteral("S%1").arg(*item.parentIndexNumber);
        if (item.indexNumber)
            se += QStringLiteral("E%1").arg(*item.indexNumber);
        parts << se;
    }
    if (item.communityRating)
        parts << QStringLiteral("★ ") + QString::number(*item.communityRating, 'f', 1);
    if (item.overview && !item.overview->isEmpty())
        parts << *item.overview;
    return parts.join(QStringLiteral(" · "));
}

QVariantMap menuItem(const MediaItem &item) {
    // The key is present even when the year is unknown, with an empty text as its value.
    return {{QStringLiteral("year"), item.productionYear ? QString::number(*item.productionYear) : QString()}};
}

} // namespace noxa::display
