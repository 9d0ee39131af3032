/*
 * Reads image entries, remote image offers and metadata search candidates from the JSON tree, and
 * lists the image types that suit an item type. The readers go field by field through the shared
 * json helpers, which keep an absent optional value apart from a plain text. Only a search
 * candidate also travels back: its fromJson settles on an id, made up if need be, and toJson sends
 * that id out again.
 */
#include "core/api/models/image_models.h"

#include <QDateTime>

namespace noxa {

using namespace json;

ItemImageInfo ItemImageInfo::fromJson(const Json &o) {
    ItemImageInfo i;
    i.imageType = text(o, "ImageType");
    i.imageIndex = optInt(o, "ImageIndex");
    i.filename = optText(o, "Filename");
    i.height = optInt(o, "Height");
    i.width = optInt(o, "Width");
    i.imageTag = optText(o, "ImageTag");
    return i;
}

RemoteImageProviderInfo RemoteImageProviderInfo::fromJson(const Json &o) {
    return RemoteImageProviderInfo{text(o, "Name")};
}

RemoteImageInfo RemoteImageInfo::fromJson(const Json &o) {
    RemoteImageInfo i;
    i.providerName = text(o, "ProviderName");
    i.url = text(o, "Url");
    i.height = optInt(o, "Height");
    i.width = optInt(o, "Width");
    i.communityRating = optNumber(o, "CommunityRating");
    i.voteCount = optInt(o, "VoteCount");
    i.language = text(o, "Language");
    // The default is repeated here because this assignment replaces the one the member starts
    // with.
    i.type = text(o, "Type", QStringLiteral("Primary"));
    return i;
}

RemoteSearchResult RemoteSearchResult::fromJson(const Json &o, qint64 nowMs) {
    RemoteSearchResult r;
    // Read ahead of the id, because the fallback id below may be built from the first pair.
    std::optional<TextPairs> providerIds;
    if (const Json *p = present(o, "ProviderIds")) {
        if (!p->is_object())
            throw JsonTypeError("JSON value of \"ProviderIds\" is not an object");
        TextPairs ids;
        for (auto it = p->begin(); it != p->end(); ++it)
            ids.emplace_back(toQString(it.key()), textForm(it.value()));
        providerIds = std::move(ids);
    }

    // "ItemId" is asked only when "Id" is absent. An "Id" that is there but empty goes on to the
    // made-up id.
    QString id = present(o, "Id") ? text(o, "Id") : text(o, "ItemId");
    if (id.isEmpty()) {
        // A missing part is spelled "null" inside a made-up id instead of failing the read.
        const auto textOrNull = [&](std::string_view key) {
            const Json *v = present(o, key);
            return v ? textForm(*v) : QStringLiteral("null");
        };
        // With no provider ids the id is name, year and time: "Heat", 1995 and a stamp of 5 give
        // "Heat_1995_5". Without a year the two underscores stay, as in "Heat__5".
        if (!providerIds || providerIds->empty()) {
            const Json *year = present(o, "ProductionYear");
            if (!year)
                year = present(o, "Year");
            // A negative `nowMs`, the default, means the current clock; zero or more is used as
            // given, which makes the id repeatable.
            const qint64 stamp = nowMs >= 0 ? nowMs : QDateTime::currentMSecsSinceEpoch();
            id = textOrNull("Name") + QLatin1Char('_') + (year ? textForm(*year) : QString()) + QLatin1Char('_') +
                 QString::number(stamp);
        } else {
            // Only the first pair counts, so the order of the provider ids matters: provider "Abc"
            // with a first value of "42" gives "Abc_42". Two candidates that agree in both get the
            // same id.
            id = textOrNull("SearchProviderName") + QLatin1Char('_') + providerIds->front().second;
        }
    }
    r.id = id;
    r.name = text(o, "Name");
    r.overview = optText(o, "Overview");
    // "Year" wins here, while the made-up id above prefers "ProductionYear".
    r.year = optInt(o, "Year");
    if (!r.year)
        r.year = optInt(o, "ProductionYear");
    r.imageUrl = optText(o, "ImageUrl");
    r.backdropImageUrl = optText(o, "BackdropImageUrl");
    // A value that is present but not an array is an error; an absent one leaves the genres unset.
    if (const Json *g = present(o, "Genres")) {
        if (!g->is_array())
            throw JsonTypeError("JSON value of \"Genres\" is not an array");
        r.genres = optTextList(o, "Genres");
    }
    r.communityRating = optNumber(o, "CommunityRating");
    r.providerIds = std::move(providerIds);
    r.searchProviderName = optText(o, "SearchProviderName");
    r.disambiguationComment = optText(o, "DisambiguationComment");
    r.gameSystem = optText(o, "GameSystem");
    r.albumArtist = optText(o, "AlbumArtist");
    return r;
}

// Id and name are written even when empty, the other fields only when set. The year goes out as
// "Year" even if it was read from "ProductionYear".
Json RemoteSearchResult::toJson() const {
    Json j = Json::object();
    j["Id"] = toStd(id);
    j["Name"] = toStd(name);
    putIfPresent(j, "Overview", overview);
    putIfPresent(j, "Year", year);
    putIfPresent(j, "ImageUrl", imageUrl);
    putIfPresent(j, "BackdropImageUrl", backdropImageUrl);
    putIfPresent(j, "Genres", genres);
    putIfPresent(j, "CommunityRating", communityRating);
    // A list that was present but empty is written as an empty object, so it stays distinct from
    // an absent one.
    if (providerIds) {
        Json ids = Json::object();
        for (const auto &[k, v] : *providerIds)
            ids[toStd(k)] = toStd(v);
        j["ProviderIds"] = std::move(ids);
    }
    putIfPresent(j, "SearchProviderName", searchProviderName);
    putIfPresent(j, "DisambiguationComment", disambiguationComment);
    putIfPresent(j, "GameSystem", gameSystem);
    putIfPresent(j, "AlbumArtist", albumArtist);
    return j;
}

// Matching is case-sensitive, and a type not named here, the empty one included, gets the
// four-entry list at the end. Each list starts with "Primary".
QStringList ImageTypeMapping::forItemType(const QString &t) {
    static const QStringList full{QStringLiteral("Primary"), QStringLiteral("Backdrop"), QStringLiteral("Logo"),
                                  QStringLiteral("Thumb"),   QStringLiteral("Banner"),   QStringLiteral("Art"),
                                  QStringLiteral("Screenshot"), QStringLiteral("Chapter")};
    static const QStringList fullTypes{QStringLiteral("Movie"),  QStringLiteral("Video"),  QStringLiteral("BoxSet"),
                                       QStringLiteral("Series"), QStringLiteral("Season"), QStringLiteral("Game")};
    if (fullTypes.contains(t))
        return full;
    if (t == QLatin1String("Episode"))
        return {QStringLiteral("Primary"), QStringLiteral("Backdrop"), QStringLiteral("Chapter"),
                QStringLiteral("Screenshot")};
    if (t == QLatin1String("MusicAlbum"))
        return {QStringLiteral("Primary"), QStringLiteral("Disc"), QStringLiteral("Logo"), QStringLiteral("Backdrop"),
                QStringLiteral("Art")};
    if (t == QLatin1String("MusicArtist"))
        return {QStringLiteral("Primary"), QStringLiteral("Backdrop"), QStringLiteral("Logo"), QStringLiteral("Art")};
    if (t == QLatin1String("Person"))
        return {QStringLiteral("Primary"), QStringLiteral("Backdrop")};
    return {QStringLiteral("Primary"), QStringLiteral("Backdrop"), QStringLiteral("Logo"), QStringLiteral("Thumb")};
}

} // namespace noxa
