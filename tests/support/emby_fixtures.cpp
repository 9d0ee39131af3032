/*
 * Answers a media client's requests from a small fixed library: numbered films, one series with
 * two seasons of three episodes, and one person. The builders in the fixtures namespace make fresh
 * JSON on each call, and the routes look records up by id, list them or filter them. What clients
 * change goes into one FixtureLibraryEdits object shared by the route handlers, and its apply()
 * lays those changes over a freshly built record before it is sent. The edits object must exist
 * before the editing routes are installed, because they copy the pointer to it once.
 */
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

namespace noxa::test {

namespace fixtures {

Json publicSystemInfo() {
    return Json{{"LocalAddress", "http://127.0.0.1:8096"}, {"ServerName", "Test Emby"}, {"Version", "4.8.0.0"},
                {"Id", kServerId}};
}

// The second user is listed without a picture, and the picture route starts from the same state
// for user-2. Change both together.
Json publicUsers() {
    return Json::array({Json{{"Name", kUserName}, {"ServerId", kServerId}, {"Id", kUserId}, {"HasPassword", true},
                             {"HasConfiguredPassword", true}, {"PrimaryImageTag", "avatar-1"}},
                        Json{{"Name", "bob"}, {"ServerId", kServerId}, {"Id", "user-2"}, {"HasPassword", false}}});
}

// The ids in OrderedViews are those of the libraries in views(), so a library added there needs a
// place here as well.
Json userRecord() {
    return Json{{"Name", kUserName},
                {"ServerId", kServerId},
                {"Id", kUserId},
                {"HasPassword", true},
                {"Policy", Json{{"IsAdministrator", true}}},
                {"Configuration", Json{{"AudioLanguagePreference", "jpn"},
                                       {"PlayDefaultAudioTrack", true},
                                       {"SubtitleLanguagePreference", "chi"},
                                       {"DisplayMissingEpisodes", false},
                                       {"SubtitleMode", "Default"},
                                       {"OrderedViews", Json::array({"lib-movies", "lib-shows"})},
                                       {"LatestItemsExcludes", Json::array()},
                                       {"HidePlayedInLatest", true}}}};
}

// The User part is the full userRecord(), so what a client learns at login agrees with what it
// reads later, until the account is renamed.
Json authResult() {
    Json user = userRecord();
    return Json{{"User", user},
                {"SessionInfo", Json{{"Id", "session-1"}, {"UserId", kUserId}, {"DeviceId", "device"}}},
                {"AccessToken", kToken},
                {"ServerId", kServerId}};
}

// These two ids are what the item list compares ParentId with to choose between films and the
// series, so they can't be renamed here alone.
Json views() {
    return Json{{"Items", Json::array({Json{{"Name", "Films"}, {"ServerId", kServerId}, {"Id", "lib-movies"},
                                            {"CollectionType", "movies"}, {"Type", "CollectionFolder"},
                                            {"ImageTags", Json{{"Primary", "lib-movies-p"}}}},
                                       Json{{"Name", "剧集"}, {"ServerId", kServerId}, {"Id", "lib-shows"},
                                            {"CollectionType", "tvshows"}, {"Type", "CollectionFolder"},
                                            {"ImageTags", Json{{"Primary", "lib-shows-p"}}}}})},
                {"TotalRecordCount", 2}};
}

// The counts follow from the episodes: two seasons of three make 6, and two of those are watched
// at the start, which leaves 4 unplayed.
Json series() {
    return Json{{"Name", "Harbour Lights"},
                {"Id", kSeriesId},
                {"Type", "Series"},
                {"ParentId", "lib-shows"},
                {"ProductionYear", 2019},
                {"Status", "Ended"},
                {"Overview", "Two seasons of lighthouse keepers."},
                {"Genres", Json::array({"Drama"})},
                {"CommunityRating", 8.1},
                {"OfficialRating", "TV-14"},
                {"RecursiveItemCount", 6},
                {"UserData", Json{{"UnplayedItemCount", 4}, {"Played", false}, {"IsFavorite", true}}},
                {"ImageTags", Json{{"Primary", "sp"}, {"Logo", "sl"}}},
                {"BackdropImageTags", Json::array({"sb"})},
                {"Studios", Json::array({Json{{"Name", "North Sea Films"}, {"Id", 3}}})}};
}

// Season 1 starts with one unplayed episode and season 2 with three, which has to agree with the
// watched rule in episode(). countUnplayed() replaces these numbers in answers that pass through
// apply().
Json seasons() {
    Json items = Json::array();
    for (int s = 1; s <= 2; ++s)
        items.push_back(Json{{"Name", "Season " + std::to_string(s)},
                             {"Id", "season-" + std::to_string(s)},
                             {"Type", "Season"},
                             {"IndexNumber", s},
                             {"SeriesId", kSeriesId},
                             {"SeriesName", "Harbour Lights"},
                             {"UserData", Json{{"UnplayedItemCount", s == 1 ? 1 : 3}}},
                             {"ImageTags", Json{{"Primary", "season-p-" + std::to_string(s)}}}});
    return Json{{"Items", items}, {"TotalRecordCount", 2}};
}

// The id "ep-season-number" is taken apart again by itemById() and built again by the edits, so
// its form has to stay the same in all of them.
Json episode(int season, int number) {
    const std::string id = "ep-" + std::to_string(season) + "-" + std::to_string(number);
    // Episodes 1 and 2 of season 1 start as watched. episodePlayed() repeats this rule for the
    // unplayed counts, so change both or neither.
    const bool watched = season == 1 && number < 3;
    // Season 1 episode 3 is the one left half way: 9000000000 of 26000000000 ticks is 34.6
    // percent. The date is glued together from single digits, so season 2 episode 3 gives
    // 2019-02-13, and a two-digit season or number would break the format.
    return Json{{"Name", "Episode " + std::to_string(number)},
                {"Id", id},
                {"Type", "Episode"},
                {"IndexNumber", number},
                {"ParentIndexNumber", season},
                {"ParentId", "season-" + std::to_string(season)},
                {"SeasonId", "season-" + std::to_string(season)},
                {"SeriesId", kSeriesId},
                {"SeriesName", "Harbour Lights"},
                {"RunTimeTicks", 26000000000LL},
                {"PremiereDate", "2019-0" + std::to_string(season) + "-1" + std::to_string(number) +
                                     "T20:00:00.0000000Z"},
                {"Overview", "Episode overview."},
                {"ImageTags", Json{{"Primary", "ep-p-" + id}}},
                {"UserData", userData(season == 1 && number == 3 ? 9000000000LL : 0, watched,
                                      season == 1 && number == 3 ? 34.6 : 0.0, false)},
                {"MediaSources", Json::array({mediaSource(id, number)})},
                {"Chapters", Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Opening"}},
                                          Json{{"StartPositionTicks", 900000000}, {"Name", "Part 1"},
                                               {"ImageTag", "ch1"}}})}};
}

