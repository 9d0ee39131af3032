#include "api_test_support.h"

#include <QTest>

#include <QEventLoop>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <optional>

using namespace noxa;
using namespace noxa::test;

TEST(EmbyApiAddressTest, NormalisesServerAddresses) {
    const std::pair<const char *, const char *> cases[] = {
        {"  192.168.1.2:8096  ", "https://192.168.1.2:8096/emby"},
        {"http://host:8096/", "http://host:8096/emby"},
        {"https://host/EMBY", "https://host/EMBY"},
        {"http://host/MediaBrowser", "http://host/MediaBrowser"},
        {"http://host//", "http://host//emby"},
        // An upper-case scheme is still a scheme, and is written in lower
        // case: libmpv and the event socket know no other.
        {"HTTP://host", "http://host/emby"},
        {"Https://host/emby/", "https://host/emby"},
        {"HTTPS://Host/Emby", "https://Host/Emby"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(EmbyApi::normalizeServerUrl(in), out) << in;
    EXPECT_EQ(EmbyApi::normalizeServerUrl("   ", true), "");
    EXPECT_THROW(EmbyApi::normalizeServerUrl(" "), std::invalid_argument);
}

TEST(EmbyApiAddressTest, UpdateServerUrlKeepsSignInAndRejectsBlank) {
    const ChineseTexts zh;
    EmbyApi api("d", "n", "");
    EXPECT_TRUE(api.baseUrl.isEmpty());
    api.accessToken = "t";
    api.userId = "u";
    api.updateServerUrl("example.invalid");
    EXPECT_EQ(api.baseUrl, "https://example.invalid/emby");
    try {
        api.updateServerUrl("  ");
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "服务器地址不能为空");
    }
    EXPECT_EQ(api.baseUrl, "https://example.invalid/emby");
    EXPECT_EQ(api.accessToken, "t");
    EXPECT_EQ(api.userId, "u");
}

TEST(EmbyApiAddressTest, DeviceIdIsUuidV4) {
    const QString a = EmbyApi::generateDeviceId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, EmbyApi::generateDeviceId());
}

TEST_F(ApiTest, IdentityHeadersWithAndWithoutToken) {
    server.on("GET", "/System/Info/Public", FakeResponse::json(fixtures::publicSystemInfo()));
    run(api->getPublicSystemInfo());
    signIn();
    run(api->getPublicSystemInfo());
    ASSERT_EQ(server.requestCount(), 2);
    for (const auto &r : server.requests()) {
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("X-Emby-Client"), "Noxa");
        EXPECT_EQ(r.header("X-Emby-Device-Name"), "Test Device");
        EXPECT_EQ(r.header("X-Emby-Device-Id"), "device-1");
        EXPECT_EQ(r.header("X-Emby-Client-Version"), "1.0.0");
        EXPECT_EQ(r.path, "/emby/System/Info/Public");
    }
    EXPECT_FALSE(server.requests()[0].hasHeader("X-Emby-Token"));
    EXPECT_EQ(server.requests()[1].header("X-Emby-Token"), "test-token");
}

TEST_F(ApiTest, ClientErrorsAreAnswersAndNotRetried) {
    signIn();
    for (int status : {401, 404, 408, 429}) {
        server.clearRequests();
        server.on("GET", "/Users/*/Views", FakeResponse::text("nope", status));
        EXPECT_TRUE(run(api->getUserViews()).isEmpty()) << status;
        EXPECT_EQ(server.requestCount(), 1) << status;
    }
}

