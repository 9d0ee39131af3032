#include "core/danmu_api/sources/mango_source.h"

#include "support/danmaku_test_env.h"
#include "support/video_site_stand_ins.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class MangoTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<MangoStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<MangoStandIn> site;
    MangoSource source;
};

} // namespace

TEST_F(MangoTest, SearchAndEpisodes) {
    site->searchList.push_back({{"clip", {{"title", "B"}, {"collectionId", 77}, {"type", "Anime"}, {"totalCount", "n"}}}});
    site->searchList.push_back({{"clip", {{"collectionId", 78}}}}); // no title
    const auto found = QCoro::waitFor(source.search(QStringLiteral("乘风 2024")));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "595671");
    EXPECT_EQ(found[0].title, "乘风2024");
    EXPECT_EQ(found[0].subtitle, "姐姐们");
    EXPECT_EQ(found[0].cover, "https://img.example/c.jpg");
    EXPECT_EQ(found[0].year, 2024);
    EXPECT_EQ(found[0].tags, QStringList({"综艺"}));
    EXPECT_EQ(found[0].totalEpisodes, 12);
    EXPECT_EQ(found[1].id, "77");
    EXPECT_EQ(found[1].tags, QStringList({"动漫"}));
    EXPECT_EQ(found[1].totalEpisodes, std::nullopt);
    EXPECT_EQ(site->requestsTo("/msite/search/v2").first().rawQuery,
              "q=%E4%B9%98%E9%A3%8E+2024&pc=30&pn=1&sort=-99&ty=0&du=0&pt=0&corr=1&abroad=0&_support=10000000000000000");
    EXPECT_EQ(site->requestsTo("/msite/search/v2").first().header("Referer"), MangoSource::webBase().toUtf8() + "/");

    site->episodes.push_back({{"title", "no video"}});
    site->episodes.push_back({{"video_id", 21230160}});
    const auto eps = QCoro::waitFor(source.getEpisodes("595671"));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"21230157", 1, "第1期上", "595671", "mango"}));
    EXPECT_EQ(eps[1], (DanmuEpisode{"21230158", 2, "第1期下", "595671", "mango"}));
    EXPECT_EQ(eps[2], (DanmuEpisode{"21230160", 4, "第4集", "595671", "mango"}));
    EXPECT_EQ(site->requestsTo("/episode/list").first().rawQuery, "collection_id=595671&size=100&page=1");

    // Unlike a missing video_id, these text values empty the whole list, good episodes included.
    site->episodes.push_back({{"video_id", "x"}, {"episode", "5"}});
    EXPECT_TRUE(QCoro::waitFor(source.getEpisodes("595671")).empty());
}

TEST_F(MangoTest, TypesAndColours) {
    // The first case holds both the word for animation and the word for film, and film wins. Latin
    // names match in any letter case, and empty text counts as a series.
    struct TypeCase {
        const char *text, *type;
    } types[] = {{"动画电影", "电影"}, {"ANIME", "动漫"}, {"Variety", "综艺"}, {"纪录片", "纪录片"}, {"", "电视剧"}};
    for (const auto &t : types)
        EXPECT_EQ(MangoSource::normalizeType(QString::fromUtf8(t.text)), QString::fromUtf8(t.type)) << t.text;

    // A side may be an object, a number or a number as text, and one usable side is enough:
    // "65280" is 0x00FF00, pure green. When no side can be read, the result is white.
    struct ColourCase {
        Json value;
        QColor colour;
    } colours[] = {
        {{{"color_left", {{"r", 255}, {"g", 0}, {"b", 0}}}, {"color_right", {{"red", 0}, {"green", 0}, {"blue", 255}}}},
         QColor(127, 128, 127)},
        {{{"color_left", "65280"}}, QColor(0, 255, 0)},
        {{{"color_right", 255}}, QColor(0, 0, 255)},
        {{{"color_left", {{"r", "255"}}}, {"color_right", "x"}}, Qt::white},
        {Json::object(), Qt::white},
        {"#ff0000", Qt::white},
    };
    for (const auto &c : colours) {
        const std::string text = c.value.dump();
        EXPECT_EQ(MangoSource::transformV2Color(site::JsonDocument::parse(text)->root()), c.colour) << text;
    }
    EXPECT_EQ(MangoSource::transformV2Color(site::JsonView()), QColor(Qt::white));

    // Modes are 5 for top and 1 for scrolling. A value that is not text, or is missing, also gives
    // 1.
    const std::string top = "\"Top\"", scroll = "\"scroll\"", number = "1";
    EXPECT_EQ(MangoSource::parseDanmuType(site::JsonDocument::parse(top)->root()), 5);
    EXPECT_EQ(MangoSource::parseDanmuType(site::JsonDocument::parse(scroll)->root()), 1);
    EXPECT_EQ(MangoSource::parseDanmuType(site::JsonDocument::parse(number)->root()), 1);
    EXPECT_EQ(MangoSource::parseDanmuType(site::JsonView()), 1);
}

