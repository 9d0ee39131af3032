/*
 * Drives the account side of EmbyApi against the fake server: signing in and out, public calls,
 * capabilities, configuration, display preferences and changes to the user. The tests install a
 * canned answer with server.on(), run the returned task, then look at the result, the recorded
 * request and the accessToken and userId kept in the api object. Those two fields are the shared
 * state: a successful sign-in fills them, logout clears them and a failed sign-in must leave them
 * alone. Later server.on() calls replace fixture answers within a test, so the order of steps
 * matters.
 */
#include "api_test_support.h"

using namespace noxa;
using namespace noxa::test;

namespace {
class UsersTest : public ApiTest {
protected:
    // Installs the answers but does not sign in; tests that need a session call signIn() or
    // authenticate() themselves.
    UsersTest() { server.installFixtures(); }
};
} // namespace

TEST_F(UsersTest, AuthenticateSignsIn) {
    const AuthResult auth = run(api->authenticate("alice", "secret"));
    EXPECT_EQ(auth.user.name, "alice");
    EXPECT_EQ(api->accessToken, "test-token");
    EXPECT_EQ(api->userId, "user-1");
    const auto r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.apiPath(), "/Users/authenticatebyname");
    EXPECT_EQ(r.rawQuery, "appName=Noxa");
    EXPECT_EQ(r.body, R"({"Username":"alice","Pw":"secret"})");
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    // Nobody was signed in before this call, so there is no token to send along.
    EXPECT_FALSE(r.hasHeader("X-Emby-Token"));
}

