#include "support/video_site_stand_ins.h"

#include "core/danmu_api/utils/danmu_site_config.h"

#include <zlib.h>

namespace noxa::test {

QByteArray deflateBytes(const QByteArray &data, bool gzip) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size())) + 32), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

SiteStandIn::SiteStandIn(QString source, QStringList roles) : m_source(std::move(source)), m_roles(std::move(roles)) {
    server.setHandler([this](const StubRequest &r) { return handle(r); });
    for (const QString &role : m_roles)
        DanmuSiteConfig::setText(m_source, role, server.baseUrl());
}

SiteStandIn::~SiteStandIn() {
    for (const QString &role : m_roles)
        DanmuSiteConfig::clear(m_source, role);
}

QList<StubRequest> SiteStandIn::requestsUnder(const QString &prefix) const {
    QList<StubRequest> out;
    for (const auto &r : server.requests()) {
        if (r.path.startsWith(prefix))
            out << r;
    }
    return out;
}

StubResponse SiteStandIn::handle(const StubRequest &r) {
    if (auto it = m_routes.constFind(r.path); it != m_routes.constEnd())
        return it.value()(r);
    // Longest prefix first: QMap is sorted, so walk it backwards.
    for (auto it = m_prefixes.constEnd(); it != m_prefixes.constBegin();) {
        --it;
        if (r.path.startsWith(it.key()))
            return it.value()(r);
    }
    return StubResponse{404, "{}"};
}

// ---- sohu ----

SohuStandIn::SohuStandIn()
    : SiteStandIn(QStringLiteral("sohu"), {"search_base", "playlist_base", "comment_base"}) {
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
    comments = SiteJson::array({
        {{"id", 501}, {"content", "开播了"}, {"showTime", 12.5}, {"position", 1}, {"color", 16777215},
         {"createTime", 1714000000}, {"userId", 88}},
        {{"id", 502}, {"content", "顶部"}, {"showTime", 3.0}, {"position", 4}, {"color", 16711680},
         {"createTime", 1714000001}, {"userId", 89}},
    });
    route("/search/pc/keyword", [this](const StubRequest &) {
        return StubResponse::json({{"status", 200}, {"data", {{"items", searchItems}}}});
    });
    route("/videolist", [this](const StubRequest &) {
        const QByteArray json = QByteArray::fromStdString(SiteJson{{"albumName", "庆余年第二季"}, {"videos", videos}}.dump());
        StubResponse resp;
        resp.status = playlistStatus;
        resp.contentType = "text/javascript;charset=UTF-8";
        resp.body = jsonpCallback.isEmpty() ? json : jsonpCallback + "(" + json + ");";
        return resp;
    });
    route("/danmu/v2/danmu", [this](const StubRequest &) {
        return StubResponse::json({{"status", 0}, {"data", {{"comments", comments}}}});
    });
}

// ---- iqiyi ----

IqiyiStandIn::IqiyiStandIn()
    : SiteStandIn(QStringLiteral("iqiyi"), {"mesh_base", "main_base", "intl_base", "pcw_base", "comment_base"}) {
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
    route("/prelw/tvg/v2/lw/base_info", [this](const StubRequest &) {
        return StubResponse::json(
            {{"status_code", 0}, {"data", {{"template", {{"tabs", SiteJson::array({{{"blocks", seriesBlocks}}})}}}}}});
    });
    route("/tvg/v2/lw/base_info", [this](const StubRequest &) {
        SiteJson data = SiteJson::object();
        if (!filmBaseData.is_null())
            data["base_data"] = filmBaseData;
        return StubResponse::json({{"status_code", 0}, {"data", data}});
    });
    routePrefix("/api/decode/", [this](const StubRequest &) {
        return StubResponse::json({{"code", "0"}, {"data", decodedTvId.toStdString()}});
    });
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
    routePrefix("/bullet/", [this](const StubRequest &r) {
        if (!bullets.contains(r.path))
            return StubResponse{404, "not found", "text/plain"};
        return StubResponse::bytes(bullets.value(r.path));
    });
    routePrefix("/", [this](const StubRequest &r) {
        if (!pages.contains(r.path))
            return StubResponse{404, "{}"};
        return StubResponse::json(pages.value(r.path));
    });
}

// ---- tencent ----

TencentStandIn::TencentStandIn()
    : SiteStandIn(QStringLiteral("tencent"), {"api_base", "comment_base"}) {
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
        const SiteJson body = SiteJson::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
        std::string context;
        if (body.is_object() && body.contains("page_params") && body["page_params"].contains("page_context"))
            context = body["page_params"]["page_context"].get<std::string>();
        const QString key = QString::fromStdString(context);
        return StubResponse::json(
            {{"ret", 0}, {"data", pageData.contains(key) ? pageData.value(key) : SiteJson{{"module_list_datas", SiteJson::array()}}}});
    });
    routePrefix("/barrage/base/", [this](const StubRequest &r) {
        const QString vid = r.path.mid(QStringLiteral("/barrage/base/").size());
        if (!segmentIndex.contains(vid))
            return StubResponse{404, "{}"};
        return StubResponse::json({{"segment_start", "0"}, {"segment_span", "30000"}, {"segment_index", segmentIndex.value(vid)}});
    });
    routePrefix("/barrage/segment/", [this](const StubRequest &r) {
        if (!segments.contains(r.path))
            return StubResponse{404, "{}"};
        return StubResponse::json({{"barrage_list", segments.value(r.path)}});
    });
}

// ---- mango ----

MangoStandIn::MangoStandIn() : SiteStandIn(QStringLiteral("mango"), {"search_base", "api_base", "comment_base"}) {
    searchList = SiteJson::array({
        {{"clip",
          {{"title", "<B>乘风</B>2024"}, {"videoId", "595671"}, {"year", "2024"}, {"typeName", "综艺"},
           {"subTitle", "姐姐们"}, {"img", "https://img.example/c.jpg"}, {"total", 12}}}},
        {{"title", "no clip"}},
    });
    episodes = SiteJson::array({
        {{"video_id", "21230157"}, {"episode", 1}, {"title", "第1期上"}},
        {{"video_id", "21230158"}, {"order", 2}, {"name", "第1期下"}},
    });
    route("/msite/search/v2", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"data", {{"list", searchList}}}});
    });
    route("/episode/list", [this](const StubRequest &) {
        return StubResponse::json({{"code", 200}, {"data", {{"list", episodes}, {"total", episodes.size()}}}});
    });
    route("/v2/danmu/info", [this](const StubRequest &) {
        if (!hasInfo)
            return StubResponse::json({{"code", 0}, {"data", SiteJson::object()}});
        return StubResponse::json({{"code", 0}, {"data", {{"list", SiteJson::array({{{"cid", 1}}})}}}});
    });
    route("/v2/danmu/list", [this](const StubRequest &r) {
        const int page = r.query(QStringLiteral("cid")).toInt();
        return StubResponse::json({{"code", 0}, {"data", {{"items", pages.value(page, SiteJson::array())}}}},
                                  pageStatus.value(page, 200));
    });
}

} // namespace noxa::test