TEST_F(MangoTest, TenPagesJoinedInOrderAfterTheInformation) {
    for (int k = 1; k <= 10; ++k) {
        // Appended, not "p" + to_string(k): GCC 12 warns falsely (-Wrestrict) on that sum.
        std::string content(1, 'p');
        content += std::to_string(k);
        site->pages[k] = Json::array({{{"id", 100 + k}, {"content", content}, {"time", k * 1000 + 500},
                                       {"type", "bottom"}, {"create_time", 1700000000 + k}, {"uid", k}}});
    }
    site->pages[3].push_back({{"content", "bad"}, {"time", "12"}}); // spoils page 3 only
    site->pages[4].push_back({{"content", ""}});
    site->pageStatus[5] = 500;
    site->pages[6].push_back({{"content", "coloured"}, {"time", 12500},
                              {"v2_color", {{"color_left", {{"r", 255}, {"g", 0}, {"b", 0}}}}}});

    QList<double> progress;
    const auto comments = QCoro::waitFor(source.getDanmu("21230157", [&](double p) { progress << p; }));
    // Ten pages give one comment each. Pages 3 and 5 are lost whole and page 6 has one extra, so
    // 10 - 2 + 1 = 9.
    ASSERT_EQ(comments.size(), 9u);
    EXPECT_EQ(comments[0], (DanmuComment{"101", "p1", 1.5, 4, 25.0, Qt::white, 1700000001, 0, "[mango]1", "mango"}));
    EXPECT_EQ(comments[2].content, "p4");
    EXPECT_EQ(comments[3].content, "p6");
    // At 12.5 s this stands before p7 at 7.5 s: comments follow page order and are not sorted by
    // time.
    EXPECT_EQ(comments[4].content, "coloured");
    EXPECT_DOUBLE_EQ(comments[4].time, 12.5);
    EXPECT_EQ(comments[4].color, QColor(255, 0, 0));
    EXPECT_EQ(comments[4].id, "");
    EXPECT_EQ(comments[4].user, "[mango]");
    // Lost pages still report progress, so the steps run from 0.1 to 1.0 without gaps.
    ASSERT_EQ(progress.size(), 10);
    for (int k = 1; k <= 10; ++k)
        EXPECT_DOUBLE_EQ(progress[k - 1], k / 10.0);
    EXPECT_EQ(site->requestsTo("/v2/danmu/info").first().rawQuery, "vid=21230157&count=1000");
    QStringList pages;
    for (const auto &r : site->requestsTo("/v2/danmu/list"))
        pages << QString::fromLatin1(r.rawQuery);
    // Sorting makes the check independent of the order in which the requests arrived. "cid=1&"
    // sorts before "cid=10" because '&' comes before '0'.
    pages.sort();
    EXPECT_EQ(pages.first(), "vid=21230157&cid=1&size=1000");
    EXPECT_EQ(pages.size(), 10);

    // Without the information answer no page may be requested, so the earlier requests are cleared
    // first to make the empty list meaningful.
    site->hasInfo = false;
    site->server.clearRequests();
    EXPECT_TRUE(QCoro::waitFor(source.getDanmu("21230157")).empty());
    EXPECT_TRUE(site->requestsTo("/v2/danmu/list").isEmpty());
}
