/*
 * Checks the playback side of the api object against the test server: asking for playback info,
 * reporting start, progress and stop, and setting played and favourite marks. Bodies are compared
 * by key order or as exact text, so reordering or adding a key in the api breaks these tests. Much
 * of the checking is about absent values, which some calls send as null and others leave out. The
 * fixture signs in first; a test that needs no user resets api->userId partway, and everything
 * after that line runs signed out.
 */
#include "api_test_support.h"

using namespace noxa;
using namespace noxa::test;

namespace {
// Signing in supplies the user-1 seen in the bodies and paths below.
class PlaybackTest : public ApiTest {
protected:
    PlaybackTest() {
        server.installFixtures();
        signIn();
    }
};
} // namespace

TEST_F(PlaybackTest, PlaybackInfoRequestAndAnswer) {
    const PlaybackInfo info = run(api->getPlaybackInfo("movie-1"));
    // Stops the test here if the list is not exactly one long, since mediaSources[0] is read
    // further down.
    ASSERT_EQ(info.mediaSources.size(), 1);
    EXPECT_EQ(info.playSessionId, "play-session-movie-1");
    EXPECT_EQ(info.mediaSources[0].getHttpHeaders().size(), 2u);
    const auto first = server.lastRequest();
    EXPECT_EQ(first.apiPath(), "/Items/movie-1/PlaybackInfo");
    // Everything is sent in the body; the query must stay empty.
    EXPECT_TRUE(first.rawQuery.isEmpty());
    const Json body = first.json();
    EXPECT_EQ(keysOf(body), (QStringList{"UserId", "EnableDirectPlay", "EnableDirectStream", "EnableTranscoding",
                                         "DeviceId", "DeviceProfile", "_req"}));
    EXPECT_EQ(body["UserId"], "user-1");
    EXPECT_EQ(body["EnableTranscoding"], false);
    EXPECT_EQ(body["DeviceId"], "device-1");
    const Json &profile = body["DeviceProfile"];
    EXPECT_EQ(keysOf(profile), (QStringList{"DeviceType", "MaxStaticBitrate", "MaxStreamingBitrate",
                                            "DirectPlayProfiles", "SubtitleProfiles"}));
    EXPECT_EQ(profile["MaxStaticBitrate"], 100000000);
    EXPECT_EQ(keysOf(profile["DirectPlayProfiles"][0]), (QStringList{"Container", "Type", "VideoCodec", "AudioCodec"}));
    // Guards the fixed positions below: with 16 entries, index 15 is the last one.
    ASSERT_EQ(profile["SubtitleProfiles"].size(), 16u);
    EXPECT_EQ(profile["SubtitleProfiles"][2].dump(), R"({"Format":"subrip","Method":"Embed"})");
    EXPECT_EQ(profile["SubtitleProfiles"][15].dump(), R"({"Format":"ttml","Method":"Embed"})");
    EXPECT_TRUE(body["_req"].is_string());

    // The same call again must carry a different _req, so the value is made per request and not
    // kept.
    run(api->getPlaybackInfo("movie-1"));
    EXPECT_NE(server.lastRequest().json()["_req"], body["_req"]);

    // Signed out: "UserId" is null and the request still goes.
    api->userId.reset();
    // Playback info works without a user, unlike the start report and the marks, which fail with
    // "User not authenticated" before sending.
    run(api->getPlaybackInfo("movie-1"));
    EXPECT_TRUE(server.lastRequest().json()["UserId"].is_null());
}

// The failure is told by ErrorCode inside the answer body. Known codes have their own text; an
// unknown one is appended to a general message, so SomethingNew shows up by name.
TEST_F(PlaybackTest, PlaybackErrorCodes) {
    const ChineseTexts zh;
    const std::pair<const char *, QString> cases[] = {
        {"NotAllowed", QStringLiteral("没有播放权限")},
        {"NoCompatibleStream", QStringLiteral("服务器没有兼容的流媒体格式，请检查视频文件或转码设置")},
        {"RateLimitExceeded", QStringLiteral("请求过于频繁，请稍后重试")},
        {"SomethingNew", QStringLiteral("播放信息获取失败: SomethingNew")},
    };
    // MediaSources is empty in each case, so the differing messages can only come from the code.
    for (const auto &[code, message] : cases) {
        server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::json(Json{{"MediaSources", Json::array()},
                                                                           {"ErrorCode", code}}));
        EXPECT_EQ(expectEmbyError(api->getPlaybackInfo("x")).message(), message);
    }
    // An array where an object is expected is a JsonTypeError, not an Emby error.
    server.on("POST", "/Items/*/PlaybackInfo", FakeResponse::json(Json::array()));
    EXPECT_THROW(run(api->getPlaybackInfo("x")), JsonTypeError);
}

