/*
 * Checks the addresses EmbyApi builds for streams, subtitles and images, first as exact text and
 * then against the fake server. The first two tests only build strings and need no server. The
 * last one signs in through the ApiTest fixture and fetches a built stream address with a bare
 * QNetworkAccessManager, so the token in the query is all that lets the request through.
 */
#include "api_test_support.h"

using namespace noxa;
using namespace noxa::test;

TEST(EmbyApiUrlsTest, StreamAddresses) {
    EmbyApi api("dev 1", "n", "http://host:8096");
    // Audio index 0 is a real stream and is written, while start position 0 is left out.
    EXPECT_EQ(api.getStreamUrl("item", "mkv", "ms", QString("ps"), 0, 0),
              "http://host:8096/emby/Videos/item/stream?Static=true&MediaSourceId=ms&DeviceId=dev%201&"
              "PlaySessionId=ps&Container=mkv&AudioStreamIndex=0");
    // An empty container, an empty play session id and audio index -1 each drop their parameter;
    // start position 5 is now written.
    EXPECT_EQ(api.getStreamUrl("item", "", "ms", QString(""), -1, 5),
              "http://host:8096/emby/Videos/item/stream?Static=true&MediaSourceId=ms&DeviceId=dev%201&"
              "StartTimeTicks=5");
    EXPECT_EQ(api.getSubtitleStreamUrl("item", "ms", 3), "http://host:8096/emby/Videos/item/ms/Subtitles/3/Stream.srt");

    // With a token set, api_key is added at the end. Its reserved characters are percent-encoded:
    // + becomes %2B, / becomes %2F and = becomes %3D.
    api.accessToken = "a+b/c=";
    EXPECT_TRUE(api.getStreamUrl("item", "mp4", "ms", std::nullopt).endsWith("&Container=mp4&api_key=a%2Bb%2Fc%3D"));
    EXPECT_EQ(api.getSubtitleStreamUrl("item", "ms", 3),
              "http://host:8096/emby/Videos/item/ms/Subtitles/3/Stream.srt?api_key=a%2Bb%2Fc%3D");
    // Ids never break out of their path segment.
    EXPECT_TRUE(api.getStreamUrl("../x?y", "", "m&s", std::nullopt)
                    .startsWith("http://host:8096/emby/Videos/..%2Fx%3Fy/stream?Static=true&MediaSourceId=m%26s&"));
}

TEST(EmbyApiUrlsTest, ImageAddresses) {
    EmbyApi api("d", "n", "http://host");
    // The type decides the width limit: 600 for Primary and Banner, 500 for both logos, none for
    // Backdrop. An index becomes one more path segment, as in Backdrop/2.
    const std::tuple<const char *, std::optional<int>, const char *> cases[] = {
        {"Primary", std::nullopt, "http://host/emby/Items/i/Images/Primary?quality=90&maxWidth=600&tag=t&api_key="},
        {"Backdrop", 2, "http://host/emby/Items/i/Images/Backdrop/2?quality=90&tag=t&api_key="},
        {"Logo", std::nullopt, "http://host/emby/Items/i/Images/Logo?quality=90&maxWidth=500&tag=t&api_key="},
        {"LogoLightColor", std::nullopt,
         "http://host/emby/Items/i/Images/LogoLightColor?quality=90&maxWidth=500&tag=t&api_key="},
        {"Banner", std::nullopt, "http://host/emby/Items/i/Images/Banner?quality=90&maxWidth=600&tag=t&api_key="},
    };
    for (const auto &[type, index, url] : cases)
        EXPECT_EQ(api.getOptimizedImageUrl("i", QString("t"), type, index), url) << type;
    EXPECT_EQ(api.getOptimizedImageUrl("i", std::nullopt),
              "http://host/emby/Items/i/Images/Primary?quality=90&maxWidth=600&api_key=");

    // Without a user id there is no address to build, so the result is empty; the public variant
    // takes the id as an argument.
    EXPECT_EQ(api.getUserImageUrl(), "");
    EXPECT_EQ(api.getPublicUserImageUrl("u1"), "http://host/emby/Users/u1/Images/Primary?maxWidth=200&quality=90");
    api.userId = "u1";
    api.accessToken = "a+b";
    EXPECT_EQ(api.getUserImageUrl(), "http://host/emby/Users/u1/Images/Primary?maxWidth=200&quality=90&api_key=a+b");
    EXPECT_TRUE(api.getOptimizedImageUrl("i", QString("t")).endsWith("&api_key=a+b"));
}

TEST_F(ApiTest, BuiltAddressesWorkAgainstTheServer) {
    server.installFixtures();
    signIn();
    // The stream serves byte ranges, as the media engine asks for them.
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(api->getStreamUrl("movie-1", "mkv", "ms-movie-1", QString("ps")))};
    // Both ends of a range count, so 100-199 is 100 bytes and matches mid(100, 100) below.
    req.setRawHeader("Range", "bytes=100-199");
    std::unique_ptr<QNetworkReply> reply(nam.get(req));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    EXPECT_EQ(reply->rawHeader("Content-Range"), "bytes 100-199/65536");
    EXPECT_EQ(reply->readAll(), fixtures::streamBytes().mid(100, 100));

    // Without a token the address carries no api_key, and the server answers 401.
    api->accessToken.reset();
    std::unique_ptr<QNetworkReply> denied(nam.get(QNetworkRequest(QUrl(api->getStreamUrl("movie-1", "mkv", "m", {})))));
    QSignalSpy deniedDone(denied.get(), &QNetworkReply::finished);
    ASSERT_TRUE(deniedDone.wait(5000));
    EXPECT_EQ(denied->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
}