TEST_F(ApiTest, RetriesTransientFailuresWithGrowingDelays) {
    const ChineseTexts zh;
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::text("down", 503));
    LogCapture log;
    const auto e = expectEmbyError(api->getUserViews());
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("请求失败："))) << e.message().toStdString();
    EXPECT_EQ(std::string(e.what()).rfind("Exception: 请求失败：", 0), 0u);
    EXPECT_EQ(server.requestCount(), 4);
    QStringList retries;
    for (const auto &line : log.lines) {
        if (line.contains(QStringLiteral("次重试")))
            retries.append(line);
    }
    ASSERT_EQ(retries.size(), 3);
    const QRegularExpression re(QStringLiteral("请求失败，(\\d)/3 次重试: /Users/user-1/Views，延迟 (\\d+)ms"));
    const std::pair<int, int> bounds[] = {{1000, 1300}, {2000, 2600}, {4000, 5200}};
    for (int i = 0; i < 3; ++i) {
        const auto m = re.match(retries[i]);
        ASSERT_TRUE(m.hasMatch()) << retries[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), i + 1);
        EXPECT_GE(m.captured(2).toInt(), bounds[i].first);
        EXPECT_LT(m.captured(2).toInt(), bounds[i].second);
    }
}

TEST_F(ApiTest, RetriesKeepTheirAddressButTakeTheCurrentToken) {
    signIn();
    FakeEmbyServer other;
    server.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()));
    server.enqueue("GET", "/Users/*/Views", FakeResponse::text("busy", 503));
    // While the first attempt is answered, the client is re-pointed and signed in anew.
    QObject::connect(&server, &FakeEmbyServer::requestReceived, api.get(), [&] {
        api->updateServerUrl(other.origin());
        api->accessToken = "new-token";
    });
    EXPECT_EQ(run(api->getUserViews()).size(), 2);
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(other.requestCount(), 0);
    EXPECT_EQ(server.lastRequest().header("X-Emby-Token"), "new-token");
}

TEST_F(ApiTest, RecoversAfterTransientFailures) {
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()));
    server.enqueue("GET", "/Users/*/Views", FakeResponse::text("bad gateway", 502));
    server.enqueue("GET", "/Users/*/Views", FakeResponse::dropped());
    server.enqueue("GET", "/Users/*/Views", FakeResponse::dropped(FakeResponse::Drop::MidBody));
    const auto views = run(api->getUserViews());
    EXPECT_EQ(views.size(), 2);
    // Qt itself may resend once a request whose connection closed before any answer.
    EXPECT_GE(server.requestCount(), 4);
    // Every attempt carries the same query and the current token.
    for (const auto &r : server.requests())
        EXPECT_EQ(r.header("X-Emby-Token"), "test-token");
}

TEST_F(ApiTest, ConnectionFailuresMapToMessages) {
    const ChineseTexts zh;
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::dropped());
    {
        LogCapture log;
        EXPECT_EQ(expectEmbyError(api->getUserViews()).message(), QStringLiteral("无法连接服务器"));
        // Four attempts of ours (Qt may itself resend once on a connection closed before any answer).
        EXPECT_EQ(log.lines.filter(QStringLiteral("/Users/user-1/Views |")).size(), 4);
        EXPECT_GE(server.requestCount(), 4);
    }

    FakeEmbyServer slow;
    slow.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()).withDelay(400));
    EmbyApiOptions shortWait;
    shortWait.clock = std::make_shared<ScaledClock>(1000);
    shortWait.receiveTimeout = std::chrono::milliseconds(50);
    EmbyApi impatient("d", "n", slow.origin(), shortWait);
    impatient.userId = "u";
    EXPECT_EQ(expectEmbyError(impatient.getUserViews()).message(), QStringLiteral("连接超时，请检查网络"));
    EXPECT_EQ(slow.requestCount(), 4);

    EmbyApiOptions fast;
    fast.clock = std::make_shared<ScaledClock>(1000);
    EmbyApi unreachable("d", "n", "http://127.0.0.1:1", fast);
    unreachable.userId = "u";
    EXPECT_EQ(expectEmbyError(unreachable.getUserViews()).message(), QStringLiteral("无法连接服务器"));
}