// Each report treats missing values its own way. Start sends null for the stream indexes and makes
// up a session id; progress sends a null PlaySessionId but leaves the stream indexes out; stop
// leaves PlaySessionId out.
TEST_F(PlaybackTest, StartProgressAndStopBodies) {
    run(api->reportPlaybackStart("i", "ms", std::nullopt));
    const Json start1 = server.lastRequest().json();
    EXPECT_EQ(server.lastRequest().apiPath(), "/Sessions/Playing");
    EXPECT_EQ(keysOf(start1), (QStringList{"ItemId", "MediaSourceId", "AudioStreamIndex", "SubtitleStreamIndex",
                                           "PositionTicks", "IsPaused", "IsMuted", "PlayMethod", "PlaySessionId",
                                           "CanSeek"}));
    EXPECT_TRUE(start1["AudioStreamIndex"].is_null());
    EXPECT_TRUE(start1["SubtitleStreamIndex"].is_null());
    EXPECT_EQ(start1["PositionTicks"], 0);
    EXPECT_EQ(start1["PlayMethod"], "DirectPlay");
    EXPECT_EQ(start1["PlaySessionId"].get<std::string>().size(), 36u);
    // An identical second call must get another session id. A caller that wants its later reports
    // to share the id has to pass one in, as "ps" below.
    run(api->reportPlaybackStart("i", "ms", std::nullopt));
    EXPECT_NE(server.lastRequest().json()["PlaySessionId"], start1["PlaySessionId"]);

    // Only three options are set. The subtitle index stays null and the paused and muted flags
    // stay false, as the exact body shows.
    PlaybackStartOptions o;
    o.audioStreamIndex = 2;
    o.playMethod = "DirectStream";
    o.positionTicks = 12345;
    run(api->reportPlaybackStart("i", "ms", QString("ps"), o));
    EXPECT_EQ(server.lastRequest().body,
              R"({"ItemId":"i","MediaSourceId":"ms","AudioStreamIndex":2,"SubtitleStreamIndex":null,)"
              R"("PositionTicks":12345,"IsPaused":false,"IsMuted":false,"PlayMethod":"DirectStream",)"
              R"("PlaySessionId":"ps","CanSeek":true})");

    run(api->reportPlaybackProgress("i", "ms", 50, true, "DirectPlay", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Sessions/Playing/Progress");
    EXPECT_EQ(server.lastRequest().body, R"({"ItemId":"i","MediaSourceId":"ms","PositionTicks":50,"IsPaused":true,)"
                                         R"("IsMuted":false,"PlayMethod":"DirectPlay","PlaySessionId":null})");
    // Given stream indexes are appended after PlaySessionId. mid(6) skips the six keys from ItemId
    // to PlayMethod, which the body above already pins down.
    run(api->reportPlaybackProgress("i", "ms", 50, false, "DirectPlay", QString("ps"), 1, 3));
    EXPECT_EQ(keysOf(server.lastRequest().json()).mid(6),
              (QStringList{"PlaySessionId", "AudioStreamIndex", "SubtitleStreamIndex"}));

    run(api->reportPlaybackStopped("i", "ms", std::nullopt, 99));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Sessions/Playing/Stopped");
    EXPECT_EQ(server.lastRequest().body, R"({"ItemId":"i","MediaSourceId":"ms","PositionTicks":99})");
    // With a session id the key comes last, after PositionTicks.
    run(api->reportPlaybackStopped("i", "ms", QString("ps"), 99));
    EXPECT_EQ(keysOf(server.lastRequest().json()).last(), "PlaySessionId");
}

TEST_F(PlaybackTest, ReportsNeedAUserAndLogRefusals) {
    const ChineseTexts zh;
    server.on("POST", "/Sessions/Playing/Progress", FakeResponse::text("nope", 400));
    // The capture has to exist before the call, because the refusal is visible only in the log.
    LogCapture log;
    // A progress report answered with 400 does not throw; its status code goes to the log instead.
    EXPECT_NO_THROW(run(api->reportPlaybackProgress("i", "m", 1, false, "DirectPlay", std::nullopt, std::nullopt,
                                                    std::nullopt)));
    EXPECT_TRUE(log.contains(QStringLiteral("状态码: 400")));

    // This stop report, answered with 503, does reach the caller as an error, and with a different
    // opening than the refusal messages for 400 and 403.
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("down", 503));
    EXPECT_TRUE(expectEmbyError(api->reportPlaybackStopped("i", "m", std::nullopt, 1))
                    .message()
                    .startsWith(QStringLiteral("请求失败：")));

    api->userId.reset();
    // Cleared after the earlier reports so that the count of 0 covers just the two signed-out
    // calls.
    server.clearRequests();
    EXPECT_EQ(expectEmbyError(api->reportPlaybackStart("i", "m", std::nullopt)).message(), "User not authenticated");
    EXPECT_EQ(expectEmbyError(api->markPlayed("i", true)).message(), "User not authenticated");
    EXPECT_EQ(server.requestCount(), 0);
}

// The first value picks the call and so the collection, PlayedItems or FavoriteItems; the flag
// picks the method, POST to set the mark and DELETE to remove it. For example {true, false} is
// markPlayed("ep 1", false), a DELETE on PlayedItems. The id contains a space on purpose to show
// that it arrives intact in the path.
TEST_F(PlaybackTest, PlayedAndFavouriteMarks) {
    const std::tuple<bool, bool, QByteArray, const char *> cases[] = {
        {true, true, "POST", "/Users/user-1/PlayedItems/ep 1"},
        {true, false, "DELETE", "/Users/user-1/PlayedItems/ep 1"},
        {false, true, "POST", "/Users/user-1/FavoriteItems/ep 1"},
        {false, false, "DELETE", "/Users/user-1/FavoriteItems/ep 1"},
    };
    for (const auto &[played, flag, method, path] : cases) {
        if (played)
            run(api->markPlayed("ep 1", flag));
        else
            run(api->toggleFavorite("ep 1", flag));
        EXPECT_EQ(server.lastRequest().method, method);
        EXPECT_EQ(server.lastRequest().apiPath(), path);
        EXPECT_TRUE(server.lastRequest().body.isEmpty());
    }
}