// An empty season id gives all six episodes in order, a known one gives its three, and an unknown
// one gives an empty list with a count of 0.
Json episodes(const QString &seasonId) {
    Json items = Json::array();
    for (int s = 1; s <= 2; ++s) {
        if (!seasonId.isEmpty() && seasonId != QStringLiteral("season-%1").arg(s))
            continue;
        for (int e = 1; e <= 3; ++e)
            items.push_back(episode(s, e));
    }
    // The count is read before the list is moved into the answer, because a moved-from list no
    // longer has its size.
    const auto count = items.size();
    return Json{{"Items", std::move(items)}, {"TotalRecordCount", count}};
}

// The id and picture tag are those of "Actor A" in each film's People list, so a click on the
// actor leads here.
Json person() {
    return Json{{"Name", "Actor A"},
                {"Id", "person-1"},
                {"Type", "Person"},
                {"Overview", ""},
                {"PremiereDate", "1985-07-03T00:00:00.0000000Z"},
                {"ProductionLocations", Json::array({"Aberdeen, Scotland"})},
                {"ImageTags", Json{{"Primary", "pp1"}}},
                {"Biographies", Json::array({Json{{"Text", "Born by the sea."}}})}};
}

// The id is not looked up: whatever is asked for gets one source named after it, built with seed
// 1. The header set here replaces the empty object that mediaSource() provides, so a player has a
// header to pass on.
Json playbackInfo(const QString &itemId) {
    const std::string id = itemId.toStdString();
    Json source = mediaSource(id, 1);
    source["RequiredHttpHeaders"] = Json{{"Referer", "http://127.0.0.1/"}};
    return Json{{"MediaSources", Json::array({source})}, {"PlaySessionId", "play-session-" + id}};
}

Json displayPreferences() {
    return Json{{"Id", "usersettings"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
                {"CustomPrefs", Json{{"homesection0", "smalllibrarytiles"}, {"homesection1", "resume"}}},
                {"Client", "emby"}};
}

QByteArray streamBytes() {
    QByteArray bytes;
    bytes.reserve(64 * 1024);
    // 251 is prime and shares no factor with the powers of two used as block sizes, so the pattern
    // repeats only every 251 bytes and a range cut at the wrong offset normally shows. Byte 10,
    // for example, is 310 % 251 = 59.
    for (int i = 0; i < 64 * 1024; ++i)
        bytes.append(char(i * 31 % 251));
    return bytes;
}

QByteArray pngBytes() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
}

