#include "core/danmu_api/sources/tencent_source.h"

#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class TencentTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<TencentStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<TencentStandIn> site;
    TencentSource source;
};

// Builds a search hit that passes the filter when the type does, so a case needs to name only the
// field it changes. Keys in extra replace the defaults, and the default videoNum of 8 is the total
// expected later.
Json hit(const char *title, const char *type, Json extra = Json::object()) {
    Json info = {{"title", title}, {"year", 2020}, {"typeName", type}, {"subjectDoc", {{"videoNum", 8}}}};
    // An argument written as {} becomes a null value, not an empty object, and update() throws on
    // anything but an object.
    if (extra.is_object())
        info.update(extra);
    return {{"doc", {{"id", "c1"}}}, {"videoInfo", info}};
}

// Wraps episode parameters in the nesting the site uses: one module list, one module, one item
// list. A null parameter becomes a null entry in the list instead of an item.
Json items(std::initializer_list<Json> params) {
    Json list = Json::array();
    for (const Json &p : params)
        list.push_back(p.is_null() ? Json(nullptr) : Json{{"item_params", p}});
    return {{"module_list_datas",
             Json::array({{{"module_datas", Json::array({{{"item_data_lists", {{"item_datas", list}}}}})}}})}};
}

} // namespace

TEST_F(TencentTest, SearchPostsTheSiteBodyWithItsHeaders) {
    const auto found = QCoro::waitFor(source.search(QStringLiteral("繁花 1")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, "mzc00200xf3rir6");
    EXPECT_EQ(found[0].title, "繁花");
    EXPECT_EQ(found[0].subtitle, "电视剧");
    EXPECT_EQ(found[0].tags, QStringList({"电视剧"}));
    EXPECT_EQ(found[0].year, 2023);
    EXPECT_EQ(found[0].totalEpisodes, 30);
    EXPECT_EQ(found[0].cover, "https://puui.example/f.jpg");

    const auto req = site->requestsTo("/trpc.videosearch.mobile_search.MultiTerminalSearch/MbSearch").first();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.rawQuery, "vplatform=2");
    // The whole body is compared as text, so key order counts, and so does sugRelatedIds being the
    // text "{}" and not an object.
    EXPECT_EQ(req.body, "{\"version\":\"25071701\",\"clientType\":1,\"filterValue\":\"\",\"uuid\":\""
                            + TencentSource::searchUuid().toUtf8()
                            + "\",\"query\":\"繁花 1\",\"retry\":0,\"pagenum\":0,\"isPrefetch\":true,\"pagesize\":30,"
                              "\"queryFrom\":0,\"searchDatakey\":\"\",\"transInfo\":\"\",\"isneedQc\":true,\"preQid\":\"\","
                              "\"adClientInfo\":\"\",\"extraInfo\":{\"multi_terminal_pc\":\"1\",\"themeType\":\"1\","
                              "\"sugRelatedIds\":\"{}\",\"appVersion\":\"\"}}");
    const QByteArray web = TencentSource::webBase().toUtf8();
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    // The keyword is percent-encoded here, with the space as %20, while the body carries it as
    // plain UTF-8.
    EXPECT_EQ(req.header("Referer"), web + "/x/search/?q=%E7%B9%81%E8%8A%B1%201&stag=&smartbox_ab=");
    EXPECT_EQ(req.header("H38"), TencentSource::headerH38().toUtf8());
    EXPECT_EQ(req.header("H42"), TencentSource::headerH42().toUtf8());
    EXPECT_EQ(req.header("Uk"), TencentSource::headerUk().toUtf8());
    EXPECT_EQ(req.header("Cookie"), "tvfe_boss_uuid=" + TencentSource::cookieBossUuid().toUtf8() + "; pgv_pvid="
                                        + TencentSource::cookiePvid().toUtf8()
                                        + "; video_platform=2; ptag=v_qq_com; main_login=qq");
}

