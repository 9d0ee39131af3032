#include "core/danmu_api/sources/migu_source.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

// GoogleTest builds a new fixture object for each test, so the log starts empty every time. Within
// one test its counts add up over several calls.
class MiguTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<MiguStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<MiguStandIn> site;
    MiguSource source;
    LogCapture log;
};

} // namespace

TEST_F(MiguTest, SearchPostsTheSiteBodyAndKeepsLongVideos) {
    auto asset = [](Json a) { return Json{{"shortMediaAsset", std::move(a)}}; };
    // Only an entry whose isLong is a real boolean true and which has a name gets through. Here
    // that leaves "film", whose numeric pID becomes the text "3" and whose unreadable year is
    // simply left out.
    site->contentInfoList.push_back(asset({{"isLong", "true"}, {"pID", "1"}, {"name", "text flag"}}));
    site->contentInfoList.push_back(asset({{"isLong", true}, {"pID", "2"}, {"extraData", Json::object()}}));
    site->contentInfoList.push_back(asset({{"isLong", true}, {"pID", 3}, {"name", "film"}, {"year", "n/a"}}));
    site->contentInfoList.push_back({{"other", 1}});

    const auto found = awaitTask(source.search(QStringLiteral("繁城之下")));
    ASSERT_EQ(found.size(), 2u);
    DanmuAnime first;
    first.id = "760001001"; // the first episode stands for the show
    first.title = "繁城之下";
    first.subtitle = "电视剧";
    first.cover = "https://img.example/v.jpg";
    first.source = "migu";
    first.year = 2023;
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1].id, "3");
    EXPECT_EQ(found[1].year, std::nullopt);
    EXPECT_EQ(found[1].cover, std::nullopt);

    // value(0) gives a default request when none was recorded, so a missing request fails the
    // checks below instead of reading past the end of the list.
    const auto req = site->requestsTo("/search/v3/open-search").value(0);
    EXPECT_EQ(req.method, "POST");
    // The body is compared byte by byte, so the order of the keys and the unescaped UTF-8 keyword
    // both count.
    EXPECT_EQ(req.body, R"({"appVersion":"6.1.1.00","ct":101,"isCorrectWord":1,"k":"繁城之下","mediaSource":9000000,)"
                        R"("packId":"1002581,1002601","pageIdx":1,"pageSize":20,"sid":")" +
                            MiguSource::sid().toUtf8() +
                            R"(","copyrightTerminal":3,"searchScene":2,"uiVersion":"A3.26.0"})");
    EXPECT_EQ(req.header("appId"), "miguvideo");
    EXPECT_EQ(req.header("terminalId"), "www");
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.header("Origin"), MiguSource::webBase().toUtf8());
    EXPECT_EQ(MiguSource::sid().size(), 64);
}

TEST_F(MiguTest, EpisodesFromTheContentInformation) {
    site->eps.push_back({{"eps", 3}});                  // no id: skipped, still counted
    site->eps.push_back({{"epsId", "760001004"}});      // no number, no name
    const auto eps = awaitTask(source.getEpisodes(QStringLiteral("760001")));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[1], (DanmuEpisode{"760001002", 2, "第2集", "760001", "migu"}));
    EXPECT_EQ(eps[2], (DanmuEpisode{"760001004", 4, "第4集", "760001", "migu"}));
    const auto req = site->requestsUnder("/program/v4/cont/content-info/").value(0);
    EXPECT_EQ(req.target, "/program/v4/cont/content-info/760001/1");
    EXPECT_EQ(req.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36");

    // An id that would leave its path segment is refused without a request.
    site->server.clearRequests();
    for (const QString id : {"..", "a/b", ""})
        EXPECT_TRUE(awaitTask(source.getEpisodes(id)).empty());
    EXPECT_TRUE(site->server.requests().isEmpty());
    // Each of the three refused ids leaves its own log line.
    EXPECT_EQ(log.count("获取咪咕视频剧集列表失败"), 3);
}