// The hue moves 47 degrees per chapter, so chapters 0, 1 and 2 get hues 0, 47 and 94 and their
// pictures can be told apart by colour.
QByteArray chapterPngBytes(int index) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((index * 47) % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace fixtures


// The library's editable state: posted metadata and the item images, kept
// per server so edits show in every later answer (as on a real server, a
// changed image gets a new tag, so its address changes).
struct FixtureLibraryEdits {
    // One picture of an item. Index tells pictures of the same type apart, and the tag is what
    // item records show. Width and height are nominal values from sizeOf(), not measured from the
    // bytes.
    struct Image {
        QString type;
        int index = 0;
        QString tag;
        QByteArray bytes; // empty: drawn by the server
        QByteArray mime;
        int width = 0;
        int height = 0;
    };
    // Posted fields by item id. They are kept apart from the built record and laid over it in
    // apply(), so the builders never change.
    std::map<QString, Json> fields;
    // An item has an entry here only after imagesOf() was called for it. Without one, apply()
    // leaves the tags of the built record alone.
    std::map<QString, std::vector<Image>> images;
    // Favourite and played marks set since the start ("IsFavorite", "Played").
    std::map<QString, Json> marks;
    // One counter serves all items, so a tag handed out by newTag() is not given out a second time
    // by the same object.
    int version = 0;

    static QSize sizeOf(const QString &type) {
        if (type == QLatin1String("Primary"))
            return {400, 600};
        if (type == QLatin1String("Logo"))
            return {600, 200};
        if (type == QLatin1String("Banner"))
            return {1000, 185};
        return {1280, 720};
    }

    // The images of an item as its JSON names them, until the first change.
    std::vector<Image> &imagesOf(const QString &id, const Json &item) {
        // The list is made from the record once and then belongs to the edits; later calls ignore
        // the item they are given. The returned reference stays good when other items are added,
        // as std::map does not move its elements.
        auto it = images.find(id);
        if (it != images.end())
            return it->second;
        std::vector<Image> list;
        const auto add = [&](const QString &type, int index, const QString &tag) {
            const QSize size = sizeOf(type);
            list.push_back(Image{type, index, tag, {}, "image/png", size.width(), size.height()});
        };
        // ImageTags holds one tag per type, so these pictures all get index 0. Backdrops come from
        // an array, where the position becomes the index.
        if (const Json *tags = json::member(item, "ImageTags"); tags && tags->is_object())
            for (auto t = tags->begin(); t != tags->end(); ++t)
                if (t.value().is_string())
                    add(json::toQString(t.key()), 0, json::toQString(t.value().get<std::string>()));
        if (const Json *b = json::member(item, "BackdropImageTags"); b && b->is_array())
            for (size_t i = 0; i < b->size(); ++i)
                if ((*b)[i].is_string())
                    add(QStringLiteral("Backdrop"), int(i), json::toQString((*b)[i].get<std::string>()));
        return images.emplace(id, std::move(list)).first->second;
    }

    QString newTag() { return QStringLiteral("v%1").arg(++version); }

    // Adds or replaces a picture under a new tag. Empty bytes are allowed and mean that no upload
    // is kept, as for a picture chosen by address.
    void store(const QString &id, const Json &item, const QString &type, QByteArray bytes, QByteArray mime) {
        // The existing pictures have to be loaded before the new one goes in. apply() rebuilds the
        // tags from this list alone, so a list with just the new picture would drop the others
        // from the record.
        auto &list = imagesOf(id, item);
        const QSize size = sizeOf(type);
        Image image{type, 0, newTag(), std::move(bytes), std::move(mime), size.width(), size.height()};
        // A new backdrop is added after the highest index instead of replacing one: with 0 and 1
        // present it becomes 2.
        if (type == QLatin1String("Backdrop")) {
            int next = 0;
            for (const auto &i : list)
                if (i.type == type)
                    next = std::max(next, i.index + 1);
            image.index = next;
            list.push_back(std::move(image));
            return;
        }
        // Other types have one slot, index 0, which is overwritten in place, so the picture keeps
        // its position in the list.
        for (auto &i : list) {
            if (i.type == type && i.index == 0) {
                i = std::move(image);
                return;
            }
        }
        list.push_back(std::move(image));
    }

    // Returns false and changes nothing when the item has no picture of that type and index, which
    // the route turns into a 404.
    bool remove(const QString &id, const Json &item, const QString &type, int index) {
        auto &list = imagesOf(id, item);
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Image &i) { return i.type == type && i.index == index; });
        if (it == list.end())
            return false;
        list.erase(it);
        // The server numbers the rest of a type again from 0.
        int n = 0;
        // Removing backdrop 0 of three turns 1 and 2 into 0 and 1. Their tags stay the same, since
        // the pictures themselves did not change.
        for (auto &i : list)
            if (i.type == type)
                i.index = n++;
        return true;
    }

    // Whether an episode of the series is played now: as first served, or as marked since.
    bool episodePlayed(int season, int number) const {
        const QString id = QStringLiteral("ep-%1-%2").arg(season).arg(number);
        // The key is checked as well as the entry, because an episode marked only as a favourite
        // has an entry without "Played" and must fall back to its first state.
        if (auto m = marks.find(id); m != marks.end() && m->second.contains("Played"))
            return m->second.at("Played").get<bool>();
        return season == 1 && number < 3;
    }
    // A series or season counts its episodes not played, as a server does
    // whenever it is read.
    void countUnplayed(Json &item, const QString &id) const {
        // 0 stands for an item that is neither the series nor a season and is left untouched, -1
        // for the whole series, and 1 or 2 for one season.
        int season = 0;
        if (id == QLatin1String(fixtures::kSeriesId))
            season = -1;
        else if (id == QLatin1String("season-1") || id == QLatin1String("season-2"))
            season = id.back().digitValue();
        if (season == 0)
            return;
        // With ep-2-1 marked played, season 2 counts 2 and the series 3, down from 3 and 4.
        int unplayed = 0;
        for (int s = 1; s <= 2; ++s)
            for (int e = 1; e <= 3; ++e)
                if ((season < 0 || season == s) && !episodePlayed(s, e))
                    ++unplayed;
        // Indexing a missing key creates a null value, so this one test covers both a record
        // without UserData and one where it is not an object.
        if (!item["UserData"].is_object())
            item["UserData"] = Json::object();
        item["UserData"]["UnplayedItemCount"] = unplayed;
        item["UserData"]["Played"] = unplayed == 0;
    }
    // A series or season marked (or unmarked) played marks every episode in it.
    void markPlayed(const QString &id, bool played) {
        // The mark is stored under the id itself first, which is all that a film or a single
        // episode needs; the loop below finds no match for those.
        marks[id]["Played"] = played;
        for (int s = 1; s <= 2; ++s)
            if (id == QLatin1String(fixtures::kSeriesId) || id == QStringLiteral("season-%1").arg(s))
                for (int e = 1; e <= 3; ++e)
                    marks[QStringLiteral("ep-%1-%2").arg(s).arg(e)]["Played"] = played;
    }

    // The item as the server answers now: posted fields, the marks, then the image tags.
    void apply(Json &item) {
        // itemById() gives null for an unknown id. Leaving it null lets the caller still see that
        // and answer 404, where writing a field would turn it into an object.
        if (!item.is_object())
            return;
        // The order matters from here on: later steps write over earlier ones, so counting comes
        // first, then posted fields, then marks on top.
        const QString id = json::text(item, "Id");
        countUnplayed(item, id);
        if (auto f = fields.find(id); f != fields.end())
            for (auto it = f->second.begin(); it != f->second.end(); ++it)
                item[it.key()] = it.value();
        // Marks are merged key by key, so the playback position and the other user data of the
        // built record survive.
        if (auto m = marks.find(id); m != marks.end()) {
            if (!item["UserData"].is_object())
                item["UserData"] = Json::object();
            for (auto it = m->second.begin(); it != m->second.end(); ++it)
                item["UserData"][it.key()] = it.value();
        }
        // Both tag fields are replaced whole, not merged, so that a deleted picture disappears
        // from the record. Backdrops go out in list order and other types by name.
        if (auto im = images.find(id); im != images.end()) {
            Json tags = Json::object();
            Json backdrops = Json::array();
            for (const auto &i : im->second) {
                if (i.type == QLatin1String("Backdrop"))
                    backdrops.push_back(i.tag.toStdString());
                else if (i.index == 0)
                    tags[i.type.toStdString()] = i.tag.toStdString();
            }
            item["ImageTags"] = std::move(tags);
            item["BackdropImageTags"] = std::move(backdrops);
        }
    }
};

namespace {

// The token is read from the header alone. Routes that take it from the address compare "api_key"
// themselves.
bool authorised(const RecordedRequest &r) { return r.header("X-Emby-Token") == fixtures::kToken; }

FakeResponse unauthorised() {
    return FakeResponse::text(QStringLiteral("Access token is invalid or expired."), 401);
}

// Builds the record for an id as it was at the start, without edits, or returns null when the
// library has no such item. The editing routes also use that null to tell whether an item exists.
Json itemById(const QString &id) {
    if (id.startsWith(QLatin1String("movie-"))) {
        bool ok = false;
        const int n = id.mid(6).toInt(&ok);
        // The number has to parse and lie between 1 and kMovieCount, so "movie-0" and "movie-x"
        // both end up as unknown items.
        if (ok && n >= 1 && n <= fixtures::kMovieCount) {
            Json m = fixtures::movie(n);
            m["Chapters"] = Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Start"}}});
            if (n == 1) {
                // A film in two versions whose chapters carry pictures.
                Json second = fixtures::mediaSource("movie-1-4k", 2);
                // The second version is added to the source that movie() already made, so the
                // 1080p source stays first in the list.
                second["Name"] = "2160p";
                m["MediaSources"].push_back(std::move(second));
                m["Chapters"] = Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Start"}, {"ImageTag", "c0"}},
                                             Json{{"StartPositionTicks", 6000000000LL}, {"Name", "The Harbour"},
                                                  {"ImageTag", "c1"}},
                                             Json{{"StartPositionTicks", 18000000000LL}, {"Name", "Night"},
                                                  {"ImageTag", "c2"}}});
                // Film 1 also has a link whose scheme is neither http nor https, next to the
                // ordinary one from movie().
                m["ExternalUrls"].push_back(Json{{"Name", "Unsafe"}, {"Url", "javascript:alert(1)"}});
            }
            return m;
        }
    }
    if (id == QLatin1String(fixtures::kSeriesId))
        return fixtures::series();
    if (id.startsWith(QLatin1String("season-"))) {
        const Json list = fixtures::seasons();
        for (const Json &season : list["Items"])
            if (season["Id"] == id.toStdString())
                return season;
    }
    if (id.startsWith(QLatin1String("ep-"))) {
        // value() gives an empty string for a part that isn't there, which converts to 0 and fails
        // the range check, so "ep-1" is unknown instead of an error.
        const QStringList parts = id.split(QLatin1Char('-'));
        const int s = parts.value(1).toInt(), e = parts.value(2).toInt();
        if (s >= 1 && s <= 2 && e >= 1 && e <= 3)
            return fixtures::episode(s, e);
    }
    if (id == QLatin1String("person-1"))
        return fixtures::person();
    return nullptr;
}

} // namespace