// The same failures in each language of the interface: the Chinese wording
// as it always was, the others in their own; a refusal never shows the
// server's JSON.
TEST_F(ApiTest, FailuresAreWordedInTheUsersLanguage) {
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::text("busy", 500));
    server.on("POST", "/Items/*/Refresh", FakeResponse::json(Json{{"Code", 404}, {"Detail", "no such item"}}, 404));
    EmbyApiOptions fast;
    fast.clock = std::make_shared<ScaledClock>(1000);
    EmbyApi unreachable("d", "n", "http://127.0.0.1:1", fast);
    unreachable.userId = "u";
    struct Case {
        const char *language;
        QString unreachable, failed, refused;
    };
    const Case cases[] = {
        {"en", "Cannot connect to the server", "Request failed: The server returned status code 500",
         "The server refused the request (status code: 404)"},
        {"zh", "无法连接服务器", "请求失败：服务器返回状态码 500", "服务器拒绝了请求（状态码: 404）"},
        {"ja", "サーバーに接続できません", "リクエストに失敗しました: サーバーがステータスコード 500 を返しました",
         "サーバーがリクエストを拒否しました（ステータスコード: 404）"},
        {"ko", "서버에 연결할 수 없습니다", "요청 실패: 서버가 상태 코드 500을(를) 반환했습니다",
         "서버가 요청을 거부했습니다 (상태 코드: 404)"},
    };
    Translations table;
    for (const Case &c : cases) {
        ASSERT_TRUE(table.apply(QString::fromLatin1(c.language))) << c.language;
        EXPECT_EQ(expectEmbyError(unreachable.getUserViews()).message(), c.unreachable) << c.language;
        EXPECT_EQ(expectEmbyError(api->getUserViews()).message(), c.failed) << c.language;
        const EmbyException refused = expectEmbyError(api->refreshMetadata("movie-1", true, false));
        EXPECT_EQ(refused.message(), c.refused) << c.language;
        EXPECT_FALSE(refused.message().contains(QLatin1Char('{'))) << refused.message().toStdString();
    }
}

namespace {
// Cancels the given token the moment a retry wait begins, and makes that wait
// ten minutes long: only a wait that ends on cancellation lets the test finish.
struct CancellingClock : Clock {
    CancelToken token;
    std::chrono::milliseconds scaled(std::chrono::milliseconds) const override {
        token.cancel();
        return std::chrono::minutes(10);
    }
};
} // namespace

TEST_F(ApiTest, CancellationAbortsWithoutRetry) {
    const ChineseTexts zh;
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()).withDelay(3000));
    auto token = CancelToken::create();
    // Cancel once the server holds the request, while the client waits for the answer.
    QObject::connect(&server, &FakeEmbyServer::requestReceived, api.get(), [token] { token.cancel(); });
    std::optional<LogCapture> log(std::in_place);
    const auto e = expectEmbyError(api->getUserViews(token));
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("请求失败："))) << e.message().toStdString();
    EXPECT_TRUE(e.isCancellation());
    EXPECT_EQ(server.requestCount(), 1);
    // A request the user gave up on (a page left) has not failed: the log
    // prints no error for it.
    EXPECT_TRUE(log->lines.filter(QStringLiteral("/Views")).isEmpty()) << log->lines.join('\n').toStdString();
    log.reset();

    // A token already cancelled sends nothing at all.
    server.clearRequests();
    expectEmbyError(api->getUserViews(token));
    EXPECT_EQ(server.requestCount(), 0);

    // Cancelling during a retry wait ends the request at once, without another attempt.
    auto clock = std::make_shared<CancellingClock>();
    clock->token = CancelToken::create();
    EmbyApiOptions options;
    options.clock = clock;
    EmbyApi patient("d", "n", server.origin(), options);
    patient.userId = "u";
    server.on("GET", "/Users/*/Views", FakeResponse::text("down", 503));
    EXPECT_TRUE(expectEmbyError(patient.getUserViews(clock->token)).isCancellation());
    EXPECT_EQ(server.requestCount(), 1);

    // A token tied to an owner cancels when the owner goes.
    auto owner = std::make_unique<QObject>();
    auto tied = CancelToken::tiedTo(owner.get());
    owner.reset();
    EXPECT_TRUE(tied.isCancelled());
}