TEST_F(TencentTest, SearchFilter) {
    // Each case changes one thing about a good hit. When sites are listed, "qq" must be among
    // them, and one such entry is enough. A film counts as one episode whatever videoNum says, so
    // the total is 1 and not 8. A title made only of highlight tags is empty once they are
    // removed, and the hit is dropped.
    struct Case {
        Json item;
        bool kept;
        std::optional<int> total;
    } cases[] = {
        {hit("A", "动漫"), true, 8},
        {hit("A", "动漫", {{"playFlag", 2}}), false, {}},
        {hit("A", "动漫", {{"year", 0}}), false, {}},
        {hit("A", "短剧集", {}), false, {}},
        {hit("A", "少儿"), false, {}},
        {hit("A", "动漫", {{"subTitle", "全网搜"}}), false, {}},
        {hit("A", "动漫", {{"playSites", Json::array({{{"enName", "iqiyi"}}})}}), false, {}},
        {hit("A", "动漫", {{"episodeSites", Json::array({{{"enName", "youku"}}, {{"enName", "qq"}}})}}), true, 8},
        {hit("A 花絮", "电影"), false, {}},
        {hit("A", "电影"), true, 1},
        {hit("<em></em>", "动漫"), false, {}},
    };
    for (const auto &c : cases) {
        const auto a = TencentSource::parseAnime(c.item);
        EXPECT_EQ(a.has_value(), c.kept) << c.item.dump();
        if (a) {
            // Compared only for kept hits; a dropped one has no total to look at.
            EXPECT_EQ(a->totalEpisodes, c.total) << c.item.dump();
        }
    }
    // An empty main box falls back to the normal list; a text year spoils the answer.
    site->searchData = {{"areaBoxList", Json::array({{{"boxId", "MainNeed"}, {"itemList", Json::array()}}})},
                        {"normalList", {{"itemList", Json::array({hit("B", "综艺")})}}}};
    ASSERT_EQ(QCoro::waitFor(source.search("b")).size(), 1u);
    // One bad year here loses the good hit "B" as well, since the answer is discarded as a whole.
    site->searchData["normalList"]["itemList"].push_back(hit("C", "综艺", {{"year", "2020"}}));
    EXPECT_TRUE(QCoro::waitFor(source.search("b")).empty());
}

TEST_F(TencentTest, EpisodesFollowTabsInOrder) {
    const QString first = "cid=c9&detail_page_type=1&req_from=web_vsite&req_from_second_type=&req_type=0";
    // The tab with an empty context must be passed over, which is why three requests are expected
    // in all: the first page and two tabs.
    Json tabs = Json::array({{{"page_context", "tab=1"}}, {{"page_context", ""}}, {{"page_context", "tab=2"}}});
    // The tab list travels as JSON text inside a string, hence dump(), and has to be parsed a
    // second time.
    site->pageData[first] = {{"module_list_datas",
                              Json::array({{{"module_datas", Json::array({{{"module_params", {{"tabs", tabs.dump()}}}}})}}})}};
    site->pageData["tab=1"] = items({{{"vid", "v1"}, {"title", "1"}, {"union_title", "第1集 开始"}},
                                     {{"vid", "v2"}, {"title", "2"}}});
    site->pageData["tab=2"] = items({{{"vid", "v3"}}, {{"vid", "v4"}, {"is_trailer", "1"}}});

    const auto eps = QCoro::waitFor(source.getEpisodes("c9"));
    ASSERT_EQ(eps.size(), 3u);
    // union_title is preferred when present; v2 below has none and falls back to title.
    EXPECT_EQ(eps[0], (DanmuEpisode{"v1", 1, "第1集 开始", "c9", "tencent"}));
    EXPECT_EQ(eps[1].title, "2");
    // Numbering goes on across tabs: v3 opens the second tab but is episode 3, after the two of
    // the first. The trailer v4 is left out.
    EXPECT_EQ(eps[2], (DanmuEpisode{"v3", 3, "第3集", "c9", "tencent"}));

    const auto reqs = site->requestsTo("/trpc.universal_backend_service.page_server_rpc.PageServer/GetPageData");
    ASSERT_EQ(reqs.size(), 3);
    EXPECT_EQ(reqs[0].rawQuery, "video_appid=3000010&vversion_name=8.2.96&vversion_platform=2");
    EXPECT_EQ(reqs[0].body, "{\"has_cache\":1,\"page_params\":{\"req_from\":\"web_vsite\",\"page_id\":\"vsite_episode_list\","
                            "\"page_type\":\"detail_operation\",\"id_type\":\"1\",\"page_size\":\"\",\"cid\":\"c9\",\"vid\":\"\","
                            "\"lid\":\"\",\"page_num\":\"\",\"page_context\":\"" + first.toUtf8()
                                + "\",\"detail_page_type\":\"1\"}}");
    EXPECT_EQ(reqs[0].header("Referer"), TencentSource::webBase().toUtf8() + "/x/cover/c9.html");
    EXPECT_TRUE(reqs[0].header("User-Agent").contains("iPhone"));
}

