/*
 * Reads seasons, episodes and people from the server's JSON, and derives from them a media item,
 * display dates and an age. Seasons and episodes go through one reader template each, shared by
 * the parsed tree and simdjson's document node, while a person is read from the tree alone. Dates
 * are parsed once during the read and kept as date-times, which the formatting and age methods
 * later use. A wrongly typed member generally throws out of fromJson, with a few members
 * deliberately read more leniently.
 */
#include "core/api/models/series_models.h"

#include "core/api/models/json_dom.h"

namespace noxa {

using namespace json;

namespace {

// Episode dates never fail a read: anything but a parsable, non-empty string is no date.
template <typename O>
std::optional<QDateTime> parsePremiereDate(const O &obj) {
    const auto v = obj.member("PremiereDate");
    if (!v.present() || v.kind() != Kind::String)
        return std::nullopt;
    const std::string_view s = v.str();
    if (s.empty())
        return std::nullopt;
    return parseIsoDateTime(detail::toQString(s));
}

template <typename V>
Season readSeason(const V &v) {
    static const KeySet keys{"Name", "IndexNumber"};
    const auto o = objectView(v, keys);
    // Aggregate initialisation goes by position, so these two values must stay in the order in
    // which Season declares its fields.
    return Season{node::text(o, "Name"), node::optInt(o, "IndexNumber")};
}

template <typename V>
Episode readEpisode(const V &v) {
    // Some of these keys, such as "ImageTags", are not read by name below but inside the helpers
    // that are given the same view.
    static const KeySet keys{"PlaybackPositionTicks", "UserData", "Id", "Name", "IndexNumber", "ParentIndexNumber",
                             "Overview", "RunTimeTicks", "PrimaryImageTag", "ImageTags", "SeriesId", "SeriesName",
                             "PremiereDate", "Studios"};
    using namespace json::node;
    const auto o = objectView(v, keys);
    Episode e;
    e.userData = userDataWithPosition(o);
    e.id = text(o, "Id");
    e.name = text(o, "Name");
    e.indexNumber = optInt(o, "IndexNumber");
    e.parentIndexNumber = optInt(o, "ParentIndexNumber");
    e.overview = optText(o, "Overview");
    e.runTimeTicks = optInt(o, "RunTimeTicks");
    e.primaryImageTag = optText(o, "PrimaryImageTag");
    // The tag inside "ImageTags" is only a fallback. An empty "PrimaryImageTag" still counts as
    // present and keeps it from being used.
    if (!e.primaryImageTag)
        e.primaryImageTag = imageTag(o, "Primary");
    e.seriesId = text(o, "SeriesId");
    e.seriesName = optText(o, "SeriesName");
    e.premiereDate = parsePremiereDate(o);
    e.studios = studioNames(o);
    return e;
}

// Person dates must be text when present (like any optional text).
std::optional<QDateTime> parseDate(const Json &obj, std::string_view key) {
    // A number here throws through optText and fails the person, whereas parsePremiereDate would
    // return no date. Empty or unparsable text gives no date in both.
    const auto text = optText(obj, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return parseIsoDateTime(*text);
}

// Only the first location counts, as plain text or as an object with a "Name": ["Paris","Rome"]
// and [{"Name":"Paris"}] both give "Paris". If the first entry is of another kind the result is
// absent, even when a later one would do.
std::optional<QString> extractBirthPlace(const Json &obj) {
    const Json *v = member(obj, "ProductionLocations");
    if (!v || !v->is_array() || v->empty())
        return std::nullopt;
    const Json &first = v->front();
    if (first.is_string())
        return toQString(first.get_ref<const std::string &>());
    if (first.is_object()) {
        if (const Json *n = present(first, "Name"))
            return textForm(*n);
    }
    return std::nullopt;
}

// Entries without text are left out, so an array of nothing but empty texts gives a present, empty
// list, while a missing or non-array member gives an absent one. An entry that is not an object
// fails the whole person.
std::optional<QStringList> readBiographies(const Json &obj) {
    const Json *v = member(obj, "Biographies");
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    for (const Json &e : *v) {
        if (!e.is_object())
            throw JsonTypeError("JSON entry of \"Biographies\" is not an object");
        const Json *t = present(e, "Text");
        QString text = t ? textForm(*t) : QString();
        if (!text.isEmpty())
            out.append(std::move(text));
    }
    return out;
}

} // namespace

Season Season::fromJson(const Json &o) { return readSeason(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
Season Season::fromJson(const Node &o) {
    return readSeason(o);
}
template Season Season::fromJson<json::DomNode>(const json::DomNode &);

Episode Episode::fromJson(const Json &o) { return readEpisode(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
Episode Episode::fromJson(const Node &o) {
    return readEpisode(o);
}
template Episode Episode::fromJson<json::DomNode>(const json::DomNode &);

// Episode stores no type, so it is set here for code that tells items apart by it. The premiere
// date is not carried over.
MediaItem Episode::toMediaItem() const {
    MediaItem m;
    m.id = id;
    m.name = name;
    m.type = QStringLiteral("Episode");
    m.overview = overview;
    m.runTimeTicks = runTimeTicks;
    m.primaryImageTag = primaryImageTag;
    m.seriesId = seriesId;
    m.seriesName = seriesName;
    m.indexNumber = indexNumber;
    m.parentIndexNumber = parentIndexNumber;
    m.userData = userData;
    m.studios = studios;
    return m;
}

std::optional<QString> Episode::formattedPremiereDate() const {
    if (!premiereDate)
        return std::nullopt;
    const QDate d = premiereDate->date();
    // Month and day are padded to two digits with zeros, so 5 March 2024 gives "2024-03-05".
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

PersonDetail PersonDetail::fromJson(const Json &o) {
    PersonDetail p;
    p.id = text(o, "Id");
    p.name = text(o, "Name");
    p.overview = optText(o, "Overview");
    p.primaryImageTag = optText(o, "PrimaryImageTag");
    if (!p.primaryImageTag)
        p.primaryImageTag = imageTag(o, "Primary");
    p.birthDate = parseDate(o, "PremiereDate");
    p.birthPlace = extractBirthPlace(o);
    p.deathDate = parseDate(o, "EndDate");
    // Unlike the optional texts above, a rating of the wrong type is left absent and does not fail
    // the read.
    p.communityRating = optReal(o, "CommunityRating");
    p.biographies = readBiographies(o);
    return p;
}

std::optional<QString> PersonDetail::formatChineseDate(const std::optional<QDateTime> &date) {
    if (!date)
        return std::nullopt;
    const QDate d = date->date();
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

std::optional<int> PersonDetail::age(const QDateTime &now) const {
    if (!birthDate)
        return std::nullopt;
    const QDate end = deathDate ? deathDate->date() : now.date();
    const QDate birth = birthDate->date();
    int years = end.year() - birth.year();
    // The difference in years counts one too many until the birthday is reached. Born 1985-07-03,
    // the end date 2024-07-02 gives 39, less one is 38; a day later it stays 39. Someone born on
    // 29 February gains the year on 1 March in a common year.
    if (end.month() < birth.month() || (end.month() == birth.month() && end.day() < birth.day()))
        --years;
    return years;
}

} // namespace noxa