TEST_F(ApiTest, PostRedirectsAreResentToTheSameOriginOnly) {
    const ChineseTexts zh;
    signIn();
    server.on("POST", "/Sessions/Playing/Stopped",
              FakeResponse::redirect(server.origin() + "/emby/Sessions/Playing/Stopped2"));
    server.on("POST", "/Sessions/Playing/Stopped2", FakeResponse::empty(204));
    run(api->reportPlaybackStopped("item", "ms", QString("ps"), 42));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests()[1].method, "POST");
    EXPECT_EQ(server.requests()[1].body, server.requests()[0].body);
    EXPECT_EQ(server.requests()[1].header("X-Emby-Token"), "test-token");

    // Relative locations are appended to the server address.
    server.clearRequests();
    server.on("POST", "/Users/*/FavoriteItems/*", FakeResponse::redirect("/Users/user-1/FavoriteItems2/x", 301));
    server.on("POST", "/Users/*/FavoriteItems2/*", FakeResponse::json(Json{{"IsFavorite", true}}));
    run(api->toggleFavorite("x", true));
    EXPECT_EQ(server.lastRequest().path, "/emby/Users/user-1/FavoriteItems2/x");

    // Another host never sees the request, its body or the token.
    FakeEmbyServer other;
    server.clearRequests();
    server.on("POST", "/Users/*/Password", FakeResponse::redirect(other.origin() + "/steal"));
    const auto e = expectEmbyError(api->updateUserPassword("old", "new"));
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("请求失败："))) << e.message().toStdString();
    EXPECT_EQ(other.requestCount(), 0);
    EXPECT_EQ(server.requestCount(), 1);

    // A redirect loop ends after a bounded number of hops.
    server.clearRequests();
    server.on("POST", "/Users/*", FakeResponse::redirect(server.origin() + "/emby/Users/user-1"));
    EXPECT_THROW(run(api->updateUserName("loop")), EmbyException);
    EXPECT_EQ(server.requestCount(), 6);
}

TEST_F(ApiTest, GetRedirectsAreFollowedWithinTheAttempt) {
    const ChineseTexts zh;
    signIn();
    server.on("GET", "/Users/*/Views", FakeResponse::redirect("/emby/Elsewhere/Views?from=1"));
    server.on("GET", "/Elsewhere/Views", FakeResponse::json(fixtures::views()));
    EXPECT_EQ(run(api->getUserViews()).size(), 2);
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.lastRequest().rawQuery, "from=1");
    EXPECT_EQ(server.lastRequest().header("X-Emby-Token"), "test-token");

    // A loop ends after five hops.
    server.clearRequests();
    server.on("GET", "/Users/*/Items/Latest", FakeResponse::redirect("/emby/Users/user-1/Items/Latest", 307));
    EXPECT_TRUE(expectEmbyError(api->getLatestItems()).message().startsWith(QStringLiteral("请求失败：")));
    EXPECT_EQ(server.requestCount(), 6);
}

TEST_F(ApiTest, HeadRequestsComplete) {
    server.serveBytes("/Videos/*/stream", QByteArray(5000, 'x'));
    HttpRequest head;
    head.method = "HEAD";
    head.path = "/Videos/v/stream";
    const HttpResponse r = run(api->send(head));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Length"), "5000");
    EXPECT_TRUE(r.raw.isEmpty());
}

TEST_F(ApiTest, NullQueryValuesAreBareKeysAndIdsAreEncoded) {
    signIn();
    server.on("GET", "/Shows/*/Episodes", FakeResponse::json(fixtures::episodes()));
    run(api->getEpisodes("a b/c?d"));
    const auto r = server.lastRequest();
    EXPECT_EQ(r.rawPath, "/emby/Shows/a%20b%2Fc%3Fd/Episodes");
    EXPECT_EQ(r.rawQuery, "UserId=user-1&SeasonId&Fields=Overview%2CRunTimeTicks%2CUserData%2CPremiereDate");
}