// Registers the routes of the whole library on this server. Handlers run long after this call
// returns, so they hold shared pointers or copies instead of references to its locals.
void FakeEmbyServer::installFixtures() {
    using namespace fixtures;
    // Each call starts with a new, empty set of edits. It has to be made before the handlers below
    // copy the pointer.
    m_edits = std::make_shared<FixtureLibraryEdits>();
    const std::shared_ptr<FixtureLibraryEdits> edits = m_edits;
    // Every list answer shows the edited items as they are now.
    const auto current = [edits](FakeResponse response) {
        // The finished body is parsed, edited and written back, either as a bare array or as an
        // object with "Items". The new text is assigned last, so a failure part way sends the
        // answer as it was built.
        try {
            Json body = Json::parse(response.body.toStdString());
            Json *list = body.is_array() ? &body : (body.is_object() && body.contains("Items") ? &body["Items"] : nullptr);
            if (list && list->is_array()) {
                for (Json &item : *list)
                    edits->apply(item);
                response.body = QByteArray::fromStdString(body.dump());
            }
        } catch (...) {
        }
        return response;
    };
    // Later routes win, so the one-segment "/Users/*" goes before "/Users/Public".
    const auto guarded = [this](const QByteArray &method, const QString &path, Handler handler) {
        // The token is checked before the handler runs, so a refused request gets a 401 and
        // changes no state.
        on(method, path, [handler](const RecordedRequest &r) { return authorised(r) ? handler(r) : unauthorised(); });
    };
    // A rename sticks: the user record answers the new name.
    auto account = std::make_shared<std::string>(kUserName);
    // The user id in the path is not looked at: any id gets the first user's record with the
    // current account name.
    guarded("GET", "/Users/*", [account](const RecordedRequest &) {
        Json user = userRecord();
        user["Name"] = *account;
        return FakeResponse::json(user);
    });
    guarded("POST", "/Users/*", [account](const RecordedRequest &r) {
        // A body that is not JSON or has no text under Name leaves the name as it is, and the
        // request still gets its 204.
        try {
            if (const Json body = r.json(); body.is_object() && body.contains("Name") && body["Name"].is_string())
                *account = body["Name"].get<std::string>();
        } catch (...) {
        }
        return FakeResponse::empty(204);
    });
    on("GET", "/System/Info/Public", FakeResponse::json(publicSystemInfo()));
    on("GET", "/Users/Public", FakeResponse::json(publicUsers()));
    // The one route that hands out the token. A body that can't be parsed gives 400, while wrong
    // or absent credentials give 401, so a client can tell the two apart.
    on("POST", "/Users/authenticatebyname", [](const RecordedRequest &r) {
        Json body;
        try {
            body = r.json();
        } catch (...) {
            return FakeResponse::text(QStringLiteral("Bad request"), 400);
        }
        const Json *user = json::member(body, "Username");
        const Json *pw = json::member(body, "Pw");
        if (user && pw && *user == kUserName && *pw == kPassword)
            return FakeResponse::json(authResult());
        // The second user gets the first user's result with the id and name swapped. The token
        // stays the same, so authorised() accepts requests from either login.
        if (user && *user == "bob" && pw && *pw == "") {
            Json auth = authResult();
            auth["User"]["Id"] = "user-2";
            auth["User"]["Name"] = "bob";
            return FakeResponse::json(auth);
        }
        return FakeResponse::text(QStringLiteral("Invalid username or password entered."), 401);
    });
    // The session and playback reports below are acknowledged and not kept, so reporting progress
    // does not change the resume list or any position.
    on("POST", "/Sessions/Logout", FakeResponse::empty(204));
    on("POST", "/Sessions/Capabilities", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing/Progress", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty(204));

    // These two accept the change without storing it: the login goes on comparing with kPassword
    // after a password was posted.
    guarded("POST", "/Users/*/Configuration", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    guarded("POST", "/Users/*/Password", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    // A user's picture is public, as on a real server; changing it is not.
    // bob (listed without a picture) has none until he uploads one.
    auto pictureless = std::make_shared<QSet<QString>>(QSet<QString>{QStringLiteral("user-2")});
    // One handler serves all methods here, because the token rule depends on the method and the
    // set of users without a picture is shared between them.
    on("*", "/Users/*/Images/Primary", [pictureless](const RecordedRequest &r) {
        // For "/Users/user-2/Images/Primary" the parts are Users, user-2, Images and Primary, so
        // part 1 is the user.
        const QString user = r.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts).value(1);
        if (r.method != "GET" && !authorised(r))
            return unauthorised();
        // Only the fact that a picture exists is remembered, not the uploaded bytes: after a POST,
        // a GET returns the same fixed picture as for other users.
        if (r.method == "POST")
            pictureless->remove(user);
        else if (r.method == "DELETE")
            pictureless->insert(user);
        else if (pictureless->contains(user))
            return FakeResponse::text(QStringLiteral("Not Found"), 404);
        return r.method == "GET" ? FakeResponse::bytes(pngBytes(), "image/png")
                                 : FakeResponse::empty(204);
    });
    guarded("GET", "/DisplayPreferences/*",
            [](const RecordedRequest &) { return FakeResponse::json(displayPreferences()); });
    guarded("POST", "/DisplayPreferences/*", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    guarded("GET", "/Users/*/Views", [](const RecordedRequest &) { return FakeResponse::json(views()); });
    // The first matching kind of query decides: favourites, then a person's films, then a list of
    // ids, and otherwise a library listing with an optional search. Each branch fills the same
    // list, which is cut into a page at the end.
    guarded("GET", "/Users/*/Items", [current, edits](const RecordedRequest &r) {
        Json all = Json::array();
        const QString ids = r.queryValue(QStringLiteral("Ids")).value_or(QString());
        const QStringList types = r.queryValue(QStringLiteral("IncludeItemTypes"))
                                      .value_or(QString())
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (r.queryValue(QStringLiteral("Filters")) == QLatin1String("IsFavorite")) {
            // The favourites of the asked types: at first films 11 and 22, the
            // series and one episode; then whatever was marked or unmarked.
            Json candidates = Json::array();
            if (types.isEmpty() || types.contains(QLatin1String("Movie")))
                for (int i = 1; i <= kMovieCount; ++i)
                    candidates.push_back(movie(i, false));
            if (types.isEmpty() || types.contains(QLatin1String("Series")))
                candidates.push_back(series());
            if (types.isEmpty() || types.contains(QLatin1String("Episode")))
                for (int s = 1; s <= 2; ++s)
                    for (int e = 1; e <= 3; ++e) {
                        Json ep = episode(s, e);
                        // The builder marks no episode as a favourite, so this sets the starting
                        // state for ep-1-2 before the edits are laid over it.
                        ep["UserData"]["IsFavorite"] = s == 1 && e == 2;
                        candidates.push_back(std::move(ep));
                    }
            for (Json &c : candidates) {
                // The marks must be applied before the test, since they decide whether the item is
                // on the list at all. current() applies them again to the page, which gives the
                // same result.
                edits->apply(c);
                if (c["UserData"].value("IsFavorite", false))
                    all.push_back(std::move(c));
            }
        } else if (const auto person = r.queryValue(QStringLiteral("PersonIds")); person) {
            // A filmography: films of several years, one without a year, and the series.
            if (*person == QLatin1String("person-1")) {
                // Films 1 to 4 date from 1981 to 1984. Any other person id gives an empty list.
                for (int i = 1; i <= 4; ++i)
                    all.push_back(movie(i, false));
                Json undated = movie(5, false);
                undated.erase("ProductionYear");
                all.push_back(std::move(undated));
                all.push_back(series());
            }
        } else if (!ids.isEmpty()) {
            // Items come back in the order they were asked for, an id given twice appears twice,
            // and unknown ids are skipped without an error.
            for (const QString &id : ids.split(QLatin1Char(','))) {
                Json item = itemById(id);
                if (!item.is_null())
                    all.push_back(std::move(item));
            }
        } else {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            const QString term = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
            if (types == QStringList{QStringLiteral("Episode")}) {
                // The shows library's episodes, when only episodes are asked for.
                const Json list = episodes();
                if (parent != QLatin1String("lib-movies"))
                    for (const Json &e : list["Items"])
                        all.push_back(e);
            } else {
                // Each library is left out only when the other one is named as the parent, so a
                // request without a parent gets the films followed by the series.
                if (parent != QLatin1String("lib-shows"))
                    for (int i = 1; i <= kMovieCount; ++i)
                        all.push_back(movie(i, false));
                if (parent != QLatin1String("lib-movies"))
                    all.push_back(series());
            }
            // A search of every kind finds the series' seasons too, by their names.
            if (!term.isEmpty() && types.isEmpty() && parent.isEmpty()) {
                // Adding them before the filter lets the name test below decide: "season 2" keeps
                // one of them and "season" both.
                const Json list = seasons();
                for (const Json &season : list["Items"])
                    all.push_back(season);
            }
            if (!term.isEmpty()) {
                // A part of the name is enough and case is ignored, so "harbour" finds "Harbour
                // Lights".
                Json filtered = Json::array();
                for (auto &item : all) {
                    if (json::toQString(item["Name"].get<std::string>()).contains(term, Qt::CaseInsensitive))
                        filtered.push_back(item);
                }
                all = std::move(filtered);
            }
        }
        // StartIndex counts from 0: 20 with a Limit of 10 gives the entries at 20 to 29. A start
        // past the end gives an empty page, and without a Limit the default is large enough for
        // the whole list.
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("100000")).toInt();
        Json page = Json::array();
        for (int i = start; i < int(all.size()) && i < start + limit; ++i)
            page.push_back(all[size_t(i)]);
        // The total counts all matches before paging, which is how a client knows that more pages
        // follow.
        return current(FakeResponse::json(Json{{"Items", std::move(page)}, {"TotalRecordCount", all.size()}}));
    });
    // apply() leaves null alone, so the null test afterwards still recognises an unknown id.
    guarded("GET", "/Users/*/Items/*", [edits](const RecordedRequest &r) {
        Json item = itemById(r.path.section(QLatin1Char('/'), -1));
        edits->apply(item);
        return item.is_null() ? FakeResponse::text(QStringLiteral("Item not found"), 404) : FakeResponse::json(item);
    });
    guarded("GET", "/Users/*/Items/Latest", [current](const RecordedRequest &r) {
        Json list = Json::array();
        // The shows library's newest entry is its series; films otherwise.
        if (r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-shows")) {
            list.push_back(series());
            return current(FakeResponse::json(list));
        }
        for (int i = 1; i <= 5; ++i)
            list.push_back(movie(i, false));
        return current(FakeResponse::json(list));
    });
    guarded("GET", "/Users/*/Items/Resume", [](const RecordedRequest &r) {
        // A film and an episode being watched; "IncludeItemTypes" narrows them.
        const QStringList types = r.queryValue(QStringLiteral("IncludeItemTypes"))
                                      .value_or(QString())
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Film 5 and ep-1-3 are used because their records really carry a playback position: 5 is
        // a multiple of 5, and ep-1-3 is the half-watched episode.
        Json items = Json::array();
        if (types.isEmpty() || types.contains(QLatin1String("Movie")))
            items.push_back(movie(5, false));
        if (types.isEmpty() || types.contains(QLatin1String("Episode")))
            items.push_back(episode(1, 3));
        const auto count = items.size();
        return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", count}});
    });
    // The answer is fixed at ep-1-3, the first episode not watched at the start. Later marks do
    // not move it on.
    guarded("GET", "/Shows/NextUp", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({episode(1, 3)})}, {"TotalRecordCount", 1}});
    });
    guarded("GET", "/Shows/*/Seasons", [](const RecordedRequest &) { return FakeResponse::json(seasons()); });
    // The series id in the path is not used, as there is one series. Without a SeasonId all six
    // episodes come back, with their current marks.
    guarded("GET", "/Shows/*/Episodes", [current](const RecordedRequest &r) {
        return current(FakeResponse::json(episodes(r.queryValue(QStringLiteral("SeasonId")).value_or(QString()))));
    });
    guarded("GET", "/Shows/Upcoming", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({episode(2, 3)})}, {"TotalRecordCount", 1}});
    });
    guarded("GET", "/Movies/Recommendations", [](const RecordedRequest &) {
        Json cats = Json::array();
        // The two groups don't overlap: group 0 has films 1 to 3 and group 1 has films 4 to 6.
        for (int c = 0; c < 2; ++c) {
            Json items = Json::array();
            for (int i = 1; i <= 3; ++i)
                items.push_back(movie(c * 3 + i, false));
            cats.push_back(Json{{"BaselineItemName", "Because you watched"}, {"CategoryId", c},
                                {"RecommendationType", "SimilarToRecentlyPlayed"}, {"Items", items}});
        }
        return FakeResponse::json(cats);
    });
    guarded("GET", "/Items/*/Similar", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({movie(2, false), movie(3, false)})},
                                       {"TotalRecordCount", 2}});
    });
    guarded("GET", "/Genres", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({Json{{"Name", "Drama"}, {"Id", "g1"}},
                                                              Json{{"Name", "Comedy"}, {"Id", "g2"}}})},
                                       {"TotalRecordCount", 2}});
    });
    guarded("GET", "/Studios", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({Json{{"Name", "North Sea Films"}, {"Id", "s1"}}})},
                                       {"TotalRecordCount", 1}});
    });
    guarded("POST", "/Items/*/PlaybackInfo", [](const RecordedRequest &r) {
        // The id is the part before the last: "/Items/movie-1/PlaybackInfo" gives "movie-1".
        const QString id = r.path.section(QLatin1Char('/'), -2, -2);
        // A season has no stream of its own, and the server says so.
        if (id.startsWith(QLatin1String("season-")))
            return FakeResponse::text(QStringLiteral("item not found"), 404);
        return FakeResponse::json(playbackInfo(id));
    });
    // Marks stick: later answers about the item (and the favourites) show them.
    guarded("*", "/Users/*/PlayedItems/*", [edits](const RecordedRequest &r) {
        // POST sets the mark and any other method clears it, so a DELETE on the same address
        // undoes it. Marking a season reaches its episodes through markPlayed().
        edits->markPlayed(r.path.section(QLatin1Char('/'), -1), r.method == "POST");
        return FakeResponse::json(Json{{"Played", r.method == "POST"}, {"PlaybackPositionTicks", 0}});
    });
    guarded("*", "/Users/*/FavoriteItems/*", [edits](const RecordedRequest &r) {
        // Unlike the played mark, a favourite belongs to this one item and does not spread from a
        // series to its episodes. False is stored too, so that it can override an item that
        // started as a favourite.
        edits->marks[r.path.section(QLatin1Char('/'), -1)]["IsFavorite"] = r.method == "POST";
        return FakeResponse::json(Json{{"IsFavorite", r.method == "POST"}});
    });
    // Streams, subtitles and images carry the token in "api_key", as players and image views send it.
    const QByteArray stream = streamBytes();
    // This route checks "api_key" itself because guarded() looks at the header. The video id is
    // not used, so all videos share the same bytes.
    on("*", "/Videos/*/stream", [stream](const RecordedRequest &r) {
        if (r.queryValue(QStringLiteral("api_key")) != QString::fromLatin1(kToken))
            return unauthorised();
        return rangeResponse(r, stream, "video/x-matroska");
    });
    on("GET", "/Videos/*/*/Subtitles/*/Stream.srt", FakeResponse::text(
        QStringLiteral("1\n00:00:01,000 --> 00:00:02,500\n第一句字幕\n\n2\n00:00:03,000 --> 00:00:04,000\nSecond line\n"),
        200, "application/x-subrip"));
    // Chapter pictures are drawn from their index, uploads come back as they were sent, and
    // anything else gets the one fixed picture.
    const auto imageBytes = [this](const RecordedRequest &r) {
        // In "/Items/movie-1/Images/Chapter/2" part 1 is the item, part 3 the type and part 4 the
        // index. With the short address part 4 is empty and converts to 0, so one handler serves
        // both routes below.
        const QStringList parts = r.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.value(3) == QLatin1String("Chapter"))
            return FakeResponse::bytes(chapterPngBytes(parts.value(4).toInt()), "image/png");
        const auto stored = storedImage(parts.value(1), parts.value(3), parts.value(4).toInt());
        return stored ? FakeResponse::bytes(*stored, storedImageType(parts.value(1), parts.value(3), parts.value(4).toInt()))
                      : FakeResponse::bytes(pngBytes(), "image/png");
    };
    on("GET", "/Items/*/Images/*", imageBytes);
    on("GET", "/Items/*/Images/*/*", imageBytes);
    // Has to come after m_edits is set, since these routes take their own copy of the pointer.
    installEditingRoutes();
}

