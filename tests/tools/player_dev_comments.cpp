// Comment stand-ins for the player's developer entry, kept apart from the
// player headers (the site clients and the engine each name their own
// HttpHeaders).
#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/sources/bilibili_source.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "support/bilibili_stand_in.h"
#include "support/stub_http_server.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace noxa::test {

namespace {
using Json = nlohmann::ordered_json;

// Builds 600 comments spaced 0.1 apart, from 0.2 up to 60.1. The result depends only on the
// episode number, which goes into each text, so a viewer can tell which episode's comments were
// loaded.
Json serviceComments(int episode) {
    Json comments = Json::array();
    for (int i = 0; i < 600; ++i) {
        // The first match wins: 3 gives mode 5, 5 gives mode 4, and 135, which meets both
        // conditions, gives 5.
        const int mode = i % 11 == 3 ? 5 : i % 13 == 5 ? 4 : 1;
        // Multiples of 5 are tested before multiples of 7, so 35 gets 16763904 and 7 gets 65535.
        const char *colour = i % 5 == 0 ? "16763904" : i % 7 == 0 ? "65535" : "16777215";
        comments.push_back({{"cid", i},
                            {"p", std::to_string(0.2 + i * 0.1) + "," + std::to_string(mode) + ",25," + colour},
                            {"m", "第" + std::to_string(episode) + "话 弹幕 " + std::to_string(i) + (i % 3 ? " 来了" : " 前方高能")}});
    }
    return comments;
}
} // namespace

// A comment service and a bilibili site on 127.0.0.1 that know the stand-in
// series, in a comment settings store of their own; alive while it lives.
struct DevCommentStandIns {
    // Holds the settings file; the directory is removed together with this object.
    QTemporaryDir dir;
    StubHttpServer service;
    std::unique_ptr<BilibiliStandIn> site;
};

// The caller must hold the returned pointer for as long as comments are wanted, since releasing
// the last copy destroys both servers. The void type hides the struct, yet the shared pointer
// still runs its proper destructor.
std::shared_ptr<void> startDevCommentStandIns() {
    auto s = std::make_shared<DevCommentStandIns>();
    // The store is replaced before the setters below run, so that their values land in the
    // temporary file.
    DanmakuSettings::setStore(std::make_shared<QSettings>(s->dir.filePath(QStringLiteral("danmaku.ini")),
                                                          QSettings::IniFormat));
    s->service.setHandler([](const StubRequest &r) {
        if (r.path.endsWith(QStringLiteral("/search/episodes"))) {
            Json episodes = Json::array();
            for (int i = 1; i <= 12; ++i)
                episodes.push_back({{"episodeId", 7000 + i}, {"episodeTitle", "第" + std::to_string(i) + "话"},
                                    {"episodeNumber", i}});
            Json animes = Json::array({{{"animeId", 1},
                                        {"animeTitle", "Stand-in Show"},
                                        {"typeDescription", "TV动画"},
                                        {"episodes", episodes}},
                                       {{"animeId", 2},
                                        {"animeTitle", "Stand-in Show: The Movie"},
                                        {"typeDescription", "剧场版"},
                                        {"episodes", Json::array({{{"episodeId", 7100}, {"episodeTitle", "剧场版"}}})}}});
            return StubResponse::json({{"success", true}, {"animes", animes}});
        }
        // Any path other than the search is taken as a comment request whose last part is an
        // episode id: 7003 gives episode 3, and the film's 7100 gives 100. A last part that is no
        // number reads as 0 and gives -7000, still with 600 comments.
        const int episode = r.path.section(QLatin1Char('/'), -1).toInt() - 7000;
        const Json comments = serviceComments(episode);
        return StubResponse::json({{"count", comments.size()}, {"comments", comments}});
    });
    DanmakuSettings::setCustomApiUrl(s->service.baseUrl());
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    DanmakuSettings::setEnabled(true);

    s->site = std::make_unique<BilibiliStandIn>();
    s->site->hits["media_bangumi"] = Json::array({{{"season_id", 9},
                                                   {"title", "Stand-in Show"},
                                                   {"season_type_name", "番剧"},
                                                   {"ep_size", 3}}});
    Json eps = Json::array();
    for (int i = 1; i <= 3; ++i)
        eps.push_back({{"aid", i}, {"cid", 10 + i}, {"id", 20 + i}, {"title", std::to_string(i)},
                       {"long_title", "Site episode " + std::to_string(i)}});
    // The key is the season_id of the search hit above, written as text; the three episodes match
    // its ep_size.
    s->site->seasons["9"] = eps;
    std::vector<BiliElem> elems;
    // The second field runs from 200 to 60000 in steps of 200.
    for (int i = 0; i < 300; ++i)
        elems.push_back(BiliElem{5000 + i, 200 + i * 200, 1, 25, 0x7FDBFF, "u", "B站 弹幕 " + QByteArray::number(i), 0, 0, ""});
    s->site->segments[1] = elems;

    // The cache belongs to the class rather than to one source, so it is emptied before the new
    // source is put to use.
    BilibiliSource::resetKeyCacheForTesting();
    auto registry = std::make_shared<DanmuApiService>();
    registry->registerSource(std::make_shared<BilibiliSource>());
    overrideDanmuApiServiceProvider(registry);
    return s;
}

} // namespace noxa::test
