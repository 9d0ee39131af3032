/*
 * Tests how PlayerTrackController picks and switches audio tracks, subtitles, sources and aspect
 * ratio. Media sources are built from JSON as the server would send them; the controller's choices
 * are read from the track state and the shared subtitle index, its commands from the fake engine's
 * call list, and its progress reports from the fake server's requests. Server stream indexes and
 * engine track numbers are different numberings, and much of the file checks the step between
 * them. The last test repeats the main path with a real MpvEngine streaming from the fake server.
 */
#include "features/player/mpv_engine.h"
#include "features/player/player_track_controller.h"

#include "core/settings/subtitle_settings.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/fake_player_engine.h"
#include "support/test_media.h"
#include "support/wait_until.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace noxa::testing;

namespace {

// Builds one entry of MediaStreams. A null language leaves the key out altogether, and fields in
// extra are written last, so they replace earlier ones of the same name.
Json stream(int index, const char *type, const char *language, bool isDefault = false, Json extra = Json::object()) {
    Json s{{"Index", index}, {"Type", type}, {"IsDefault", isDefault}};
    if (language)
        s["Language"] = language;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

// The container is given as ".MKV" on purpose: the reopen test expects "Container=mkv" in the
// address, without the dot and in lower case.
MediaSource sourceWith(Json streams, const char *id = "ms-1") {
    return MediaSource::fromJson(Json{{"Id", id}, {"Container", ".MKV"}, {"MediaStreams", std::move(streams)}});
}

// Sets up fresh settings, a server and an API client for each test. The progress controller and
// the track controller work on the same states, so a switch made by one is visible in the reports
// of the other. Declaration order matters: progress is declared after the states and the API it
// uses, and so is destroyed before them.
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings store is shared by the whole process; it is reset before and after each
        // test so that a language preference cannot leak into the next one.
        SubtitleSettingsStore::resetForTesting();
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        SubtitleSettingsStore::init(settings);
        server.installFixtures();
        api = std::make_unique<EmbyApi>("dev", "Test", server.baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
        progress = std::make_unique<PlayerProgressController>(&states, [this] { return api.get(); }, "item-1");
    }
    void TearDown() override { SubtitleSettingsStore::resetForTesting(); }

    // Takes the engine as a parameter so that the same wiring serves the fake and the real one.
    PlayerTrackController::Dependencies deps(PlayerEngine *engine) {
        PlayerTrackController::Dependencies d;
        d.engine = engine;
        d.states = &states;
        d.api = [this] { return api.get(); };
        d.itemId = "item-1";
        d.progress = progress.get();
        d.subtitleIndex = &subtitleIndex;
        d.setInitialized = [this](bool v) { states.error()->setInitialized(v); };
        d.reportError = [this](const QString &m) { errors << m; };
        return d;
    }
    qint64 selectedSubtitle() { return states.track()->state().selectedSubtitleIndex; }

    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    FakeEmbyServer server;
    std::unique_ptr<EmbyApi> api;
    PlayerStateScope states;
    std::unique_ptr<PlayerProgressController> progress;
    // A second holder of the chosen subtitle beside the track state. Tests compare both, since
    // they must not drift apart; -1 means no subtitle.
    IntNotifier subtitleIndex{-1};
    FakePlayerEngine engine;
    QStringList errors;
};

} // namespace

TEST_F(TrackTest, DefaultTracks) {
    PlayerTrackController tracks(deps(&engine));
    struct Case {
        Json streams;
        qint64 audio;
        qint64 subtitle;
    };
    // A default flag beats the order: in the first case audio 2 wins over 1. Without flags the
    // first audio stream is taken (4) but no subtitle (-1). With neither kind of stream both are
    // -1.
    const QList<Case> cases = {
        {Json::array({stream(1, "Audio", "eng"), stream(2, "Audio", "jpn", true), stream(3, "Subtitle", "eng", true)}),
         2, 3},
        {Json::array({stream(4, "Audio", "eng"), stream(5, "Audio", "jpn"), stream(6, "Subtitle", "eng")}), 4, -1},
        {Json::array({stream(0, "Video", nullptr)}), -1, -1},
    };
    // One controller goes through all cases, so the last one also shows that earlier choices are
    // cleared.
    for (const auto &c : cases) {
        awaitTask(tracks.selectDefaultTracks(sourceWith(c.streams)));
        EXPECT_EQ(states.track()->state().selectedAudioIndex, c.audio);
        EXPECT_EQ(selectedSubtitle(), c.subtitle);
        EXPECT_EQ(subtitleIndex.value(), c.subtitle);
    }
}

