#include "core/danmu_api/sources/sohu_source.h"

#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

// The log lives as long as the fixture object, which is one test, so counts checked later in a
// test include the earlier lines.
class SohuTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<SohuStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<SohuStandIn> site;
    SohuSource source;
    LogCapture log;
};

} // namespace

TEST_F(SohuTest, SearchSendsTheSiteQueryAndKeepsAlbums) {
    // Of the three added entries only the last survives: the first has no aid, and the second
    // carries a corner mark that calls it a trailer.
    site->searchItems.push_back({{"album_name", "no id"}});
    site->searchItems.push_back({{"aid", 3}, {"album_name", "Coming"}, {"corner_mark", {{"text", "预告"}}}});
    // The subtitle is the part of the meta text before the bar, trimmed: " 电影 | 2020" gives "电影".
    // The 2020 behind the bar does not stand in for the unreadable year.
    site->searchItems.push_back(
        {{"aid", 4}, {"album_name", "B"}, {"year", "n/a"}, {"meta", Json::array({{{"txt", " 电影 | 2020"}}})}});

    const auto found = QCoro::waitFor(source.search(QStringLiteral("庆余年 2")));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "9112345");
    EXPECT_EQ(found[0].title, "庆余年第二季");
    EXPECT_EQ(found[0].subtitle, "庆余年 第二季"); // the alias side of "别名：… | …"
    EXPECT_EQ(found[0].cover, "https://photocdn.example/9112345.jpg");
    EXPECT_EQ(found[0].year, 2024);
    EXPECT_EQ(found[0].totalEpisodes, 36);
    EXPECT_EQ(found[0].source, "sohu");
    EXPECT_EQ(found[1].id, "4");
    EXPECT_EQ(found[1].subtitle, "电影");
    EXPECT_EQ(found[1].year, std::nullopt);
    EXPECT_EQ(found[1].totalEpisodes, std::nullopt);

    const auto reqs = site->requestsTo("/search/pc/keyword");
    ASSERT_EQ(reqs.size(), 1);
    const QByteArray q = reqs[0].rawQuery;
    // The query is checked from both ends because the uid in the middle changes with every call.
    // The space in the keyword goes out as %20, not as a plus sign.
    EXPECT_TRUE(q.startsWith("key=%E5%BA%86%E4%BD%99%E5%B9%B4%202&type=1&page=1&page_size=20&user_id=&tabsChosen=0"
                             "&poster=4&tuple=6&extSource=1&show_star_detail=3&pay=1&hl=3&uid="))
        << q.constData();
    EXPECT_TRUE(q.endsWith("&passport=&plat=-1&ssl=0"));
    const QString uid = reqs[0].query("uid");
    // A present-day millisecond clock has 13 digits, and multiplying by 1000 makes 16.
    EXPECT_GE(uid.size(), 16); // milliseconds × 1000 + a random part
    EXPECT_EQ(reqs[0].header("Referer"), SohuSource::webBase().toUtf8() + "/");
    EXPECT_EQ(reqs[0].header("Origin"), SohuSource::webBase().toUtf8());
    EXPECT_TRUE(reqs[0].header("User-Agent").contains("Chrome/141.0.0.0"));
}

TEST_F(SohuTest, SearchFailuresGiveAnEmptyListAndOneLogLine) {
    // The count is text where a number is expected, and that spoils the whole answer, not just the
    // field.
    site->searchItems = Json::array({{{"aid", 1}, {"album_name", "A"}, {"total_video_count", "12"}}});
    EXPECT_TRUE(QCoro::waitFor(source.search("x")).empty());
    EXPECT_EQ(log.count("搜狐视频搜索失败"), 1);

    site->route("/search/pc/keyword", [](const StubRequest &) { return StubResponse{503, "busy"}; });
    EXPECT_TRUE(QCoro::waitFor(source.search("x")).empty());
    // Still the same log, so the 503 reply adds the second line.
    EXPECT_EQ(log.count("搜狐视频搜索失败"), 2);
}

TEST_F(SohuTest, PlaylistAsJsonpOrJsonWithSiteNumbering) {
    // Numbers come from the position in this list. The entry with vid "0" and the null one yield
    // nothing but use up 2 and 3, so "Finale" is episode 4.
    site->videos = Json::array({
        {{"vid", 7001}, {"video_name", "第1集"}},
        {{"vid", "0"}, {"video_name", "skipped but counted"}},
        nullptr,
        {{"vid", 7004}, {"name", "Finale"}},
        {{"vid", 7005}},
    });
    const auto eps = QCoro::waitFor(source.getEpisodes("9112345"));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"7001", 1, "第1集", "9112345", "sohu"}));
    EXPECT_EQ(eps[1], (DanmuEpisode{"7004", 4, "Finale", "9112345", "sohu"}));
    // With neither video_name nor name, the title is built from the position.
    EXPECT_EQ(eps[2].title, "第5集");
    const auto req = site->requestsTo("/videolist").first();
    EXPECT_EQ(req.rawQuery, "playlistid=9112345&api_key=" + SohuSource::playlistKey().toUtf8());

    site->jsonpCallback.clear();
    EXPECT_EQ(QCoro::waitFor(source.getEpisodes("1")).size(), 3u);
}

