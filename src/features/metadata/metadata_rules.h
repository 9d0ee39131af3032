#pragma once

#include "core/api/models/image_models.h"
#include "core/api/models/json_read.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace noxa::metadata {

// The edit form's fields as the server has them (what the form starts with)
// or as the user left them.
struct EditFields {
    QString name;
    QString originalTitle;
    QString year;
    QString tagline;
    QString overview;

    // The server's item object: an absent original title or tagline is empty.
    static EditFields fromItemJson(const Json &item);
};

// A year field's value: nothing for an empty field, a whole number in
// 1..9999, or a refusal (`ok` false) for anything else.
struct YearInput {
    bool ok = true;
    std::optional<int> year;
};
YearInput parseYear(const QString &text);

// What a save sends: "Name" always; every other field only when the user
// changed it and left something in it, so a save never overwrites or clears
// what the user did not touch. Fails (nullopt) when the year is refused.
std::optional<Json> buildChangeSet(const EditFields &initial, const EditFields &edited);

// Image types: the label and the Material icon name the editor shows.
QString imageTypeLabel(const QString &type);
QString imageTypeIcon(const QString &type);
// width + "×" + height, or empty when either is missing.
QString formatDimensions(std::optional<qint64> width, std::optional<qint64> height);

// A remote image card's lines.
QString remoteSizeLanguageLine(const RemoteImageInfo &image);
QString remoteRatingLine(const RemoteImageInfo &image);
// Width to height of a remote image card's picture box.
double remoteImageAspect(const QString &imageType, const RemoteImageInfo &image);
int remoteGridColumns(const QString &imageType, bool mobile);

// An identification candidate's rating: 7.5, or 8.0 for a whole number.
QString ratingText(double rating);

// The address without its "api_key" value, for the system browser.
QString withoutAccessKey(const QString &url);

} // namespace noxa::metadata
