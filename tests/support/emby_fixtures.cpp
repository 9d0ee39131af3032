#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

namespace noxa::test {

namespace fixtures {

Json publicSystemInfo() {
    return Json{{"LocalAddress", "http://127.0.0.1:8096"}, {"ServerName", "Test Emby"}, {"Version", "4.8.0.0"},
                {"Id", kServerId}};
}

Json publicUsers() {
    return Json::array({Json{{"Name", kUserName}, {"ServerId", kServerId}, {"Id", kUserId}, {"HasPassword", true},
                             {"HasConfiguredPassword", true}, {"PrimaryImageTag", "avatar-1"}},
                        Json{{"Name", "bob"}, {"ServerId", kServerId}, {"Id", "user-2"}, {"HasPassword", false}}});
}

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

Json authResult() {
    Json user = userRecord();
    return Json{{"User", user},
                {"SessionInfo", Json{{"Id", "session-1"}, {"UserId", kUserId}, {"DeviceId", "device"}}},
                {"AccessToken", kToken},
                {"ServerId", kServerId}};
}

Json views() {
    return Json{{"Items", Json::array({Json{{"Name", "Films"}, {"ServerId", kServerId}, {"Id", "lib-movies"},
                                            {"CollectionType", "movies"}, {"Type", "CollectionFolder"},
                                            {"ImageTags", Json{{"Primary", "lib-movies-p"}}}},
                                       Json{{"Name", "剧集"}, {"ServerId", kServerId}, {"Id", "lib-shows"},
                                            {"CollectionType", "tvshows"}, {"Type", "CollectionFolder"},
                                            {"ImageTags", Json{{"Primary", "lib-shows-p"}}}}})},
                {"TotalRecordCount", 2}};
}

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

Json episode(int season, int number) {
    const std::string id = "ep-" + std::to_string(season) + "-" + std::to_string(number);
    const bool watched = season == 1 && number < 3;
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

Json episodes(const QString &seasonId) {
    Json items = Json::array();
    for (int s = 1; s <= 2; ++s) {
        if (!seasonId.isEmpty() && seasonId != QStringLiteral("season-%1").arg(s))
            continue;
        for (int e = 1; e <= 3; ++e)
            items.push_back(episode(s, e));
    }
    const auto count = items.size();
    return Json{{"Items", std::move(items)}, {"TotalRecordCount", count}};
}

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
    for (int i = 0; i < 64 * 1024; ++i)
        bytes.append(char(i * 31 % 251));
    return bytes;
}

QByteArray pngBytes() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
}

} // namespace fixtures

