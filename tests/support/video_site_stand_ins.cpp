#include "support/video_site_stand_ins.h"

#include "core/danmu_api/utils/danmu_site_config.h"

#include <zlib.h>

namespace noxa::test {

// Packs `data` in one call, in a gzip wrapper or, with `gzip` false, a zlib one. Empty input still
// gives a complete stream with header and trailer.
QByteArray deflateBytes(const QByteArray &data, bool gzip) {
    z_stream zs{};
    // 15 is zlib's largest window; adding 16 is its way to ask for a gzip header and trailer
    // instead of zlib's own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` must come after `deflateInit2`, since the bound depends on the settings made
    // there. A buffer of that size lets a single `deflate` with `Z_FINISH` write everything.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size())) + 32), '\0');
    // zlib's input pointer is not const by default, but `deflate` only reads from it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer down from the bound to the bytes written; `total_out` is read before
    // `deflateEnd` gives up the stream's state.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

SiteStandIn::SiteStandIn(QString source, QStringList roles) : m_source(std::move(source)), m_roles(std::move(roles)) {
    server.setHandler([this](const StubRequest &r) { return handle(r); });
    // All roles of a source get the same address, so its routes must differ by path. The loop uses
    // the members because the parameters have been moved from.
    for (const QString &role : m_roles)
        DanmuSiteConfig::setText(m_source, role, server.baseUrl());
}

SiteStandIn::~SiteStandIn() {
    // The settings are kept outside this object, by source and role, and would go on naming a
    // server that is gone.
    for (const QString &role : m_roles)
        DanmuSiteConfig::clear(m_source, role);
}

// Filters what the server has recorded and keeps its order; the prefix is compared with the path
// alone.
QList<StubRequest> SiteStandIn::requestsUnder(const QString &prefix) const {
    QList<StubRequest> out;
    for (const auto &r : server.requests()) {
        if (r.path.startsWith(prefix))
            out << r;
    }
    return out;
}

StubResponse SiteStandIn::handle(const StubRequest &r) {
    // An exact path wins over any prefix, so a route may single out one path below a prefix.
    if (auto it = m_routes.constFind(r.path); it != m_routes.constEnd())
        return it.value()(r);
    // Longest prefix first: QMap is sorted, so walk it backwards.
    for (auto it = m_prefixes.constEnd(); it != m_prefixes.constBegin();) {
        // `constEnd` is past the last entry, so the step back comes before the read. Of two
        // prefixes that fit one path, the shorter begins the longer and sorts before it, so
        // backwards the longer comes first: `/bullet/` is met before `/`.
        --it;
        if (r.path.startsWith(it.key()))
            return it.value()(r);
    }
    return StubResponse{404, "{}"};
}

// ---- sohu ----

SohuStandIn::SohuStandIn()
    : SiteStandIn(QStringLiteral("sohu"), {"search_base", "playlist_base", "comment_base"}) {
    // Two hits: a full one whose title carries `<<<` and `>>>` marks and whose other names stand
    // as text in `meta`, and a bare one with `is_trailer` set to 1.
    searchItems = SiteJson::array({
        {{"aid", 9112345},
         {"album_name", "<<<庆余年>>>第二季"},
         {"ver_big_pic", "https://photocdn.example/9112345.jpg"},
         {"year", "2024"},
         {"total_video_count", 36},
         {"is_trailer", 0},
         {"meta", SiteJson::array({{{"txt", "主演：张若昀"}}, {{"txt", "别名：庆余年2 | 庆余年 第二季"}}})}},
        {{"aid", 9112346}, {"album_name", "庆余年第二季 预告片"}, {"is_trailer", 1}},
    });
    videos = SiteJson::array({
        {{"vid", 7001001}, {"video_name", "庆余年第二季 第1集"}},
        {{"vid", 7001002}, {"video_name", "庆余年第二季 第2集"}},
    });
    // The two comments differ in `position` and colour, and the later `showTime` stands first, so
    // neither order nor placement can pass by chance.
    comments = SiteJson::array({
        {{"id", 501}, {"content", "开播了"}, {"showTime", 12.5}, {"position", 1}, {"color", 16777215},
         {"createTime", 1714000000}, {"userId", 88}},
        {{"id", 502}, {"content", "顶部"}, {"showTime", 3.0}, {"position", 4}, {"color", 16711680},
         {"createTime", 1714000001}, {"userId", 89}},
    });
    route("/search/pc/keyword", [this](const StubRequest &) {
        return StubResponse::json({{"status", 200}, {"data", {{"items", searchItems}}}});
    });
    // With `jsonpCallback` set to `cb` the body becomes `cb({...});`, otherwise it is the bare
    // JSON. The content type says JavaScript in both cases, so it does not tell which form came.
    route("/videolist", [this](const StubRequest &) {
        const QByteArray json = QByteArray::fromStdString(SiteJson{{"albumName", "庆余年第二季"}, {"videos", videos}}.dump());
        StubResponse resp;
        resp.status = playlistStatus;
        resp.contentType = "text/javascript;charset=UTF-8";
        resp.body = jsonpCallback.isEmpty() ? json : jsonpCallback + "(" + json + ");";
        return resp;
    });
    // The request is not looked at: whatever stretch of the video is asked for, the whole list
    // comes back.
    route("/danmu/v2/danmu", [this](const StubRequest &) {
        return StubResponse::json({{"status", 0}, {"data", {{"comments", comments}}}});
    });
}

// ---- iqiyi ----

IqiyiStandIn::IqiyiStandIn()
    : SiteStandIn(QStringLiteral("iqiyi"), {"mesh_base", "main_base", "intl_base", "pcw_base", "comment_base"}) {
    // Three shapes of hit: one album under `albumInfo`, with markup in the title and the year as
    // an object; a list under `intentAlbumInfos`, without a year; and a third template whose album
    // is titled `ignored`.
    templates = SiteJson::array({
        {{"template", 101},
         {"albumInfo",
          {{"albumId", 5328486914190101LL},
           {"title", "<em>狂飙</em>"},
           {"channel", "电视剧,内地"},
           {"year", {{"value", "2023"}, {"name", "2023年"}}},
           {"img", "https://pic.example/a.jpg"},
           {"pageUrl", "http://www.iqiyi.example/v_19rrok4nt0.html"},
           {"videos", SiteJson::array({1, 2, 3})}}}},
        {{"template", 112},
         {"intentAlbumInfos",
          SiteJson::array({{{"qipuId", 123}, {"title", "狂飙:电影版"}, {"channel", "电影"}, {"imgH", "https://pic.example/m.jpg"}}})}},
        {{"template", 7}, {"albumInfo", {{"albumId", 1}, {"title", "ignored"}}}},
    });
    // The episodes lie several lists deep. The first has its `tvid` inside a full address, the
    // second as bare `tvid=1002` with `album_order` as text, and the third has another
    // `content_type` and is titled as a preview.
    seriesBlocks = SiteJson::array({
        {{"bk_type", "video_list"},
         {"tag", "episodes_list"},
         {"data",
          {{"data", SiteJson::array({{{"videos", SiteJson::array({{{"data", SiteJson::array({
                        {{"content_type", 1}, {"play_url", "https://www.iqiyi.example/play?tvid=1001&vid=a"},
                         {"short_display_name", "第1集"}, {"album_order", 1}, {"subtitle", "风起"}},
                        {{"content_type", 1}, {"play_url", "tvid=1002"}, {"title", "第2集"}, {"album_order", "2"}},
                        {{"content_type", 3}, {"play_url", "tvid=1099"}, {"title", "预告"}},
                    })}}})}}})}}}},
    });
    filmBaseData = {{"share_url", "https://www.iqiyi.example/v_2fmovie9z.html?share=1"}};
    videoInfo = {{"durationSec", 1200}, {"albumId", 5328486914190101LL}, {"channelId", 2}};
    route("/portal/lw/search/homePageV3", [this](const StubRequest &) {
        return StubResponse::json({{"code", 0}, {"data", {{"templates", templates}}}});
    });
    // Differs from the next route only by `/prelw` in front. This one answers with the episode
    // blocks, the other with `base_data`.
    route("/prelw/tvg/v2/lw/base_info", [this](const StubRequest &) {
        return StubResponse::json(
            {{"status_code", 0}, {"data", {{"template", {{"tabs", SiteJson::array({{{"blocks", seriesBlocks}}})}}}}}});
    });
    // A null `filmBaseData` leaves the key out altogether, so the answer is a success with an
    // empty `data` object.
    route("/tvg/v2/lw/base_info", [this](const StubRequest &) {
        SiteJson data = SiteJson::object();
        if (!filmBaseData.is_null())
            data["base_data"] = filmBaseData;
        return StubResponse::json({{"status_code", 0}, {"data", data}});
    });
    // Whatever follows the prefix, the same `decodedTvId` is given back.
    routePrefix("/api/decode/", [this](const StubRequest &) {
        return StubResponse::json({{"code", "0"}, {"data", decodedTvId.toStdString()}});
    });
    // A null `videoInfo` turns the answer into an error code without `data`, still sent as a
    // normal JSON response.
    routePrefix("/api/videoInfo/", [this](const StubRequest &) {
        if (videoInfo.is_null())
            return StubResponse::json({{"code", "A00001"}});
        return StubResponse::json({{"code", "A00000"}, {"data", videoInfo}});
    });
    routePrefix("/video/video/baseinfo/", [this](const StubRequest &) {
        if (pcwInfo.is_null())
            return StubResponse::json({{"code", "A00001"}});
        return StubResponse::json({{"code", "A00000"}, {"data", pcwInfo}});
    });
    // `bullets` is keyed by the full path, `/bullet/` included. An unknown path gets a 404 with
    // plain text, not JSON.
    routePrefix("/bullet/", [this](const StubRequest &r) {
        if (!bullets.contains(r.path))
            return StubResponse{404, "not found", "text/plain"};
        return StubResponse::bytes(bullets.value(r.path));
    });
    // Fits any path, but being the shortest prefix it is tried last and gets only what no other
    // route took. `pages` is keyed by the full path.
    routePrefix("/", [this](const StubRequest &r) {
        if (!pages.contains(r.path))
            return StubResponse{404, "{}"};
        return StubResponse::json(pages.value(r.path));
    });
}

// ---- tencent ----

TencentStandIn::TencentStandIn()
    : SiteStandIn(QStringLiteral("tencent"), {"api_base", "comment_base"}) {
    // One hit, wrapped in a box list and an item list; its id stands in `doc`, apart from
    // `videoInfo` with the title and the rest.
    searchData = {{"areaBoxList", SiteJson::array({{{"boxId", "MainNeed"}, {"itemList", SiteJson::array({
        {{"doc", {{"id", "mzc00200xf3rir6"}}},
         {"videoInfo",
          {{"title", "<em>繁花</em>"}, {"year", 2023}, {"typeName", "电视剧"}, {"imgUrl", "https://puui.example/f.jpg"},
           {"subjectDoc", {{"videoNum", 30}}}, {"playSites", SiteJson::array({{{"enName", "qq"}}})}}}},
    })}}})}};
    route("/trpc.videosearch.mobile_search.MultiTerminalSearch/MbSearch", [this](const StubRequest &) {
        return StubResponse::json({{"ret", 0}, {"data", searchData}});
    });
    route("/trpc.universal_backend_service.page_server_rpc.PageServer/GetPageData", [this](const StubRequest &r) {
        // Parsed without exceptions: a body that is not JSON gives a value that is no object, and
        // the context stays empty.
        const SiteJson body = SiteJson::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
        std::string context;
        if (body.is_object() && body.contains("page_params") && body["page_params"].contains("page_context"))
            context = body["page_params"]["page_context"].get<std::string>();
        // `pageData` is keyed by the page context of the request, with the empty text for a
        // request that names none. A context without an entry gets an empty module list, not an
        // error.
        const QString key = QString::fromStdString(context);
        return StubResponse::json(
            {{"ret", 0}, {"data", pageData.contains(key) ? pageData.value(key) : SiteJson{{"module_list_datas", SiteJson::array()}}}});
    });
    routePrefix("/barrage/base/", [this](const StubRequest &r) {
        // The rest of the path is the key: `/barrage/base/abc` looks up `abc` in `segmentIndex`.
        const QString vid = r.path.mid(QStringLiteral("/barrage/base/").size());
        if (!segmentIndex.contains(vid))
            return StubResponse{404, "{}"};
        return StubResponse::json({{"segment_start", "0"}, {"segment_span", "30000"}, {"segment_index", segmentIndex.value(vid)}});
    });
    // Unlike `segmentIndex`, `segments` is keyed by the full path, `/barrage/segment/` included.
    routePrefix("/barrage/segment/", [this](const StubRequest &r) {
        if (!segments.contains(r.path))
            return StubResponse{404, "{}"};
        return StubResponse::json({{"barrage_list", segments.value(r.path)}});
    });
}

// ---- mango ----

MangoStandIn::MangoStandIn() : SiteStandIn(QStringLiteral("mango"), {"search_base", "api_base", "comment_base"}) {
    // The second entry has no `clip`, so a reader of the list meets one hit it cannot use in the
    // same way.
    searchList = SiteJson::array({
        {{"clip",
          {{"title", "<B>乘风</B>2024"}, {"videoId", "595671"}, {"year", "2024"}, {"typeName", "综艺"},
           {"subTitle", "姐姐们"}, {"img", "https://img.example/c.jpg"}, {"total", 12}}}},
        {{"title", "no clip"}},
    });
    // The same facts under different keys: the first episode uses `episode` and `title`, the
    // second `order` and `name`.
    episodes = SiteJson::array({
        {{"video_id", "21230157"}, {"episode", 1}, {"title", "第1期上"}},
        {{"video_id", "21230158"}, {"order", 2}, {"name", "第1期下"}},
    });
    route("/msite/search/v2", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"data", {{"list", searchList}}}});
    });
    // `total` follows the size of `episodes`, so a changed list stays consistent. The page asked
    // for is not looked at, and the whole list comes each time.
    route("/episode/list", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"data", {{"list", episodes}, {"total", episodes.size()}}}});
    });
    // With `hasInfo` false the answer is still a success, only its `data` is an empty object
    // without `list`.
    route("/v2/danmu/info", [this](const StubRequest &) {
        if (!hasInfo)
            return StubResponse::json({{"code", 0}, {"data", SiteJson::object()}});
        return StubResponse::json({{"code", 0}, {"data", {{"list", SiteJson::array({{{"cid", 1}}})}}}});
    });
    // `cid` picks both the items and the HTTP status. A missing or non-numeric one reads as 0, and
    // a page without entries gives an empty list with status 200.
    route("/v2/danmu/list", [this](const StubRequest &r) {
        const int page = r.query(QStringLiteral("cid")).toInt();
        return StubResponse::json({{"code", 0}, {"data", {{"items", pages.value(page, SiteJson::array())}}}},
                                  pageStatus.value(page, 200));
    });
}

