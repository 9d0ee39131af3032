/*
 * Tests the HTTP client against a local stub server, then the form encoding, the strict UTF-8
 * check and the time limit for coroutine tasks. A transport failure comes back as a result without
 * a status but with an error text, while an HTTP error status is an ordinary result that keeps its
 * body. The time limit tests use small coroutines that finish after a delay or on a signal.
 */
#include "core/danmu_api/utils/danmu_http_client.h"

#include "core/danmu_api/utils/async_util.h"
#include "core/danmu_api/utils/utf8.h"
#include "support/stub_http_server.h"
#include "support/wait_until.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

TEST(DanmuHttpClientTest, RequestHeadersReplaceDefaultsByName) {
    StubHttpServer server([](const StubRequest &) { return StubResponse{201, "ok"}; });
    DanmuHttpClient client({std::chrono::seconds(5), std::chrono::seconds(5), {{"User-Agent", "default"}, {"Accept", "a"}}});
    // Header names are compared without regard to case, so "user-agent" replaces the default
    // "User-Agent" and Accept stays as it was.
    const auto r = QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/x"), {{"user-agent", "mine"}}));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "ok");
    EXPECT_TRUE(r.isSuccess());
    const auto &req = server.requests().first();
    EXPECT_EQ(req.header("User-Agent"), "mine");
    EXPECT_EQ(req.header("Accept"), "a");
}

