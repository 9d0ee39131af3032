/*
 * Checks the fake server itself: byte ranges, choice of route, queued answers, recorded requests,
 * delays and broken connections. The plain tests send their requests through fetch(), which blocks
 * until the reply ends and returns what the checks need as a value. The last test goes through
 * EmbyApi instead and reads a page of 10000 items.
 */
#include "api_test_support.h"

#include <QElapsedTimer>

using namespace noxa;
using namespace noxa::test;

namespace {

struct Fetched {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Runs one request to its end, waiting at most five seconds. An empty range sends no Range header.
// A reply without an HTTP status, as after a dropped connection, leaves status at 0, so callers
// look at error there.
Fetched fetch(const QString &url, const QByteArray &method = "GET", const QByteArray &range = {}) {
    // Declared before the reply so that it is destroyed after it: the manager is the reply's
    // parent and would otherwise delete it first.
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    if (!range.isEmpty())
        req.setRawHeader("Range", range);
    std::unique_ptr<QNetworkReply> reply(method == "HEAD" ? nam.head(req) : nam.sendCustomRequest(req, method));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    // If the reply has already finished, the signal will not come again and the wait would run
    // into its timeout.
    if (!reply->isFinished()) {
        EXPECT_TRUE(done.wait(5000)) << method.constData() << " " << range.constData();
    }
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Content-Range"), reply->error()};
}

} // namespace

TEST(FakeEmbyServerTest, ServesRangesForMediaEngines) {
    FakeEmbyServer server;
    // Neighbouring bytes differ, so a slice that starts one byte off does not match.
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i % 256));
    server.serveBytes("/media/clip.mkv", data, "video/x-matroska");
    const QString url = server.origin() + "/media/clip.mkv";

    // Range ends are inclusive, so 0-9 is ten bytes. "-5" means the last five, 995 to 999, and an
    // end past the data is cut to 999. Offset 1000 is the first one outside, which gives 416 and
    // the bare size.
    const struct {
        QByteArray range;
        int status;
        QByteArray contentRange;
        QByteArray body;
    } cases[] = {
        {"", 200, "", data},
        {"bytes=0-9", 206, "bytes 0-9/1000", data.left(10)},
        {"bytes=990-", 206, "bytes 990-999/1000", data.mid(990)},
        {"bytes=-5", 206, "bytes 995-999/1000", data.right(5)},
        {"bytes=900-5000", 206, "bytes 900-999/1000", data.mid(900)},
        {"bytes=1000-", 416, "bytes */1000", ""},
    };
    for (const auto &c : cases) {
        const Fetched f = fetch(url, "GET", c.range);
        EXPECT_EQ(f.status, c.status) << c.range.constData();
        EXPECT_EQ(f.contentRange, c.contentRange) << c.range.constData();
        EXPECT_EQ(f.body, c.body) << c.range.constData();
    }
    const Fetched head = fetch(url, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(server.lastRequest().method, "HEAD");
}

TEST(FakeEmbyServerTest, QueuedAnswersRoutesAndRecording) {
    FakeEmbyServer server;
    server.on("GET", "/Items/*", FakeResponse::json(Json{{"route", 1}}));
    server.on("GET", "/Items/special", FakeResponse::json(Json{{"route", 2}}));
    // A queued answer is used once and goes before the standing route: the first request gets 418,
    // the second gets route 1 again.
    server.enqueue("GET", "/Items/*", FakeResponse::text("first", 418));
    EXPECT_EQ(fetch(server.baseUrl() + "/Items/a?x=1&bare&y=a%20b").status, 418);
    EXPECT_EQ(fetch(server.baseUrl() + "/Items/a").body, R"({"route":1})");
    EXPECT_EQ(fetch(server.origin() + "/Items/special").body, R"({"route":2})"); // without "/emby" too
    EXPECT_EQ(fetch(server.origin() + "/nothing").status, 404);

    const auto first = server.requests().first();
    EXPECT_EQ(first.apiPath(), "/Items/a");
    // Keys keep the order of the query. A key without "=" is listed but has no value, and values
    // are percent-decoded.
    EXPECT_EQ(first.queryKeys(), (QStringList{"x", "bare", "y"}));
    EXPECT_EQ(first.queryValue("y"), "a b");
    EXPECT_TRUE(first.hasQueryKey("bare"));
    EXPECT_EQ(first.queryValue("bare"), std::nullopt);
    // Two requests for "a" and one for "special"; the path without "/emby" counts as well.
    EXPECT_EQ(server.requestsTo("GET", "/Items/*").size(), 3);
    EXPECT_EQ(fetch(server.origin() + "/x", "GET").status, 404);
}

TEST(FakeEmbyServerTest, DelaysAndDrops) {
    FakeEmbyServer server;
    server.on("GET", "/slow", FakeResponse::text("late").withDelay(150));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(fetch(server.origin() + "/slow").body, "late");
    // Ten milliseconds of slack, since timers may fire slightly early.
    EXPECT_GE(t.elapsed(), 140);

    server.on("GET", "/drop", FakeResponse::dropped());
    EXPECT_NE(fetch(server.origin() + "/drop").error, QNetworkReply::NoError);
    // Kept in a variable because its full body is the measure for the shortened one below.
    const FakeResponse cut = FakeResponse::dropped(FakeResponse::Drop::MidBody);
    server.on("GET", "/cut", cut);
    // Qt does not always report the cut as an error, but the body is always short.
    const Fetched f = fetch(server.origin() + "/cut");
    EXPECT_TRUE(f.error != QNetworkReply::NoError || f.body.size() < cut.body.size());
}

TEST_F(ApiTest, ReadsTheLargeLibraryPage) {
    server.installLargeLibraryPage();
    signIn();
    const ItemsResult page = run(api->getItems(10000, QString("SortName")));
    // Fatal on failure, since first() and last() must not be called on an empty list.
    ASSERT_EQ(page.items.size(), 10000);
    EXPECT_EQ(page.totalRecordCount, 10000);
    EXPECT_EQ(page.items.last().id, "movie-10000");
    EXPECT_EQ(page.items.first().mediaSources->at(0).audioStreams().size(), 2);
}