// ---- youku ----

SiteJson YoukuStandIn::dataOf(const StubRequest &r) {
    // The form field must come first in the body, and everything after `data=` (5 characters) is
    // taken as its value. Other bodies leave an empty text, which parses to a value that is no
    // object instead of throwing.
    const QByteArray encoded = r.body.startsWith("data=") ? r.body.mid(5) : QByteArray();
    const QByteArray text = QByteArray::fromPercentEncoding(encoded);
    return SiteJson::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

// Opens the second layer: `msg` inside the form's data is Base64 of another JSON text. Gives null
// when there is no such text, so callers must test for an object before reading a key.
SiteJson YoukuStandIn::messageOf(const StubRequest &r) {
    const SiteJson data = dataOf(r);
    if (!data.is_object() || !data.contains("msg") || !data["msg"].is_string())
        return SiteJson();
    const QByteArray msg = QByteArray::fromBase64(QByteArray::fromStdString(data["msg"].get<std::string>()));
    return SiteJson::parse(msg.constData(), msg.constData() + msg.size(), nullptr, false);
}

YoukuStandIn::YoukuStandIn()
    : SiteStandIn(QStringLiteral("youku"), {"search_base", "openapi_base", "gateway_base", "analytics_base"}) {
    // The display name carries markup, a bracketed note and a season after a colon, and
    // `episodeTotal` is text, not a number.
    pageComponentList = SiteJson::array({
        {{"commonData",
          {{"titleDTO", {{"displayName", "<em>长相思</em>【独播】:第一季"}}},
           {"isYouku", 1},
           {"showId", "cc003e2cd1e6468da8d1"},
           {"feature", "2024 · 古装 · 杨紫"},
           {"cats", "电视剧"},
           {"posterDTO", {{"vThumbUrl", "https://liangcang.example/p.jpg"}}},
           {"episodeTotal", "39"}}}},
    });
    // The first video gives its number as `episode`, the second as `episode_seq` and in text form.
    videos = SiteJson::array({
        {{"id", "XNjQxNzY1MjAwOA=="}, {"episode", 1}, {"title", "长相思 第1集"}},
        {{"id", "XNjQxNzY1MjAxMg=="}, {"episode_seq", "2"}, {"title", "长相思 第2集"}},
    });
    videoInfo = {{"id", "XNjQxNzY1MjAwOA=="}, {"duration", "61.2"}, {"title", "长相思 第1集"}};
    setCookies = {"_m_h5_tk=0123456789abcdef0123456789abcdef_1700000000000;Path=/;Domain=youku.com;Max-Age=86400",
                  "_m_h5_tk_enc=fedcba9876543210fedcba9876543210;Path=/;Domain=youku.com;Max-Age=86400"};
    route("/api/search", [this](const StubRequest &) { return StubResponse::json({{"pageComponentList", pageComponentList}}); });
    route("/v2/shows/videos.json", [this](const StubRequest &) {
        return StubResponse::json({{"total", videos.size()}, {"videos", videos}});
    });
    route("/v2/videos/show.json", [this](const StubRequest &) { return StubResponse::json(videoInfo); });
    // A null `etag` leaves the header out; an empty but non-null one is still sent.
    route("/eg.js", [this](const StubRequest &) {
        StubResponse resp{200, "window.goldlog=(window.goldlog||{});", "application/javascript"};
        if (!etag.isNull())
            resp.headers.append({"ETag", etag});
        return resp;
    });
    // The body reports a failed call, yet the cookies come with it: what matters in this answer is
    // in its headers. Each cookie gets a `Set-Cookie` header of its own.
    route("/h5/mtop.com.youku.aplatform.weakget/1.0/", [this](const StubRequest &) {
        StubResponse resp = StubResponse::json({{"api", "mtop.com.youku.aplatform.weakget"}, {"ret", {"FAIL_SYS_TOKEN_EMPTY::令牌为空"}}});
        for (const QByteArray &c : setCookies)
            resp.headers.append({"Set-Cookie", c});
        return resp;
    });
    // `mat`, read from the request's inner message, picks the minute; without it 0 is used.
    // `rawMinutes` goes first and is sent as it stands, so a body that is not valid JSON can be
    // served for one minute.
    route("/h5/mopen.youku.danmu.list/1.0/", [this](const StubRequest &r) {
        const SiteJson message = messageOf(r);
        const int mat = message.is_object() && message.contains("mat") ? message["mat"].get<int>() : 0;
        if (rawMinutes.contains(mat))
            return StubResponse{200, rawMinutes.value(mat)};
        // With `resultAsText` the inner object is written out as a JSON text inside the outer
        // JSON, and a reader has to parse twice; otherwise it is nested as an object.
        const SiteJson result = {{"code", "1"}, {"data", {{"result", minutes.value(mat, SiteJson::array())}}}};
        return StubResponse::json({{"api", "mopen.youku.danmu.list"},
                                   {"data", {{"result", resultAsText ? SiteJson(result.dump()) : result}}},
                                   {"ret", {"SUCCESS::调用成功"}}});
    });
}

// ---- migu ----

MiguStandIn::MiguStandIn() : SiteStandIn(QStringLiteral("migu"), {"search_base", "program_base", "comment_base"}) {
    // The year has blanks around it, and the episode ids are listed in the hit itself as well as
    // in `eps` below.
    contentInfoList = SiteJson::array({
        {{"shortMediaAsset",
          {{"isLong", true},
           {"pID", "760001"},
           {"extraData", {{"episodes", SiteJson::array({"760001001", "760001002"})}}},
           {"name", "繁城之下"},
           {"contDisplayName", "电视剧"},
           {"h5pics", {{"highResolutionV", "https://img.example/v.jpg"}}},
           {"year", " 2023 "}}}},
    });
    // `eps` is a number in the first entry and text in the second.
    eps = SiteJson::array({
        {{"epsId", "760001001"}, {"eps", 1}, {"epsName", "第1集"}},
        {{"epsId", "760001002"}, {"eps", "2"}, {"epsName", "第2集"}},
    });
    playing = {{"duration", 61}};
    route("/search/v3/open-search", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"body", {{"contentInfoList", contentInfoList}}}});
    });
    // The list sits under `eps` twice, one inside the other. A null `playing` is left out of the
    // answer altogether.
    routePrefix("/program/v4/cont/content-info/", [this](const StubRequest &) {
        SiteJson data = {{"eps", {{"eps", eps}}}};
        if (!playing.is_null())
            data["playing"] = playing;
        return StubResponse::json({{"code", 200}, {"body", {{"data", data}}}});
    });
    route("/webbms/webPage/v2/danmu/content", [this](const StubRequest &r) {
        // Integer division makes the window's index: a `startTime` of 0 to 59999 falls into window
        // 0, and 120000 into window 2. A missing one reads as 0.
        const int window = r.query(QStringLiteral("startTime")).toInt() / 60000;
        if (rawWindows.contains(window))
            return StubResponse{200, rawWindows.value(window)};
        return StubResponse::json({{"code", 200}, {"body", {{"content", windows.value(window, SiteJson::array())}}}});
    });
}