TEST(DanmuHttpClientTest, TimeOutsAndBadAddressesAreTransportFailures) {
    StubHttpServer server([](const StubRequest &) {
        StubResponse r{200, "late"};
        r.delayMs = 2000;
        return r;
    });
    DanmuHttpClient client({std::chrono::seconds(5), std::chrono::milliseconds(100), {}});
    auto r = QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/slow")));
    EXPECT_FALSE(r.hasStatus());
    EXPECT_FALSE(r.errorText.isEmpty());

    // Counted after the slow request, so an equal number at the end shows that neither bad address
    // reached the stub.
    const auto before = server.requests().size();
    r = QCoro::waitFor(client.get(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(r.hasStatus());
    r = QCoro::waitFor(client.get(QUrl("not a url")));
    EXPECT_FALSE(r.hasStatus());
    EXPECT_EQ(server.requests().size(), before);
}

TEST(DanmuHttpClientTest, OversizedAndEndlessAnswersAreFailures) {
    StubHttpServer server([](const StubRequest &r) {
        if (r.path == "/big")
            return StubResponse{200, QByteArray(300 * 1024, 'x')};
        StubResponse late{200, "late"};
        late.delayMs = 3000;
        return late;
    });
    DanmuHttpOptions options{std::chrono::seconds(5), std::chrono::seconds(10), {}};
    options.maxResponseBytes = 64 * 1024;
    // The size cap on its own: a loaded machine must not reach a deadline first.
    DanmuHttpClient capped(options);
    auto r = QCoro::waitFor(capped.get(QUrl(server.baseUrl() + "/big")));
    EXPECT_FALSE(r.hasStatus());
    // The wording tells which limit ended the request: "larger" for the size, "within" for the
    // deadline.
    EXPECT_TRUE(r.errorText.contains("larger")) << r.errorText.toStdString();
    // What had arrived before the cap is not handed out as a partial body.
    EXPECT_TRUE(r.body.isEmpty());
    // Within the receive time-out, but past the deadline.
    options.deadline = std::chrono::milliseconds(300);
    // The answer takes 3 seconds, so the deadline of 300 ms ends it long before the 10 second
    // time-out could.
    DanmuHttpClient client(options);
    r = QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/slow")));
    EXPECT_FALSE(r.hasStatus());
    EXPECT_TRUE(r.errorText.contains("within")) << r.errorText.toStdString();

    // Without limits of its own, the client uses generous defaults.
    DanmuHttpClient plain({});
    EXPECT_EQ(plain.maxResponseBytes(), DanmuHttpClient::kDefaultMaxResponseBytes);
    EXPECT_EQ(plain.deadline(), DanmuHttpClient::kDefaultDeadline);
}

TEST(DanmuHttpClientTest, ErrorStatusesKeepTheirBody) {
    StubHttpServer server([](const StubRequest &) { return StubResponse{404, "{\"code\":-404}"}; });
    DanmuHttpClient client({});
    const auto r = QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/missing")));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "{\"code\":-404}");
    EXPECT_FALSE(r.isSuccess());
}

TEST(FormEncoding, EncodesLikeAForm) {
    EXPECT_EQ(encodeFormComponent("a b"), "a+b");
    EXPECT_EQ(encodeFormComponent("-_.!~*'()"), "-_.!~*'()");
    EXPECT_EQ(encodeFormComponent("&=+/?#%"), "%26%3D%2B%2F%3F%23%25");
    EXPECT_EQ(encodeFormComponent("芙"), "%E8%8A%99");
    EXPECT_EQ(encodeFormQuery({{"k y", "v&1"}, {"b", ""}}), "k+y=v%261&b=");
    // Slashes at the end of the base are dropped, so the path does not begin with two or three,
    // and the plus for the space is not encoded a second time.
    EXPECT_EQ(buildUrl("http://h:1/base//", "/p/x", {{"q", "1 2"}}).toString(QUrl::FullyEncoded),
              "http://h:1/base/p/x?q=1+2");
}

TEST(Utf8, StrictCheck) {
    // The length is passed along, so the check does not rely on a terminating zero.
    auto ok = [](const QByteArray &b) { return isValidUtf8(reinterpret_cast<const unsigned char *>(b.constData()), b.size()); };
    EXPECT_TRUE(ok("plain"));
    EXPECT_TRUE(ok("芙莉莲 😀"));
    // Decoded loosely, these two bytes would give 0x2F, a slash, which has to be written as one
    // byte.
    EXPECT_FALSE(ok("\xC0\xAF"));         // overlong
    EXPECT_FALSE(ok("\xE0\x80\xAF"));     // overlong
    // These bytes would decode to U+D800.
    EXPECT_FALSE(ok("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(ok("\xF4\x90\x80\x80")); // above U+10FFFF
    // The first two of the three bytes of 芙, E8 8A 99.
    EXPECT_FALSE(ok("\xE8\x8A"));         // truncated
    // A continuation byte with no lead byte before it.
    EXPECT_FALSE(ok("\x80"));
}

namespace {
// The counter is raised only after the delay, so it shows that the body ran to its end even if
// nobody takes the value.
QCoro::Task<int> slowValue(std::shared_ptr<Clock> clock, int ms, int value, int *done = nullptr) {
    co_await clock->delay(std::chrono::milliseconds(ms));
    if (done)
        ++*done;
    co_return value;
}

QCoro::Task<int> valueWhenDone(CompletionSignal *source, int value) {
    co_await SignalOrGone(source, &CompletionSignal::done);
    co_return value;
}

// The outer optional says whether the task has ended, the inner one whether it gave a value. The
// target must outlive the task, which writes through the pointer.
QCoro::Task<> storeInto(QCoro::Task<std::optional<int>> task, std::optional<std::optional<int>> *out) {
    *out = co_await std::move(task);
}
} // namespace

TEST(WithTimeout, GivesTheValueInTimeAndNothingAfter) {
    auto clock = std::make_shared<ScaledClock>(100);
    EXPECT_EQ(QCoro::waitFor(withTimeout(slowValue(clock, 1000, 7), std::chrono::seconds(8), clock)), 7);
    // The task that is cut off keeps a pointer to this counter, so the test must not return before
    // the counter has been raised.
    int done = 0;
    EXPECT_EQ(QCoro::waitFor(withTimeout(slowValue(clock, 30000, 7, &done), std::chrono::seconds(1), clock)), std::nullopt);
    // The task cut off goes on to its end, where nothing waits for it.
    EXPECT_TRUE(noxa::testing::waitUntil([&] { return done == 1; }));
}

TEST(WithTimeout, EndsWithNothingOnceItsOwnerIsGone) {
    using noxa::testing::spin;
    using noxa::testing::waitUntil;
    CompletionSignal source;
    auto owner = std::make_unique<QObject>();
    std::optional<std::optional<int>> result;
    // An hour-long limit: only the owner's death can end this wait in time.
    storeInto(withTimeout(valueWhenDone(&source, 7), std::chrono::hours(1), Clock::system(), owner.get()), &result);
    // Lets the event loop run for a moment, to show that nothing ends the wait while the owner
    // lives.
    spin(20);
    EXPECT_FALSE(result.has_value());
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(*result, std::nullopt);

    // With its owner alive the value still arrives.
    owner = std::make_unique<QObject>();
    // Without this the wait below would pass at once on the result of the first half.
    result.reset();
    storeInto(withTimeout(valueWhenDone(&source, 8), std::chrono::hours(1), Clock::system(), owner.get()), &result);
    // The first task was never signalled and may still wait on the same source; the values 7 and 8
    // tell the two apart.
    emit source.done();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(*result, 8);
}
