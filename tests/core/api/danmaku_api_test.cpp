/*
 * Sends DanmakuApi's search and comment requests to an HTTP stub server and checks the records
 * that come back, the requests the stub recorded and the log lines. The fixture sets the custom
 * service address to the stub; a test then assigns a reply, blocks on the coroutine with
 * QCoro::waitFor and inspects the result. The reply fields are shared with the stub's handler, so
 * a reply has to be assigned before the call it is meant for. Failed calls end as empty answers
 * with a log line instead of an exception, which is why many tests count log lines.
 */
#include "core/api/danmaku_api.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/stub_http_server.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class DanmakuApiTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        // The handler reads the reply fields through this when a request arrives, so a test can
        // assign a new reply between two calls without installing a handler again.
        server.setHandler([this](const StubRequest &r) { return handle(r); });
        // The two trailing slashes must be trimmed by the client: joined as they stand they would
        // give /api/v2///search/episodes, which handle() answers with 404.
        DanmakuSettings::setCustomApiUrl(server.baseUrl() + "/api/v2//");
    }

    // Search is matched exactly, comments by prefix because the episode id is part of the path.
    // Any other path gets 404, so a wrongly built address shows up as a failed call.
    StubResponse handle(const StubRequest &r) {
        if (r.path == "/api/v2/search/episodes")
            return searchReply;
        if (r.path.startsWith("/api/v2/comment/"))
            return commentReply;
        return StubResponse{404, "{}"};
    }

    StubHttpServer server;
    // Both defaults are well-formed answers without entries, so a test need only assign the reply
    // it is about.
    StubResponse searchReply = StubResponse::json(Json::parse(R"({"animes": []})"));
    StubResponse commentReply = StubResponse::json(Json::parse(R"({"count": 0, "comments": []})"));
    // Lines pile up over a whole test: a count is a running total unless the lines are cleared
    // first.
    LogCapture log;
};

} // namespace

TEST_F(DanmakuApiTest, SearchSendsTitleAndOptionalEpisodeToTheTrimmedCustomAddress) {
    searchReply = StubResponse::json(Json::parse(R"({"success": true, "animes": [
        {"animeId": 1, "animeTitle": "进击的巨人", "typeDescription": "TV动画", "year": 2013, "imageUrl": "http://i",
         "episodes": [{"episodeId": 1001, "episodeNumber": 1, "episodeTitle": "第1话"}]}]})"));
    // Sent unescaped, the & would end the value and the + could be read as a space. The stub must
    // get the title back unchanged as one "anime" value.
    const auto r = QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("进击的巨人 &=+"), 3));
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.animes.size(), 1u);
    EXPECT_EQ(r.animes[0].year, 2013);
    EXPECT_EQ(r.animes[0].episodes[0].episodeId, 1001);
    ASSERT_EQ(server.requests().size(), 1);
    const auto &req = server.requests()[0];
    EXPECT_EQ(req.path, "/api/v2/search/episodes");
    EXPECT_EQ(req.queryKeys(), QStringList({"anime", "episode"}));
    EXPECT_EQ(req.query("anime"), "进击的巨人 &=+");
    EXPECT_EQ(req.query("episode"), "3");

    // Without an episode the key is left out altogether, not sent empty.
    QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x")));
    EXPECT_EQ(server.requests()[1].queryKeys(), QStringList({"anime"}));
}

