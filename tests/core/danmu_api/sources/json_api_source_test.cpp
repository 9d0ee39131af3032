#include "core/danmu_api/sources/hanjutv_source.h"
#include "core/danmu_api/sources/maiduidui_source.h"
#include "core/danmu_api/sources/renren_source.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

// What differs per site, as a test reads it.
struct SiteCase {
    // Builds the source through its base type, which lets every test body stay free of the
    // concrete site classes.
    std::function<std::unique_ptr<JsonApiSource>()> make;
    QByteArray searchQuery; // for the keyword "请回答 1988"
    // From here to time, these are JSON member names used as keys when a test builds an answer,
    // not values expected in a result.
    const char *title;
    const char *subtitle;
    const char *cover;
    const char *episodeTitle;
    const char *time;
    // Put in front of the user id or "anonymous" in a comment's user name.
    QString tag;
};

// The order is fixed by the suite at the end of the file: the parameter is an index into this
// table, and the test names are chosen by the same index.
const SiteCase kSites[] = {
    {[] { return std::make_unique<MaiduiduiSource>(); },
     "keyword=%E8%AF%B7%E5%9B%9E%E7%AD%94+1988&page=1&pageSize=20&type=all", "name", "categoryName", "coverImage", "name",
     "showTime", "[Maiduidui]"},
    {[] { return std::make_unique<HanjutvSource>(); }, "q=%E8%AF%B7%E5%9B%9E%E7%AD%94+1988&page=1", "title", "type", "cover",
     "title", "time", "[Hanjutv]"},
    {[] { return std::make_unique<RenrenSource>(); }, "keyword=%E8%AF%B7%E5%9B%9E%E7%AD%94+1988&page=1&limit=20", "title",
     "type", "poster", "title", "time", "[Renren]"},
};

class JsonApiSourceTest : public DanmakuSettingsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        source = c().make();
        site = std::make_unique<JsonApiStandIn>(source->site());
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }
    const SiteCase &c() const { return kSites[GetParam()]; }

    std::unique_ptr<JsonApiSource> source;
    std::unique_ptr<JsonApiStandIn> site;
    LogCapture log;
};

} // namespace

TEST_P(JsonApiSourceTest, SearchReadsTheSiteMembers) {
    // An entry needs an id to be kept, so the second and the null one vanish without a log line.
    // Numbers and text are both accepted: id 501 becomes "501" and year "2015" becomes 2015, while
    // "n/a" leaves the year unset.
    site->searchList = Json::array({
        {{"id", 501}, {c().title, "请回答1988"}, {c().subtitle, "韩剧"}, {c().cover, "https://img.example/1.jpg"}, {"year", "2015"}},
        {{c().title, "no id"}},
        nullptr,
        {{"id", "x2"}, {"year", "n/a"}}, // no title: kept, titled ""
    });
    const auto found = awaitTask(source->search(QStringLiteral("请回答 1988")));
    ASSERT_EQ(found.size(), 2u);
    DanmuAnime first;
    first.id = "501";
    first.title = "请回答1988";
    first.subtitle = "韩剧";
    first.cover = "https://img.example/1.jpg";
    first.source = source->name();
    first.year = 2015;
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1].id, "x2");
    EXPECT_EQ(found[1].title, "");
    EXPECT_EQ(found[1].year, std::nullopt);

    const auto reqs = site->requestsTo(source->site().searchPath);
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].rawQuery, c().searchQuery);
    EXPECT_EQ(reqs[0].header("Referer"), source->webBase().toUtf8() + "/");
    EXPECT_EQ(reqs[0].header("Accept-Language"), "zh-CN,zh;q=0.9");
    EXPECT_EQ(log.lines.size(), 0);
}

TEST_P(JsonApiSourceTest, EpisodesAreNumberedByPositionWhenTheSiteGivesNone) {
    // The fallback number is the position in the site's list, counting entries that are dropped.
    // id 13 stands third, so it is episode 3 with the made-up title "第3集", although it is second
    // in the result. "4" is read as a number; "special" is not one, so the fifth entry becomes 5.
    site->episodes = Json::array({
        {{"id", 11}, {"episode", 1}, {c().episodeTitle, "第1集 相见"}},
        {{c().episodeTitle, "no id, still counted"}},
        {{"id", 13}},
        {{"id", 14}, {"episode", "4"}},
        {{"id", 15}, {"episode", "special"}},
    });
    const auto eps = awaitTask(source->getEpisodes(QStringLiteral("501")));
    ASSERT_EQ(eps.size(), 4u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"11", 1, "第1集 相见", "501", source->name()}));
    EXPECT_EQ(eps[1], (DanmuEpisode{"13", 3, "第3集", "501", source->name()}));
    EXPECT_EQ(eps[2].episode, 4);
    EXPECT_EQ(eps[3].episode, 5);
    EXPECT_EQ(site->requestsTo(source->site().detailPath).value(0).rawQuery, "id=501");
}

