#include "core/danmu_api/sources/youku_source.h"

#include "core/danmu_api/utils/danmu_site_config.h"

#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class YoukuTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<YoukuStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    // Holds one entry per minute asked for, since each minute of comments is a separate POST to
    // this path.
    QList<StubRequest> commentPosts() const { return site->requestsTo("/h5/mopen.youku.danmu.list/1.0/"); }

    // Gives lower-case hex text, so the tests can work out the expected signatures without the
    // source's own signing code.
    static QString md5(const QByteArray &b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
    }

    std::unique_ptr<YoukuStandIn> site;
    YoukuSource source;
    LogCapture log;
};

// Builds a component that search would keep, unless its title speaks against it. Members in more
// overwrite the defaults, so a case names only what differs: {"showId", nullptr} turns the id into
// null and leaves the rest intact.
Json common(const char *name, Json more = Json::object()) {
    Json c = {{"titleDTO", {{"displayName", name}}}, {"isYouku", 1}, {"showId", std::string("id-") + name}};
    for (auto &[k, v] : more.items())
        c[k] = v;
    return {{"commonData", c}};
}

} // namespace

TEST_F(YoukuTest, SearchKeepsShowsOfTheSiteAndCleansTheirTitles) {
    site->pageComponentList.push_back(common("长相思 抢先看"));
    site->pageComponentList.push_back(common("《长相思》解读"));
    // The flag hasYouku counts only as the number 1: the text "1" here does not make up for
    // isYouku being 0, while the number in the next component does.
    site->pageComponentList.push_back(common("Other site", {{"isYouku", 0}, {"hasYouku", "1"}}));
    site->pageComponentList.push_back(common("Has it", {{"isYouku", 0}, {"hasYouku", 1}, {"cats", "ANIME"}, {"feature", "1799 or 2024"}}));
    site->pageComponentList.push_back(common("No id", {{"showId", nullptr}}));
    site->pageComponentList.push_back({{"commonData", {{"isYouku", 1}, {"showId", "x"}}}}); // no titleDTO
    site->pageComponentList.push_back({{"other", 1}});
    const auto found = awaitTask(source.search(QStringLiteral("长相思")));
    ASSERT_EQ(found.size(), 2u);
    DanmuAnime a;
    a.id = "cc003e2cd1e6468da8d1";
    a.title = "长相思：第一季";
    a.subtitle = "电视剧";
    a.cover = "https://liangcang.example/p.jpg";
    a.source = "youku";
    a.year = 2024;
    a.tags = QStringList{"电视剧"};
    a.totalEpisodes = 39;
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1].title, "Has it");
    EXPECT_EQ(found[1].subtitle, "动漫");
    EXPECT_EQ(found[1].year, 2024); // 1799 is no year of the site's pattern
    // QList::value gives a default-made request when none was recorded, so a missing request fails
    // the checks below instead of reading past the end of the list.
    const auto req = site->requestsTo("/api/search").value(0);
    EXPECT_EQ(req.rawQuery, "keyword=%E9%95%BF%E7%9B%B8%E6%80%9D&pg=1&scene=page&type=show");
    EXPECT_TRUE(req.header("User-Agent").contains("Chrome/79.0.3945.88"));
    EXPECT_EQ(req.header("Referer"), YoukuSource::webBase().toUtf8() + "/");
}

TEST_F(YoukuTest, TitlesLoseTagsAndBracketNotes) {
    // A note runs from an opening bracket to a closing one on the same line, with at least one
    // character between. In A【】】B the first closing bracket is that character, so the second ends
    // the note and AB is left. In 【【x】y the second opening bracket is mere content. An ASCII colon
    // comes out as a full-width one.
    const std::pair<QString, QString> cases[] = {
        {"<b>长相思</b>【独播】 第二季", "长相思 第二季"},
        {"A【】B", "A【】B"},          // a note needs one character
        {"A【】】B", "AB"},
        {"【【x】y", "y"},
        {"A【x\n】B", "A【x\n】B"}, // notes end with their line
        {"A【x\n【y】:B", "A【x\n：B"},
        {QString(u'【').repeated(200000) + "\n" + QString(u'】').repeated(3) + "T", ""}, // one pass, however many brackets
    };
    for (const auto &[name, title] : cases) {
        const auto hit = YoukuSource::filterSearchItem({{"titleDTO", {{"displayName", name.toStdString()}}}, {"isYouku", 1}, {"showId", "s"}});
        ASSERT_TRUE(hit) << name.left(40).toStdString();
        // The title of 200000 opening brackets is there for its running time, so its text is not
        // compared. A scan that ran to the end of the line from each bracket would need about 20
        // billion steps.
        if (name.size() < 1000) {
            EXPECT_EQ(hit->title, title) << name.toStdString();
        }
    }
}

