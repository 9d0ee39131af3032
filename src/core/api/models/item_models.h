#pragma once

#include "core/api/models/json_read.h"
#include "core/api/models/playback_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>

namespace noxa {

// The signed-in user's state of an item. Absent flags stay absent (pages
// treat them as false).
struct UserData {
    std::optional<qint64> playbackPositionTicks;
    std::optional<bool> played;
    std::optional<double> playedPercentage;
    std::optional<qint64> unplayedItemCount;
    std::optional<bool> isFavorite;

    // `json` may be null (nothing) or an object.
    static UserData fromJson(const Json *json);
    static UserData fromJson(const Json &json) { return fromJson(&json); }
};

struct Chapter {
    QString name;
    qint64 startPositionTicks = 0;
    std::optional<QString> imageTag;

    static Chapter fromJson(const Json &json);
    // M:SS-style clock text: MM:SS below an hour, else H:MM:SS.
    QString formattedStartTime() const;
};

struct ExternalUrl {
    QString name;
    QString url;

    static ExternalUrl fromJson(const Json &json);
};

// A cast or crew entry.
struct People {
    QString id;
    QString name;
    QString type; // such as "Actor"
    std::optional<QString> role;
    std::optional<QString> primaryImageTag;

    static People fromJson(const Json &json);
};

// Every item the server returns: film, series, season, episode, folder, person…
struct MediaItem {
    QString id;
    QString name;
    QString type;
    std::optional<QString> overview;
    std::optional<qint64> runTimeTicks;
    std::optional<qint64> productionYear;
    std::optional<QString> primaryImageTag;
    std::optional<QString> thumbImageTag;
    std::optional<QString> backdropImageTag;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<QString> parentBackdropImageTag;
    std::optional<qint64> indexNumber;
    std::optional<qint64> parentIndexNumber;
    std::optional<QString> parentId;
    std::optional<QStringList> genres;
    std::optional<double> communityRating;
    UserData userData;
    std::optional<QList<People>> people;
    std::optional<QString> officialRating;
    std::optional<QString> status;
    std::optional<qint64> childCount;
    std::optional<qint64> unplayedItemCount;
    std::optional<QList<MediaSource>> mediaSources;
    std::optional<QStringList> studios;
    std::optional<QList<ExternalUrl>> externalUrls;
    std::optional<QList<Chapter>> chapters;
    std::optional<QString> collectionName;
    std::optional<QString> path;
    std::optional<QString> logoImageTag;
    std::optional<QString> logoLightImageTag;
    std::optional<QString> logoLightColorImageTag;
    std::optional<QString> parentLogoImageTag;
    std::optional<QString> parentLogoItemId;

    // Throws JsonTypeError when a value has the wrong JSON type.
    static MediaItem fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static MediaItem fromJson(const Node &json);
    // The editable subset, keys in the server's order; what an item update sends.
    Json toJson() const;

    bool hasLogo() const { return logoLightColorImageTag || logoLightImageTag || logoImageTag; }
    QList<People> actors() const;
};

// One page of a query.
struct ItemsResult {
    QList<MediaItem> items;
    qint64 totalRecordCount = 0;

    static ItemsResult fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static ItemsResult fromJson(const Node &json);
};

// One of the user's library views.
struct MediaLibrary {
    QString id;
    QString name;
    std::optional<QString> collectionType;
    std::optional<QString> imageTag;
    std::optional<QString> primaryImageTag;

    static MediaLibrary fromJson(const Json &json);
};

namespace json {
// The user data of an item or episode object, with the item-level
// "PlaybackPositionTicks" winning when it is positive.
UserData userDataWithPosition(const Json &obj);
// "Studios": names of the object entries, empty names dropped.
std::optional<QStringList> studioNames(const Json &obj);
// The same on a node or object view of json_node.h.
namespace node {
template <typename O>
UserData userDataWithPosition(const O &obj);
template <typename O>
std::optional<QStringList> studioNames(const O &obj);
} // namespace node
} // namespace json

// Reads a list element, reading a non-object as an empty object.
inline const Json &asObject(const Json &v) {
    static const Json empty = Json::object();
    return v.is_object() ? v : empty;
}

} // namespace noxa