TEST_F(TrackTest, SubtitleLanguagePreference) {
    struct Case {
        const char *name;
        const char *preference;
        Json streams;
        qint64 expected;
    };
    // Each case names the rule it checks. A language matches by its two- or three-letter code, by
    // a prefix such as "ja-JP", or by its name in the title whatever the case. Among several
    // matches the one flagged default wins, otherwise the first. If nothing matches, the default
    // selection stays. "auto" takes the language of the selected audio stream, so "kor" audio
    // finds the "ko" subtitle.
    const QList<Case> cases = {
        {"none beats a default", "none",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "eng", true)}), -1},
        {"ja: default among matches", "ja",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "jpn"), stream(3, "Subtitle", "jpn", true)}),
         3},
        {"ja: first match", "ja",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "eng", true), stream(3, "Subtitle", "jpn"),
                      stream(4, "Subtitle", "jpn")}),
         3},
        {"ja-JP by prefix", "ja", Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "ja-JP")}), 2},
        {"title names the language", "ja",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "und", false, {{"DisplayTitle", "JAPANESE"}})}),
         2},
        {"no match keeps default", "ko",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "eng", true)}), 2},
        {"unknown key changes nothing", "fr",
         Json::array({stream(1, "Audio", "eng"), stream(2, "Subtitle", "eng", true)}), 2},
        {"auto follows audio", "auto",
         Json::array({stream(1, "Audio", "kor", true), stream(2, "Subtitle", "eng", true), stream(3, "Subtitle", "ko")}),
         3},
        {"auto: audio without language", "auto",
         Json::array({stream(1, "Audio", nullptr, true), stream(2, "Subtitle", "eng", true),
                      stream(3, "Subtitle", "kor")}),
         2},
        {"auto by name", "auto",
         Json::array({stream(1, "Audio", "english", true), stream(2, "Subtitle", "eng")}), 2},
    };
    PlayerTrackController tracks(deps(&engine));
    for (const auto &c : cases) {
        SubtitleSettingsStore::setSubtitleLanguage(c.preference);
        const MediaSource source = sourceWith(c.streams);
        // The order counts: the preference step starts from the default selection and leaves it
        // alone when it finds no match. It also gives every case a fresh start after the one
        // before.
        awaitTask(tracks.selectDefaultTracks(source));
        awaitTask(tracks.applySubtitleLanguagePreference(source));
        EXPECT_EQ(selectedSubtitle(), c.expected) << c.name;
        EXPECT_EQ(subtitleIndex.value(), c.expected) << c.name;
    }
}

TEST_F(TrackTest, SwitchingSubtitlesMapsServerIndexesToEngineTracks) {
    // Subtitles have server indexes 10, 11 and 12, which are places 1, 2 and 3 among the subtitle
    // streams. The engine lists only two tracks, so 11 finds track "2", while 12 has no entry and
    // its place 3 is set directly.
    const MediaSource source =
        sourceWith(Json::array({stream(1, "Audio", "eng", true), stream(10, "Subtitle", "eng"),
                                stream(11, "Subtitle", "jpn"), stream(12, "Subtitle", "kor")}));
    states.track()->setCurrentMediaSource(source);
    engine.subtitles = {{"1", "", "eng"}, {"2", "", "jpn"}};
    PlayerTrackController tracks(deps(&engine));

    awaitTask(tracks.changeSubtitleTrack(11));
    EXPECT_EQ(engine.calls.last(), "sid 2");
    awaitTask(tracks.changeSubtitleTrack(12));
    EXPECT_EQ(engine.calls.last(), "set sid=3") << "beyond the engine's list the place is used";
    const auto reports = server.requestsTo("POST", "/Sessions/Playing/Progress");
    EXPECT_EQ(reports.last().json()["SubtitleStreamIndex"], 12);

    // Both counts are taken before the three ignored calls: 12 is already selected, -2 is below
    // the "off" value, and 99 is not in the source.
    const qsizetype calls = engine.calls.size();
    awaitTask(tracks.changeSubtitleTrack(12));
    awaitTask(tracks.changeSubtitleTrack(-2));
    awaitTask(tracks.changeSubtitleTrack(99));
    EXPECT_EQ(engine.calls.size(), calls);
    EXPECT_EQ(server.requestsTo("POST", "/Sessions/Playing/Progress").size(), reports.size())
        << "same, invalid and unknown indexes send nothing";
    EXPECT_EQ(selectedSubtitle(), 12);

    // -1 is a real choice, subtitles off. The engine gets "no", and the report leaves the index
    // out instead of sending -1.
    awaitTask(tracks.changeSubtitleTrack(-1));
    EXPECT_EQ(engine.calls.last(), "sid no");
    EXPECT_FALSE(server.requestsTo("POST", "/Sessions/Playing/Progress").last().json().contains("SubtitleStreamIndex"));
}