TEST_F(DanmakuApiTest, SearchFailuresGiveUnsuccessfulEmptyAnswer) {
    // The episode number is a text where a number is expected. That one wrong type fails the whole
    // search, unlike a bad comment, which costs only itself.
    searchReply = StubResponse::json(Json::parse(R"({"animes": [{"episodes": [{"episodeNumber": "1"}]}]})"));
    auto r = QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x")));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.animes.empty());
    searchReply = StubResponse{500, "{}"};
    EXPECT_FALSE(QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x"))).success);
    // Valid JSON, but an array at the top instead of an object.
    searchReply = StubResponse{200, "[1,2]"};
    EXPECT_FALSE(QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x"))).success);
    // The byte 0xFF cannot occur in UTF-8, so this answer fails while it is being parsed.
    searchReply = StubResponse{200, "{\"animes\": [{\"animeTitle\": \"\xff\"}]}"};
    EXPECT_FALSE(QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x"))).success);
    // One line for each of the four failed calls above: wrong type, status 500, array, bad byte.
    EXPECT_EQ(log.count("搜索弹幕失败: "), 4);
    // An object without "animes" is a successful search that found nothing. Callers can tell it
    // from a failure by the success flag alone, since both lists are empty.
    searchReply = StubResponse::json(Json::object());
    r = QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x")));
    EXPECT_TRUE(r.success);
    EXPECT_TRUE(r.animes.empty());
}

TEST_F(DanmakuApiTest, CommentsAreReadInOrderWithTheirQuery) {
    // The second comment has the earlier time (0.5 against 1.5) and must still come second: the
    // list keeps the service's order and is not sorted by time.
    commentReply = StubResponse::json(Json::parse(R"({"count": 2, "comments": [
        {"cid": 1, "p": "1.5,1,25,255,0,0,[BiliBili]u", "m": "a"},
        {"cid": 2, "p": "0.5,5,25,16777215", "m": "b"}]})"));
    const auto list = QCoro::waitFor(DanmakuApi::getComments(98765, 2));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].message, "a");
    EXPECT_EQ(list[0].source, "BiliBili");
    EXPECT_EQ(list[1].type, 5);
    const auto &req = server.requests().last();
    EXPECT_EQ(req.path, "/api/v2/comment/98765");
    // Comparing the raw query pins the order of the parameters as well as their values; the 2 is
    // the second argument of getComments.
    EXPECT_EQ(req.rawQuery, "withRelated=true&chConvert=2");
}

TEST_F(DanmakuApiTest, CommentFailuresGiveEmptyListAndOneWarning) {
    // A missing "comments" key means no comments, so nothing is logged.
    commentReply = StubResponse::json(Json::object());
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(1, 0)).empty());
    EXPECT_EQ(log.count("获取弹幕失败"), 0);

    commentReply = StubResponse{404, "{}"};
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(7, 0)).empty());
    // The comma after the id is part of the match, so that 7 is not also found in an id such as
    // 70.
    EXPECT_EQ(log.count("获取弹幕失败: episodeId=7, "), 1);

    // An answer that is not JSON is lost whole.
    commentReply = StubResponse{200, "{\"comments\": [{\"m\": \"cut"};
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(10, 0)).empty());
    // The running total: one line for the 404 and one for the cut-off JSON.
    EXPECT_EQ(log.count("获取弹幕失败"), 2);
}

namespace {

// An episode's answer of `count` comments, comment `bad` written as given.
QByteArray thousandComments(int count, int bad, const QByteArray &badComment) {
    // The body is joined as raw bytes because the bad comment may hold invalid UTF-8, which the
    // JSON library refuses to write out. A `bad` of -1 matches no index and gives an answer of
    // good comments only.
    QByteArray body = "{\"count\": " + QByteArray::number(count) + ", \"comments\": [";
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        // Comment 0, for example, gets p "0.5,1,25,16777215,0,0,[BiliBili]u" and message "c0", so
        // a message tells which position it was sent at.
        body += i == bad ? badComment
                         : "{\"cid\": " + QByteArray::number(i) + ", \"p\": \"" + QByteArray::number(i) +
                               ".5,1,25,16777215,0,0,[BiliBili]u\", \"m\": \"c" + QByteArray::number(i) + "\"}";
    }
    return body + "]}";
}

} // namespace

