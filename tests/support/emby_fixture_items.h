/*
 * Builds JSON records for films and whole library pages from plain numbers, so the same number
 * gives the same record on every run and a test can work out the values in advance. A film is put
 * together from the user data and media source builders, and the source in turn holds the stream
 * list. Nothing is shared between calls: each builder returns a new value that the caller may
 * change.
 */
#pragma once

// Realistic Emby item JSON, header-only so benchmarks can use it without the
// test support library. Every record carries the fields a real server sends
// with the usual "Fields" lists: image tags, user data, media sources with
// streams, people, studios, chapters.

#include "core/api/models/json_read.h"

#include <string>

namespace noxa::test::fixtures {

inline Json userData(qint64 position, bool played, double percentage, bool favorite) {
    Json u = Json::object();
    u["PlaybackPositionTicks"] = position;
    u["PlayCount"] = played ? 1 : 0;
    u["IsFavorite"] = favorite;
    // PlayedPercentage is left out at 0 instead of being sent as 0, so readers must cope without
    // the field.
    if (percentage > 0)
        u["PlayedPercentage"] = percentage;
    u["Played"] = played;
    u["Key"] = "key";
    return u;
}

// A stream's place in the array equals its Index, 0 to 3, so keep the two in step when adding one.
// An odd seed gives hevc video, an even one h264, and the seed is also part of the subtitle's
// address.
inline Json mediaStreams(int seed) {
    Json video = {{"Codec", seed % 2 ? "hevc" : "h264"}, {"Language", nullptr}, {"TimeBase", "1/1000"},
                  {"DisplayTitle", "1080p HEVC"}, {"IsInterlaced", false}, {"BitRate", 8000000},
                  {"Height", 1080}, {"Width", 1920}, {"Type", "Video"}, {"Index", 0}, {"IsDefault", true},
                  {"IsExternal", false}, {"IsTextSubtitleStream", false}, {"Protocol", "File"}};
    Json audio = {{"Codec", "eac3"}, {"Language", "eng"}, {"DisplayLanguage", "English"},
                  {"DisplayTitle", "English EAC3 5.1 (Default)"}, {"ChannelLayout", "5.1"}, {"Channels", 6},
                  {"SampleRate", 48000}, {"Type", "Audio"}, {"Index", 1}, {"IsDefault", true},
                  {"IsExternal", false}};
    Json audio2 = {{"Codec", "aac"}, {"Language", "jpn"}, {"DisplayLanguage", "Japanese"},
                   {"DisplayTitle", "Japanese AAC stereo"}, {"Channels", 2}, {"Type", "Audio"}, {"Index", 2},
                   {"IsDefault", false}, {"IsExternal", false}};
    Json sub = {{"Codec", "subrip"}, {"Language", "chi"}, {"DisplayLanguage", "Chinese"},
                {"DisplayTitle", "Chinese (SUBRIP)"}, {"Type", "Subtitle"}, {"Index", 3}, {"IsDefault", false},
                {"IsExternal", true}, {"DeliveryMethod", "External"},
                {"DeliveryUrl", "/Videos/" + std::to_string(seed) + "/ms/Subtitles/3/Stream.srt"}};
    return Json::array({video, audio, audio2, sub});
}

inline Json mediaSource(const std::string &itemId, int seed) {
    // Size starts at 4294967296, one more than 32 bits can hold, so a reader has to use a 64-bit
    // number.
    return Json{{"Protocol", "File"},
                {"Id", "ms-" + itemId},
                {"Path", "/media/movies/" + itemId + ".mkv"},
                {"Type", "Default"},
                {"Container", "mkv"},
                {"Size", 4294967296LL + seed},
                {"Name", "1080p"},
                {"IsRemote", false},
                {"RunTimeTicks", 72000000000LL},
                {"SupportsTranscoding", true},
                {"SupportsDirectStream", true},
                {"SupportsDirectPlay", true},
                {"MediaStreams", mediaStreams(seed)},
                {"RequiredHttpHeaders", Json::object()},
                {"Bitrate", 8500000}};
}

// A film as a library page lists it (Fields of a library grid plus extras).
inline Json movie(int n, bool withSources = true) {
    // Everything that differs between films is worked out from n, and the id is what other records
    // and routes use to name the film.
    const std::string id = "movie-" + std::to_string(n);
    Json m = Json::object();
    m["Name"] = "Film number " + std::to_string(n) + " — 第" + std::to_string(n) + "部";
    m["ServerId"] = "srv-1";
    m["Id"] = id;
    m["Etag"] = "e" + std::to_string(n * 7919);
    m["DateCreated"] = "2023-04-05T06:07:08.0000000Z";
    m["CanDelete"] = false;
    m["SortName"] = "film number " + std::to_string(n);
    m["PremiereDate"] = "2001-02-03T00:00:00.0000000Z";
    // Years run from 1980 to 2024 and then repeat: film 44 is from 2024, film 45 from 1980 again.
    m["ProductionYear"] = 1980 + n % 45;
    m["OfficialRating"] = n % 3 ? "PG-13" : "R";
    // Ratings run from 5.0 to 9.9 in steps of a tenth: film 23 has 7.3.
    m["CommunityRating"] = 5.0 + (n % 50) / 10.0;
    m["RunTimeTicks"] = 54000000000LL + n * 10000000LL;
    m["Overview"] = "A long overview of film " + std::to_string(n) +
                    ", with enough words in it to look like what a real server sends for a real film.";
    m["Genres"] = Json::array({"Drama", n % 2 ? "Comedy" : "Thriller"});
    m["Studios"] = Json::array({Json{{"Name", "Studio " + std::to_string(n % 17)}, {"Id", n % 17}}});
    m["Type"] = "Movie";
    m["IsFolder"] = false;
    m["ParentId"] = "lib-movies";
    m["PrimaryImageAspectRatio"] = 0.6666666666666666;
    // Every fifth film is part watched, every seventh is played and every eleventh is a favourite.
    // These overlap: film 35 is played and still has a position.
    m["UserData"] = userData(n % 5 ? 0 : 12000000000LL, n % 7 == 0, n % 5 ? 0.0 : 22.5, n % 11 == 0);
    m["ImageTags"] = Json{{"Primary", "p" + std::to_string(n)}, {"Logo", "l" + std::to_string(n)},
                          {"Thumb", "t" + std::to_string(n)}};
    m["BackdropImageTags"] = Json::array({"b" + std::to_string(n)});
    m["People"] = Json::array({Json{{"Name", "Actor A"}, {"Id", "person-1"}, {"Role", "Lead"}, {"Type", "Actor"},
                                    {"PrimaryImageTag", "pp1"}},
                               Json{{"Name", "Director D"}, {"Id", "person-2"}, {"Type", "Director"}}});
    m["ExternalUrls"] = Json::array({Json{{"Name", "IMDb"}, {"Url", "https://example.invalid/title/" + id}}});
    if (withSources)
        m["MediaSources"] = Json::array({mediaSource(id, n)});
    m["MediaType"] = "Video";
    return m;
}

// A library page of `count` films, as bytes.
inline std::string libraryPage(int count, int startIndex = 0, int total = -1) {
    // startIndex counts from 0 while film numbers count from 1, so startIndex 50 begins with
    // movie-51. A negative total reports the page's own count; a larger one makes the page look
    // like part of a longer list.
    Json page = Json::object();
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(movie(startIndex + i + 1));
    page["Items"] = std::move(items);
    page["TotalRecordCount"] = total < 0 ? count : total;
    return page.dump();
}

} // namespace noxa::test::fixtures