TEST_P(JsonApiSourceTest, CommentsComeSortedWithSiteTagsAndFallbackIds) {
    // Given out of time order on purpose. The comment without a time counts as 0 and comes first,
    // the one with empty content is dropped, and the one at 42.5 ends up last.
    site->comments = Json::array({
        {{"id", "c1"}, {"content", "later"}, {c().time, 42.5}, {"userId", 7}},
        {{"content", "no id"}, {c().time, 3}},
        {{"content", ""}, {c().time, 1}},
        {{"id", "c3"}, {"content", "no time"}},
    });
    bool called = false;
    const auto comments = awaitTask(source->getDanmu(QStringLiteral("ep 9"), [&](double) { called = true; }));
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[0].id, "c3");
    EXPECT_EQ(comments[0].time, 0.0);
    // Without an id the comment gets the episode id and its time with one decimal: "ep 9" and 3
    // give "ep 9_3.0".
    EXPECT_EQ(comments[1].id, "ep 9_3.0");
    EXPECT_EQ(comments[1].user, c().tag + "anonymous");
    EXPECT_EQ(comments[2].user, c().tag + "7");
    EXPECT_EQ(comments[2].time, 42.5);
    EXPECT_EQ(comments[2].mode, 1);
    EXPECT_EQ(comments[2].color, QColor(Qt::white));
    EXPECT_EQ(comments[2].source, source->name());
    // The exact value depends on the clock, so only a lower bound in Unix seconds is checked.
    EXPECT_GT(comments[2].createTime, 1600000000);
    // The whole list comes from a single request, and the progress callback is not used.
    EXPECT_FALSE(called);
    EXPECT_EQ(site->requestsTo(source->site().commentPath).value(0).rawQuery, "episodeId=ep+9");
}

TEST_P(JsonApiSourceTest, BadAnswersGiveEmptyListsAndTheSiteFailureLine) {
    // A time that is not a number, or a data member that is no list, fails the fetch.
    site->comments = Json::array({{{"content", "a"}, {c().time, "5"}}});
    EXPECT_TRUE(awaitTask(source->getDanmu("1")).empty());
    site->comments = Json::object();
    EXPECT_TRUE(awaitTask(source->getDanmu("1")).empty());
    // The log keeps growing during the test, so this counts both fetches above, one line each.
    EXPECT_EQ(log.count(source->site().commentsFailure), 2);

    site->episodes = "many"; // not a list
    EXPECT_TRUE(awaitTask(source->getEpisodes("1")).empty());
    EXPECT_EQ(log.count(source->site().episodesFailure), 1);

    // An error page: maiduidui reads it as an answer (and fails on the HTML),
    // the others fail on the status; either way one line.
    site->status = 500;
    site->rawBody = "<html><body>Internal error</body></html>";
    EXPECT_TRUE(awaitTask(source->search("x")).empty());
    EXPECT_EQ(log.count(source->site().searchFailure), 1);
    // The last line shows where each source gave up: at parsing the page for maiduidui, at the
    // status for the other two.
    EXPECT_TRUE(log.lines.last().contains(source->name() == "maiduidui" ? "not JSON" : "500")) << log.lines.last().toStdString();
}

TEST_P(JsonApiSourceTest, AnErrorStatusWithAJsonBody) {
    site->status = 500;
    site->rawBody = R"({"code":500,"msg":"busy"})";
    // The result is empty for all three sites; only the log tells a failed request from an answer
    // without a list.
    EXPECT_TRUE(awaitTask(source->search("x")).empty());
    // Maiduidui takes any status as an answer: this one merely lists nothing.
    EXPECT_EQ(log.count(source->site().searchFailure), source->name() == "maiduidui" ? 0 : 1);
}

// The end of the range is excluded, so this covers indices 0 to 2. A new row in kSites is not run
// until the range and the name choice here are extended with it.
INSTANTIATE_TEST_SUITE_P(Sites, JsonApiSourceTest, ::testing::Range(0, 3), [](const auto &info) {
    return std::string(info.param == 0 ? "maiduidui" : info.param == 1 ? "hanjutv" : "renren");
});

