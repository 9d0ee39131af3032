#include "core/danmu_api/sources/site_pages.h"
#include "core/danmu_api/sources/xigua_source.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

class XiguaTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<XiguaStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<XiguaStandIn> site;
    XiguaSource source;
    LogCapture log;
};

} // namespace

TEST_F(XiguaTest, SearchReadsTheRelatedVideoCards) {
    const auto found = awaitTask(source.search(QStringLiteral("狂飙 2023/特别版")));
    ASSERT_EQ(found.size(), 2u);
    DanmuAnime a;
    // Nineteen digits are more than a double can hold exactly, so the id has to stay text all the
    // way.
    a.id = "7012345678901234567";
    a.title = "狂飙";
    a.subtitle = "电视剧";
    a.cover = "https://p3.xigua.example/img/a.jpg?x=1&y=2";
    a.source = "xigua";
    a.year = 2023;
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1].subtitle, std::nullopt); // no info line
    EXPECT_EQ(found[1].year, std::nullopt);
    EXPECT_EQ(found[1].cover, "https://p3.xigua.example/b.jpg");

    // The keyword is one path segment, its slash and space encoded; no query.
    const auto reqs = site->requestsUnder("/s/");
    ASSERT_EQ(reqs.size(), 1);
    // An unencoded slash would split the keyword into two path segments.
    EXPECT_EQ(reqs[0].target, "/s/%E7%8B%82%E9%A3%99%202023%2F%E7%89%B9%E5%88%AB%E7%89%88");
    EXPECT_TRUE(reqs[0].header("User-Agent").contains("iPhone"));
}

// URL resolution removes "." and ".." as path segments, and an empty keyword leaves no segment, so
// each search has to end before a request is sent. Three dots are an ordinary name and stay.
TEST_F(XiguaTest, KeywordsThatAreNoPathSegmentAreRefused) {
    for (const QString keyword : {".", "..", ""})
        EXPECT_TRUE(awaitTask(source.search(keyword)).empty());
    EXPECT_TRUE(site->server.requests().isEmpty());
    EXPECT_EQ(log.count("西瓜视频搜索失败"), 3);
    EXPECT_EQ(XiguaSource::searchUrl(QStringLiteral("...")).value().path(QUrl::FullyEncoded), "/s/...");
}

TEST_F(XiguaTest, CardShapes) {
    using C = XiguaStandIn;
    // A bad card is dropped by itself: the second page loses card 1 for its empty title and still
    // gives B, which has no info attribute.
    struct Case {
        QByteArray page;
        QStringList titles;
    } cases[] = {
        {C::pageWith({C::card("1", QByteArray(), "c", "a/b/2021")}), {}}, // no title attribute
        {C::pageWith({C::card("1", "", "c", "a/b/2021"), C::card("2", "B", QByteArray(), "a/b/c/2021")}), {"B"}},
        {"<section class=\"search-section\"><h2 class=\"search-section-title\">相关用户</h2>" + C::card("1", "A", "c", "x/y/2000"),
         {}}, // no related-videos section
        {C::pageWith({C::card("1", "A", "c", "x/y/2000")}).replace("</div></div></div>", "</div>"), {}}, // unclosed block
        {C::pageWith({"<div class=\"s-long-video\"><a href=\"/video/abc\">no digits</a></div>", C::card("3", "C", "c", "")}),
         {"C"}},
    };
    for (const auto &c : cases) {
        QStringList titles;
        for (const auto &card : pages::xiguaLongVideoCards(QString::fromUtf8(c.page)))
            titles << card.title;
        EXPECT_EQ(titles, c.titles) << c.page.constData();
    }
}

TEST_F(XiguaTest, InfoLines) {
    // A line that does not match leaves both values empty. The last case does match, so it keeps
    // its subtitle although "c/2019" gives no year.
    struct Case {
        QByteArray line;
        std::optional<QString> subtitle;
        std::optional<int> year;
    } cases[] = {
        {" 电影 / 美国 /2021", "电影", 2021},
        {"综艺/中国/2019", "综艺", 2019},
        {"/b/2019", std::nullopt, std::nullopt}, // an empty first field: no match
        {"a/b/ 2019", std::nullopt, std::nullopt}, // the year must follow the slash
        {"a/b/20190", std::nullopt, std::nullopt},
        {"a//2019", std::nullopt, std::nullopt},
        {"a/b/c/2019", "a", std::nullopt}, // the third field is no number
    };
    for (const auto &c : cases) {
        const auto cards = pages::xiguaLongVideoCards(QString::fromUtf8(XiguaStandIn::pageWith({XiguaStandIn::card("1", "A", "c", c.line)})));
        // A card whose info line cannot be read is still a card, only without subtitle and year.
        ASSERT_EQ(cards.size(), 1u) << c.line.constData();
        EXPECT_EQ(cards[0].subtitle, c.subtitle) << c.line.constData();
        EXPECT_EQ(cards[0].year, c.year) << c.line.constData();
    }
}

TEST_F(XiguaTest, EveryShowIsItsOneEpisodeWithoutComments) {
    // The show id serves as the episode id too, even when it is empty.
    for (const QString id : {"7012345678901234567", ""}) {
        const auto eps = awaitTask(source.getEpisodes(id));
        EXPECT_EQ(eps, (std::vector<DanmuEpisode>{{id, 1, "正片", id, "xigua"}}));
    }
    bool called = false;
    EXPECT_TRUE(awaitTask(source.getDanmu("1", [&](double) { called = true; })).empty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(site->server.requests().isEmpty());
}