namespace {

// Part i of the path, counted from 0 and skipping empty parts: in "/Items/movie-1/Images/Primary",
// 1 is the item and 3 the type. A part beyond the end gives an empty string.
QString segment(const RecordedRequest &r, int i) {
    return r.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts).value(i);
}

FakeResponse badRequest(const QString &why) { return FakeResponse::text(why, 400); }

// Makes three search results out of the name and year that were asked for, so a test can predict
// them. Missing or wrongly typed input falls back to an empty name and the year 2001.
Json remoteCandidates(const QString &origin, const Json &searchInfo) {
    const std::string name = searchInfo.contains("Name") && searchInfo["Name"].is_string()
                                 ? searchInfo["Name"].get<std::string>()
                                 : std::string();
    const int year = searchInfo.contains("Year") && searchInfo["Year"].is_number_integer() ? searchInfo["Year"].get<int>()
                                                                                            : 2001;
    Json list = Json::array();
    for (int i = 1; i <= 3; ++i) {
        Json c = Json::object();
        c["Name"] = i == 1 ? name : name + " (" + std::to_string(year + i) + ")";
        // The first result has the asked year and the others follow it: 1999 gives 1999, 2000 and
        // 2001.
        c["ProductionYear"] = year + i - 1;
        c["ProviderIds"] = Json{{"Tmdb", std::to_string(1000 + i)}, {"Imdb", "tt00" + std::to_string(i)}};
        c["SearchProviderName"] = i == 3 ? "TheTVDB" : "TheMovieDb";
        c["Overview"] = "Candidate " + std::to_string(i) + " found for this name, with a short summary of its story.";
        // The optional fields are spread so that each is present on some results and absent on
        // others: the second has no picture, only the first has a rating, and only the third has a
        // comment.
        if (i != 2)
            c["ImageUrl"] = (origin + QStringLiteral("/RemoteArt/candidate-%1.png").arg(i)).toStdString();
        if (i == 1)
            c["CommunityRating"] = 7.5;
        if (i == 3)
            c["DisambiguationComment"] = "Television";
        list.push_back(std::move(c));
    }
    return list;
}