TEST_F(TencentTest, EpisodesWithoutTabsKeepSitePositions) {
    // With no tabs, the first page itself holds the episodes. The trailer in position 2 is dropped
    // but keeps its place, so "b" is episode 3 and "c" is 4.
    site->pageData["cid=c9&detail_page_type=1&req_from=web_vsite&req_from_second_type=&req_type=0"] =
        items({{{"vid", "a"}, {"title", "One"}}, {{"vid", "t"}, {"is_trailer", "1"}}, {{"vid", "b"}}, {{"vid", "c"}}});
    const auto eps = QCoro::waitFor(source.getEpisodes("c9"));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0].episode, 1);
    EXPECT_EQ(eps[1], (DanmuEpisode{"b", 3, "第3集", "c9", "tencent"}));
    EXPECT_EQ(eps[2].episode, 4);

    site->pageData["cid=c9&detail_page_type=1&req_from=web_vsite&req_from_second_type=&req_type=0"] =
        items({{{"vid", "a"}}, {{"vid", 5}}}); // a vid that is not text spoils the list
    EXPECT_TRUE(QCoro::waitFor(source.getEpisodes("c9")).empty());
}

TEST_F(TencentTest, CommentsOfEverySegmentInIndexOrder) {
    // Of five index entries only "30000" and "90000" can be used. The others have a name with
    // slashes, an empty name, or "..", which would change the request path.
    site->segmentIndex["v1"] = {{"0", {{"segment_name", "t/0/30000"}}},
                                {"30000", {{"segment_name", "30000"}}},
                                {"60000", {{"segment_name", ""}}},
                                {"90000", {{"segment_name", "90000"}}},
                                {"up", {{"segment_name", ".."}}}};
    // The entries mix the forms the site may send: times as text or number, snake_case or
    // camelCase keys, and colours as hex or decimal text. The last two entries are skipped without
    // harming the rest.
    site->segments["/barrage/segment/v1/30000"] = Json::array({
        {{"id", "7"}, {"content", "top"}, {"time_offset", "12500"}, {"create_time", "1700000000"},
         {"content_style", {{"position", "Top"}, {"color", "#00ff00"}}}, {"nick", "Ann"}},
        {{"id", 8}, {"content", "bottom"}, {"timeOffset", 40000.5}, {"createTime", 1700000001.9},
         {"content_style", {{"position", "bottom"}, {"color", "255"}}}},
        {{"content", "json style"}, {"content_style", "{\"position\":\"top\",\"color\":\"#ff0000\"}"}},
        {{"content", ""}},
        "not a map",
    });
    site->segments["/barrage/segment/v1/90000"] = Json::array({{{"content", "late"}, {"time_offset", 95000}}});
    QList<double> progress;
    const auto comments = QCoro::waitFor(source.getDanmu("v1", [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 4u);
    // Offsets are milliseconds, so the text "12500" becomes 12.5 seconds, and "Top" matches
    // despite its capital.
    EXPECT_EQ(comments[0], (DanmuComment{"7", "top", 12.5, 5, 25.0, QColor(0, 255, 0), 1700000000, 0, "[tencent]Ann", "tencent"}));
    EXPECT_EQ(comments[1].mode, 4);
    EXPECT_EQ(comments[1].color, QColor(0, 0, 255));
    // The fraction of 1700000001.9 is cut off, not rounded.
    EXPECT_EQ(comments[1].createTime, 1700000001);
    EXPECT_DOUBLE_EQ(comments[1].time, 40.0005);
    // A content_style given as JSON text is not unpacked, so this comment gets the defaults,
    // scrolling and white, in spite of the "top" and red inside it. It also has no time of its
    // own, yet stays behind the one at 40 s: the order is that of the segment, not of time.
    EXPECT_EQ(comments[2].mode, 1);
    EXPECT_EQ(comments[2].color, QColor(Qt::white));
    EXPECT_EQ(comments[2].user, "[tencent]");
    EXPECT_EQ(comments[3].content, "late");
    // Progress counts only the two accepted segments, not the five index entries.
    EXPECT_EQ(progress, QList<double>({1.0 / 2, 1.0}));

    // Only well-formed segment names became requests.
    QStringList asked;
    for (const auto &r : site->requestsUnder("/barrage/"))
        asked << r.path;
    EXPECT_EQ(asked.first(), "/barrage/base/v1");
    asked.removeFirst();
    // The index request must come first, but the segment requests may arrive in either order.
    asked.sort();
    EXPECT_EQ(asked, QStringList({"/barrage/segment/v1/30000", "/barrage/segment/v1/90000"}));

    const auto before = site->server.requests().size();
    EXPECT_TRUE(QCoro::waitFor(source.getDanmu("../v1")).empty());
    EXPECT_TRUE(QCoro::waitFor(source.getDanmu("nosuch")).empty());
    // One request between the two calls: the id with a slash is refused before anything is sent,
    // while "nosuch" costs its index request.
    EXPECT_EQ(site->server.requests().size(), before + 1);
}

TEST(TencentSegments, AHugeIndexIsCutWithOneWarning) {
    LogCapture log;
    // Json is ordered_json here, which keeps insertion order. A sorting map would order the keys
    // as text and put "120000" before "30000", and the check of the last URL would fail.
    Json index = Json::object();
    // The loop includes its upper bound, so the index has 51 entries more than the limit.
    for (int i = 0; i <= TencentSource::kMaxSegments + 50; ++i)
        index[std::to_string(i * 30000)] = {{"segment_name", std::to_string(i * 30000)}};
    const auto urls = TencentSource::segmentUrls(index, "v1");
    ASSERT_EQ(urls.size(), std::size_t(TencentSource::kMaxSegments));
    // The cut keeps the front of the index: the last URL belongs to entry kMaxSegments - 1,
    // counting from 0.
    EXPECT_EQ(urls.back().path(QUrl::FullyEncoded), "/barrage/segment/v1/" + QString::number((TencentSource::kMaxSegments - 1) * 30000));
    EXPECT_EQ(log.count("弹幕分段过多"), 1);
}

TEST(TencentColour, ValuesAndTexts) {
    // Hex text works with "#" or "0x", and decimal works as text or number: 0xFF00 and 65280 are
    // the same green. A bare "#", a colour name and null fall back to white.
    const Json values = Json::array({"#ffffff", "#ff0000", "255", "0xFF00", 65280, "#", "red", nullptr});
    const QColor expected[] = {Qt::white, QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0),
                               QColor(0, 255, 0), Qt::white, Qt::white, Qt::white};
    // Both lists are read with the same index, so a new value needs its expected colour at the
    // same place.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string text = values[i].dump();
        EXPECT_EQ(TencentSource::parseColor(site::JsonDocument::parse(text)->root()), expected[i]) << text;
    }
    // An empty view, with no value behind it at all, is white too.
    EXPECT_EQ(TencentSource::parseColor(site::JsonView()), QColor(Qt::white));
}
