/*
 * Turns server JSON and typed form text into values to show or to send, with no state beyond
 * constant lookup tables. An edit makes a round trip: fromItemJson() gives the form its starting
 * fields, and buildChangeSet() compares these with the edited ones to build the JSON for a save.
 * The year stays text in both sets and is read through parseYear(). The remaining functions choose
 * labels, icons, text lines and card shapes for images and ratings.
 */
#include "features/metadata/metadata_rules.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace noxa::metadata {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("MetadataRules", text); }

// The server keeps a list while the form has a single field, so the first string entry is taken
// and other types are skipped: [null, "A"] gives "A". A missing or non-array list gives an empty
// string.
QString firstTagline(const Json &item) {
    const Json *list = json::member(item, "Taglines");
    if (!list || !list->is_array())
        return {};
    for (const Json &t : *list)
        if (t.is_string())
            return json::toQString(t.get<std::string>());
    return {};
}

} // namespace

EditFields EditFields::fromItemJson(const Json &item) {
    EditFields f;
    f.name = json::wholeText(item, "Name");
    f.originalTitle = json::wholeText(item, "OriginalTitle");
    // Without a year the field stays empty, which parseYear() later reads as "no year" and not as
    // a refusal.
    if (const auto year = json::optInt(item, "ProductionYear"))
        f.year = QString::number(*year);
    f.tagline = firstTagline(item);
    f.overview = json::wholeText(item, "Overview");
    return f;
}

YearInput parseYear(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    // With base 10 a leading zero does not mean octal. "abc" and "19.5" leave `ok` false, while
    // "0" and "10000" parse but fall outside the range.
    const int year = t.toInt(&ok, 10);
    if (!ok || year < 1 || year > 9999)
        return {false, std::nullopt};
    return {true, year};
}

std::optional<Json> buildChangeSet(const EditFields &initial, const EditFields &edited) {
    const YearInput year = parseYear(edited.year);
    if (!year.ok)
        return std::nullopt;
    Json changes = Json::object();
    changes["Name"] = edited.name.trimmed().toStdString();
    // Both sides are trimmed, so added spaces alone are no change: "Dune " against "Dune" sends
    // nothing.
    const auto changed = [](const QString &before, const QString &after) {
        const QString t = after.trimmed();
        return !t.isEmpty() && t != before.trimmed();
    };
    if (changed(initial.originalTitle, edited.originalTitle))
        changes["OriginalTitle"] = edited.originalTitle.trimmed().toStdString();
    // Years are compared as numbers, so "01999" against "1999" is no change. An empty starting
    // year parses to nullopt, which differs from any accepted year, so a newly entered one is
    // sent.
    if (year.year && parseYear(initial.year).year != year.year)
        changes["ProductionYear"] = *year.year;
    if (changed(initial.overview, edited.overview))
        changes["Overview"] = edited.overview.trimmed().toStdString();
    // Sent as a one-element array, the same list shape that firstTagline() reads.
    if (changed(initial.tagline, edited.tagline))
        changes["Taglines"] = Json::array({edited.tagline.trimmed().toStdString()});
    return changes;
}

QString imageTypeLabel(const QString &type) {
    // QT_TRANSLATE_NOOP only marks the texts for extraction. The table holds the source texts and
    // tr() translates on each call, so a static table does not fix the language. The context given
    // here must match the one in tr().
    static const QHash<QString, const char *> labels{
        {QStringLiteral("Primary"), QT_TRANSLATE_NOOP("MetadataRules", "Poster")},
        {QStringLiteral("Backdrop"), QT_TRANSLATE_NOOP("MetadataRules", "Backdrop")},
        {QStringLiteral("Logo"), QT_TRANSLATE_NOOP("MetadataRules", "Logo")},
        {QStringLiteral("Thumb"), QT_TRANSLATE_NOOP("MetadataRules", "Thumbnail")},
        {QStringLiteral("Banner"), QT_TRANSLATE_NOOP("MetadataRules", "Banner")},
        {QStringLiteral("Art"), QT_TRANSLATE_NOOP("MetadataRules", "Art")},
        {QStringLiteral("Disc"), QT_TRANSLATE_NOOP("MetadataRules", "Disc")},
        {QStringLiteral("Screenshot"), QT_TRANSLATE_NOOP("MetadataRules", "Screenshot")},
        {QStringLiteral("Chapter"), QT_TRANSLATE_NOOP("MetadataRules", "Chapter")},
        {QStringLiteral("Menu"), QT_TRANSLATE_NOOP("MetadataRules", "Menu")},
    };
    const char *label = labels.value(type, nullptr);
    // A type that is not in the table is shown under its own name.
    return label ? tr(label) : type;
}