// ---- leshi ----

QByteArray LeshiStandIn::pageWith(const SiteJson &items) {
    // Builds a page with the result as a script variable. Another object stands before it and one
    // after it, so the result has to be found by its name `searchResult`, not as the first or last
    // braces on the page.
    const SiteJson result = {{"code", 200}, {"data", {{"list", {{"itemList", items}}}}}};
    return "<!DOCTYPE html><html><head><title>搜索</title>\n<script>var pageConfig = {\"a\":1};</script>\n"
           "<script type=\"text/javascript\">\n  var searchResult = " +
           QByteArray::fromStdString(result.dump()) +
           ";\n  var other = {};\n</script></head><body><div id=\"app\"></div></body></html>";
}

LeshiStandIn::LeshiStandIn()
    : SiteStandIn(QStringLiteral("leshi"), {"search_base", "detail_base", "comment_base"}) {
    searchPage = pageWith(SiteJson::array({
        {{"pid", 10056781},
         {"title", "芈月传"},
         {"type", "tv"},
         {"imageUrl", "https://i.example/p.jpg"},
         {"year", "2015"},
         {"episodeCount", 81}},
    }));
    // The second episode has no `subtitle`.
    videolist = SiteJson::array({
        {{"vid", 24004611}, {"title", "芈月传 01"}, {"subtitle", "芈月出生"}},
        {{"vid", 24004612}, {"title", "芈月传 02"}},
    });
    route("/s", [this](const StubRequest &) { return StubResponse{200, searchPage, "text/html; charset=utf-8"}; });
    route("/detail/block", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"data", {{"episode", {{"videolist", videolist}}}}}});
    });
    // `cid` picks the comments and the status separately, so one window can fail while its
    // neighbours answer with 200.
    route("/danmu/list", [this](const StubRequest &r) {
        const int cid = r.query(QStringLiteral("cid")).toInt();
        return StubResponse::json({{"code", 200}, {"data", windows.value(cid, SiteJson::array())}},
                                  windowStatus.value(cid, 200));
    });
}