TEST_F(ApiTest, BadBodiesNeverCrash) {
    signIn();
    // What a tolerant read (latest items) and a strict read (items page) make of each body.
    enum Outcome { Empty, Failure, TypeError };
    struct Case {
        const char *name;
        FakeResponse response;
        Outcome tolerant;
        Outcome strict;
    };
    const Case cases[] = {
        {"truncated JSON", FakeResponse::rawJson("{\"Items\": [", 200), Failure, Failure},
        {"not UTF-8", FakeResponse::rawJson("\xff\xfe{}", 200), Failure, Failure},
        {"huge number", FakeResponse::rawJson("{\"TotalRecordCount\": 1e400}", 200), Failure, Failure},
        {"HTML page", FakeResponse::html("<html><body>Proxy error</body></html>", 200), Empty, TypeError},
        {"text 401", FakeResponse::text(QString::fromUtf8("\xe4\xb8\xad"), 401), Empty, Failure},
        {"JSON null", FakeResponse::rawJson("null", 200), Empty, TypeError},
        {"wrong item types", FakeResponse::rawJson(R"({"Items": [{"RunTimeTicks": 1.5}]})", 200), Empty, TypeError},
        {"nested 50,000 levels", FakeResponse::rawJson(QByteArray(50000, '[') + QByteArray(50000, ']')), Failure,
         Failure},
    };
    const auto outcome = [](auto task) {
        try {
            return awaitTask(std::move(task)).isEmpty() ? Empty : Outcome(-1);
        } catch (const EmbyException &) {
            return Failure;
        } catch (const JsonTypeError &) {
            return TypeError;
        }
    };
    for (const auto &c : cases) {
        server.on("GET", "/Users/*/Items/Latest", c.response);
        server.on("GET", "/Users/*/Items", c.response);
        EXPECT_EQ(outcome(api->getLatestItems()), c.tolerant) << c.name;
        const auto strict = [&]() -> QCoro::Task<QList<MediaItem>> {
            co_return (co_await api->getItems(10, QString("SortName"))).items;
        };
        EXPECT_EQ(outcome(strict()), c.strict) << c.name;
    }
    // A list of non-objects reads as items of defaults.
    server.on("GET", "/Users/*/Items/Latest", FakeResponse::rawJson("[1, \"x\"]"));
    EXPECT_EQ(run(api->getLatestItems()).size(), 2);
}

TEST_F(ApiTest, OverDeepValuesInsideRecordsAreParseFailures) {
    const ChineseTexts zh;
    // Names are read in their text form, which the JSON library writes
    // recursively: an over-deep name must never get that far.
    signIn();
    const QByteArray deep = QByteArray(50000, '[') + QByteArray(50000, ']');
    server.on("GET", "/Genres", FakeResponse::rawJson("{\"Items\": [{\"Name\": " + deep + "}]}"));
    const auto e = expectEmbyError(api->getGenres("lib"));
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("请求失败："))) << e.message().toStdString();

    // A depth real answers reach is read as before.
    const QByteArray fine = QByteArray(100, '[') + "\"x\"" + QByteArray(100, ']');
    server.on("GET", "/Genres", FakeResponse::rawJson("{\"Items\": [{\"Name\": " + fine + "}]}"));
    EXPECT_EQ(run(api->getGenres("lib")).size(), 1);
}