TEST_F(MiguTest, CommentsInMinuteWindowsSortedWithProgress) {
    // The entries are out of time order on purpose: 3000 ms has to come out ahead of 30500 ms. The
    // one with empty content is dropped.
    site->windows[0] = Json::array({
        {{"id", "a"}, {"content", "second"}, {"sendTime", 30500}, {"userId", "u1"}},
        {{"content", "first"}, {"sendTime", 3000}},
        {{"content", ""}, {"sendTime", 1}},
    });
    site->windows[1] = Json::array({{{"id", "c"}, {"content", "third"}, {"sendTime", 61000}}});
    QList<double> progress;
    const auto comments = awaitTask(source.getDanmu(QStringLiteral("760001001"), [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 3u);
    // Without an id from the site, one is made from the video id and the time in seconds with one
    // decimal: 3000 ms gives "_3.0".
    EXPECT_EQ(comments[0].id, "760001001_3.0");
    EXPECT_EQ(comments[0].user, "[Migu]anonymous");
    // The expected value borrows comments[1].createTime because the site sent none, so this
    // comparison leaves that field unchecked.
    EXPECT_EQ(comments[1], (DanmuComment{"a", "second", 30.5, 1, 25.0, QColor(Qt::white), comments[1].createTime, 0,
                                         "[Migu]u1", "migu"}));
    EXPECT_EQ(comments[2].time, 61.0);
    // Two windows were fetched, so progress moves in halves.
    EXPECT_EQ(progress, QList<double>({0.5, 1.0}));
    const auto reqs = site->requestsTo("/webbms/webPage/v2/danmu/content");
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].rawQuery, "contId=760001001&startTime=0&endTime=60000");
    EXPECT_EQ(reqs[1].rawQuery, "contId=760001001&startTime=60000&endTime=120000");
}

TEST_F(MiguTest, WindowsStopAtAnHourAndBrokenWindowsAreSkipped) {
    site->playing = {{"duration", 5400}}; // 90 windows, 60 fetched
    // The text sendTime ends the reading of window 0, but the comment before it stays.
    site->windows[0] = Json::array({{{"content", "kept"}, {"sendTime", 1000}}, {{"content", "x"}, {"sendTime", "2000"}}});
    site->rawWindows[1] = "not json";
    site->windows[2] = Json::array({{{"content", "fine"}, {"sendTime", 121000}}});
    QList<double> progress;
    const auto comments = awaitTask(source.getDanmu("1", [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 2u); // the broken window 0 keeps what it read first
    EXPECT_EQ(comments[0].content, "kept");
    EXPECT_EQ(site->requestsTo("/webbms/webPage/v2/danmu/content").size(), 60);
    // Windows 0 and 1 are broken and report no progress, which leaves 60 - 2 = 58 calls. The first
    // comes from window 2 as 3/90.
    ASSERT_EQ(progress.size(), 58);
    EXPECT_DOUBLE_EQ(progress.first(), 3.0 / 90);
    // The divisor is the full 90 windows, not the 60 fetched, so progress ends at two thirds when
    // the hour limit cuts the list.
    EXPECT_DOUBLE_EQ(progress.last(), 60.0 / 90);
    EXPECT_EQ(log.lines.size(), 0);
}

TEST_F(MiguTest, RunningTimeDecidesWhetherCommentsAreFetched) {
    // A zero or missing running time is an ordinary empty result without a log line, while a text
    // duration is a fault and logs one. The last value is the largest signed 64-bit number, so
    // rounding it up to whole minutes by adding first would overflow.
    struct Case {
        Json playing;
        int logs;
    } cases[] = {
        {Json{{"duration", 0}}, 0},
        {Json(), 0}, // no "playing"
        {Json{{"duration", "61"}}, 1},
        {Json{{"duration", 9223372036854775807LL}}, 0}, // capped at 60 windows
    };
    // The log is not cleared between cases, so the expected count is a running sum.
    int logs = 0;
    for (const auto &c : cases) {
        site->server.clearRequests();
        site->playing = c.playing;
        const auto comments = awaitTask(source.getDanmu("1"));
        EXPECT_TRUE(comments.empty()) << c.playing.dump();
        logs += c.logs;
        EXPECT_EQ(log.count("获取咪咕视频弹幕失败"), logs) << c.playing.dump();
        EXPECT_LE(site->requestsTo("/webbms/webPage/v2/danmu/content").size(), 60);
    }
}