// ---- bahamut ----

BahamutStandIn::BahamutStandIn() : SiteStandIn(QStringLiteral("bahamut"), {"site_base"}) {
    // The hits differ on purpose in form: the first has an image address without a scheme, blanks
    // around the title and a year; the second has another attribute before `src` and no year line.
    searchPage = R"(<!DOCTYPE html><html><body><div class="animate-theme-list">
<a href="/animeVideo.php?sn=34886" class="theme-list-main">
  <div class="theme-img-block"><img class="theme-img" src="//p2.bahamut.com.tw/B/ACG/c/1/0000112341.JPG" alt=""></div>
  <div class="theme-info-block"><div class="theme-title"> 葬送的芙莉蓮 </div><p class="theme-time">年份：2023/09</p></div>
</a>
<a href="/animeVideo.php?sn=113" class="theme-list-main">
  <div class="theme-img-block"><img data-x="1" src="https://p2.bahamut.com.tw/B/ACG/c/2.JPG" alt=""></div>
  <div class="theme-info-block"><div class="theme-title">間諜家家酒</div></div>
</a>
</div></body></html>)";
    // The third link has the same address form as the episodes but the class `related`, so the
    // address alone does not tell an episode.
    episodePage = R"(<section class="season"><ul>
<li><a href="/animeVideo.php?sn=34886" class="episode is-playing" data-ep="1"><span>1</span></a></li>
<li><a href="/animeVideo.php?sn=34887" class="episode"><span>2</span></a></li>
<li><a href="/animeVideo.php?sn=99" class="related">9</a></li>
</ul></section>)";
    // The later comment stands first, one colour lacks its `#`, and the entries carry different id
    // keys (`userid` and `id`).
    danmu = SiteJson::array({
        {{"text", "第二條"}, {"time", 12.5}, {"color", "#FF0000"}, {"userid", "gm2"}},
        {{"text", "第一條"}, {"time", 3}, {"color", "FF0000"}, {"id", "d1"}},
    });
    // `status` is shared by all three routes of this site; the body is sent unchanged even with an
    // error status.
    route("/search.php", [this](const StubRequest &) { return StubResponse{status, searchPage, "text/html; charset=UTF-8"}; });
    route("/animeVideo.php", [this](const StubRequest &) { return StubResponse{status, episodePage, "text/html; charset=UTF-8"}; });
    route("/ajax/danmuGet.php", [this](const StubRequest &) {
        // The site answers with a text content type, so the body is read from its text.
        return StubResponse{status, QByteArray::fromStdString(SiteJson{{"anime", {{"danmu", danmu}}}}.dump()), "text/html"};
    });
}