TEST(GuardedJsonTest, DepthIsCountedOutsideStringsOnly) {
    const std::string text = R"({"a": [1, {"b": "[[[{{\"}]"}]})";
    EXPECT_EQ(json::nestingDepth(text.data(), text.data() + text.size(), 100), 3);
    EXPECT_NO_THROW(json::parseGuarded(std::string(256, '[') + std::string(256, ']')));
    EXPECT_THROW(json::parseGuarded(std::string(257, '[') + std::string(257, ']')), JsonParseError);
    EXPECT_THROW(json::parseGuarded("{\"a\": "), JsonParseError);
    EXPECT_THROW(json::parseGuarded("\"\xff\""), JsonParseError);
}

namespace {
// Same structure, same member order, and the same kind of every number
// (the library's == would call 5 and 5u, or 1 and 1.0, equal).
bool sameValue(const Json &a, const Json &b) {
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}
} // namespace

// The fast reader gives every body the value, or the failure, the JSON
// library's own parser gives it: the models' rules (exact keys, integers told
// from reals, 64-bit ticks, member order) rest on that value.
TEST(GuardedJsonTest, FastReaderMatchesTheLibraryOnEveryBody) {
    const std::string cases[] = {
        R"({"RunTimeTicks": 72000000000, "Neg": -5, "Real": 1.5, "Whole": 1.0, "Exp": 1e2, "Tiny": 5e-324})",
        R"({"Max": 18446744073709551615, "Min": -9223372036854775808, "Big": 18446744073709551616})",
        R"({"Huge": 123456789012345678901234567890, "Over": 1e400})",
        R"({"NegZero": -0, "NegZeroReal": -0.0, "Zero": 0})",
        R"({"z": 1, "a": 2, "m": {"y": [], "b": {}}, "z": 3})",
        R"(["\u00e9\u4e2d\ud83d\ude00", "a\u0000b", "\\\"/\b\f\n\r\t", "日本語"])",
        R"(["\ud800"])", R"(["\udc00"])", R"(["\ud800\u0041"])",
        "\xEF\xBB\xBF{\"bom\": true}",
        "  [1, 2]  ", "[1, 2] x", "[1,]", "{\"a\" 1}", "01", "1.", ".5", "-", "tru", "nul", "\"\t\"",
        "\"\xc3\x28\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "", "   ", "null", "true", "\"x\"", "42",
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text);
        std::optional<Json> expected;
        try {
            expected = Json::parse(text);
        } catch (const Json::exception &) {
        }
        if (!expected) {
            EXPECT_THROW(json::parseGuarded(text), JsonParseError);
            continue;
        }
        const Json got = json::parseGuarded(text);
        EXPECT_TRUE(sameValue(got, *expected)) << got.dump() << " vs " << expected->dump();
    }
    // The depth bound holds for objects and mixed nesting too.
    std::string mixed;
    for (int i = 0; i < 128; ++i)
        mixed += "{\"a\":[";
    mixed += "1";
    for (int i = 0; i < 128; ++i)
        mixed += "]}";
    EXPECT_NO_THROW(json::parseGuarded(mixed));
    EXPECT_THROW(json::parseGuarded("[" + mixed + "]"), JsonParseError);
    EXPECT_THROW(json::parseGuarded(mixed, 255), JsonParseError);
}

TEST_F(ApiTest, CrossOriginRedirectsLeaveTheSignInBehind) {
    signIn();
    FakeEmbyServer other;
    other.on("GET", "/Users/*/Views", FakeResponse::json(fixtures::views()));
    server.on("GET", "/Users/*/Views",
              FakeResponse::redirect(other.origin() + "/emby/Users/user-1/Views?api_key=test-token&x=1"));
    EXPECT_EQ(run(api->getUserViews()).size(), 2);
    ASSERT_EQ(other.requestCount(), 1);
    const auto r = other.lastRequest();
    EXPECT_FALSE(r.hasHeader("X-Emby-Token"));
    EXPECT_FALSE(r.hasQueryKey("api_key"));
    EXPECT_EQ(r.queryValue("x"), "1");
    EXPECT_EQ(r.header("X-Emby-Device-Id"), "device-1");

    // Once dropped, a redirect back to the server does not bring it back.
    server.clearRequests();
    other.on("GET", "/Users/*/Views", FakeResponse::redirect(server.origin() + "/emby/Back/Views"));
    server.on("GET", "/Back/Views", FakeResponse::json(fixtures::views()));
    run(api->getUserViews());
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(server.requests()[0].hasHeader("X-Emby-Token"));
    EXPECT_FALSE(server.requests()[1].hasHeader("X-Emby-Token"));

    // Another port of the same host is another origin too.
    FakeEmbyServer samePortless;
    samePortless.on("GET", "/x", FakeResponse::json(Json::array()));
    server.on("GET", "/Users/*/Items/Latest", FakeResponse::redirect(samePortless.origin() + "/x"));
    run(api->getLatestItems());
    EXPECT_FALSE(samePortless.lastRequest().hasHeader("X-Emby-Token"));
}