// The service keeps what its users typed: one comment it cannot hand over
// whole costs that comment, never the episode's other comments.
TEST_F(DanmakuApiTest, OneUnreadableCommentCostsOnlyItself) {
    struct Case {
        const char *what;
        QByteArray comment;
        std::size_t kept;
        QString badMessage; // of comment 500 when it is kept
    };
    const Case cases[] = {
        {"lone surrogate", R"({"cid": 500, "p": "9,1", "m": "x\ud800y"})", 1000, QString::fromUtf8("x\xef\xbf\xbdy")},
        {"lone low surrogate", R"({"cid": 500, "p": "9,1", "m": "\udc00\u0041"})", 1000, QString::fromUtf8("\xef\xbf\xbd" "A")},
        {"invalid UTF-8", "{\"cid\": 500, \"p\": \"9,1\", \"m\": \"bad \xc3\x28\"}", 999, {}},
        {"invalid UTF-8 in the id", "{\"cid\": \"\xed\xa0\x80\", \"m\": \"x\"}", 999, {}},
        {"p not a text", R"({"cid": 500, "p": 5, "m": "x"})", 999, {}},
        {"m not a text", R"({"cid": 500, "m": ["x"]})", 999, {}},
        {"not an object", "[500]", 999, {}},
    };
    qint64 episode = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the counts below belong to one answer.
        log.lines.clear();
        commentReply = StubResponse{200, thousandComments(1000, 500, c.comment)};
        const auto list = QCoro::waitFor(DanmakuApi::getComments(++episode, 0));
        ASSERT_EQ(list.size(), c.kept);
        EXPECT_EQ(list.front().message, "c0");
        EXPECT_EQ(list.back().message, "c999");
        // A kept comment stays at index 500 with its replaced character. A dropped one leaves no
        // gap, so c501 moves up into its place.
        if (c.kept == 1000)
            EXPECT_EQ(list[500].message, c.badMessage);
        else
            EXPECT_EQ(list[500].message, "c501");
        EXPECT_EQ(log.count("获取弹幕失败"), 0);
        EXPECT_EQ(log.count("跳过无法读取的弹幕"), c.kept == 1000 ? 0 : 1);
    }
}

// A large episode is decoded away from the UI thread; what comes back, and
// how a broken answer fails, must not depend on the size.
TEST_F(DanmakuApiTest, LargeAnswersGiveTheSameCommentsAndTheSameFailures) {
    std::string body = "{\"count\": 6000, \"comments\": [";
    for (int i = 0; i < 6000; ++i) {
        if (i)
            body += ',';
        // Times wrap at 600: comment 599 is at 599.25 and comment 600 at 0.25 again, so a result
        // sorted by time would not match.
        body += "{\"cid\": " + std::to_string(i) + ", \"p\": \"" + std::to_string(i % 600) +
                ".25,1,25,16777215,0,0,[BiliBili]u\", \"m\": \"第" + std::to_string(i) + "条 comment text\"}";
    }
    body += "]}";
    // Guards the premise of the test: if the texts were shortened until the body fell below
    // 262,144 bytes, the test would stop here instead of passing on a small answer.
    ASSERT_GE(body.size(), 256u * 1024u);
    commentReply = StubResponse{200, QByteArray::fromStdString(body)};
    const auto list = QCoro::waitFor(DanmakuApi::getComments(5, 0));
    // The same bytes parsed directly are the reference, so the downloaded list has to match in
    // content and order.
    EXPECT_EQ(list, DanmakuApi::parseComments(QByteArray::fromStdString(body)));
    ASSERT_EQ(list.size(), 6000u);
    EXPECT_EQ(list[5999].message, "第5999条 comment text");

    // A comment that is not UTF-8 is left out on the worker too.
    const auto text = body.find("第3000条");
    ASSERT_NE(text, std::string::npos);
    std::string broken = body;
    // Overwrites the first of the three bytes of 第 in comment 3000. The JSON around it stays
    // intact, so one comment is lost and comment 3001 moves to index 3000.
    broken[text] = char(0xff);
    commentReply = StubResponse{200, QByteArray::fromStdString(broken)};
    const auto kept = QCoro::waitFor(DanmakuApi::getComments(6, 0));
    ASSERT_EQ(kept.size(), 5999u);
    EXPECT_EQ(kept[3000].message, "第3001条 comment text");
    EXPECT_EQ(log.count("跳过无法读取的弹幕: episodeId=6, 1 条"), 1);

    // An answer that is not JSON fails the same way at any size.
    commentReply = StubResponse{200, QByteArray::fromStdString(body.substr(0, body.size() - 2))};
    // Only the closing ]} was cut off. All 6000 comments are complete in the body, yet none is
    // returned.
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(7, 0)).empty());
    EXPECT_EQ(log.count("获取弹幕失败: episodeId=7, "), 1);
}