QString imageTypeIcon(const QString &type) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("Primary"), QStringLiteral("photo_size_select_large")},
        {QStringLiteral("Backdrop"), QStringLiteral("landscape")},
        {QStringLiteral("Logo"), QStringLiteral("trip_origin")},
        {QStringLiteral("Thumb"), QStringLiteral("photo_size_select_small")},
        {QStringLiteral("Banner"), QStringLiteral("view_carousel")},
        {QStringLiteral("Art"), QStringLiteral("palette")},
        {QStringLiteral("Disc"), QStringLiteral("disc_full")},
        {QStringLiteral("Screenshot"), QStringLiteral("screenshot_monitor")},
        {QStringLiteral("Chapter"), QStringLiteral("bookmark")},
        {QStringLiteral("Menu"), QStringLiteral("menu")},
    };
    return icons.value(type, QStringLiteral("image"));
}

QString formatDimensions(std::optional<qint64> width, std::optional<qint64> height) {
    if (!width || !height)
        return {};
    return QString::number(*width) + QChar(0x00D7) + QString::number(*height);
}

QString remoteSizeLanguageLine(const RemoteImageInfo &image) {
    // Each part is added only when present, so no stray separator appears: "1920×1080 · en", or
    // just "en" when a dimension is missing.
    QStringList parts;
    if (image.width && image.height)
        parts << formatDimensions(image.width, image.height);
    if (!image.language.isEmpty())
        parts << image.language;
    return parts.join(QStringLiteral(" · "));
}

// A rating of 5.36 without a vote count gives "5.4 - 0 votes". "Unrated" appears only when
// remoteSizeLanguageLine() would be empty too, so at least one of a card's two lines has text.
QString remoteRatingLine(const RemoteImageInfo &image) {
    if (image.communityRating)
        return QCoreApplication::translate("MetadataRules", "%1 - %2 votes")
            .arg(QString::number(*image.communityRating, 'f', 1))
            .arg(image.voteCount.value_or(0));
    if (!(image.width && image.height) && image.language.isEmpty())
        return QCoreApplication::translate("MetadataRules", "Unrated");
    return {};
}

double remoteImageAspect(const QString &imageType, const RemoteImageInfo &image) {
    if (imageType == QLatin1String("Primary"))
        return 2.0 / 3.0;
    // A banner keeps its real shape, for example 1000 by 185 gives about 5.41. The height check
    // prevents a division by zero; a banner without usable dimensions falls through to 16:9.
    if (imageType == QLatin1String("Banner") && image.width && image.height && *image.height >= 1)
        return double(*image.width) / double(*image.height);
    return 16.0 / 9.0;
}

int remoteGridColumns(const QString &imageType, bool mobile) {
    if (imageType == QLatin1String("Primary"))
        return mobile ? 2 : 5;
    if (imageType == QLatin1String("Banner"))
        return mobile ? 1 : 2;
    return mobile ? 2 : 4;
}

QString ratingText(double rating) {
    // The default number format drops trailing zeros, so 7.25 stays "7.25" but 8 would become "8";
    // whole numbers therefore take the branch with one fixed decimal.
    return rating == std::floor(rating) ? QString::number(rating, 'f', 1) : QString::number(rating);
}

QString withoutAccessKey(const QString &url) {
    QUrl u(url);
    QUrlQuery q(u);
    // Removes every item of that exact name and keeps the others: "a.jpg?api_key=K&w=300" becomes
    // "a.jpg?w=300". When nothing is left, the null query drops the question mark as well.
    q.removeAllQueryItems(QStringLiteral("api_key"));
    if (q.isEmpty())
        u.setQuery(QString());
    else
        u.setQuery(q);
    return u.toString(QUrl::FullyEncoded);
}

} // namespace noxa::metadata