// A 401 to a request that carried the current token means the sign-in is
// gone; the sign-in, the sign-out and a password check are answers to their
// own forms, and a request without the token says nothing about it.
TEST_F(ApiTest, ARefusedTokenIsAnnouncedOnlyForTheSignInItCameWith) {
    QSignalSpy rejected(api.get(), &EmbyApi::signInRejected);
    server.on("*", "/Users/*/Views", FakeResponse::text("Access token is invalid or expired.", 401));
    server.on("POST", "/Users/authenticatebyname", FakeResponse::text("Invalid username or password.", 401));
    server.on("POST", "/Users/*/Password", FakeResponse::json(Json{{"Message", "Invalid password"}}, 401));
    server.on("POST", "/Sessions/Logout", FakeResponse::text("Access token is invalid or expired.", 401));

    api->userId = QStringLiteral("user-1");
    run(api->getUserViews());
    EXPECT_EQ(rejected.size(), 0) << "sent without a token";

    signIn();
    expectEmbyError(api->authenticate(QStringLiteral("alice"), QStringLiteral("wrong")));
    expectEmbyError(api->updateUserPassword(QStringLiteral("wrong"), QStringLiteral("new")));
    EXPECT_EQ(rejected.size(), 0) << "a wrong password is the answer to its form";

    run(api->getUserViews());
    EXPECT_EQ(rejected.size(), 1);

    // A read sent under one token, answered after another sign-in: only
    // answers to the current token count.
    server.on("*", "/Users/*/Views", FakeResponse::text("Access token is invalid or expired.", 401).withDelay(300));
    auto late = api->getUserViews();
    QTest::qWait(100);
    api->accessToken = QStringLiteral("new-token");
    run(std::move(late));
    EXPECT_EQ(rejected.size(), 1) << "an answer to an earlier sign-in";

    run(api->logout());
    EXPECT_EQ(rejected.size(), 1) << "giving up a refused token is no second refusal";
    EXPECT_FALSE(api->accessToken.has_value());
}

TEST_F(ApiTest, OversizedAndEndlessAnswersAreClearFailures) {
    const ChineseTexts zh;
    signIn();
    EmbyApiOptions limited;
    limited.clock = std::make_shared<ScaledClock>(1000);
    limited.maxResponseBytes = 64 * 1024;
    limited.deadline = std::chrono::milliseconds(600);
    EmbyApi api2("d", "n", server.origin(), limited);
    api2.userId = "u";

    server.on("GET", "/Users/*/Items/Latest", FakeResponse::rawJson("[" + QByteArray(200 * 1024, ' ') + "]"));
    const auto big = expectEmbyError(api2.getLatestItems());
    EXPECT_TRUE(big.message().contains(QStringLiteral("上限"))) << big.message().toStdString();
    EXPECT_EQ(server.requestCount(), 1); // not retried

    // A server that answers within the idle time-out but never finishes.
    server.clearRequests();
    server.on("GET", "/Users/*/Items/Latest", FakeResponse::json(Json::array()).withDelay(5000));
    const auto slow = expectEmbyError(api2.getLatestItems());
    EXPECT_TRUE(slow.message().contains(QStringLiteral("仍未完成"))) << slow.message().toStdString();
    EXPECT_EQ(server.requestCount(), 1);

    // The limits are settings; nonsense keeps the defaults.
    QTemporaryDir dir;
    QSettings settings(dir.filePath("limits.ini"), QSettings::IniFormat);
    EmbyApiOptions fromSettings;
    settings.setValue("http_max_response_mb", "nonsense");
    settings.setValue("http_deadline_s", -3);
    fromSettings.readLimits(settings);
    EXPECT_EQ(fromSettings.maxResponseBytes, EmbyApiOptions{}.maxResponseBytes);
    EXPECT_EQ(fromSettings.deadline, EmbyApiOptions{}.deadline);
    settings.setValue("http_max_response_mb", 8);
    settings.setValue("http_deadline_s", 20);
    fromSettings.readLimits(settings);
    EXPECT_EQ(fromSettings.maxResponseBytes, 8 * 1024 * 1024);
    EXPECT_EQ(fromSettings.deadline, std::chrono::seconds(20));
}