// Offers pictures from a fixed table, narrowed to one provider when one is named. An unknown
// provider name gives an empty list, not an error.
Json remoteImages(const QString &origin, const QString &type, const std::optional<QString> &provider) {
    // One row of the table. A height or rating of 0 and a vote count below 0 mean that the field
    // is left out of the answer, not sent as that number.
    struct Offer {
        const char *provider, *type;
        int width, height;
        double rating;
        int votes;
        const char *language;
    };
    static const Offer offers[] = {
        {"TheMovieDb", "Primary", 1000, 1500, 7.5, 12, "en"}, {"TheMovieDb", "Primary", 1000, 1500, 0, 0, "zh"},
        {"FanArt", "Primary", 1000, 1426, 8.0, -1, ""},      {"TheMovieDb", "Backdrop", 1920, 1080, 6.2, 4, ""},
        {"FanArt", "Backdrop", 3840, 2160, 0, 0, "en"},       {"FanArt", "Logo", 800, 310, 0, 0, "en"},
        {"FanArt", "Banner", 1000, 185, 0, 0, ""},            {"FanArt", "Thumb", 1000, 562, 5.0, 2, "en"},
        {"TheMovieDb", "Backdrop", 1280, 0, 0, 0, ""},
    };
    Json images = Json::array();
    int n = 0;
    for (const auto &o : offers) {
        // Rows are counted before the provider filter, so an offer keeps its address whether or
        // not the list is narrowed: the first FanArt picture is Primary-3 either way.
        ++n;
        if (provider && *provider != QLatin1String(o.provider))
            continue;
        Json i = Json::object();
        i["ProviderName"] = o.provider;
        i["Url"] = (origin + QStringLiteral("/RemoteArt/%1-%2.png").arg(QLatin1String(o.type)).arg(n)).toStdString();
        i["Width"] = o.width;
        if (o.height > 0)
            i["Height"] = o.height;
        if (o.rating > 0)
            i["CommunityRating"] = o.rating;
        // Votes are sent only together with a rating. The first FanArt row has a rating but -1
        // votes, so it shows a rating without a count.
        if (o.votes >= 0 && o.rating > 0)
            i["VoteCount"] = o.votes;
        if (*o.language)
            i["Language"] = o.language;
        i["Type"] = o.type;
        images.push_back(std::move(i));
    }
    (void)type; // a real server answers every type; the client keeps the one it asked for
    // The total covers what is left after the filter: 9 without a provider, 4 for TheMovieDb and 5
    // for FanArt. It is read before the list is moved away.
    const auto count = images.size();
    return Json{{"Images", std::move(images)}, {"TotalRecordCount", count},
                {"Providers", Json::array({"TheMovieDb", "FanArt"})}};
}

} // namespace