// ---- xigua ----

QByteArray XiguaStandIn::card(const QByteArray &videoId, const QByteArray &title, const QByteArray &cover,
                              const QByteArray &infoLine) {
    // Null and empty differ here: a null cover or info line leaves the element out, an empty one
    // still writes it. A null title drops the `title` attribute but keeps the span, with nothing
    // in it.
    QByteArray out = "<div class=\"s-long-video\"><a href=\"/video/" + videoId + "\" class=\"s-long-video-link\">";
    if (!cover.isNull())
        out += "<img src=\"" + cover + "\" class=\"cover\">";
    out += "<h3 class=\"s-long-video-info-title\"><span " + (title.isNull() ? QByteArray() : "title=\"" + title + "\"") +
           ">" + title + "</span></h3>";
    if (!infoLine.isNull())
        out += "<p>" + infoLine + "</p>";
    out += "</a></div>";
    return out;
}

// A section about users, built with the same classes, stands before the one with the videos, so a
// section has to be told by its heading and not by being first.
QByteArray XiguaStandIn::pageWith(const QList<QByteArray> &cards) {
    QByteArray out = "<html><body><section class=\"search-section\"><h2 class=\"search-section-title\">相关用户</h2>"
                     "<div class=\"user\">someone</div></section>\n"
                     "<section class=\"search-section\"><h2 class=\"search-section-title\">相关视频</h2>\n"
                     "<div class=\"s-long-video-card\">";
    for (const QByteArray &c : cards)
        out += c;
    out += "</div></div></div></section></body></html>";
    return out;
}

