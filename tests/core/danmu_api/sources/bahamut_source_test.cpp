#include "core/danmu_api/sources/bahamut_source.h"
#include "core/danmu_api/sources/site_pages.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class BahamutTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<BahamutStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<BahamutStandIn> site;
    BahamutSource source;
    LogCapture log;
};

} // namespace

TEST_F(BahamutTest, SearchReadsLinkImageAndTitleFromThePage) {
    const auto found = awaitTask(source.search(QStringLiteral("芙莉蓮")));
    ASSERT_EQ(found.size(), 2u);
    // The whole struct is compared, so fields not set here must also be left at their defaults by
    // the source.
    DanmuAnime a;
    a.id = "34886";
    a.title = "葬送的芙莉蓮";
    a.cover = "https://p2.bahamut.com.tw/B/ACG/c/1/0000112341.JPG"; // "//" addresses are fetched over https
    a.source = "bahamut";
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1].id, "113");
    EXPECT_EQ(found[1].cover, "https://p2.bahamut.com.tw/B/ACG/c/2.JPG");
    const auto req = site->requestsTo("/search.php").value(0);
    // The keyword goes out as percent-encoded UTF-8: three characters of three bytes each, 芙 being
    // E8 8A 99.
    EXPECT_EQ(req.rawQuery, "kw=%E8%8A%99%E8%8E%89%E8%93%AE&page=1");
    EXPECT_EQ(req.header("Accept-Language"), "zh-TW,zh;q=0.9,en;q=0.8");
    EXPECT_EQ(req.header("Referer"), BahamutSource::webBase().toUtf8() + "/");
}

TEST_F(BahamutTest, SearchPageShapes) {
    // A piece of HTML and the ids that must be read from it. The good cases show how little a card
    // needs: the link may stay unclosed, and an empty image address or a blank title still counts,
    // as for id 4.
    struct Case {
        const char *page;
        QStringList ids;
    } cases[] = {
        {"", {}},
        {"<a href=\"/animeVideo.php?sn=1\"><img src=\"x\"><div class=\"theme-title\">A</div>", {"1"}},
        // No image after the link, or no plain title after the image: nothing.
        {"<a href=\"/animeVideo.php?sn=1\"><div class=\"theme-title\">A</div>", {}},
        {"<a href=\"/animeVideo.php?sn=1\"><img src=\"x\"><div class=\"theme-title\"><b>A</b></div>", {}},
        // A link that is not a serial number, then a good one.
        {"<a href=\"/animeVideo.php?sn=x1\"><a href=\"/animeVideo.php?sn=2\" ><img alt src=\"y\"><div id=\"t\" "
         "class=\"theme-title\">B</div>",
         {"2"}},
        // Unclosed tags and quotes.
        {"<a href=\"/animeVideo.php?sn=3\"", {}},
        {"<a href=\"/animeVideo.php?sn=3\"><img src=\"x><div class=\"theme-title\">C", {}},
        {"<a href=\"/animeVideo.php?sn=4\"><img src=\"\"><img src=\"z\"><div class=\"theme-title\">   </div>", {"4"}},
    };
    for (const auto &c : cases) {
        QStringList ids;
        for (const auto &card : pages::bahamutSearchResults(QString::fromUtf8(c.page)))
            ids << card.id;
        EXPECT_EQ(ids, c.ids) << c.page;
    }
}

TEST_F(BahamutTest, EpisodesFromLinksWithAnEpisodeClass) {
    const auto eps = awaitTask(source.getEpisodes(QStringLiteral("34886")));
    ASSERT_EQ(eps.size(), 2u);
    // The episode id comes from the link and the show id from the call, so the second episode is
    // 34887 but still belongs to 34886.
    EXPECT_EQ(eps[0], (DanmuEpisode{"34886", 1, "第1集", "34886", "bahamut"}));
    EXPECT_EQ(eps[1], (DanmuEpisode{"34887", 2, "第2集", "34886", "bahamut"}));
    EXPECT_EQ(site->requestsTo("/animeVideo.php").value(0).rawQuery, "sn=34886");
}

TEST_F(BahamutTest, WithoutEpisodeLinksTheShowIsItsOneEpisode) {
    const DanmuEpisode feature{"34886", 1, "正片", "34886", "bahamut"};
    // The link has the right class, but no number follows it to serve as the episode's, so it is
    // passed over and the list would be empty.
    site->episodePage = "<html><a href=\"/animeVideo.php?sn=5\" class=\"episode\">no digits after this link";
    EXPECT_EQ(awaitTask(source.getEpisodes("34886")), std::vector<DanmuEpisode>{feature});
    // A page that was read but lists nothing is a normal case and must not be logged as a failure.
    EXPECT_EQ(log.lines.size(), 0);

    // A failed request gives the same single episode as a page without links; the log line is what
    // tells the two apart.
    site->status = 503;
    EXPECT_EQ(awaitTask(source.getEpisodes("34886")), std::vector<DanmuEpisode>{feature});
    EXPECT_EQ(log.count("获取巴哈姆特剧集列表失败"), 1);
}