// Registers the routes that change the library. They write to the shared edits, and the reading
// routes show the result the next time an item is asked for.
void FakeEmbyServer::installEditingRoutes() {
    using namespace fixtures;
    const std::shared_ptr<FixtureLibraryEdits> edits = m_edits;
    const auto guarded = [this](const QByteArray &method, const QString &path, Handler handler) {
        on(method, path, [handler](const RecordedRequest &r) { return authorised(r) ? handler(r) : unauthorised(); });
    };
    // Checks an id by building its record and testing for null, so the set of items that can be
    // edited is the same as the set that can be read.
    const auto known = [](const QString &id) { return !itemById(id).is_null(); };
    // The address is read once here and copied into the handlers, so the picture links they hand
    // out keep the origin the server had at this moment.
    const QString origin = this->origin();

    guarded("POST", "/Items/*", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        Json body;
        try {
            body = r.json();
        } catch (...) {
            return badRequest(QStringLiteral("The item is not JSON"));
        }
        // The id in the body has to equal the one in the path, so a record can't be saved under
        // another item by mistake.
        if (!body.is_object() || json::text(body, "Id") != id)
            return badRequest(QStringLiteral("The item does not match the address"));
        // These fields are held by the server's own state. If they were kept, apply() would write
        // the client's older copy over the fresh unplayed counts and the built picture tags.
        Json kept = Json::object();
        for (auto it = body.begin(); it != body.end(); ++it)
            if (it.key() != "Id" && it.key() != "UserData" && it.key() != "ImageTags" &&
                it.key() != "BackdropImageTags" && it.key() != "MediaSources")
                kept[it.key()] = it.value();
        // The new set replaces the earlier one completely, so a field absent from the latest post
        // goes back to its built value.
        edits->fields[id] = std::move(kept);
        return FakeResponse::empty(204);
    });
    guarded("POST", "/Items/RemoteSearch/*", [origin](const RecordedRequest &r) {
        Json body;
        try {
            body = r.json();
        } catch (...) {
            return badRequest(QStringLiteral("The search is not JSON"));
        }
        // A body without "SearchInfo" still gets three results, made from the fallback name and
        // year.
        const Json info = body.is_object() && body.contains("SearchInfo") ? body["SearchInfo"] : Json::object();
        return FakeResponse::json(remoteCandidates(origin, info));
    });
    guarded("POST", "/Items/RemoteSearch/Apply/*", [edits, known](const RecordedRequest &r) {
        // In "/Items/RemoteSearch/Apply/movie-3" the id is part 3, not part 1 as in the other
        // editing routes.
        const QString id = segment(r, 3);
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        Json body;
        try {
            body = r.json();
        } catch (...) {
            return badRequest(QStringLiteral("The result is not JSON"));
        }
        // A chosen result is merged into earlier edits, unlike a posted record, which replaces
        // them. Indexing creates a null entry for an item not edited before, so it is turned into
        // an object first.
        Json &f = edits->fields[id];
        if (!f.is_object())
            f = Json::object();
        if (body.contains("Name") && body["Name"].is_string())
            f["Name"] = body["Name"];
        if (body.contains("Year") && body["Year"].is_number_integer())
            f["ProductionYear"] = body["Year"];
        if (body.contains("Overview") && body["Overview"].is_string())
            f["Overview"] = body["Overview"];
        // Each picture gets a new tag, so its address changes, and loses its uploaded bytes, so
        // the fixed picture is served again. This happens only when the parameter is exactly
        // "true".
        if (r.queryValue(QStringLiteral("ReplaceAllImages")) == QLatin1String("true")) {
            auto &list = edits->imagesOf(id, itemById(id));
            for (auto &i : list) {
                i.tag = edits->newTag();
                i.bytes.clear();
            }
        }
        return FakeResponse::empty(204);
    });
    // Nothing is refreshed: the answer depends only on whether the item exists.
    guarded("POST", "/Items/*/Refresh", [known](const RecordedRequest &r) {
        return known(segment(r, 1)) ? FakeResponse::empty(204) : FakeResponse::text(QStringLiteral("Item not found"), 404);
    });
    guarded("GET", "/Items/*/Images", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        Json list = Json::array();
        // The first request makes the item's picture list from its built tags, which later uploads
        // and deletions then change. Size is the real byte count for an upload and a fixed number
        // for a picture without bytes.
        for (const auto &i : edits->imagesOf(id, itemById(id)))
            list.push_back(Json{{"ImageType", i.type.toStdString()},
                                {"ImageIndex", i.index},
                                {"ImageTag", i.tag.toStdString()},
                                {"Path", "/config/metadata/" + id.toStdString() + "/" + i.type.toLower().toStdString() +
                                             std::to_string(i.index) + ".png"},
                                {"Filename", i.type.toLower().toStdString() + std::to_string(i.index) + ".png"},
                                {"Height", i.height},
                                {"Width", i.width},
                                {"Size", i.bytes.isEmpty() ? 48213 : i.bytes.size()}});
        return FakeResponse::json(list);
    });
    guarded("POST", "/Items/*/Images/*", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        // The body is Base64 text while Content-Type names the type of the picture inside it. With
        // this option a decoding error gives an empty array, so the check below catches both bad
        // text and an empty body.
        const QByteArray bytes = QByteArray::fromBase64(r.body, QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray mime = r.header("Content-Type");
        if (bytes.isEmpty() || !mime.startsWith("image/"))
            return badRequest(QStringLiteral("The image is not Base64 text of an image type"));
        edits->store(id, itemById(id), segment(r, 3), bytes, mime);
        return FakeResponse::empty(204);
    });
    guarded("POST", "/Items/*/Images/*/Url", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        // The address is checked but never fetched. The picture is stored without bytes, so the
        // item shows a new tag and the image route serves the fixed picture. An absent parameter
        // makes an invalid address and ends in a 400.
        const QUrl url(r.queryValue(QStringLiteral("Url")).value_or(QString()));
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return badRequest(QStringLiteral("The address is not an http(s) address"));
        edits->store(id, itemById(id), segment(r, 3), {}, "image/png");
        return FakeResponse::empty(204);
    });
    guarded("DELETE", "/Items/*/Images/*/*", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        bool ok = false;
        const int index = segment(r, 4).toInt(&ok);
        // remove() must stand last: the earlier tests stop the chain, so it runs only for a known
        // item and an index that is a number.
        if (!known(id) || !ok || !edits->remove(id, itemById(id), segment(r, 3), index))
            return FakeResponse::text(QStringLiteral("Image not found"), 404);
        return FakeResponse::empty(204);
    });
    guarded("GET", "/Items/*/RemoteImages/Providers", [](const RecordedRequest &) {
        return FakeResponse::json(Json::array(
            {Json{{"Name", "TheMovieDb"}, {"SupportedImages", Json::array({"Primary", "Backdrop", "Logo"})}},
             Json{{"Name", "FanArt"}, {"SupportedImages", Json::array({"Primary", "Backdrop", "Logo", "Banner", "Thumb"})}}}));
    });
    guarded("GET", "/Items/*/RemoteImages", [origin](const RecordedRequest &r) {
        // The provider is passed on as an optional value, so that leaving the parameter out means
        // all providers.
        return FakeResponse::json(remoteImages(origin, r.queryValue(QStringLiteral("Type")).value_or(QString()),
                                               r.queryValue(QStringLiteral("ProviderName"))));
    });
    guarded("POST", "/Items/*/RemoteImages/Download", [edits, known](const RecordedRequest &r) {
        const QString id = segment(r, 1);
        const QString type = r.queryValue(QStringLiteral("Type")).value_or(QString());
        if (!known(id))
            return FakeResponse::text(QStringLiteral("Item not found"), 404);
        // ImageUrl has to be present, but its value is not used: the picture is stored under the
        // given type without bytes.
        if (type.isEmpty() || !r.queryValue(QStringLiteral("ImageUrl")))
            return badRequest(QStringLiteral("Type and ImageUrl are required"));
        edits->store(id, itemById(id), type, {}, "image/png");
        return FakeResponse::empty(204);
    });
    // The picture links made by remoteCandidates() and remoteImages() lead here, and all of them
    // get the same picture.
    on("GET", "/RemoteArt/*", FakeResponse::bytes(pngBytes(), "image/png"));
}