TEST_F(UsersTest, AuthenticateFailures) {
    // Held for the whole test, because the messages compared below are the Chinese texts.
    const ChineseTexts zh;
    struct Case {
        const char *name;
        FakeResponse response;
        QString message;
    };
    // Status and body together choose the message. A 401 text is shown as it is, and a JSON object
    // gives its Message, or message when the first is null. A 400 object with neither falls back
    // to a general text. HTML at 504 is reported as a wrong format, while plain text at 503 gives
    // the fixed server error and "busy" is not shown.
    const Case cases[] = {
        {"401 text", FakeResponse::text("Invalid username or password entered.", 401),
         "Invalid username or password entered."},
        {"400 Message", FakeResponse::json(Json{{"Message", "Bad things"}}, 400), "Bad things"},
        {"400 message", FakeResponse::json(Json{{"Message", nullptr}, {"message", "lower"}}, 400), "lower"},
        {"400 no message", FakeResponse::json(Json{{"Error", 1}}, 400), QStringLiteral("登录失败")},
        {"403 list", FakeResponse::json(Json::array({1}), 403), QStringLiteral("登录失败（状态码: 403）")},
        {"200 list", FakeResponse::json(Json::array({1, 2}), 200),
         QStringLiteral("服务器返回格式错误，请检查服务器地址")},
        {"200 HTML", FakeResponse::html("<html>login portal</html>", 200),
         QStringLiteral("服务器返回格式错误，请检查服务器地址")},
        {"503 always", FakeResponse::text("busy", 503), QStringLiteral("服务器内部错误，请稍后重试")},
        {"504 HTML", FakeResponse::html("<html>gateway</html>", 504),
         QStringLiteral("服务器返回格式错误，可能是服务器地址不正确")},
        {"501 JSON", FakeResponse::json(Json::object(), 501), QStringLiteral("服务器响应异常（状态码: 501）")},
        {"dropped", FakeResponse::dropped(), QStringLiteral("无法连接到服务器，请检查服务器地址")},
    };
    for (const auto &c : cases) {
        server.on("POST", "/Users/authenticatebyname", c.response);
        // Old values are put in before each case so that a failed sign-in which cleared or
        // replaced them would be noticed.
        api->accessToken = "old-token";
        api->userId = "old-user";
        EXPECT_EQ(expectEmbyError(api->authenticate("alice", "secret")).message(), c.message) << c.name;
        EXPECT_EQ(api->accessToken, "old-token") << c.name;
        EXPECT_EQ(api->userId, "old-user") << c.name;
    }
    // The cases above left requests behind; the count below must cover a single call.
    server.clearRequests();
    server.on("POST", "/Users/authenticatebyname", FakeResponse::text("busy", 503));
    expectEmbyError(api->authenticate("alice", "secret"));
    // One call answered with 503 each time reaches the server four times: the first try and three
    // repeats.
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(UsersTest, PublicCallsAndLogout) {
    const auto users = run(api->getPublicUsers());
    ASSERT_EQ(users.size(), 2);
    EXPECT_TRUE(users[0].hasPassword);
    EXPECT_FALSE(users[1].hasPassword);
    EXPECT_EQ(run(api->getPublicSystemInfo()).serverName, "Test Emby");

    // An object where a list is expected counts as no users, but the system info call below is
    // strict and throws on a body that is not JSON.
    server.on("GET", "/Users/Public", FakeResponse::json(Json{{"Items", 1}}));
    EXPECT_TRUE(run(api->getPublicUsers()).isEmpty());
    server.on("GET", "/System/Info/Public", FakeResponse::html("<html/>"));
    EXPECT_THROW(run(api->getPublicSystemInfo()), JsonTypeError);

    // Signed out: nothing is sent.
    server.clearRequests();
    // The fixture has not signed in and the calls above need no session, so logout has nothing to
    // end on the server.
    run(api->logout());
    EXPECT_EQ(server.requestCount(), 0);

    run(api->authenticate("alice", "secret"));
    run(api->logout());
    EXPECT_EQ(server.lastRequest().apiPath(), "/Sessions/Logout");
    EXPECT_EQ(server.lastRequest().header("X-Emby-Token"), "test-token");
    EXPECT_FALSE(api->accessToken);
    EXPECT_FALSE(api->userId);

    // Unreachable server: still signed out locally.
    api->accessToken = "t";
    api->userId = "u";
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails;
    // logout must swallow that and still clear both fields.
    api->updateServerUrl("http://127.0.0.1:1");
    run(api->logout());
    EXPECT_FALSE(api->accessToken);
    EXPECT_FALSE(api->userId);
}

TEST_F(UsersTest, ALogoutIsLocalAtOnceAndEndsOnlyItsOwnSession) {
    run(api->authenticate("alice", "secret"));
    // The server moves the request on; meanwhile the user signs in again.
    server.on("POST", "/Sessions/Logout", FakeResponse::redirect("/Sessions/Logout/Again", 302).withDelay(200));
    server.on("POST", "/Sessions/Logout/Again", FakeResponse::empty(204));
    // A QCoro task starts running when the call is made, not when it is awaited. The token is
    // therefore gone before run() is reached, and the checks below depend on that.
    auto leaving = api->logout();
    EXPECT_FALSE(api->accessToken) << "signed out before the server answers";
    EXPECT_FALSE(api->userId);
    // Set during the 200 ms the first answer is held back, so the redirected request goes out
    // while a newer token is in place. Logout has to keep the token it started with instead of
    // reading the field again.
    api->accessToken = "next-session";
    run(std::move(leaving));
    ASSERT_EQ(server.lastRequest().apiPath(), "/Sessions/Logout/Again");
    EXPECT_EQ(server.lastRequest().header("X-Emby-Token"), "test-token") << "never the later session's token";
    // The end of the old logout must not clear the fields a second time, or it would sign out the
    // new session.
    EXPECT_EQ(api->accessToken, QStringLiteral("next-session"));
}

TEST_F(UsersTest, CapabilitiesBodyAndSwallowedFailure) {
    run(api->reportCapabilities());
    const Json body = server.lastRequest().json();
    EXPECT_EQ(keysOf(body), (QStringList{"PlayableMediaTypes", "SupportedCommands", "SupportsMediaControl",
                                         "SupportsSync"}));
    EXPECT_EQ(body["PlayableMediaTypes"], "Audio,Video");
    // Fatal on failure, because operator[] on a const Json does not check bounds and index 27 is
    // read below.
    ASSERT_EQ(body["SupportedCommands"].size(), 28u);
    EXPECT_EQ(body["SupportedCommands"][0], "MoveUp");
    EXPECT_EQ(body["SupportedCommands"][27], "SetPlaybackRate");
    EXPECT_EQ(body["SupportsSync"], false);

    // A failed report only leaves a log line; the caller sees no exception.
    server.on("POST", "/Sessions/Capabilities", FakeResponse::text("down", 500));
    LogCapture log;
    EXPECT_NO_THROW(run(api->reportCapabilities()));
    EXPECT_TRUE(log.contains(QStringLiteral("上报设备能力失败: ")));
}

TEST_F(UsersTest, ConfigurationAndPreferences) {
    // The configuration address contains the user id, so without one the call ends in an EmbyApi
    // error.
    api->userId.reset();
    EXPECT_EQ(expectEmbyError(api->getUserConfiguration()).message(), "User not authenticated");
    signIn();
    const Json config = run(api->getUserConfiguration());
    EXPECT_EQ(config["AudioLanguagePreference"], "jpn");
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1");

    // A user object that holds no configuration gives an empty object, not an error.
    server.on("GET", "/Users/*", FakeResponse::json(Json{{"Name", "alice"}}));
    EXPECT_EQ(run(api->getUserConfiguration()), Json::object());

    Json changed = config;
    changed["HidePlayedInLatest"] = false;
    run(api->updateUserConfiguration(changed));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1/Configuration");
    EXPECT_EQ(server.lastRequest().json(), changed);
    EXPECT_EQ(keysOf(server.lastRequest().json()), keysOf(changed)); // order kept

    // Reading sends both UserId and Client in the query; the update further down sends only
    // UserId.
    EXPECT_EQ(run(api->getDisplayPreferences("usersettings"))["SortBy"], "SortName");
    EXPECT_EQ(server.lastRequest().rawQuery, "UserId=user-1&Client=emby");
    // An answer that is not an object, here a list, is read as empty preferences.
    server.on("GET", "/DisplayPreferences/*", FakeResponse::json(Json::array()));
    EXPECT_EQ(run(api->getDisplayPreferences("x")), Json::object());

    run(api->updateDisplayPreferences(Json{{"CustomPrefs", Json::object()}}, "usersettings"));
    EXPECT_EQ(server.lastRequest().apiPath(), "/DisplayPreferences/usersettings");
    EXPECT_EQ(server.lastRequest().rawQuery, "UserId=user-1");
}

TEST_F(UsersTest, AccountChangesAndRefusals) {
    const ChineseTexts zh;
    signIn();
    run(api->updateUserPassword("old", "new"));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1/Password");
    // Compared as raw text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(server.lastRequest().body, R"({"CurrentPw":"old","NewPw":"new"})");

    run(api->updateUserName("Alice B"));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1");
    EXPECT_EQ(server.lastRequest().body, R"({"Name":"Alice B"})");

    const QByteArray png = fixtures::pngBytes();
    run(api->uploadUserImage(png, "image/png"));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1/Images/Primary");
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "image/png");
    // The body is the base64 text of the picture, although Content-Type names the picture's own
    // type.
    EXPECT_EQ(server.lastRequest().body, png.toBase64());

    run(api->deleteUserImage());
    EXPECT_EQ(server.lastRequest().method, "DELETE");

    // A refusal is reported, not taken for success.
    server.on("POST", "/Users/*/Password", FakeResponse::json(Json{{"Message", "Invalid password"}}, 401));
    // The error text joins the status code with the Message from the JSON body.
    const auto e = expectEmbyError(api->updateUserPassword("bad", "new"));
    EXPECT_EQ(e.message(), QStringLiteral("服务器拒绝了请求（状态码: 401）：Invalid password"));
    // Kept as functions because a task starts as soon as it is created. Calling them only in the
    // loop makes sure the 403 answers below are in place first.
    const std::function<QCoro::Task<>()> changes[] = {
        [&] { return api->updateUserName("x"); },
        [&] { return api->updateUserConfiguration(Json::object()); },
        [&] { return api->updateDisplayPreferences(Json::object(), "p"); },
        [&] { return api->uploadUserImage("x", "image/png"); },
        [&] { return api->deleteUserImage(); },
        [&] { return api->markPlayed("i", true); },
        [&] { return api->toggleFavorite("i", false); },
    };
    // Three patterns for paths of one, two and three segments below /Users, such as /Users/user-1,
    // /Users/user-1/Configuration and /Users/user-1/Images/Primary.
    server.on("*", "/Users/*", FakeResponse::text("Forbidden", 403));
    server.on("*", "/Users/*/*", FakeResponse::text("Forbidden", 403));
    server.on("*", "/Users/*/*/*", FakeResponse::text("Forbidden", 403));
    server.on("*", "/DisplayPreferences/*", FakeResponse::html("<html>denied</html>", 403));
    for (const auto &change : changes) {
        const auto refused = expectEmbyError(change());
        // Only the start is compared, since the rest may carry text from the body. An HTML page
        // must not get into the message, which the preferences case checks.
        EXPECT_TRUE(refused.message().startsWith(QStringLiteral("服务器拒绝了请求（状态码: 403）")))
            << refused.message().toStdString();
        EXPECT_FALSE(refused.message().contains("<html"));
    }
}