TEST_F(BahamutTest, CommentsSortedWithHexColours) {
    site->danmu.push_back({{"text", "white"}, {"time", 7}, {"color", ""}});
    site->danmu.push_back({{"text", "green"}, {"time", 5}, {"color", "00ff00"}, {"userid", 42}});
    site->danmu.push_back({{"text", ""}, {"time", 1}});
    const auto comments = awaitTask(source.getDanmu(QStringLiteral("34886")));
    ASSERT_EQ(comments.size(), 4u);
    // createTime is copied from the result itself, which takes that field out of the comparison
    // while the others stay exact.
    EXPECT_EQ(comments[0], (DanmuComment{"d1", "第一條", 3.0, 1, 25.0, QColor(255, 0, 0), comments[0].createTime, 0,
                                         "[Bahamut]anonymous", "bahamut"}));
    EXPECT_EQ(comments[1].color, QColor(0, 255, 0));
    EXPECT_EQ(comments[1].user, "[Bahamut]42");
    EXPECT_EQ(comments[2].color, QColor(Qt::white));
    // This comment's id is put together from the episode id and its time.
    EXPECT_EQ(comments[3].id, "34886_12.5");
    EXPECT_EQ(comments[3].color, QColor(Qt::white)); // "#FF0000" is no hexadecimal number
    EXPECT_EQ(site->requestsTo("/ajax/danmuGet.php").value(0).rawQuery, "sn=34886");
}

// Colours are read as hexadecimal and cut to the low 24 bits: 1000000ff keeps 0000ff, which is
// blue, and a lone f is 15, a very dark blue. A 0x prefix, a space inside or a number too long to
// fit gives white.
TEST(BahamutDecode, ColourTexts) {
    const struct {
        const char *color;
        QColor expected;
    } cases[] = {
        {R"("ff0000")", QColor(255, 0, 0)},     {R"("00FF00")", QColor(0, 255, 0)},
        {R"("1000000ff")", QColor(0, 0, 255)},  {R"("0x00ff00")", QColor(Qt::white)},
        {R"("\u0066f0000")", QColor(255, 0, 0)}, {R"("fffffffffffffffff0")", QColor(Qt::white)},
        {R"("f")", QColor(0, 0, 15)},           {R"("ff 00")", QColor(Qt::white)},
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"anime":{"danmu":[{"text":"a","color":)") + c.color + "}]}}";
        const auto comments = BahamutSource::parseComments(body, QStringLiteral("1"), 0);
        ASSERT_EQ(comments.size(), 1u) << c.color;
        EXPECT_EQ(comments[0].color, c.expected) << c.color;
    }
}

TEST_F(BahamutTest, WrongKindsFailTheWholeFetch) {
    // A colour given as a number and a time given as text. Either one must lose the good comment
    // before it too, since the result is expected empty and not cut short.
    for (const Json &bad : {Json{{"text", "a"}, {"color", 16711680}}, Json{{"text", "a"}, {"time", "3"}}}) {
        site->danmu = Json::array({{{"text", "ok"}, {"time", 1}}, bad});
        EXPECT_TRUE(awaitTask(source.getDanmu("1")).empty()) << bad.dump();
    }
    site->danmu = "none";
    EXPECT_TRUE(awaitTask(source.getDanmu("1")).empty());
    // One line for each bad comment and one for the list that is a string instead of an array.
    EXPECT_EQ(log.count("获取巴哈姆特弹幕失败"), 3);
}

TEST_F(BahamutTest, HostilePagesAreReadInOnePass) {
    // Shapes that make backtracking patterns crawl: many links without a
    // title, tags that never close, an episode link whose digits never end.
    const QString links = QString::fromUtf8("<a href=\"/animeVideo.php?sn=1\"><img src=\"x\"><div class=\"theme-title\"><b>").repeated(20000);
    // No time is measured here. A reader that goes back over its input would show itself by the
    // test hardly finishing.
    EXPECT_TRUE(pages::bahamutSearchResults(links).empty());
    EXPECT_TRUE(pages::bahamutSearchResults(QString::fromUtf8("<a <img ").repeated(100000)).empty());
    // Each link carries a digit, but the next link follows it directly, so no episode number is
    // ever properly closed and nothing may be returned.
    EXPECT_TRUE(pages::bahamutEpisodeLinks(QString::fromUtf8("<a href=\"/animeVideo.php?sn=1\" class=\"episode\">1").repeated(20000)).empty());
    // The card reader of another site gets the same treatment: a valid section heading, then 20000
    // cards opened and only three closing tags at the end.
    EXPECT_TRUE(pages::xiguaLongVideoCards(QString::fromUtf8("<section class=\"search-section\"><h2 class=\"search-section-title\">"
                                                            "相关视频</h2><div class=\"s-long-video-card\">") +
                                           QString::fromUtf8("<div class=\"s-long-video\">title=\"<p>a/b/").repeated(20000) +
                                           QString::fromUtf8("</div></div></div>"))
                    .empty());
}