TEST_F(YoukuTest, Categories) {
    // Latin names match in either case, and 动漫 is found inside a longer text. A documentary and an
    // empty category both fall back to 电视剧.
    const std::pair<const char *, const char *> cases[] = {
        {"Anime", "动漫"}, {"日本动漫", "动漫"}, {"Movie", "电影"}, {"综艺", "综艺"}, {"VARIETY", "综艺"}, {"纪录片", "电视剧"}, {"", "电视剧"}};
    for (const auto &[cats, category] : cases)
        EXPECT_EQ(YoukuSource::categoryOf(QString::fromUtf8(cats)), QString::fromUtf8(category)) << cats;
}

TEST_F(YoukuTest, EpisodesFromTheOpenApi) {
    // An entry that is no object and one with an empty id are skipped without spoiling the rest of
    // the list.
    site->videos.push_back("not an object");
    site->videos.push_back({{"id", ""}});
    // This entry has no digits in its number and no title; it must still come out as episode 5,
    // with a title built from that number.
    site->videos.push_back({{"id", "v5"}, {"episode", "五"}});
    const auto eps = awaitTask(source.getEpisodes(QStringLiteral("cc003e2cd1e6468da8d1")));
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"XNjQxNzY1MjAwOA==", 1, "长相思 第1集", "cc003e2cd1e6468da8d1", "youku"}));
    EXPECT_EQ(eps[1].episode, 2);
    EXPECT_EQ(eps[2], (DanmuEpisode{"v5", 5, "第5集", "cc003e2cd1e6468da8d1", "youku"}));
    EXPECT_EQ(site->requestsTo("/v2/shows/videos.json").value(0).rawQuery,
              "client_id=" + YoukuSource::clientId().toUtf8() + "&package=" + YoukuSource::packageName().toUtf8() +
                  "&ext=show&show_id=cc003e2cd1e6468da8d1&page=1&count=100");
}

TEST_F(YoukuTest, VideoIdsFromPageAddresses) {
    // A bare id passes through, and a page address gives up the part between id_ and .html or its
    // vid parameter. Whatever does not fit is returned unchanged, and so is an address on another
    // host, even though its path has the id_ form.
    const std::pair<const char *, const char *> cases[] = {
        {"XNjQxNzY1MjAwOA==", "XNjQxNzY1MjAwOA=="},
        {"https://v.youku.com/v_show/id_XNjQxNzY1MjAwOA==.html?s=1", "XNjQxNzY1MjAwOA=="},
        {"https://v.youku.com/play?vid=XABC&x=1", "XABC"},
        {"https://v.youku.com/v_show/", "https://v.youku.com/v_show/"},
        {"https://other.example/id_X1.html", "https://other.example/id_X1.html"},
    };
    for (const auto &[id, vid] : cases)
        EXPECT_EQ(YoukuSource::extractVideoId(QString::fromUtf8(id)), QString::fromUtf8(vid)) << id;
}

