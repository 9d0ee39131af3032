#include "core/api/models/item_models.h"

namespace noxa {

using namespace json;

UserData UserData::fromJson(const Json *o) {
    UserData d;
    if (!o || !o->is_object())
        return d;
    d.playbackPositionTicks = optInt(*o, "PlaybackPositionTicks");
    d.played = optFlag(*o, "Played");
    d.playedPercentage = optReal(*o, "PlayedPercentage");
    d.unplayedItemCount = optInt(*o, "UnplayedItemCount");
    d.isFavorite = optFlag(*o, "IsFavorite");
    return d;
}

UserData json::userDataWithPosition(const Json &obj) {
    const Json *itemPos = member(obj, "PlaybackPositionTicks");
    const Json *ud = member(obj, "UserData");
    if (ud && !ud->is_object())
        ud = nullptr;
    if (itemPos && itemPos->is_number_integer()) {
        // A position beyond 64 bits is no position; let the strict read say so.
        const bool positive = itemPos->is_number_unsigned() ? itemPos->get<std::uint64_t>() > 0
                                                            : itemPos->get<std::int64_t>() > 0;
        if (positive) {
            Json copy = ud ? *ud : Json::object();
            copy["PlaybackPositionTicks"] = *itemPos;
            return UserData::fromJson(&copy);
        }
    }
    return UserData::fromJson(ud);
}

std::optional<QStringList> json::studioNames(const Json &obj) {
    const Json *v = member(obj, "Studios");
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    for (const Json &e : *v) {
        if (!e.is_object())
            continue;
        const Json *n = present(e, "Name");
        if (!n)
            continue;
        QString name = textForm(*n);
        if (!name.isEmpty())
            out.append(std::move(name));
    }
    return out;
}

Chapter Chapter::fromJson(const Json &o) {
    Chapter c;
    c.name = text(o, "Name");
    c.startPositionTicks = integer(o, "StartPositionTicks", 0);
    c.imageTag = optText(o, "ImageTag");
    return c;
}

QString Chapter::formattedStartTime() const {
    const qint64 s = startPositionTicks / 10'000'000;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 x = s % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(x, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(x, 2, 10, QLatin1Char('0'));
}

ExternalUrl ExternalUrl::fromJson(const Json &o) {
    return ExternalUrl{text(o, "Name"), text(o, "Url")};
}

People People::fromJson(const Json &o) {
    People p;
    p.id = text(o, "Id");
    p.name = text(o, "Name");
    p.type = text(o, "Type");
    p.role = optText(o, "Role");
    p.primaryImageTag = optText(o, "PrimaryImageTag");
    if (!p.primaryImageTag)
        p.primaryImageTag = imageTag(o, "Primary");
    return p;
}

MediaItem MediaItem::fromJson(const Json &o) {
    MediaItem m;
    m.id = text(o, "Id");
    m.name = text(o, "Name");
    m.type = text(o, "Type");
    m.overview = optText(o, "Overview");
    m.runTimeTicks = optInt(o, "RunTimeTicks");
    m.productionYear = optInt(o, "ProductionYear");
    m.primaryImageTag = optText(o, "PrimaryImageTag");
    if (!m.primaryImageTag)
        m.primaryImageTag = imageTag(o, "Primary");
    m.thumbImageTag = optText(o, "ThumbImageTag");
    if (!m.thumbImageTag)
        m.thumbImageTag = imageTag(o, "Thumb");
    m.backdropImageTag = optText(o, "BackdropImageTag");
    if (!m.backdropImageTag)
        m.backdropImageTag = imageTag(o, "Backdrop");
    if (!m.backdropImageTag)
        m.backdropImageTag = firstOf(o, "BackdropImageTags");
    m.seriesId = optText(o, "SeriesId");
    m.seriesName = optText(o, "SeriesName");
    m.parentBackdropImageTag = firstOf(o, "ParentBackdropImageTags");
    if (!m.parentBackdropImageTag)
        m.parentBackdropImageTag = firstOf(o, "SeriesBackdropImageTags");
    m.indexNumber = optInt(o, "IndexNumber");
    m.parentIndexNumber = optInt(o, "ParentIndexNumber");
    m.parentId = optText(o, "ParentId");
    m.genres = optTextList(o, "Genres");
    m.communityRating = optReal(o, "CommunityRating");
    m.userData = userDataWithPosition(o);
    m.people = optList<People>(o, "People", People::fromJson);
    m.officialRating = optText(o, "OfficialRating");
    m.status = optText(o, "Status");
    m.childCount = optInt(o, "RecursiveItemCount");
    if (!m.childCount)
        m.childCount = optInt(o, "TotalItemCount");
    m.unplayedItemCount = optInt(o, "UnplayedItemCount");
    m.mediaSources = optList<MediaSource>(o, "MediaSources", MediaSource::fromJson);
    m.studios = studioNames(o);
    m.externalUrls = optList<ExternalUrl>(o, "ExternalUrls", ExternalUrl::fromJson);
    m.chapters = optList<Chapter>(o, "Chapters", Chapter::fromJson);
    m.collectionName = optText(o, "CollectionName");
    m.path = optText(o, "Path");
    m.logoImageTag = imageTag(o, "Logo");
    m.logoLightImageTag = imageTag(o, "LogoLight");
    m.logoLightColorImageTag = imageTag(o, "LogoLightColor");
    m.parentLogoImageTag = optText(o, "ParentLogoImageTag");
    m.parentLogoItemId = optText(o, "ParentLogoItemId");
    return m;
}

Json MediaItem::toJson() const {
    Json j = Json::object();
    j["Id"] = toStd(id);
    j["Name"] = toStd(name);
    j["Type"] = toStd(type);
    putIfPresent(j, "Overview", overview);
    putIfPresent(j, "RunTimeTicks", runTimeTicks);
    putIfPresent(j, "ProductionYear", productionYear);
    putIfPresent(j, "SeriesId", seriesId);
    putIfPresent(j, "SeriesName", seriesName);
    putIfPresent(j, "IndexNumber", indexNumber);
    putIfPresent(j, "ParentIndexNumber", parentIndexNumber);
    putIfPresent(j, "ParentId", parentId);
    putIfPresent(j, "Genres", genres);
    putIfPresent(j, "CommunityRating", communityRating);
    putIfPresent(j, "OfficialRating", officialRating);
    putIfPresent(j, "Status", status);
    return j;
}

QList<People> MediaItem::actors() const {
    QList<People> out;
    if (!people)
        return out;
    for (const auto &p : *people) {
        if (p.type == QLatin1String("Actor"))
            out.append(p);
    }
    return out;
}

ItemsResult ItemsResult::fromJson(const Json &o) {
    ItemsResult r;
    if (const Json *items = member(o, "Items"); items && items->is_array()) {
        r.items.reserve(qsizetype(items->size()));
        for (const Json &e : *items)
            r.items.append(MediaItem::fromJson(asObject(e)));
    }
    r.totalRecordCount = optInt(o, "TotalRecordCount").value_or(r.items.size());
    return r;
}

MediaLibrary MediaLibrary::fromJson(const Json &o) {
    MediaLibrary l;
    l.id = text(o, "Id");
    l.name = text(o, "Name");
    l.collectionType = optText(o, "CollectionType");
    l.imageTag = optText(o, "ImageTag");
    if (!l.imageTag)
        l.imageTag = json::imageTag(o, "Primary", /*lenient=*/true);
    l.primaryImageTag = optText(o, "PrimaryImageTag");
    if (!l.primaryImageTag)
        l.primaryImageTag = json::imageTag(o, "Primary", /*lenient=*/true);
    return l;
}

} // namespace noxa