XiguaStandIn::XiguaStandIn() : SiteStandIn(QStringLiteral("xigua"), {"mobile_base"}) {
    // The first cover address has no scheme and an escaped `&amp;`, and its info line has uneven
    // blanks around the slashes. The second card has no info line.
    searchPage = pageWith({card("7012345678901234567", "狂飙", "//p3.xigua.example/img/a.jpg?x=1&amp;y=2", " 电视剧 / 内地 /2023"),
                           card("7098765432109876543", "狂飙 花絮", "https://p3.xigua.example/b.jpg", QByteArray())});
    // The search words are part of the path, hence a prefix; any words get the same page.
    routePrefix("/s/", [this](const StubRequest &) { return StubResponse{200, searchPage, "text/html; charset=utf-8"}; });
}

// ---- the JSON-API family ----

JsonApiStandIn::JsonApiStandIn(const JsonApiSite &site) : SiteStandIn(site.name, {"api_base"}) {
    searchList = SiteJson::array();
    episodes = SiteJson::array();
    comments = SiteJson::array();
    // Wraps the data of all three routes. A non-null `rawBody` replaces the JSON in each of them,
    // and `status` applies either way.
    auto answer = [this](SiteJson data) {
        if (!rawBody.isNull())
            return StubResponse{status, rawBody, "text/html"};
        return StubResponse::json({{"code", 0}, {"data", std::move(data)}}, status);
    };
    // `answer` is captured by copy because it is a local of this constructor, while the handlers
    // run long after it has returned.
    route(site.searchPath, [this, answer](const StubRequest &) { return answer({{"list", searchList}, {"total", searchList.size()}}); });
    route(site.detailPath, [this, answer](const StubRequest &) { return answer({{"episodes", episodes}}); });
    // Here the list itself is `data`, while the other two routes put theirs under a key.
    route(site.commentPath, [this, answer](const StubRequest &) { return answer(comments); });
}

} // namespace noxa::test
