/*
 * Turns item JSON into the model structs, from either the parsed tree or simdjson's document. The
 * work sits in reader templates that wrap a value in an object view over a fixed key set and fill
 * a struct through the node helpers, so both sources follow one set of rules; the public fromJson
 * functions mostly just choose the node type. A page of results reads its entries with the item
 * reader, which in turn reads people, links and chapters with theirs. Libraries are read from the
 * tree alone, and toJson writes back only part of an item.
 */
#include "core/api/models/item_models.h"

#include "core/api/models/json_dom.h"

namespace noxa {

using namespace json;

namespace {

// The user data of `o` (a node, maybe missing or not an object); `position`,
// when given, stands in for its "PlaybackPositionTicks".
template <typename V, typename P = V>
UserData readUserData(const V &o, const P *position = nullptr) {
    UserData d;
    // present() has to be asked first: a missing document node holds no element whose kind could
    // be read.
    if (!o.present() || o.kind() != Kind::Object) {
        // An item-level position still counts without any user data; the other fields then stay
        // unset.
        if (!position)
            return d;
        d.playbackPositionTicks = node::optIntValue(*position, "PlaybackPositionTicks");
        return d;
    }
    d.playbackPositionTicks = position ? node::optIntValue(*position, "PlaybackPositionTicks")
                                       : node::optInt(o, "PlaybackPositionTicks");
    d.played = node::optFlag(o, "Played");
    d.playedPercentage = node::optReal(o, "PlayedPercentage");
    d.unplayedItemCount = node::optInt(o, "UnplayedItemCount");
    d.isFavorite = node::optFlag(o, "IsFavorite");
    return d;
}

} // namespace

UserData UserData::fromJson(const Json *o) { return readUserData(TreeNode(o)); }

// Decides which of two positions counts. With 500 on the item and 200 in the user data the result
// is 500; with 0, a negative number or a fraction on the item it is 200.
template <typename O>
UserData json::node::userDataWithPosition(const O &obj) {
    const auto itemPos = obj.member("PlaybackPositionTicks");
    auto ud = obj.member("UserData");
    if (ud.present() && ud.kind() != Kind::Object)
        ud = {};
    // Unsigned values are tested through u64(), because one above the signed 64-bit range would
    // look negative through i64() and be passed over silently.
    if (itemPos.present() && (itemPos.kind() == Kind::Integer || itemPos.kind() == Kind::Unsigned)) {
        // A position beyond 64 bits is no position; let the strict read say so.
        const bool positive = itemPos.kind() == Kind::Unsigned ? itemPos.u64() > 0 : itemPos.i64() > 0;
        if (positive)
            return readUserData(ud, &itemPos);
    }
    return readUserData(ud);
}

// Nothing is returned when "Studios" is absent or not an array, but an array without usable names
// gives an empty list. Entries that are not objects or have no name are skipped, so one odd entry
// does not cost the rest.
template <typename O>
std::optional<QStringList> json::node::studioNames(const O &obj) {
    const auto v = obj.member("Studios");
    if (!v.present() || v.kind() != Kind::Array)
        return std::nullopt;
    QStringList out;
    v.forEach([&](const auto &e) {
        if (e.kind() != Kind::Object)
            return;
        const auto n = present(e, "Name");
        if (!n.present())
            return;
        QString name = detail::shownTextForm(n, "Studios");
        if (!name.isEmpty())
            out.append(std::move(name));
    });
    return out;
}

// The header only declares these templates, so other sources link against the instances made here.
// A further node or view type needs its own lines.
template UserData json::node::userDataWithPosition(const TreeNode &);
template UserData json::node::userDataWithPosition(const DomObjectView &);
template std::optional<QStringList> json::node::studioNames(const TreeNode &);
template std::optional<QStringList> json::node::studioNames(const DomObjectView &);

// The tree forms only wrap the object in a node, which keeps one body for both sources.
UserData json::userDataWithPosition(const Json &obj) { return node::userDataWithPosition(TreeNode(&obj)); }

std::optional<QStringList> json::studioNames(const Json &obj) { return node::studioNames(TreeNode(&obj)); }

namespace {

template <typename V>
Chapter readChapter(const V &v) {
    // Static because the document view keeps a pointer to the set, and so that it is built once
    // rather than per chapter.
    static const KeySet keys{"Name", "StartPositionTicks", "ImageTag"};
    const auto o = objectView(v, keys);
    Chapter c;
    c.name = node::text(o, "Name");
    c.startPositionTicks = node::integer(o, "StartPositionTicks", 0);
    c.imageTag = node::optText(o, "ImageTag");
    return c;
}

template <typename V>
ExternalUrl readExternalUrl(const V &v) {
    static const KeySet keys{"Name", "Url"};
    const auto o = objectView(v, keys);
    return ExternalUrl{node::text(o, "Name"), node::text(o, "Url")};
}

template <typename V>
People readPeople(const V &v) {
    static const KeySet keys{"Id", "Name", "Type", "Role", "PrimaryImageTag", "ImageTags"};
    const auto o = objectView(v, keys);
    People p;
    p.id = node::text(o, "Id");
    p.name = node::text(o, "Name");
    p.type = node::text(o, "Type");
    p.role = node::optText(o, "Role");
    p.primaryImageTag = node::optText(o, "PrimaryImageTag");
    // The person's own tag key wins; the "Primary" image tag is looked up only when that one is
    // absent.
    if (!p.primaryImageTag)
        p.primaryImageTag = node::imageTag(o, "Primary");
    return p;
}

template <typename V>
MediaItem readMediaItem(const V &v) {
    // List each key that is read below. The document view gathers listed keys in one pass, while
    // an unlisted one is still found but costs a scan of the whole object per lookup. Found keys
    // are marked in a 64-bit mask, so a set cannot grow past 64 keys.
    static const KeySet keys{"Id", "Name", "Type", "Overview", "RunTimeTicks", "ProductionYear", "PrimaryImageTag",
                             "ImageTags", "ThumbImageTag", "BackdropImageTag", "BackdropImageTags", "SeriesId",
                             "SeriesName", "ParentBackdropImageTags", "SeriesBackdropImageTags", "IndexNumber",
                             "ParentIndexNumber", "ParentId", "Genres", "CommunityRating", "PlaybackPositionTicks",
                             "UserData", "People", "OfficialRating", "Status", "RecursiveItemCount",
                             "TotalItemCount", "UnplayedItemCount", "MediaSources", "Studios", "ExternalUrls",
                             "Chapters", "CollectionName", "Path", "ParentLogoImageTag", "ParentLogoItemId"};
    using namespace json::node;
    const auto o = objectView(v, keys);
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
    // The backdrop has three sources, tried in order: its own key, the "Backdrop" image tag, then
    // the first entry of "BackdropImageTags".
    m.backdropImageTag = optText(o, "BackdropImageTag");
    if (!m.backdropImageTag)
        m.backdropImageTag = imageTag(o, "Backdrop");
    if (!m.backdropImageTag)
        m.backdropImageTag = firstOf(o, "BackdropImageTags");
    m.seriesId = optText(o, "SeriesId");
    m.seriesName = optText(o, "SeriesName");
    // The parent's backdrop comes before the series' one.
    m.parentBackdropImageTag = firstOf(o, "ParentBackdropImageTags");
    if (!m.parentBackdropImageTag)
        m.parentBackdropImageTag = firstOf(o, "SeriesBackdropImageTags");
    m.indexNumber = optInt(o, "IndexNumber");
    m.parentIndexNumber = optInt(o, "ParentIndexNumber");
    m.parentId = optText(o, "ParentId");
    m.genres = optTextList(o, "Genres");
    m.communityRating = optReal(o, "CommunityRating");
    m.userData = userDataWithPosition(o);
    m.people = optList<People>(o, "People", [](const auto &e) { return readPeople(e); });
    m.officialRating = optText(o, "OfficialRating");
    m.status = optText(o, "Status");
    // Only an absent recursive count falls through to the total; a count of 0 is kept.
    m.childCount = optInt(o, "RecursiveItemCount");
    if (!m.childCount)
        m.childCount = optInt(o, "TotalItemCount");
    // Held apart from the count of the same name in the user data; neither fills in for the other.
    m.unplayedItemCount = optInt(o, "UnplayedItemCount");
    // MediaSource brings its own fromJson instead of a reader template here, so the element is
    // converted to that function's argument first.
    m.mediaSources = optList<MediaSource>(o, "MediaSources", [](const auto &e) { return MediaSource::fromJson(node::fromJsonArg(e)); });
    m.studios = studioNames(o);
    m.externalUrls = optList<ExternalUrl>(o, "ExternalUrls", [](const auto &e) { return readExternalUrl(e); });
    m.chapters = optList<Chapter>(o, "Chapters", [](const auto &e) { return readChapter(e); });
    m.collectionName = optText(o, "CollectionName");
    m.path = optText(o, "Path");
    // The three logo tags come from the image tags alone, with no single key to try before them.
    m.logoImageTag = imageTag(o, "Logo");
    m.logoLightImageTag = imageTag(o, "LogoLight");
    m.logoLightColorImageTag = imageTag(o, "LogoLightColor");
    m.parentLogoImageTag = optText(o, "ParentLogoImageTag");
    m.parentLogoItemId = optText(o, "ParentLogoItemId");
    return m;
}

template <typename V>
ItemsResult readItemsResult(const V &v) {
    static const KeySet keys{"Items", "TotalRecordCount"};
    const auto o = objectView(v, keys);
    ItemsResult r;
    // A missing or non-array "Items" gives an empty page, not an error.
    if (const auto items = o.member("Items"); items.present() && items.kind() == Kind::Array) {
        r.items.reserve(qsizetype(items.size()));
        // Each entry adds one item, even one that is not an object, so the list stays as long as
        // the array.
        items.forEach([&](const auto &e) { r.items.append(readMediaItem(node::asObject(e))); });
    }
    // Without a total the page counts as the whole result: three items read give a total of 3.
    r.totalRecordCount = node::optInt(o, "TotalRecordCount").value_or(r.items.size());
    return r;
}

} // namespace

Chapter Chapter::fromJson(const Json &o) { return readChapter(TreeNode(&o)); }

// Integer division drops part seconds. 905,000,000 ticks are 90 seconds and give "01:30";
// 37,250,000,000 are 3725 seconds and give "1:02:05", with the hour unpadded.
QString Chapter::formattedStartTime() const {
    const qint64 s = startPositionTicks / 10'000'000;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 x = s % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(x, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(x, 2, 10, QLatin1Char('0'));
}

ExternalUrl ExternalUrl::fromJson(const Json &o) { return readExternalUrl(TreeNode(&o)); }

People People::fromJson(const Json &o) { return readPeople(TreeNode(&o)); }

MediaItem MediaItem::fromJson(const Json &o) { return readMediaItem(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
MediaItem MediaItem::fromJson(const Node &o) {
    return readMediaItem(o);
}
// The template's body lives in this source, so callers elsewhere depend on this instance to link.
template MediaItem MediaItem::fromJson<json::DomNode>(const json::DomNode &);

// Image tags, user data, people and media sources are not written, so an item read back from this
// JSON lacks them.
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

// The list is empty both when the item carries no people and when none is an actor; otherwise the
// order of `people` is kept.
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

ItemsResult ItemsResult::fromJson(const Json &o) { return readItemsResult(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
ItemsResult ItemsResult::fromJson(const Node &o) {
    return readItemsResult(o);
}
template ItemsResult ItemsResult::fromJson<json::DomNode>(const json::DomNode &);

MediaLibrary MediaLibrary::fromJson(const Json &o) {
    MediaLibrary l;
    l.id = text(o, "Id");
    l.name = text(o, "Name");
    l.collectionType = optText(o, "CollectionType");
    l.imageTag = optText(o, "ImageTag");
    // The json:: prefix is needed, since inside this class the plain name means the data member.
    // When neither tag key is present, both fields end up with the same "Primary" tag.
    if (!l.imageTag)
        l.imageTag = json::imageTag(o, "Primary", /*lenient=*/true);
    l.primaryImageTag = optText(o, "PrimaryImageTag");
    if (!l.primaryImageTag)
        l.primaryImageTag = json::imageTag(o, "Primary", /*lenient=*/true);
    return l;
}

} // namespace noxa
