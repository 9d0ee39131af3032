#pragma once

#include "core/api/models/json_read.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace noxa {

// An entry of an item's image list.
struct ItemImageInfo {
    QString imageType;
    std::optional<qint64> imageIndex;
    std::optional<QString> filename;
    std::optional<qint64> height;
    std::optional<qint64> width;
    // "ImageTag": changes whenever the picture does.
    std::optional<QString> imageTag;

    static ItemImageInfo fromJson(const Json &json);
};

struct RemoteImageProviderInfo {
    QString name;

    static RemoteImageProviderInfo fromJson(const Json &json);
};

// An image offered by a remote provider.
struct RemoteImageInfo {
    QString providerName;
    QString url;
    std::optional<qint64> height;
    std::optional<qint64> width;
    std::optional<double> communityRating;
    std::optional<qint64> voteCount;
    QString language;
    QString type = QStringLiteral("Primary");

    static RemoteImageInfo fromJson(const Json &json);
};

// A metadata identification candidate; read, and written back when applied.
struct RemoteSearchResult {
    QString id;
    QString name;
    std::optional<QString> overview;
    std::optional<qint64> year;
    std::optional<QString> imageUrl;
    std::optional<QString> backdropImageUrl;
    std::optional<QStringList> genres;
    std::optional<double> communityRating;
    std::optional<TextPairs> providerIds; // in the server's order
    std::optional<QString> searchProviderName;
    std::optional<QString> disambiguationComment;
    std::optional<QString> gameSystem;
    std::optional<QString> albumArtist;

    // `nowMs` stamps the synthetic id of a candidate that has no ids at all.
    static RemoteSearchResult fromJson(const Json &json, qint64 nowMs = -1);
    Json toJson() const;
};

// Image types the image editor offers per item type.
struct ImageTypeMapping {
    static QStringList forItemType(const QString &itemType);
};

} // namespace noxa
