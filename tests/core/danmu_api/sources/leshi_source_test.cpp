#include "core/danmu_api/sources/leshi_source.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class LeshiTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<LeshiStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    // A window of `n` plain comments starting at `t0` seconds.
    static Json window(int n, double t0) {
        Json list = Json::array();
        for (int i = 0; i < n; ++i) {
            // Appended piece by piece: GCC 12 warns wrongly on "w" + std::to_string(...).
            std::string id = "w";
            id += std::to_string(int(t0));
            id += '_';
            id += std::to_string(i);
            list.push_back({{"id", id}, {"content", "c"}, {"showTime", t0 + i}});
        }
        return list;
    }

    std::unique_ptr<LeshiStandIn> site;
    LeshiSource source;
    LogCapture log;
};

} // namespace

TEST_F(LeshiTest, SearchReadsTheScriptVariableOfThePage) {
    const auto found = awaitTask(source.search(QStringLiteral("芈月传")));
    ASSERT_EQ(found.size(), 1u);
    DanmuAnime a;
    a.id = "10056781";
    a.title = "芈月传";
    a.subtitle = "电视剧";
    a.cover = "https://i.example/p.jpg";
    a.source = "leshi";
    a.year = 2015;
    a.totalEpisodes = 81;
    EXPECT_EQ(found[0], a);
    const auto req = site->requestsTo("/s").value(0);
    EXPECT_EQ(req.rawQuery, "wd=%E8%8A%88%E6%9C%88%E4%BC%A0&from=pc&ref=click&click_area=search_button"
                            "&query=%E8%8A%88%E6%9C%88%E4%BC%A0&is_default_query=0&module=search_rst_page");
    EXPECT_TRUE(req.header("User-Agent").contains("Chrome/141.0.0.0"));
}

TEST_F(LeshiTest, SearchCategoriesAndSkippedItems) {
    // Both comic and cartoon are labelled 动漫, and variety comes out as 电视剧. Items lacking a pid or
    // a title are dropped, while a year that is no number only leaves the year unset.
    site->searchPage = LeshiStandIn::pageWith(Json::array({
        {{"pid", 1}, {"title", "A};B"}, {"type", "comic"}},  // "};" inside a text does not end the data
        {{"pid", 2}},                                        // no title
        {{"title", "no pid"}},
        {{"pid", 3}, {"title", "C"}, {"type", "variety"}, {"year", "soon"}},
        {{"pid", 4}, {"title", "D"}, {"type", "cartoon"}},
    }));
    const auto found = awaitTask(source.search("x"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].title, "A};B");
    EXPECT_EQ(found[0].subtitle, "动漫");
    EXPECT_EQ(found[1].subtitle, "电视剧");
    EXPECT_EQ(found[1].year, std::nullopt);
    EXPECT_EQ(found[2].subtitle, "动漫");
}

TEST_F(LeshiTest, BrokenSearchPages) {
    // kept is the number of results for that page alone, and warnings the parse failures it adds.
    // A page without complete data counts as no result and logs nothing; only data that is found
    // but cannot be read gives a warning.
    struct Case {
        QByteArray page;
        size_t kept;
        int warnings;
    } cases[] = {
        {"<html><script>var other = {};</script></html>", 0, 0}, // no searchResult: nothing, silently
        {"<script>var searchResult = {\"data\":", 0, 0},         // cut off
        {"<script>var searchResult = {\"data\": nope};</script>", 0, 1},
        // The episode count must be an integer: the items before the fault stay.
        {LeshiStandIn::pageWith(Json::array({{{"pid", 1}, {"title", "ok"}}, {{"pid", 2}, {"title", "bad"}, {"episodeCount", "12"}}})),
         1, 1},
        {"\xff\xfe<script>var searchResult = {};</script>", 0, 0},
    };
    // A running total, because the log is not cleared between pages; comparing it after each one
    // ties a stray warning to the page that caused it.
    int warnings = 0;
    for (const auto &c : cases) {
        site->searchPage = c.page;
        EXPECT_EQ(awaitTask(source.search("x")).size(), c.kept) << c.page.constData();
        warnings += c.warnings;
        EXPECT_EQ(log.count("乐视搜索结果解析失败"), warnings) << c.page.constData();
    }
    // Unreadable data has its own log line and must not be reported as a failed search as well.
    EXPECT_EQ(log.count("乐视视频搜索失败"), 0);
}