// Some services, and proxies in front of them, put a UTF-8 byte order mark
// before their JSON: it says nothing, at any size and in every answer.
TEST_F(DanmakuApiTest, AnswersThatStartWithAByteOrderMarkAreReadWhole) {
    // The bodies come to roughly 70 KB and 430 KB, one on each side of the 256 KiB used in the
    // test above.
    for (const int count : {1000, 6000}) {
        SCOPED_TRACE(count);
        log.lines.clear();
        const QByteArray plain = thousandComments(count, -1, {});
        commentReply = StubResponse{200, "\xEF\xBB\xBF" + plain};
        const auto list = QCoro::waitFor(DanmakuApi::getComments(count, 0));
        ASSERT_EQ(list.size(), std::size_t(count));
        EXPECT_EQ(list, DanmakuApi::parseComments(plain));
        EXPECT_EQ(list.back().message, "c" + QString::number(count - 1));
        EXPECT_EQ(log.count("获取弹幕失败"), 0);
    }
    searchReply = StubResponse{200, "\xEF\xBB\xBF" R"({"success": true, "animes": [{"animeId": 1, "animeTitle": "Show",
        "episodes": [{"episodeId": 1001, "episodeTitle": "1"}]}]})"};
    const auto found = QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("Show")));
    ASSERT_TRUE(found.success);
    ASSERT_EQ(found.animes.size(), 1u);
    EXPECT_EQ(found.animes[0].episodes[0].episodeId, 1001);
    // Only a leading mark is nothing: one after the start is not JSON.
    commentReply = StubResponse{200, " \xEF\xBB\xBF" + thousandComments(3, -1, {})};
    // A space comes before the mark here, so it is no longer at the very start of the body.
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(1, 0)).empty());
    EXPECT_EQ(log.count("获取弹幕失败: episodeId=1, "), 1);
}

TEST_F(DanmakuApiTest, BaseAddressChoice) {
    // Removes the stub's address set in SetUp; while a valid custom address is set it wins over
    // the relay and the root.
    DanmakuSettings::setCustomApiUrl(std::nullopt);
    DanmuSiteConfig::setText("dandan", "relay", "https://relay.example/");
    DanmuSiteConfig::setText("dandan", "api_root", "https://api.example/api/v2");
    // The root is appended whole, scheme included, after "/cors/", and the relay's own trailing
    // slash is not doubled.
    EXPECT_EQ(DanmakuApi::baseUrl(), "https://relay.example/cors/https://api.example/api/v2");
    DanmakuSettings::setCustomApiUrl(QStringLiteral("https://mine.example/v2///"));
    EXPECT_EQ(DanmakuApi::baseUrl(), "https://mine.example/v2");

    // One address has no scheme and the others have one that is neither http nor https. Each is
    // passed over as if no custom address were set.
    for (const char *bad : {"file:///etc/passwd", "mine.example/api", "ftp://x/y", "javascript:alert(1)"}) {
        DanmakuSettings::setCustomApiUrl(QString::fromLatin1(bad));
        EXPECT_EQ(DanmakuApi::baseUrl(), "https://relay.example/cors/https://api.example/api/v2") << bad;
    }
    // One line per bad address; the valid one before the loop adds none.
    EXPECT_EQ(log.count("自定义弹幕服务地址无效"), 4);
}

TEST_F(DanmakuApiTest, WithoutARelayTheServiceIsReachedAtItsRoot) {
    DanmakuSettings::setCustomApiUrl(std::nullopt);
    // Expects the built-in root, so the fixture must start without a relay or "api_root" left over
    // from another test.
    EXPECT_EQ(DanmakuApi::baseUrl(), "https://api.dandanplay.net/api/v2");
    DanmuSiteConfig::setText("dandan", "api_root", server.baseUrl() + "/api/v2/");
    EXPECT_EQ(DanmakuApi::baseUrl(), server.baseUrl() + "/api/v2");
    QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x")));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/api/v2/search/episodes");
}

TEST_F(DanmakuApiTest, OverDeepAnswersAreFailuresNotCrashes) {
    // The brackets balance, so the text is well-formed and its depth is what strains the reader:
    // code that recurses once per level would need 50,000 stack frames.
    const QByteArray deep = "{\"animes\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
    searchReply = StubResponse{200, deep};
    EXPECT_FALSE(QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x"))).success);
    EXPECT_EQ(log.count("搜索弹幕失败"), 1);
}

TEST_F(DanmakuApiTest, UnreachableServiceIsAFailureNotACrash) {
    // Nothing is expected to listen on port 1, so the connection itself fails and no HTTP status
    // exists. Both calls must still return normally, as waitFor would pass an exception on to the
    // test.
    DanmakuSettings::setCustomApiUrl(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_FALSE(QCoro::waitFor(DanmakuApi::searchEpisodes(QStringLiteral("x"))).success);
    EXPECT_TRUE(QCoro::waitFor(DanmakuApi::getComments(1, 0)).empty());
}