namespace {

bool authorised(const RecordedRequest &r) { return r.header("X-Emby-Token") == fixtures::kToken; }

FakeResponse unauthorised() {
    return FakeResponse::text(QStringLiteral("Access token is invalid or expired."), 401);
}

Json itemById(const QString &id) {
    if (id.startsWith(QLatin1String("movie-"))) {
        bool ok = false;
        const int n = id.mid(6).toInt(&ok);
        if (ok && n >= 1 && n <= fixtures::kMovieCount) {
            Json m = fixtures::movie(n);
            m["Chapters"] = Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Start"}}});
            if (n == 1) {
                // A film in two versions whose chapters carry pictures.
                Json second = fixtures::mediaSource("movie-1-4k", 2);
                second["Name"] = "2160p";
                m["MediaSources"].push_back(std::move(second));
                m["Chapters"] = Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Start"}, {"ImageTag", "c0"}},
                                             Json{{"StartPositionTicks", 6000000000LL}, {"Name", "The Harbour"},
                                                  {"ImageTag", "c1"}},
                                             Json{{"StartPositionTicks", 18000000000LL}, {"Name", "Night"},
                                                  {"ImageTag", "c2"}}});
                m["ExternalUrls"].push_back(Json{{"Name", "Unsafe"}, {"Url", "javascript:alert(1)"}});
            }
            return m;
        }
    }
    if (id == QLatin1String(fixtures::kSeriesId))
        return fixtures::series();
    if (id.startsWith(QLatin1String("ep-"))) {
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

void FakeEmbyServer::installFixtures() {
    using namespace fixtures;
    // Later routes win, so the one-segment "/Users/*" goes before "/Users/Public".
    const auto guarded = [this](const QByteArray &method, const QString &path, Handler handler) {
        on(method, path, [handler](const RecordedRequest &r) { return authorised(r) ? handler(r) : unauthorised(); });
    };
    // A rename sticks: the user record answers the new name.
    auto account = std::make_shared<std::string>(kUserName);
    guarded("GET", "/Users/*", [account](const RecordedRequest &) {
        Json user = userRecord();
        user["Name"] = *account;
        return FakeResponse::json(user);
    });
    guarded("POST", "/Users/*", [account](const RecordedRequest &r) {
        try {
            if (const Json body = r.json(); body.is_object() && body.contains("Name") && body["Name"].is_string())
                *account = body["Name"].get<std::string>();
        } catch (...) {
        }
        return FakeResponse::empty(204);
    });
    on("GET", "/System/Info/Public", FakeResponse::json(publicSystemInfo()));
    on("GET", "/Users/Public", FakeResponse::json(publicUsers()));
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
        if (user && *user == "bob" && pw && *pw == "") {
            Json auth = authResult();
            auth["User"]["Id"] = "user-2";
            auth["User"]["Name"] = "bob";
            return FakeResponse::json(auth);
        }
        return FakeResponse::text(QStringLiteral("Invalid username or password entered."), 401);
    });
    on("POST", "/Sessions/Logout", FakeResponse::empty(204));
    on("POST", "/Sessions/Capabilities", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing/Progress", FakeResponse::empty(204));
    on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty(204));

    guarded("POST", "/Users/*/Configuration", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    guarded("POST", "/Users/*/Password", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    guarded("*", "/Users/*/Images/Primary", [](const RecordedRequest &r) {
        return r.method == "GET" ? FakeResponse::bytes(pngBytes(), "image/png")
                                 : FakeResponse::empty(204);
    });
    guarded("GET", "/DisplayPreferences/*",
            [](const RecordedRequest &) { return FakeResponse::json(displayPreferences()); });
    guarded("POST", "/DisplayPreferences/*", [](const RecordedRequest &) { return FakeResponse::empty(204); });
    guarded("GET", "/Users/*/Views", [](const RecordedRequest &) { return FakeResponse::json(views()); });
    guarded("GET", "/Users/*/Items", [](const RecordedRequest &r) {
        Json all = Json::array();
        const QString ids = r.queryValue(QStringLiteral("Ids")).value_or(QString());
        const QStringList types = r.queryValue(QStringLiteral("IncludeItemTypes"))
                                      .value_or(QString())
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (r.queryValue(QStringLiteral("Filters")) == QLatin1String("IsFavorite")) {
            // The favourites of the asked types: films 11 and 22, the series, one episode.
            if (types.isEmpty() || types.contains(QLatin1String("Movie")))
                for (int i = 11; i <= kMovieCount; i += 11)
                    all.push_back(movie(i, false));
            if (types.isEmpty() || types.contains(QLatin1String("Series")))
                all.push_back(series());
            if (types.isEmpty() || types.contains(QLatin1String("Episode"))) {
                Json e = episode(1, 2);
                e["UserData"]["IsFavorite"] = true;
                all.push_back(std::move(e));
            }
        } else if (const auto person = r.queryValue(QStringLiteral("PersonIds")); person) {
            // A filmography: films of several years, one without a year, and the series.
            if (*person == QLatin1String("person-1")) {
                for (int i = 1; i <= 4; ++i)
                    all.push_back(movie(i, false));
                Json undated = movie(5, false);
                undated.erase("ProductionYear");
                all.push_back(std::move(undated));
                all.push_back(series());
            }
        } else if (!ids.isEmpty()) {
            for (const QString &id : ids.split(QLatin1Char(','))) {
                Json item = itemById(id);
                if (!item.is_null())
                    all.push_back(std::move(item));
            }
        } else {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            const QString term = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
            if (parent != QLatin1String("lib-shows"))
                for (int i = 1; i <= kMovieCount; ++i)
                    all.push_back(movie(i, false));
            if (parent != QLatin1String("lib-movies"))
                all.push_back(series());
            if (!term.isEmpty()) {
                Json filtered = Json::array();
                for (auto &item : all) {
                    if (json::toQString(item["Name"].get<std::string>()).contains(term, Qt::CaseInsensitive))
                        filtered.push_back(item);
                }
                all = std::move(filtered);
            }
        }
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("100000")).toInt();
        Json page = Json::array();
        for (int i = start; i < int(all.size()) && i < start + limit; ++i)
            page.push_back(all[size_t(i)]);
        return FakeResponse::json(Json{{"Items", std::move(page)}, {"TotalRecordCount", all.size()}});
    });
    guarded("GET", "/Users/*/Items/*", [](const RecordedRequest &r) {
        const Json item = itemById(r.path.section(QLatin1Char('/'), -1));
        return item.is_null() ? FakeResponse::text(QStringLiteral("Item not found"), 404) : FakeResponse::json(item);
    });
    guarded("GET", "/Users/*/Items/Latest", [](const RecordedRequest &r) {
        Json list = Json::array();
        // The shows library's newest entry is its series; films otherwise.
        if (r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-shows")) {
            list.push_back(series());
            return FakeResponse::json(list);
        }
        for (int i = 1; i <= 5; ++i)
            list.push_back(movie(i, false));
        return FakeResponse::json(list);
    });
    guarded("GET", "/Users/*/Items/Resume", [](const RecordedRequest &r) {
        // A film and an episode being watched; "IncludeItemTypes" narrows them.
        const QStringList types = r.queryValue(QStringLiteral("IncludeItemTypes"))
                                      .value_or(QString())
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        Json items = Json::array();
        if (types.isEmpty() || types.contains(QLatin1String("Movie")))
            items.push_back(movie(5, false));
        if (types.isEmpty() || types.contains(QLatin1String("Episode")))
            items.push_back(episode(1, 3));
        const auto count = items.size();
        return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", count}});
    });
    guarded("GET", "/Shows/NextUp", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({episode(1, 3)})}, {"TotalRecordCount", 1}});
    });
    guarded("GET", "/Shows/*/Seasons", [](const RecordedRequest &) { return FakeResponse::json(seasons()); });
    guarded("GET", "/Shows/*/Episodes", [](const RecordedRequest &r) {
        return FakeResponse::json(episodes(r.queryValue(QStringLiteral("SeasonId")).value_or(QString())));
    });
    guarded("GET", "/Shows/Upcoming", [](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({episode(2, 3)})}, {"TotalRecordCount", 1}});
    });
    guarded("GET", "/Movies/Recommendations", [](const RecordedRequest &) {
        Json cats = Json::array();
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
        return FakeResponse::json(playbackInfo(r.path.section(QLatin1Char('/'), -2, -2)));
    });
    guarded("*", "/Users/*/PlayedItems/*", [](const RecordedRequest &r) {
        return FakeResponse::json(Json{{"Played", r.method == "POST"}, {"PlaybackPositionTicks", 0}});
    });
    guarded("*", "/Users/*/FavoriteItems/*", [](const RecordedRequest &r) {
        return FakeResponse::json(Json{{"IsFavorite", r.method == "POST"}});
    });
    // Streams, subtitles and images carry the token in "api_key", as players and image views send it.
    const QByteArray stream = streamBytes();
    on("*", "/Videos/*/stream", [stream](const RecordedRequest &r) {
        if (r.queryValue(QStringLiteral("api_key")) != QString::fromLatin1(kToken))
            return unauthorised();
        return rangeResponse(r, stream, "video/x-matroska");
    });
    on("GET", "/Videos/*/*/Subtitles/*/Stream.srt", FakeResponse::text(
        QStringLiteral("1\n00:00:01,000 --> 00:00:02,500\n第一句字幕\n\n2\n00:00:03,000 --> 00:00:04,000\nSecond line\n"),
        200, "application/x-subrip"));
    on("GET", "/Items/*/Images/*", FakeResponse::bytes(pngBytes(), "image/png"));
    on("GET", "/Items/*/Images/*/*", FakeResponse::bytes(pngBytes(), "image/png"));
}

void FakeEmbyServer::installLargeLibraryPage(int count) {
    on("GET", "/Users/*/Items", FakeResponse::rawJson(QByteArray::fromStdString(fixtures::libraryPage(count))));
}

} // namespace noxa::test