TEST_F(YoukuTest, CommentsOfAMinuteAndAHalfAreTwoSignedRequests) {
    // Times are in milliseconds, so 1500 becomes 1.5 seconds. The color 16711680 is 0xFF0000, red,
    // and the text "65280" is 0x00FF00, green. Position 1 becomes mode 5, position 2 mode 4, and a
    // comment without properties gets mode 1 and white.
    site->minutes[1] = Json::array({
        {{"id", 9001}, {"content", "顶部"}, {"playat", 1500}, {"propertis", R"({"color":16711680,"pos":1})"}, {"uid", "u1"}},
        {{"content", "底部"}, {"playat", "2500"}, {"propertis", R"({"color":"65280","pos":2})"}},
        {{"content", "滚动"}, {"playat", 3000}},
        {{"content", ""}, {"playat", 1}},
        {{"content", "坏属性"}, {"playat", 4000}, {"propertis", "{not json"}},
    });
    site->minutes[2] = Json::array({{{"id", "m2"}, {"content", "第二分钟"}, {"playat", 61000}}});
    QList<double> progress;
    const auto comments = awaitTask(source.getDanmu(QStringLiteral("XNjQxNzY1MjAwOA=="), [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 5u);
    // createTime is copied from the result itself, which takes it out of the comparison.
    EXPECT_EQ(comments[0], (DanmuComment{"9001", "顶部", 1.5, 5, 25.0, QColor(255, 0, 0), comments[0].createTime, 0,
                                         "[youku]u1", "youku"}));
    EXPECT_EQ(comments[1].mode, 4);
    EXPECT_EQ(comments[1].color, QColor(0, 255, 0));
    // A comment without an id gets the minute and its zero-based place among the comments kept.
    // The first one has its own id but still takes place 0, so this one is 1_1.
    EXPECT_EQ(comments[1].id, "1_1");
    EXPECT_EQ(comments[1].user, "[youku]");
    EXPECT_EQ(comments[2].mode, 1);
    EXPECT_EQ(comments[2].color, QColor(Qt::white));
    EXPECT_EQ(comments[3].color, QColor(Qt::white));
    // The empty comment before it was dropped and takes no place, so this is 1_3 and not 1_4. Its
    // unreadable properties cost it only the color and position, not the comment itself.
    EXPECT_EQ(comments[3].id, "1_3");
    EXPECT_EQ(comments[4].id, "m2");
    // Both minutes fit into one batch, so progress is reported once, as complete.
    EXPECT_EQ(progress, QList<double>({1.0}));

    // Video information: the id is encoded like any value.
    EXPECT_EQ(site->requestsTo("/v2/videos/show.json").value(0).rawQuery,
              "client_id=" + YoukuSource::clientId().toUtf8() + "&video_id=XNjQxNzY1MjAwOA%3D%3D&package=" +
                  YoukuSource::packageName().toUtf8() + "&ext=show");
    EXPECT_EQ(site->requestsTo("/h5/mtop.com.youku.aplatform.weakget/1.0/").value(0).rawQuery,
              "jsv=2.5.1&appKey=" + YoukuSource::appKey().toUtf8());

    const auto posts = commentPosts();
    ASSERT_EQ(posts.size(), 2);
    const StubRequest &post = posts[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Cookie"), "_m_h5_tk=0123456789abcdef0123456789abcdef_1700000000000;"
                                     "_m_h5_tk_enc=fedcba9876543210fedcba9876543210;");
    // Unlike the search request, this one sends the address without a closing slash.
    EXPECT_EQ(post.header("Referer"), YoukuSource::webBase().toUtf8());
    EXPECT_EQ(post.queryKeys(), QStringList({"jsv", "appKey", "t", "sign", "api", "v", "type", "dataType", "timeout",
                                             "jsonpIncPrefix"}));
    EXPECT_TRUE(post.rawQuery.endsWith("&api=mopen.youku.danmu.list&v=1.0&type=originaljson&dataType=jsonp&timeout=20000"
                                       "&jsonpIncPrefix=utility"));
    // The message, its inner signature, and the outer signature over token, time, key and data.
    const Json message = YoukuStandIn::messageOf(post);
    ASSERT_TRUE(message.is_object());
    std::vector<std::string> keys;
    for (auto &[k, v] : message.items())
        keys.push_back(k);
    // Json is the ordered kind, which keeps members as they were sent; the default nlohmann type
    // would sort them and hide a changed order. The order matters because the signatures cover the
    // serialized text.
    EXPECT_EQ(keys, (std::vector<std::string>{"ctime", "ctype", "cver", "guid", "mat", "mcount", "pid", "sver", "type", "vid"}));
    EXPECT_EQ(message["guid"], "Xk9q"); // the analytics etag without its quotes
    EXPECT_EQ(message["mat"], 1);
    EXPECT_EQ(message["vid"], "XNjQxNzY1MjAwOA==");
    EXPECT_EQ(message["ctype"], 10004);
    // The first five characters of the body are "data=". The outer signature covers the value as
    // it was before percent-encoding, so it is decoded here first.
    const QByteArray data = QByteArray::fromPercentEncoding(post.body.mid(5));
    const Json signedData = YoukuStandIn::dataOf(post);
    // msg is JSON text held in a string. The inner signature is the MD5 of exactly this text
    // followed by the secret, so parsing and writing it again could change the result.
    const QByteArray msg = QByteArray::fromStdString(signedData["msg"].get<std::string>());
    EXPECT_EQ(QString::fromStdString(signedData["sign"].get<std::string>()), md5(msg + YoukuSource::signSecret().toUtf8()));
    // The token that is signed is the cookie's value only up to the underscore; the number behind
    // it is left out. The time must be the very t sent in the query, as both stand in the same
    // request.
    EXPECT_EQ(post.query("sign"), md5("0123456789abcdef0123456789abcdef&" + post.query("t").toUtf8() + "&" +
                                      YoukuSource::appKey().toUtf8() + "&" + data));
    EXPECT_TRUE(data.startsWith("{\"msg\":\"")) << data.constData();
}

TEST_F(YoukuTest, SegmentsRunInBatchesOfEightUpToOneHundredAndFour) {
    // The 120 minutes are cut to 104, which is 13 batches of eight. Progress is still measured
    // against all 120, so it starts at 8/120 and ends at 104/120, about 0.87, without reaching 1.
    site->videoInfo["duration"] = 7200; // 120 minutes
    QList<double> progress;
    awaitTask(source.getDanmu("v", [&](double p) { progress << p; }));
    QList<int> minutes;
    for (const auto &post : commentPosts())
        minutes << YoukuStandIn::messageOf(post)["mat"].get<int>();
    // Sorted because requests of one batch may reach the server in any order; what counts is that
    // 1 to 104 each appear once.
    std::sort(minutes.begin(), minutes.end());
    ASSERT_EQ(minutes.size(), 104);
    EXPECT_EQ(minutes.first(), 1);
    EXPECT_EQ(minutes.last(), 104);
    ASSERT_EQ(progress.size(), 13);
    EXPECT_DOUBLE_EQ(progress[0], 8.0 / 120);
    EXPECT_DOUBLE_EQ(progress.last(), 104.0 / 120);
}

TEST_F(YoukuTest, NoRunningTimeMeansNoFurtherRequests) {
    for (const Json &duration : {Json(0), Json("abc"), Json(-60), Json(nullptr)}) {
        // Requests of the round before are cleared, or they could be mistaken for those of this
        // duration.
        site->server.clearRequests();
        site->videoInfo["duration"] = duration;
        EXPECT_TRUE(awaitTask(source.getDanmu("v")).empty()) << duration.dump();
        EXPECT_TRUE(site->requestsTo("/eg.js").isEmpty()) << duration.dump();
        EXPECT_TRUE(site->requestsTo("/h5/mtop.com.youku.aplatform.weakget/1.0/").isEmpty());
    }
    // Without an id the answer counts as a failed lookup, which logs the reason and then the
    // failure. Counts of exactly one also show that the four unusable durations above wrote
    // neither line.
    site->videoInfo = {{"title", "no id"}};
    EXPECT_TRUE(awaitTask(source.getDanmu("v")).empty());
    EXPECT_EQ(log.count("[Youku] 视频信息中没有id字段"), 1);
    EXPECT_EQ(log.count("[Youku] 获取视频信息失败"), 1);
}

TEST_F(YoukuTest, DurationsOfEveryKind) {
    // Fractions are cut off, not rounded, in numbers and in text alike. A boolean, or a text too
    // large for a double such as "1e400", gives 0. The number 1e300 is held to a ceiling of 9e15
    // instead, since converting a double beyond the range of qint64 is undefined in C++.
    const std::pair<Json, qint64> cases[] = {
        {Json(61), 61}, {Json(61.9), 61}, {Json("61.9"), 61}, {Json("x"), 0}, {Json(true), 0},
        {Json(1e300), 9000000000000000LL}, {Json("1e400"), 0}, {Json(nullptr), 0},
    };
    for (const auto &[value, seconds] : cases)
        EXPECT_EQ(YoukuSource::parseDuration(&value), seconds) << value.dump();
}

TEST_F(YoukuTest, WithoutEtagOrTokenTheFetchStillRuns) {
    site->etag = QByteArray();
    // A token with a control character in it counts as no token at all, which is why the cookie
    // header below carries both names with empty values.
    site->setCookies = {"other=1; Path=/", "_m_h5_tk=bad\x01value;"};
    site->minutes[1] = Json::array({{{"content", "a"}, {"playat", 1}}});
    EXPECT_EQ(awaitTask(source.getDanmu("v")).size(), 1u);
    const auto posts = commentPosts();
    ASSERT_EQ(posts.size(), 2);
    // With no etag to take the guid from, the source makes up one of 24 letters and digits.
    const QString guid = QString::fromStdString(YoukuStandIn::messageOf(posts[0])["guid"].get<std::string>());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$")).match(guid).hasMatch()) << guid.toStdString();
    EXPECT_EQ(posts[0].header("Cookie"), "_m_h5_tk=;_m_h5_tk_enc=;");
}

TEST_F(YoukuTest, SegmentAnswers) {
    // The member errors is the number of failure lines this answer adds to the log. A refusal code
    // or an unreadable inner text quietly gives no comments, while an answer that is not JSON, or
    // an object where the list belongs, is logged as a failed segment.
    struct Case {
        QByteArray answer;
        size_t comments;
        int errors;
    } cases[] = {
        {R"({"data":{"result":{"code":"1","data":{"result":[{"content":"object result"}]}}}})", 1, 0},
        {R"({"data":{"result":"{\"code\":\"-1\",\"data\":{\"result\":[{\"content\":\"x\"}]}}"}})", 0, 0},
        {R"({"data":{"result":"{broken"}})", 0, 0},
        {R"({"data":{}})", 0, 0},
        {R"(mtopjsonp1({"data":{"result":{"data":{"result":[{"content":"wrapped"}]}}}}))", 1, 0},
        {"<html>gateway error</html>", 0, 1},
        {R"({"data":{"result":{"data":{"result":{"content":"not a list"}}}}})", 0, 1},
    };
    int errors = 0;
    for (const auto &c : cases) {
        site->rawMinutes[1] = c.answer;
        EXPECT_EQ(awaitTask(source.getDanmu("v")).size(), c.comments) << c.answer.constData();
        errors += c.errors;
        // The log is not emptied between answers, so the count is compared with the running total.
        EXPECT_EQ(log.count("[Youku] 获取分段弹幕失败"), errors) << c.answer.constData();
    }
}

TEST_F(YoukuTest, SecretsNeverReachTheLog) {
    DanmuSiteConfig::setText("youku", "openapi_base", "ftp://127.0.0.1:9"); // the error names the address
    EXPECT_TRUE(awaitTask(source.getDanmu("v")).empty());
    // The address is put back so that the second fetch gets past the video information and reaches
    // the later failures, a broken segment and a 500 for the etag.
    DanmuSiteConfig::setText("youku", "openapi_base", site->server.baseUrl());
    site->rawMinutes[1] = "not json";
    site->route("/eg.js", [](const StubRequest &) { return StubResponse{500, "x"}; });
    awaitTask(source.getDanmu("v"));
    // With an empty log the loop below would check nothing and pass, so the failures must have
    // left lines first.
    ASSERT_GE(log.lines.size(), 3);
    for (const QString &line : log.lines) {
        for (const QString &secret : {YoukuSource::clientId(), YoukuSource::appKey(), YoukuSource::signSecret(),
                                      QStringLiteral("0123456789abcdef0123456789abcdef")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
    EXPECT_EQ(YoukuSource::redact("a " + YoukuSource::clientId() + " b"), "a *** b");
}

// Each member in the odd forms a loosely typed gateway may send: the decoded
// comment must not depend on how the answer was read.
TEST(YoukuDecode, LooselyTypedMembersOfAComment) {
    // Ids such as 2_2 are the minute handed to parseSegment and the zero-based row. Rows with an
    // id of their own are counted too, so the row with a null id, the seventh, becomes 2_6.
    struct Case {
        const char *comment; // one element of the inner list
        const char *id;
        const char *content;
        // In seconds, from milliseconds. Whole numbers count, also as text with spaces around them
        // or written as 1234567890123456.0, but 12.5 and the text "1e3" give 0. The largest
        // unsigned 64-bit value is held to the signed maximum, hence 9223372036854775.807.
        double time;
        // White stands in for a color that is null, fractional, too large or written in hex text;
        // decimal text such as "65280" is accepted.
        QRgb color;
        // A position may be written 2.0 or 1e0, but the text "1" is not taken as a number and
        // leaves mode 1.
        int mode;
        const char *user;
    } cases[] = {
        {R"({"id":7,"content":"a","playat":1500,"uid":"u1","propertis":"{\"color\":255,\"pos\":1}"})", "7", "a", 1.5,
         qRgb(0, 0, 255), 5, "[youku]u1"},
        {R"({"id":"x","content":"b","playat":" 2000 ","propertis":{"color":"65280","pos":2.0}})", "x", "b", 2.0,
         qRgb(0, 255, 0), 4, "[youku]"},
        {R"({"content":"c","playat":12.5,"uid":3,"propertis":"{broken"})", "2_2", "c", 0.0, qRgb(255, 255, 255), 1,
         "[youku]3"},
        {R"({"content":"d","playat":"1e3","propertis":{"color":null,"pos":"1"}})", "2_3", "d", 0.0,
         qRgb(255, 255, 255), 1, "[youku]"},
        {R"({"id":-0,"content":12.0,"playat":18446744073709551615,"propertis":{"color":1.5}})", "0", "12.0",
         9223372036854775.807, qRgb(255, 255, 255), 1, "[youku]"},
        {R"({"id":1.25,"content":true,"playat":1234567890123456.0,"propertis":[1]})", "1.25", "true", 1234567890123.456,
         qRgb(255, 255, 255), 1, "[youku]"},
        {R"({"id":null,"content":{"k": [1, 2]},"playat":-5,"propertis":"{\"color\":\"0x10\",\"pos\":1e0}"})", "2_6",
         R"({"k":[1,2]})", -0.005, qRgb(255, 255, 255), 5, "[youku]"},
        {R"({"id":"\u4e2d","content":"\u00e9\ud83d\ude00","uid":"\"q\"","propertis":"{\"color\":99999999999999999999}"})",
         "中", "é😀", 0.0, qRgb(255, 255, 255), 1, "[youku]\"q\""},
    };
    std::string list = "[";
    list += R"({"content":""},{"other":1},5,)"; // skipped, and not counted in the ids
    for (const auto &c : cases)
        list += std::string(c.comment) + ",";
    // Turns the comma after the last row into the closing bracket of the list.
    list.back() = ']';
    const Json inner = Json::parse(R"({"code":"1","data":{"result":)" + list + "}}");
    // The same list is sent once as a nested object and once as JSON text inside a string, and
    // both readings must give equal comments.
    for (const bool asText : {false, true}) {
        const Json outer = {{"data", {{"result", asText ? Json(inner.dump()) : inner}}}};
        const auto got = YoukuSource::parseSegment(QByteArray::fromStdString(outer.dump()), 2, 99);
        ASSERT_EQ(got.size(), std::size(cases));
        for (std::size_t k = 0; k < got.size(); ++k) {
            const auto &c = cases[k];
            SCOPED_TRACE(c.comment);
            EXPECT_EQ(got[k].id, QString::fromUtf8(c.id));
            EXPECT_EQ(got[k].content, QString::fromUtf8(c.content));
            EXPECT_DOUBLE_EQ(got[k].time, c.time);
            EXPECT_EQ(got[k].color.rgba(), c.color);
            EXPECT_EQ(got[k].mode, c.mode);
            EXPECT_EQ(got[k].user, QString::fromUtf8(c.user));
            EXPECT_EQ(got[k].createTime, 99);
            EXPECT_EQ(got[k].source, QStringLiteral("youku"));
        }
    }
}

TEST(YoukuDecode, AnswersWithoutComments) {
    // Here the answer is readable JSON but has null, a number or a list where an object belongs,
    // or carries the refusal code as text. Such answers yield an empty result and do not throw.
    for (const char *answer : {R"([1])", R"({"data":null})", R"({"data":[{"result":1}]})", R"({"data":{"result":null}})",
                               R"({"data":{"result":7}})", R"({"data":{"result":"[1]"}})", R"({"data":{"result":"\"s\""}})",
                               R"({"data":{"result":{"code":"-1","data":{"result":[{"content":"x"}]}}}})",
                               R"({"data":{"result":{"data":null}}})", R"({"data":{"result":{"data":{"result":null}}}})",
                               R"({"data":{"result":{"data":[{"result":[{"content":"x"}]}]}}})"})
        EXPECT_TRUE(YoukuSource::parseSegment(answer, 1, 0).empty()) << answer;
    // A code of -1 as a number is not the refusal.
    EXPECT_EQ(YoukuSource::parseSegment(R"({"data":{"result":{"code":-1,"data":{"result":[{"content":"x"}]}}}})", 1, 0).size(), 1u);
    // Surrounding white space and a JSONP wrapper around either form.
    EXPECT_EQ(YoukuSource::parseSegment(" \n cb({\"data\":{\"result\":\"{\\\"data\\\":{\\\"result\\\":[{\\\"content\\\":\\\"x\\\"}]}}\"}}) \n", 1, 0).size(), 1u);
    // These throw instead, which lets the caller tell a broken answer from an empty one: no JSON,
    // cut-off JSON, an object in place of the comment list, and a byte that is not valid UTF-8.
    for (const char *bad : {"", "{", R"({"data":{"result":{"data":{"result":{}}}}})", "{\"data\":\"\xff\"}"})
        EXPECT_ANY_THROW(YoukuSource::parseSegment(bad, 1, 0)) << bad;
}