TEST_F(TrackTest, ExternalSubtitlesLoadByAddressWithTheToken) {
    // The token must be percent-encoded: a bare "+" or "/" from "a+b/c" could be read differently
    // in a query, so they become %2B and %2F.
    EXPECT_EQ(PlayerTrackController::externalSubtitleUrl("http://h/emby", "/Videos/1/Subtitles/3/Stream.srt", "a+b/c"),
              "http://h/emby/Videos/1/Subtitles/3/Stream.srt?api_key=a%2Bb%2Fc");
    // An address that already has a query is continued with "&" instead of a second "?".
    EXPECT_EQ(PlayerTrackController::externalSubtitleUrl("http://h", "/s.srt?x=1", "t"), "http://h/s.srt?x=1&api_key=t");
    // Without a token no api_key is added.
    EXPECT_EQ(PlayerTrackController::externalSubtitleUrl("http://h", "/s.srt", std::nullopt), "http://h/s.srt");

    // Two kinds of external subtitle: stream 2 brings its own delivery address and title, stream 3
    // only says it is delivered externally.
    const MediaSource source = sourceWith(Json::array(
        {stream(1, "Audio", "eng", true),
         stream(2, "Subtitle", "chi", false,
                {{"IsExternal", true}, {"DeliveryUrl", "/Videos/item-1/ms-1/Subtitles/2/Stream.srt"},
                 {"DisplayTitle", "Chinese"}}),
         stream(3, "Subtitle", "eng", false, {{"DeliveryMethod", "External"}})}));
    states.track()->setCurrentMediaSource(source);
    PlayerTrackController tracks(deps(&engine));
    awaitTask(tracks.changeSubtitleTrack(2));
    // The recorded call is the full address, then the title, then the language.
    EXPECT_EQ(engine.calls.last(), "sub-add " + server.baseUrl() +
                                       "/Videos/item-1/ms-1/Subtitles/2/Stream.srt?api_key=test-token Chinese chi");
    awaitTask(tracks.changeSubtitleTrack(3));
    // With no delivery address the path is built from the item, the source and the stream index;
    // with no title the language stands in for it, hence "eng eng".
    EXPECT_TRUE(engine.calls.last().startsWith("sub-add " + server.baseUrl() + "/Videos/item-1/ms-1/Subtitles/3/"))
        << engine.calls.last().toStdString();
    EXPECT_TRUE(engine.calls.last().endsWith(" eng eng"));
}

TEST_F(TrackTest, AudioSwitchAndAspectRatio) {
    const MediaSource source = sourceWith(
        Json::array({stream(1, "Audio", "eng", true), stream(2, "Audio", "jpn"), stream(3, "Audio", "kor")}));
    states.track()->setCurrentMediaSource(source);
    // Audio 1 is marked as selected first, so choosing 2 is a real change and not a repeat.
    states.track()->setSelectedAudioIndex(1);
    engine.audio = {{"1", "", "eng"}, {"2", "", "jpn"}};
    PlayerTrackController tracks(deps(&engine));
    awaitTask(tracks.changeAudioTrack(2));
    EXPECT_EQ(engine.calls.last(), "aid 2");
    EXPECT_EQ(server.requestsTo("POST", "/Sessions/Playing/Progress").last().json()["AudioStreamIndex"], 2);
    awaitTask(tracks.changeAudioTrack(3));
    // As with subtitles, a stream beyond the engine's list is set by its place: the third audio
    // stream becomes aid=3.
    EXPECT_EQ(engine.calls.last(), "set aid=3");
    const qsizetype calls = engine.calls.size();
    // Unlike subtitles, audio has no "off" choice, so -1 is ignored just like the unknown index
    // 42.
    awaitTask(tracks.changeAudioTrack(-1));
    awaitTask(tracks.changeAudioTrack(42));
    EXPECT_EQ(engine.calls.size(), calls);
    EXPECT_EQ(states.track()->state().selectedAudioIndex, 3);

    // Ratios are sent as decimals: 16 / 9 is 1.7778 and 4 / 3 is 1.3333. "Auto" and "Fill" both
    // send 0, "Original" sends -1, and a name that is not known, like "21:9" below, sends nothing.
    for (auto [name, value] : {std::pair{"Auto", "0"}, std::pair{"16:9", "1.7778"}, std::pair{"4:3", "1.3333"},
                               std::pair{"Fill", "0"}, std::pair{"Original", "-1"}}) {
        awaitTask(tracks.applyAspectRatio(name));
        EXPECT_EQ(engine.calls.last(), QString("set video-aspect-override=") + value);
    }
    const qsizetype before = engine.calls.size();
    awaitTask(tracks.applyAspectRatio("21:9"));
    EXPECT_EQ(engine.calls.size(), before);
}

