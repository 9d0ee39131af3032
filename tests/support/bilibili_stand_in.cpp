/*
 * Answers HTTP requests in the shape of the bilibili web API, from tables that a test fills. The
 * constructor enters the stub server's address in the site configuration, so the source under test
 * sends its requests here; the destructor takes it out again. handle() picks the answer by path
 * and reads the tables on each request, so a test can change them between two requests. An unknown
 * id gives code -404 inside the JSON, while an unknown path gives HTTP status 404.
 */
#include "support/bilibili_stand_in.h"

#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/utils/danmu_site_config.h"

namespace noxa::test {

// No elements give zero bytes, which protobuf reads as a valid reply without comments.
QByteArray encodeBiliSegment(const std::vector<BiliElem> &elems) {
    noxa::bilibili::DmSegMobileReply reply;
    for (const auto &e : elems) {
        auto *m = reply.add_elems();
        m->set_id(e.id);
        m->set_progress(e.progressMs);
        m->set_mode(e.mode);
        m->set_fontsize(e.fontSize);
        m->set_color(e.color);
        m->set_mid_hash(e.midHash.toStdString());
        m->set_content(e.content.toStdString());
        m->set_ctime(e.ctime);
        m->set_pool(e.pool);
        m->set_id_str(e.idStr.toStdString());
    }
    return QByteArray::fromStdString(reply.SerializeAsString());
}

BilibiliStandIn::BilibiliStandIn() {
    // Set before the address is published, so the first request already finds it. The handler
    // keeps this, so the object must stay where it was built.
    server.setHandler([this](const StubRequest &r) { return handle(r); });
    DanmuSiteConfig::setText(QStringLiteral("bilibili"), QStringLiteral("api_base"), server.baseUrl());
}

// Runs before the members are destroyed, so the address is withdrawn while the server still
// stands. The entry is cleared, not put back to an earlier value.
BilibiliStandIn::~BilibiliStandIn() { DanmuSiteConfig::clear(QStringLiteral("bilibili"), QStringLiteral("api_base")); }

StubResponse BilibiliStandIn::handle(const StubRequest &r) {
    if (r.path == QLatin1String("/x/web-interface/nav")) {
        // The keys appear only as file names within the two URLs, so the client has to cut them
        // out. They are sent even when navCode reports a failure.
        Json body = {{"code", navCode},
                     {"data",
                      {{"wbi_img",
                        {{"img_url", "https://i0.example/bfs/wbi/" + imgKey.toStdString() + ".png"},
                         {"sub_url", "https://i0.example/bfs/wbi/" + subKey.toStdString() + ".png"}}}}}};
        return StubResponse::json(body);
    }
    if (r.path == QLatin1String("/x/web-interface/wbi/search/type")) {
        // A search type without an entry gives an empty result, not an error. Only search_type is
        // read; a signature in the query is not checked.
        Json result = hits.value(r.query(QStringLiteral("search_type")), Json::array());
        return StubResponse::json({{"code", 0}, {"data", {{"result", result}}}});
    }
    if (r.path == QLatin1String("/pgc/review/user")) {
        const QString season = mediaSeasons.value(r.query(QStringLiteral("media_id")));
        if (season.isEmpty())
            return StubResponse::json({{"code", -404}});
        // Sent as a number: "123" becomes 123, and text that is no number would become 0.
        return StubResponse::json({{"code", 0}, {"result", {{"media", {{"season_id", season.toLongLong()}}}}}});
    }
    if (r.path == QLatin1String("/pgc/view/web/season") || r.path == QLatin1String("/pgc/web/season/section")) {
        QString id = r.query(QStringLiteral("season_id"));
        if (id.isEmpty()) {
            // By episode id: the season that holds it.
            const QString ep = r.query(QStringLiteral("ep_id"));
            for (auto it = seasons.begin(); it != seasons.end(); ++it) {
                for (const auto &e : it.value()) {
                    // dump() gives JSON text, so a numeric id 42 matches ep_id=42, but a string id
                    // would carry its quotes and not match. If no season holds the episode, id
                    // stays empty and the lookup below fails.
                    if (e.contains("id") && e["id"].dump() == ep.toStdString())
                        id = it.key();
                }
            }
        }
        if (!seasons.contains(id))
            return StubResponse::json({{"code", -404}});
        return StubResponse::json({{"code", 0}, {"result", {{"main_section", {{"episodes", seasons.value(id)}}}}}});
    }
    if (r.path == QLatin1String("/x/web-interface/view")) {
        // Both kinds of id share one table; bvid wins when the two are given.
        QString key = r.query(QStringLiteral("bvid"));
        if (key.isEmpty())
            key = r.query(QStringLiteral("aid"));
        if (!views.contains(key))
            return StubResponse::json({{"code", -404}});
        return StubResponse::json({{"code", 0}, {"data", views.value(key)}});
    }
    if (r.path == QLatin1String("/x/v2/dm/web/seg.so")) {
        const int n = r.query(QStringLiteral("segment_index")).toInt();
        // Counts from 1 for each segment, before the override is asked, so a test can fail attempt
        // 1 and answer attempt 2.
        const int attempt = ++segmentAttempts[n];
        if (segmentOverride)
            return segmentOverride(r, n, attempt);
        // A segment with no entry yields an empty reply, not an error.
        return StubResponse::bytes(encodeBiliSegment(segments.value(n)));
    }
    return StubResponse{404, "{}"};
}

} // namespace noxa::test