TEST_F(LeshiTest, EpisodesPreferTheSubtitle) {
    site->videolist.push_back({{"title", "no vid"}});
    site->videolist.push_back({{"vid", 24004614}});
    const auto eps = awaitTask(source.getEpisodes(QStringLiteral("10056781")));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"24004611", 1, "芈月出生", "10056781", "leshi"}));
    EXPECT_EQ(eps[1].title, "芈月传 02");
    EXPECT_EQ(eps[2], (DanmuEpisode{"24004614", 4, "第4集", "10056781", "leshi"}));
    EXPECT_EQ(site->requestsTo("/detail/block").value(0).rawQuery, "pid=10056781&ref=pc");
}

TEST_F(LeshiTest, AShortFirstWindowEndsTheFetch) {
    // Listed out of time order; the result is sorted by time, so bottom at 2.5 comes first and top
    // at 9 last. Position 1 maps to mode 5 and position 3 to mode 4, while a missing position
    // gives the scrolling mode 1.
    site->windows[1] = Json::array({
        {{"content", "top"}, {"showTime", 9}, {"position", 1}, {"uid", 5}},
        {{"id", "b"}, {"content", "bottom"}, {"showTime", 2.5}, {"position", 3}},
        {{"id", "s"}, {"content", "scroll"}, {"showTime", 4}},
    });
    QList<double> progress;
    const auto comments = awaitTask(source.getDanmu(QStringLiteral("24004611"), [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[0].mode, 4);
    EXPECT_EQ(comments[1].mode, 1);
    // createTime is compared with itself to leave it out of the check. The missing id is built
    // from the video id and the time, giving 24004611_9.0.
    EXPECT_EQ(comments[2], (DanmuComment{"24004611_9.0", "top", 9.0, 5, 25.0, QColor(Qt::white), comments[2].createTime, 0,
                                         "[Leshi]5", "leshi"}));
    EXPECT_EQ(comments[1].user, "[Leshi]anonymous");
    // Progress is measured against the limit of twenty windows, so one window reports 1 / 20 and
    // no closing 1.0 follows when the fetch ends early.
    EXPECT_EQ(progress, QList<double>({0.05}));
    const auto reqs = site->requestsTo("/danmu/list");
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].rawQuery, "vid=24004611&cid=1&start=0&getcount=3600");
}

TEST_F(LeshiTest, FullWindowsRunToTwentyAndBrokenOnesAreSkipped) {
    // Five comments in the first window are enough to carry on, where the three of the previous
    // test ended the fetch.
    for (int cid = 1; cid <= 20; ++cid)
        site->windows[cid] = window(5, (cid - 1) * 3600.0);
    site->windows[2] = Json::array({{{"content", "x"}, {"showTime", "late"}}}); // fails the window
    // One window fails on its content and this one on its status; both are passed over and the
    // fetch goes on with the next cid.
    site->windowStatus[3] = 502;
    QList<double> progress;
    const auto comments = awaitTask(source.getDanmu("v", [&](double p) { progress << p; }));
    EXPECT_EQ(site->requestsTo("/danmu/list").size(), 20);
    // A window starts at (cid - 1) * 3600 seconds, so the last one is at 19 * 3600 = 68400.
    EXPECT_EQ(site->requestsTo("/danmu/list").last().rawQuery, "vid=v&cid=20&start=68400&getcount=3600");
    EXPECT_EQ(comments.size(), 18u * 5);
    EXPECT_TRUE(std::is_sorted(comments.begin(), comments.end(), [](auto &a, auto &b) { return a.time < b.time; }));
    // The two broken windows report no progress, which leaves 18 values. The value follows the cid
    // and not the number of successes, so the last is still 20 / 20.
    ASSERT_EQ(progress.size(), 18);
    EXPECT_DOUBLE_EQ(progress.first(), 0.05);
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(log.lines.size(), 0);
}