TEST_F(TrackTest, FailedReopenShowsTheErrorAndStillFinishesTheSwitch) {
    engine.openError = "connection refused";
    // Four seconds in microseconds. The switch has to carry this position over to the new source,
    // which shows as the final "seek 4000000" even though the open failed.
    states.playback()->updatePosition(Duration{4'000'000});
    int resets = 0;
    auto d = deps(&engine);
    d.resetNextEpisodeTrigger = [&] { ++resets; };
    PlayerTrackController tracks(d);
    awaitTask(tracks.changeMediaSource(sourceWith(Json::array({stream(1, "Audio", "eng", true)}), "ms-2")));
    EXPECT_EQ(resets, 1);
    // The user gets a general message; the engine's own "connection refused" is not passed on.
    EXPECT_EQ(errors, QStringList{"Unable to play video, please check network connection or try another source"});
    // Set despite the failure.
    EXPECT_TRUE(states.error()->state().isInitialized);
    EXPECT_EQ(engine.calls.last(), "seek 4000000");
    EXPECT_TRUE(engine.openedUrl.contains("/Videos/item-1/stream?")) << engine.openedUrl.toStdString();
    EXPECT_TRUE(engine.openedUrl.contains("MediaSourceId=ms-2"));
    EXPECT_TRUE(engine.openedUrl.contains("Container=mkv&AudioStreamIndex=1"));
}

// The real engine opens the source from the stand-in server with the
// source's headers and the token in its address, and track choice reaches it.
TEST_F(TrackTest, RealEngineSwitchesSourceAudioAndSubtitles) {
    const QString media = testMediaFile();
    ASSERT_FALSE(media.isEmpty());
    server.serveFile("/Videos/*/stream", media, "video/x-matroska");
    MpvEngine mpv(MpvEngine::Config{"null", "null"});
    PlayerTrackController tracks(deps(&mpv));
    const MediaSource source = MediaSource::fromJson(
        Json{{"Id", "ms-1"},
             {"Container", "mkv"},
             {"RequiredHttpHeaders", Json{{"Referer", "http://127.0.0.1/"}}},
             {"MediaStreams", Json::array({stream(0, "Video", nullptr), stream(1, "Audio", "eng", true),
                                           stream(2, "Audio", "jpn"), stream(3, "Subtitle", "eng")})}});
    // Stream 3 is the English subtitle and has no default flag, so its selection below shows that
    // changeMediaSource applies the language preference too.
    SubtitleSettingsStore::setSubtitleLanguage("en");
    awaitTask(tracks.changeMediaSource(source));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(";").toStdString();
    // Tracks and playback arrive after the open, so both are waited for before any track is
    // chosen.
    ASSERT_TRUE(waitUntil([&] { return mpv.audioTracks().size() == 2 && mpv.isPlaying(); }, 30000));
    const auto streamRequests = server.requestsTo("GET", "/Videos/*/stream");
    ASSERT_FALSE(streamRequests.isEmpty());
    // The token travels in the query only, while the Referer required by the source is sent as a
    // header.
    EXPECT_FALSE(streamRequests.first().hasHeader("X-Emby-Token"));
    EXPECT_EQ(streamRequests.first().queryValue("api_key"), "test-token");
    EXPECT_EQ(streamRequests.first().header("User-Agent"), "NOXaPlayer/1.0");
    EXPECT_EQ(streamRequests.first().header("Referer"), "http://127.0.0.1/");
    EXPECT_EQ(selectedSubtitle(), 3);
    // Either cue proves the chosen track reaches the screen; a loaded machine may
    // already be past the first one.
    EXPECT_TRUE(waitUntil(
        [&] { return mpv.subtitleText() == "Hello subtitle" || mpv.subtitleText() == "Second line"; }, 30000));

    awaitTask(tracks.changeAudioTrack(2));
    // Server index 2 is the second audio stream, which is mpv's track 2; the engine is polled
    // until it reports the switch.
    EXPECT_TRUE(waitUntil([&] { return mpv.getProperty("aid") == "2"; }));
    awaitTask(tracks.changeSubtitleTrack(-1));
    EXPECT_EQ(mpv.getProperty("sid"), "no");
}