// Gives the uploaded bytes of a picture, or nothing when the fixtures are not installed, the
// item's pictures were never loaded, or the picture has no bytes of its own. The caller then falls
// back to the fixed picture.
std::optional<QByteArray> FakeEmbyServer::storedImage(const QString &itemId, const QString &imageType,
                                                      int index) const {
    if (!m_edits)
        return std::nullopt;
    // find() is used because this is a plain read: indexing or imagesOf() would add an entry for
    // the item.
    const auto it = m_edits->images.find(itemId);
    if (it == m_edits->images.end())
        return std::nullopt;
    for (const auto &i : it->second)
        if (i.type == imageType && i.index == index && !i.bytes.isEmpty())
            return i.bytes;
    return std::nullopt;
}

// Unlike storedImage(), this also answers for pictures without bytes, so a type coming back does
// not mean that there is an upload. The image route therefore asks for the bytes first.
QByteArray FakeEmbyServer::storedImageType(const QString &itemId, const QString &imageType, int index) const {
    if (!m_edits)
        return {};
    const auto it = m_edits->images.find(itemId);
    if (it == m_edits->images.end())
        return {};
    for (const auto &i : it->second)
        if (i.type == imageType && i.index == index)
            return i.mime;
    return {};
}

// The page is built once, here, and the same bytes answer each request, whatever start, limit or
// filter it asks for. Call it after installFixtures(), since the later route wins. Edits and marks
// do not show in this page, because it does not pass through apply().
void FakeEmbyServer::installLargeLibraryPage(int count) {
    on("GET", "/Users/*/Items", FakeResponse::rawJson(QByteArray::fromStdString(fixtures::libraryPage(count))));
}

} // namespace noxa::test