TEST_F(SohuTest, PlaylistFaults) {
    // Each case gives a raw body, its status and the log lines it should add. The bytes 0xFF 0xFE
    // in the last one can never occur in valid UTF-8.
    struct Case {
        QByteArray body;
        int status;
        int logs;
    } cases[] = {
        {"cb()", 200, 1},                  // nothing between the parentheses: read whole, and fails
        {"cb({\"videos\":[{\"vid\":1}]", 200, 1}, // no closing parenthesis
        {"{\"videos\":[]}", 404, 0},       // any status but 200 is an empty answer
        {"\xff\xfe{}", 200, 1},            // wrong encoding
    };
    int logs = 0;
    for (const auto &c : cases) {
        site->route("/videolist", [c](const StubRequest &) { return StubResponse{c.status, c.body, "text/javascript"}; });
        EXPECT_TRUE(QCoro::waitFor(source.getEpisodes("1")).empty()) << c.body.constData();
        logs += c.logs;
        EXPECT_EQ(log.count("获取搜狐视频剧集列表失败"), logs) << c.body.constData();
    }
}

TEST_F(SohuTest, CommentsAreFetchedOnceDeduplicatedAndSorted) {
    site->comments = Json::array({
        {{"id", 1}, {"content", "scroll"}, {"showTime", 30}, {"position", 1}, {"color", 65280}, {"createTime", 5}, {"userId", 7}},
        {{"id", 2}, {"content", "top"}, {"showTime", 20.25}, {"position", 4}},
        {{"id", 3}, {"content", "bottom"}, {"showTime", 10}, {"position", 5}, {"color", "#ff0000"}},
        {{"content", "no id"}, {"showTime", 12.5}},
        {{"content", "no id either"}, {"showTime", 12.5}}, // the same made-up id, another comment
        {{"id", 1}, {"content", "scroll"}, {"showTime", 30}, {"position", 1}}, // the same comment again
        {{"id", 9}, {"showTime", 1}},                                         // no content
    });
    QList<double> progress;
    const auto comments = QCoro::waitFor(source.getDanmu("7001", [&](double p) { progress << p; }));
    // Seven entries came in; the repeat of id 1 and the entry without content are dropped.
    ASSERT_EQ(comments.size(), 5u);
    EXPECT_EQ(comments[0].content, "bottom");
    // The site's position codes are not the mode numbers: its 5 becomes mode 4 at the bottom, and
    // its 4 becomes mode 5 at the top.
    EXPECT_EQ(comments[0].mode, 4);
    EXPECT_EQ(comments[0].color, QColor(Qt::white)); // a text colour is not a colour here
    EXPECT_EQ(comments[1].id, "7001_12.5");
    EXPECT_EQ(comments[1].user, "[Sohu]anonymous");
    EXPECT_GT(comments[1].createTime, 1600000000); // now, when the site gives none
    // Both comments at 12.5 s share the id "7001_12.5", so an equal id alone does not make a
    // duplicate. Equal times keep the order in which the site sent them.
    EXPECT_EQ(comments[2].content, "no id either");
    EXPECT_EQ(comments[3].mode, 5);
    EXPECT_DOUBLE_EQ(comments[3].time, 20.25);
    // The repeat had no colour, user or creation time. The values here show that the first copy is
    // the one kept.
    EXPECT_EQ(comments[4], (DanmuComment{"1", "scroll", 30.0, 1, 25.0, QColor(0, 255, 0), 5, 0, "[Sohu]7", "sohu"}));
    EXPECT_EQ(progress, QList<double>({1.0}));

    const auto reqs = site->requestsTo("/danmu/v2/danmu");
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_TRUE(reqs[0].rawQuery.startsWith("vid=7001&pid=&_%3D=")) << reqs[0].rawQuery.constData();
    // The last key really is "_=": its equals sign is escaped as %3D in the raw query, and the
    // next one separates key from value.
    EXPECT_EQ(reqs[0].queryKeys(), QStringList({"vid", "pid", "_="}));
}

TEST_F(SohuTest, CommentFailuresGiveAnEmptyList) {
    // Three kinds of fault: a text showTime, a body that is no JSON, and comments given as an
    // object instead of a list. None of them may report progress.
    for (const QByteArray &body : {QByteArray("{\"data\":{\"comments\":[{\"content\":\"a\",\"showTime\":\"5\"}]}}"),
                                  QByteArray("not json"), QByteArray("{\"data\":{\"comments\":{}}}")}) {
        site->route("/danmu/v2/danmu", [body](const StubRequest &) { return StubResponse{200, body}; });
        bool called = false;
        EXPECT_TRUE(QCoro::waitFor(source.getDanmu("1", [&](double) { called = true; })).empty()) << body.constData();
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(log.count("获取搜狐视频弹幕失败"), 3);
}