TEST_F(ApiTest, FailureLinesNameTheMethodAndTheOneVersionIsSent) {
    signIn();
    LogCapture log;
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("no", 500));
    EXPECT_THROW(run(api->reportPlaybackStopped("i", "ms", std::nullopt, 1)), EmbyException);
    EXPECT_FALSE(log.lines.filter(QStringLiteral("POST 500 ")).isEmpty()) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines.filter(QStringLiteral("null ")).isEmpty());
    EXPECT_EQ(server.lastRequest().header("X-Emby-Client-Version"), QByteArray(NOXA_VERSION));
}

TEST_F(ApiTest, PostsCancelledBeforeTheLoopRunsEndCleanly) {
    // An aborted POST finishes twice in Qt 6.4; the second emission must find
    // no coroutine to resume (AddressSanitizer reports it when it does).
    signIn();
    server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::json(Json::object()).withDelay(50));
    int cancelled = 0;
    for (int round = 0; round < 200; ++round) {
        auto token = CancelToken::create();
        auto task = api->getPlaybackInfo("item", token);
        token.cancel();
        try {
            awaitTask(std::move(task));
        } catch (const EmbyException &e) {
            cancelled += e.isCancellation() ? 1 : 0;
        }
    }
    EXPECT_EQ(cancelled, 200);
    // The loop runs on with the aborted replies' late signals.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
}

TEST(EmbyApiTimeoutTest, TimeOutsThatAbortTheReplyEndCleanly) {
    const ChineseTexts zh;
    // A port that takes the connection and never says a word: over https the
    // connect timer aborts the reply, over http the receive timer does. The
    // request ends while that timer is still emitting, so nothing may resume
    // the coroutine inside the emission (AddressSanitizer sees the freed timer).
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held << s;
    });
    EmbyApiOptions options;
    options.clock = std::make_shared<ScaledClock>(1000);
    options.connectTimeout = std::chrono::milliseconds(40);
    options.receiveTimeout = std::chrono::milliseconds(40);
    for (const char *scheme : {"https://", "http://"}) {
        EmbyApi api("d", "n", QString::fromLatin1(scheme) + QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                    options);
        for (int round = 0; round < 3; ++round) {
            try {
                awaitTask(api.getPublicSystemInfo());
                ADD_FAILURE() << "a silent server answered";
            } catch (const EmbyException &e) {
                EXPECT_EQ(e.message(), QStringLiteral("连接超时，请检查网络")) << scheme;
            }
        }
    }
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
}

TEST_F(ApiTest, TokenNeverReachesLogsOrMessages) {
    server.installFixtures();
    LogCapture log;
    run(api->authenticate(fixtures::kUserName, fixtures::kPassword));
    EXPECT_EQ(api->accessToken, "test-token");
    server.on("GET", "/Users/*/Views", FakeResponse::text("down", 503));
    const auto e = expectEmbyError(api->getUserViews());
    LogCapture urlLog;
    AppLogger::emby().warning(api->getStreamUrl("i", "mkv", "ms", std::nullopt));
    for (const auto &line : log.lines + urlLog.lines)
        EXPECT_FALSE(line.contains(QLatin1String("test-token"))) << line.toStdString();
    EXPECT_FALSE(e.message().contains(QLatin1String("test-token")));
    EXPECT_FALSE(log.contains(QString::fromLatin1(fixtures::kPassword)));
}
