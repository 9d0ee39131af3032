/*
 * Checks how playback JSON becomes PlaybackInfo, MediaSource and MediaStream records. Each test
 * parses a small literal body, hands it to a fromJson and compares the fields, so no server or
 * player is involved. Lists forgive bad entries and log them, while a wrongly typed header map
 * throws when a source is read directly. The log test swaps the logger's output for the length of
 * its scope.
 */
#include "core/api/models/playback_models.h"

#include "core/logging/app_logger.h"

#include <gtest/gtest.h>

using namespace noxa;

namespace {
// The installed callback holds this object's address, so the object must stay where it was built.
// The destructor installs an empty callback before the lines are destroyed, which keeps later log
// output from reaching a dead object.
struct CapturedLog {
    QStringList lines;
    CapturedLog() {
        AppLogger::setOutputForTesting([this](const QString &line) { lines.append(line); });
    }
    ~CapturedLog() { AppLogger::setOutputForTesting({}); }
};
} // namespace

TEST(PlaybackInfoTest, EmptyObject) {
    const PlaybackInfo info = PlaybackInfo::fromJson(Json::object());
    EXPECT_TRUE(info.mediaSources.isEmpty());
    EXPECT_FALSE(info.playSessionId);
    EXPECT_FALSE(info.errorCode);
}

TEST(PlaybackInfoTest, BadSourcesCostOnlyThemselves) {
    CapturedLog log;
    const PlaybackInfo info = PlaybackInfo::fromJson(Json::parse(R"({
        "MediaSources": [{"Id": "a", "MediaStreams": [{"Index": 1, "Type": "Video"}, 7, {"Index": "x"}]}, 5,
                         {"Id": "b", "Size": "big"}],
        "playSessionId": "ps", "ErrorCode": null, "errorCode": "NotAllowed"})"));
    // Source 5 and source "b", whose Size is text, are dropped, and so are two of the three
    // streams in "a".
    ASSERT_EQ(info.mediaSources.size(), 1);
    EXPECT_EQ(info.mediaSources[0].mediaStreams->size(), 1);
    EXPECT_EQ(info.playSessionId, "ps");
    // A null ErrorCode counts as absent, so the lower camel spelling is tried next.
    EXPECT_EQ(info.errorCode, "NotAllowed");
    // Four entries are bad but only two lines appear, the stream's first because source "a" is
    // read before "b".
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("解析 MediaStream 失败: ")));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("解析 MediaSource 失败: ")));
}

TEST(MediaSourceTest, LowerCamelFallbackButNotForHeaders) {
    const MediaSource s = MediaSource::fromJson(Json::parse(R"({"Id": null, "id": "abc", "name": "n",
        "Size": 100, "supportsDirectPlay": true, "requiredHttpHeaders": {"X": "y"}})"));
    EXPECT_EQ(s.id, "abc");
    EXPECT_EQ(s.name, "n");
    EXPECT_EQ(s.size, 100);
    EXPECT_EQ(s.supportsDirectPlay, true);
    // Id, name and the play flag accept the lower camel key, but the header map is read only under
    // its exact name.
    EXPECT_FALSE(s.requiredHttpHeaders);
    EXPECT_TRUE(s.subtitleStreams().isEmpty());
    EXPECT_THROW(MediaSource::fromJson(Json::parse(R"({"RequiredHttpHeaders": []})")), JsonTypeError);
}

TEST(MediaSourceTest, HttpHeaders) {
    const MediaSource a = MediaSource::fromJson(
        Json::parse(R"({"RequiredHttpHeaders": {"Referer": "https://r", "X-Num": 5}})"));
    // The default User-Agent leads, the source's headers follow in their own order, and the number
    // 5 becomes text.
    const TextPairs expectedA{{"User-Agent", "NOXaPlayer/1.0"}, {"Referer", "https://r"}, {"X-Num", "5"}};
    EXPECT_EQ(a.getHttpHeaders(), expectedA);

    const MediaSource b = MediaSource::fromJson(Json::parse(R"({"RequiredHttpHeaders": {"User-Agent": "Src"}})"));
    EXPECT_EQ(b.getHttpHeaders(), (TextPairs{{"User-Agent", "Src"}}));

    // Header names are compared with case, so "user-agent" does not replace the default and both
    // entries remain.
    const MediaSource c = MediaSource::fromJson(Json::parse(R"({"RequiredHttpHeaders": {"user-agent": "Src"}})"));
    EXPECT_EQ(c.getHttpHeaders().size(), 2u);
}

TEST(MediaStreamTest, TypeRuleAndDefaults) {
    const std::pair<const char *, const char *> cases[] = {
        {R"({"Type": "SUBTITLE"})", "Subtitle"},
        {R"({"Type": "", "type": "audio"})", "Audio"},
        {R"({"type": "EmbeddedImage"})", "Embeddedimage"},
        {R"({})", ""},
    };
    // The first letter is raised and the rest lowered, so "EmbeddedImage" gives "Embeddedimage";
    // an empty Type falls back to "type".
    for (const auto &[text, type] : cases)
        EXPECT_EQ(MediaStream::fromJson(Json::parse(text)).type, type) << text;
    EXPECT_EQ(MediaStream::fromJson(Json::object()).index, 0);

    const MediaSource s = MediaSource::fromJson(Json::parse(R"({"MediaStreams": [
        {"Index": 0, "Type": "Video", "Width": 1920}, {"Index": 1, "Type": "audio", "Channels": 6},
        {"Index": 2, "Type": "Subtitle", "IsExternal": true, "DeliveryUrl": "/x.srt"}, {"Index": 3}]})"));
    // The stream filters see the normalised type, so "audio" is found as audio, and the stream
    // without a type is not counted as video.
    EXPECT_EQ(s.videoStreams().size(), 1);
    EXPECT_EQ(s.audioStreams().at(0).channels, 6);
    EXPECT_EQ(s.subtitleStreams().at(0).deliveryUrl, "/x.srt");
}
