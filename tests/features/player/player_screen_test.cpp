/*
 * Tests the player screen from its smallest parts upward: pure text and number formatting, then
 * the rows of the information panel, then the panels on a page driven by a fake engine and server,
 * and last the panel presenter on a real mpv engine. The panel tests share one made-up media
 * source, whose stream indexes and missing fields the expected texts rely on. Page tests open the
 * page and wait until it reports itself opened before touching a panel. Changes that settle later
 * are polled for, while those expected within the call are checked straight after it.
 */
#include "core/danmu_api/danmu_api_service.h"
#include "core/l10n/app_localizations.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/playback_settings.h"
#include "features/player/mpv_engine.h"
#include "features/player/player_page.h"
#include "features/player/widgets/player_panel_models.h"
#include "features/player/widgets/player_screen_format.h"

#include "player_page_fixture.h"
#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/test_media.h"
#include "support/wait_until.h"

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::player_screen;
using namespace noxa::test;
using namespace noxa::testing;
using namespace std::chrono;

// ---------------------------------------------------------------- texts and numbers

TEST(PlayerScreenFormat, TimesAndRemainingTime) {
    // Minutes and seconds below an hour, with an hour field added from one hour on. Part seconds
    // are cut off, not rounded, so 59'999 ms still reads 00:59.
    EXPECT_EQ(formatDurationMs(0), "00:00");
    EXPECT_EQ(formatDurationMs(59'999), "00:59");
    EXPECT_EQ(formatDurationMs(3'600'000), "01:00:00");
    EXPECT_EQ(formatDurationMs(-5), "00:00");
    // An unknown duration has its own text with a single minute digit, different from the "-00:00"
    // of a position past the end.
    EXPECT_EQ(remainingTime(0, 0), "-0:00");
    EXPECT_EQ(remainingTime(30'000, 90'000), "-01:00");
    // Past the end reads as nothing left, not as a negative time.
    EXPECT_EQ(remainingTime(100'000, 90'000), "-00:00");
}

TEST(PlayerScreenFormat, FractionsAreWholeMillisecondsClamped) {
    // A zero duration gives 0.0 instead of a division by zero; fractionToMs treats it the same way
    // below.
    EXPECT_EQ(progressFraction(5, 0), 0.0);
    EXPECT_EQ(progressFraction(500, 1000), 0.5);
    EXPECT_EQ(progressFraction(2000, 1000), 1.0);
    EXPECT_EQ(progressFraction(-10, 1000), 0.0);
    EXPECT_EQ(fractionToMs(0.5, 0), 0);
    EXPECT_EQ(fractionToMs(1.7, 1000), 1000);
    EXPECT_EQ(fractionToMs(-0.2, 1000), 0);
    // 0.3333 of 1000 ms is 333.3, and the part below a millisecond is lost.
    EXPECT_EQ(fractionToMs(0.3333, 1000), 333);
}

TEST(PlayerScreenFormat, TooltipStaysOverTheBarEvenWhenTheBarIsNarrower) {
    // These numbers imply a tooltip 50 wide: centred on the pointer at 500 it starts at 475, and
    // at the right end it stops at 1000 - 50 = 950.
    EXPECT_EQ(tooltipLeft(1.0, 1000), 950);
    EXPECT_EQ(tooltipLeft(0.0, 1000), 0);
    EXPECT_EQ(tooltipLeft(0.5, 1000), 475);
    // Narrower than the tooltip: centred over the bar, for every fraction.
    EXPECT_EQ(tooltipLeft(0.0, 30), -10);
    // (30 - 50) / 2 = -10, whatever the fraction. A bar of width 0 gives -25 by the same sum.
    EXPECT_EQ(tooltipLeft(1.0, 30), -10);
    EXPECT_EQ(tooltipLeft(0.5, 0), -25);
}

TEST(PlayerScreenFormat, SpeedsSizesAndBitrates) {
    // At least one decimal is kept, and a second appears only when it is needed: 2.0x but 1.25x.
    const QList<QPair<double, QString>> speeds = {{1.0, "1.0x"}, {1.25, "1.25x"}, {2.0, "2.0x"},
                                                  {0.75, "0.75x"}, {0.5, "0.5x"},   {3.0, "3.0x"}};
    for (const auto &[speed, text] : speeds)
        EXPECT_EQ(speedText(speed), text) << speed;
    // The comparison has a tolerance, so a speed this close to 1 still counts as normal.
    EXPECT_FALSE(speedIsModified(1.005));
    EXPECT_TRUE(speedIsModified(1.25));

    // Units step by 1024 and the unit is picked before rounding. One byte short of a megabyte
    // therefore stays in KB and rounds up to "1024.0 KB".
    const QList<QPair<qint64, QString>> sizes = {{0, "0 B"},           {1023, "1023 B"},      {1024, "1.0 KB"},
                                                 {1536, "1.5 KB"},     {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},
                                                 {1073741824, "1.0 GB"}, {5000000000, "4.7 GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(formatSourceSize(bytes), text) << bytes;

    // In the information panel a size of zero means unknown, unlike the "0 B" above. Gigabytes get
    // two decimals here, smaller units one.
    EXPECT_EQ(formatInfoFileSize(std::nullopt), "-");
    EXPECT_EQ(formatInfoFileSize(0), "-");
    EXPECT_EQ(formatInfoFileSize(1536), "1.5 KB");
    EXPECT_EQ(formatInfoFileSize(3 * 1073741824LL), "3.00 GB");

    EXPECT_EQ(formatBitrate(8.5e6), "8.5 Mbps");
    EXPECT_EQ(formatBitrate(192000), "192 Kbps");
    // Bitrates step by 1000, and a value exactly on a step keeps the smaller unit: 1000000 stays
    // in Kbps and 1000 in bps.
    EXPECT_EQ(formatBitrate(1000000), "1000 Kbps");
    EXPECT_EQ(formatBitrate(1000), "1000 bps");
    EXPECT_EQ(formatBitrate(999), "999 bps");
    EXPECT_EQ(formatBitrate(0), "-");
    EXPECT_EQ(formatBitrate(std::nullopt), "-");

    // Volume runs from 0 to 2, so 1.0 is the middle of the scale: 1.5 / 2 = 75 percent.
    EXPECT_EQ(volumePercent(1.0), 50);
    EXPECT_EQ(volumePercent(1.5), 75);
    EXPECT_EQ(volumePercent(2.0), 100);
}

TEST(PlayerScreenFormat, CaptionsAndStreamTitles) {
    MediaItem item;
    item.name = "Pilot";
    // A name alone gives no caption; the season and episode numbers are what bring it up.
    EXPECT_EQ(episodeCaption(item), "");
    item.parentIndexNumber = 1;
    item.indexNumber = 3;
    EXPECT_EQ(episodeCaption(item), "S1:E3 - Pilot");
    // With no name the separator must go too, leaving no trailing dash.
    item.name.clear();
    EXPECT_EQ(episodeCaption(item), "S1:E3");
    item.name = "Film";
    EXPECT_EQ(itemTitle(item), "Film");
    item.seriesName = "Show";
    EXPECT_EQ(itemTitle(item), "Show");

    // The title falls back from the display title to the language, then to the prefix with the
    // stream index. The fields are filled in from weakest to strongest, so each step must override
    // the one before.
    MediaStream s;
    s.index = 3;
    EXPECT_EQ(streamTitle(s, "Subtitle "), "Subtitle 3");
    s.language = "jpn";
    EXPECT_EQ(streamTitle(s, "Subtitle "), "jpn");
    s.displayTitle = "Japanese (ASS)";
    EXPECT_EQ(streamTitle(s, "Subtitle "), "Japanese (ASS)");
}

TEST(PlayerScreenFormat, TitleLogoPrefersTheLightColourLogoThenTheParents) {
    MediaItem item;
    item.id = "ep";
    EXPECT_TRUE(titleLogo(item).tag.isEmpty());
    item.parentLogoImageTag = "p";
    EXPECT_TRUE(titleLogo(item).tag.isEmpty()) << "a parent logo needs its item id too";
    item.parentLogoItemId = "series";
    TitleLogo logo = titleLogo(item);
    // Joined into one string so that the item id, tag and type are checked as a set; mixing the
    // episode's id with the parent's tag would fail.
    EXPECT_EQ(logo.itemId + "/" + logo.tag + "/" + logo.imageType, "series/p/Logo");
    item.logoImageTag = "plain";
    // The item's own logo beats the parent's, and the light one beats the plain one although both
    // are set.
    item.logoLightImageTag = "light";
    logo = titleLogo(item);
    EXPECT_EQ(logo.itemId + "/" + logo.tag + "/" + logo.imageType, "ep/light/LogoLight");
    item.logoLightColorImageTag = "colour";
    EXPECT_EQ(titleLogo(item).imageType, "LogoLightColor");
}

// ---------------------------------------------------------------- information panel

namespace {

// Each gap in this source has a use. The first audio stream has neither title nor language, to
// force a numbered name; the second has a title; the subtitle has just a language. Direct play is
// off and direct stream on, which decides the play method shown.
MediaSource sourceWithStreams() {
    MediaStream video;
    video.index = 0;
    video.type = "Video";
    video.codec = "h264";
    video.width = 1920;
    video.height = 1080;
    MediaStream audio1;
    audio1.index = 1;
    audio1.type = "Audio";
    audio1.codec = "aac";
    audio1.channels = 2;
    MediaStream audio2;
    audio2.index = 2;
    audio2.type = "Audio";
    audio2.codec = "ac3";
    audio2.channels = 6;
    audio2.displayTitle = "English 5.1";
    MediaStream sub;
    sub.index = 3;
    sub.type = "Subtitle";
    sub.language = "chi";
    MediaSource source;
    source.id = "src1";
    source.name = "1080p";
    source.container = "mkv";
    source.size = 3 * 1073741824LL;
    source.protocol = "File";
    source.path = "/media/show/e1.mkv";
    source.supportsDirectPlay = false;
    source.supportsDirectStream = true;
    source.mediaStreams = QList<MediaStream>{video, audio1, audio2, sub};
    return source;
}

// Finds a value in the flat row list, where a header row starts a section. The section is needed
// because labels such as "Codec" and "Bitrate" occur under both Video and Audio. "<absent>" tells
// a row that does not exist from one that shows "-".
QString valueOf(const QList<PlaybackInfoModel::Row> &rows, const QString &section, const QString &label) {
    QString current;
    for (const auto &r : rows) {
        if (r.header)
            current = r.label;
        else if (current == section && r.label == label)
            return r.value;
    }
    return QStringLiteral("<absent>");
}

} // namespace

TEST(PlaybackInfoPanel, ServerValuesStandInUntilTheEngineReports) {
    PlayerTrackState tracks;
    tracks.currentMediaSource = sourceWithStreams();
    // This is a stream index, not a position among the audio streams: 2 is the second audio
    // stream.
    tracks.selectedAudioIndex = 2;
    PlaybackState playback;
    // Empty engine values, as before the first report, so whatever is shown has to come from the
    // source or the playback state.
    const auto rows = PlaybackInfoModel::build({}, tracks, playback);
    EXPECT_EQ(valueOf(rows, "Video", "Codec"), "H264");
    EXPECT_EQ(valueOf(rows, "Video", "Resolution"), "1920x1080");
    // The source gives neither a frame rate nor a bitrate, so these rows stay but show a dash.
    EXPECT_EQ(valueOf(rows, "Video", "FPS"), "-");
    EXPECT_EQ(valueOf(rows, "Video", "Bitrate"), "-");
    EXPECT_EQ(valueOf(rows, "Audio", "Codec"), "AC3") << "the selected stream, not the first";
    EXPECT_EQ(valueOf(rows, "Audio", "Channels"), "6 ch");
    EXPECT_EQ(valueOf(rows, "Audio", "Audio"), "English 5.1");
    EXPECT_EQ(valueOf(rows, "File", "Container"), "MKV");
    EXPECT_EQ(valueOf(rows, "File", "File Size"), "3.00 GB");
    EXPECT_EQ(valueOf(rows, "File", "Play Method"), "DirectStream");
    EXPECT_EQ(valueOf(rows, "File", "File Path"), "/media/show/e1.mkv");
    EXPECT_EQ(valueOf(rows, "Playback Stats", "Playback Speed"), "Normal");
    EXPECT_EQ(valueOf(rows, "Playback Stats", "Position"), "-");

    // Without a source the File rows disappear altogether, while the Video rows remain with
    // dashes.
    tracks.currentMediaSource.reset();
    playback.playbackSpeed = 1.5;
    playback.position = seconds(61);
    playback.duration = seconds(3700);
    const auto bare = PlaybackInfoModel::build({}, tracks, playback);
    EXPECT_EQ(valueOf(bare, "File", "Container"), "<absent>");
    EXPECT_EQ(valueOf(bare, "Video", "Codec"), "-");
    EXPECT_EQ(valueOf(bare, "Playback Stats", "Playback Speed"), "1.5x");
    // 61 s is 01:01, and 3700 s is one hour, one minute and 40 seconds.
    EXPECT_EQ(valueOf(bare, "Playback Stats", "Position"), "01:01 / 01:01:40");
}

TEST(PlaybackInfoPanel, ReadsTheSelectedTrackOfEachKind) {
    // An unselected video track comes first in the engine's list; its values must not show.
    QHash<QString, QString> props{
        {"track-list/count", "3"},
        {"track-list/0/type", "video"}, {"track-list/0/selected", "no"}, {"track-list/0/codec", "mjpeg"},
        {"track-list/1/type", "video"}, {"track-list/1/selected", "yes"}, {"track-list/1/codec", "hevc"},
        {"track-list/1/demux-w", "3840"}, {"track-list/1/demux-h", "2160"}, {"track-list/1/demux-fps", "23.976024"},
        {"track-list/2/type", "audio"}, {"track-list/2/selected", "yes"}, {"track-list/2/codec", "opus"},
        {"track-list/2/demux-samplerate", "48000"}, {"track-list/2/demux-channel-count", "2"},
        {"video-params/pixelformat", "yuv420p10"}, {"video-params/colormatrix", "bt.2020-ncl"},
        {"video-params/primaries", "bt.2020"}, {"audio-bitrate", "128000"}, {"video-bitrate", "8500000"},
        {"frame-drop-count", "4"}};
    // The reader gets its properties through a function, so a hash can replace the engine. A name
    // not in the hash comes back as an empty string, which must count as unknown.
    const auto engine = PlaybackInfoModel::readEngine([&](const QString &name) { return props.value(name); });
    PlayerTrackState tracks;
    tracks.currentMediaSource = sourceWithStreams();
    const auto rows = PlaybackInfoModel::build(engine, tracks, PlaybackState{});
    // The engine's values win over the source, which says h264 at 1920x1080.
    EXPECT_EQ(valueOf(rows, "Video", "Codec"), "HEVC");
    EXPECT_EQ(valueOf(rows, "Video", "Resolution"), "3840x2160");
    // 23.976024 is shown with three decimals.
    EXPECT_EQ(valueOf(rows, "Video", "FPS"), "23.976");
    EXPECT_EQ(valueOf(rows, "Video", "Bitrate"), "8.5 Mbps") << "the decoder's estimate when the container has none";
    EXPECT_EQ(valueOf(rows, "Video", "Pixel Format"), "yuv420p10");
    EXPECT_EQ(valueOf(rows, "Video", "Color Space"), "bt.2020-ncl / bt.2020");
    EXPECT_EQ(valueOf(rows, "Audio", "Codec"), "OPUS");
    EXPECT_EQ(valueOf(rows, "Audio", "Sample Rate"), "48 kHz");
    EXPECT_EQ(valueOf(rows, "Audio", "Channels"), "2 ch");
    EXPECT_EQ(valueOf(rows, "Audio", "Bitrate"), "128 Kbps");
    EXPECT_EQ(valueOf(rows, "Playback Stats", "Dropped Frames"), "4");
}

// ---------------------------------------------------------------- the page's panels

namespace {

PlaybackInfo screenInfo() {
    PlaybackInfo info;
    MediaSource a = sourceWithStreams();
    MediaSource b = sourceWithStreams();
    b.id = "src2";
    b.name = "720p";
    // The second source has no size, so its entry in the settings panel must have an empty
    // subtitle.
    b.size.reset();
    info.mediaSources = {a, b};
    info.playSessionId = "sess";
    return info;
}

class PlayerScreenTest : public PlayerPageFixture {
protected:
    PlayerScreenTest() : PlayerPageFixture(screenInfo()) {}

    // Asks the page every time instead of keeping the pointer, because a test may delete its page
    // and open another.
    PlayerPanelPresenter *panels() { return page->panels(); }
    static QStringList titles(PlayerPanelListModel *m) {
        QStringList out;
        for (const auto &r : m->rows())
            out << r.title;
        return out;
    }
};

} // namespace

TEST_F(PlayerScreenTest, TrackPanelsMarkTheChoiceAndFollowChangesMadeElsewhere) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));

    panels()->showAudioTrackPanel();
    EXPECT_EQ(panels()->openPanel(), "audio");
    // The stream without title or language is named by its number, and the titled one by its
    // title.
    EXPECT_EQ(titles(panels()->audioTracks()), QStringList({"Audio Track 1", "English 5.1"}));
    EXPECT_EQ(panels()->audioTracks()->selectedRow(), 0);
    // The argument is the stream index; 2 is the second row of this panel.
    panels()->chooseAudioTrack(2);
    EXPECT_EQ(panels()->openPanel(), "") << "an audio choice closes the panel";
    ASSERT_TRUE(waitFor([&] { return states.track()->state().selectedAudioIndex == 2; }));

    panels()->showSubtitlePanel();
    // The first row turns subtitles off, so the only subtitle stream sits in row 1 although its
    // stream index is 3.
    EXPECT_EQ(titles(panels()->subtitleTracks()), QStringList({"Close Subtitle", "chi"}));
    EXPECT_EQ(panels()->subtitleTracks()->selectedRow(), 0);
    panels()->chooseSubtitleTrack(3);
    EXPECT_EQ(panels()->subtitleTracks()->selectedRow(), 1) << "marked at once";
    EXPECT_EQ(panels()->openPanel(), "subtitle") << "the subtitle panel stays open";
    ASSERT_TRUE(waitFor([&] { return states.track()->state().selectedSubtitleIndex == 3; }));

    // A remote command turns subtitles off while the panel is open.
    page->trackController()->changeSubtitleTrack(-1);
    // The mark has to follow the track state, not just clicks in the panel.
    ASSERT_TRUE(waitFor([&] { return panels()->subtitleTracks()->selectedRow() == 0; }));
    EXPECT_EQ(panels()->openPanel(), "subtitle");
    // Leaves the panel on another tab, so that the reopening below has something to reset.
    panels()->setSubtitleTab(1);
    panels()->close();
    panels()->showSubtitlePanel();
    EXPECT_EQ(panels()->subtitleTab(), 0) << "every opening starts on the track list";
}

TEST_F(PlayerScreenTest, CommentPanelOpensFromTheButtonAndAfterAFailedMatch) {
    // The automatic match fails.
    noxa::test::CommentServiceWithoutShows comments;

    // A panel the user has open keeps its place when the match fails.
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    panels()->showAudioTrackPanel();
    // The toast is the sign that the match has failed; the delay of the comment panel is counted
    // from there.
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }, 30000));
    // Nothing signals that a panel stayed shut, so a fixed wait is the only way to check it.
    QTest::qWait(1500); // past the comment panel's delay
    EXPECT_EQ(panels()->openPanel(), "audio");
    // The first page must be gone before the second opens, and its toasts are cleared so that the
    // later check sees only new ones.
    delete page.data();
    toasts.clear();

    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    ASSERT_TRUE(waitFor([&] { return panels()->openPanel() == "danmaku"; }, 30000))
        << "a failed automatic match opens the comment panel by itself";
    EXPECT_FALSE(toasts.isEmpty());

    // The controls' comment-settings button opens it too; it is one of the
    // player's panels, so another panel replaces it.
    panels()->close();
    EXPECT_TRUE(page->danmakuPanelAvailable());
    page->showDanmakuPanel();
    EXPECT_EQ(panels()->openPanel(), "danmaku");
    panels()->showAudioTrackPanel();
    EXPECT_EQ(panels()->openPanel(), "audio");

    // Deletes the page while the local comment service still exists; the fixture would outlive it.
    delete page.data();
}

TEST_F(PlayerScreenTest, SpeedFitAspectAndVolumeReachTheEngine) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));

    panels()->showPlaybackSpeedPanelMobile(800, 400);
    EXPECT_EQ(panels()->anchorX(), 720);
    EXPECT_EQ(panels()->anchorY(), 300);
    // The speed list opens with the current speed marked.
    EXPECT_EQ(panels()->speeds()->rows()[panels()->speeds()->selectedRow()].title, "1.0x");
    panels()->chooseSpeed(1.5);
    EXPECT_EQ(panels()->openPanel(), "");
    // Checked without waiting: a speed must reach both the playback state and the engine before
    // chooseSpeed returns.
    EXPECT_EQ(states.playback()->state().playbackSpeed, 1.5);
    EXPECT_TRUE(engine->calls.contains("rate 1.5"));
    EXPECT_EQ(page->playbackSpeed(), 1.5);

    panels()->showSettingsPanel();
    EXPECT_EQ(titles(panels()->mediaSources()), QStringList({"1080p", "720p"}));
    // One decimal here, while the information panel shows the same size as 3.00 GB.
    EXPECT_EQ(panels()->mediaSources()->rows()[0].subtitle, "3.0 GB");
    EXPECT_EQ(panels()->mediaSources()->rows()[1].subtitle, "");
    EXPECT_EQ(panels()->mediaSources()->selectedRow(), 0);
    panels()->chooseVideoFit(int(VideoFit::cover));
    EXPECT_EQ(panels()->videoFit(), int(VideoFit::cover));
    EXPECT_EQ(states.playback()->state().videoFit, VideoFit::cover);
    // Cover fills the window by cropping, which mpv does at full panscan.
    EXPECT_EQ(engine->properties.value("panscan"), "1.0");
    panels()->chooseAspectRatio("4:3");
    EXPECT_EQ(panels()->aspectRatio(), "4:3") << "marked before the engine answers";
    ASSERT_TRUE(waitFor([&] { return states.playback()->state().aspectRatio == "4:3"; }));
    // The ratio is sent as a decimal number: 4 / 3 = 1.3333.
    EXPECT_EQ(engine->properties.value("video-aspect-override"), "1.3333");
    EXPECT_EQ(panels()->openPanel(), "settings") << "fit and ratio keep the panel open";
    // The argument is the row in the source list, so 1 is "720p" with the id src2.
    panels()->chooseMediaSource(1);
    EXPECT_EQ(panels()->openPanel(), "");
    ASSERT_TRUE(waitFor([&] { return states.track()->state().currentMediaSource->id == "src2"; }));

    panels()->showVolumePanel(10, 500);
    // 1.98 + 0.05 would be 2.03, so the step has to stop at the upper limit of 2.0.
    page->volumeController()->setVolume(1.98);
    panels()->stepVolume(0.05);
    EXPECT_DOUBLE_EQ(page->volumeController()->volume(), 2.0);
    // 0.03 - 0.05 falls below zero: the volume stops at 0 and the player becomes muted. Moving the
    // slider up then lifts the mute.
    page->volumeController()->setVolume(0.03);
    panels()->stepVolume(-0.05);
    EXPECT_DOUBLE_EQ(page->volumeController()->volume(), 0.0);
    EXPECT_TRUE(page->volumeController()->isMuted());
    panels()->setVolumeFromSlider(0.5);
    EXPECT_FALSE(page->volumeController()->isMuted());
    // The engine's own report moves the slider.
    engine->setVolume(150);
    // The engine counts in percent and the panel in fractions, so 150 becomes 1.5.
    emit engine->volumeChanged(150);
    EXPECT_DOUBLE_EQ(panels()->volume(), 1.5);
}

TEST_F(PlayerScreenTest, PlaylistPrefetchesNeighboursAndSwitchesThroughThePage) {
    PlaybackInfoPrefetchService service([this] { return server->client(); }, clock);
    prefetch = &service;
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    // Being opened is not enough here; the episode list must have arrived before an index into it
    // means anything.
    ASSERT_TRUE(waitFor([&] { return opened() && page->episodeNavigator()->episodeCount() > 0; }));
    const auto &episodes = page->episodeNavigator()->episodes();
    const qint64 current = page->episodeNavigator()->currentIndex();
    ASSERT_GE(current, 0);

    panels()->showPlaylistPanel();
    EXPECT_EQ(panels()->openPanel(), "playlist");
    EXPECT_EQ(panels()->currentEpisodeRow(), current);
    EXPECT_EQ(panels()->playlist()->selectedRow(), current);
    QSet<QString> neighbours;
    // Up to two episodes on each side, cut at the ends of the list. With current = 1 and six
    // episodes the loop covers 0 to 3, which leaves 0, 2 and 3 as neighbours.
    for (qint64 i = std::max<qint64>(0, current - 2); i < std::min<qint64>(episodes.size(), current + 3); ++i)
        if (i != current)
            neighbours.insert(episodes[i].id);
    EXPECT_EQ(panels()->prefetchedEpisodes(), neighbours);

    // The playing episode only closes the panel.
    panels()->chooseEpisode(int(current));
    EXPECT_EQ(panels()->openPanel(), "");
    // No stop report to the server means that playback was not interrupted.
    EXPECT_TRUE(server->stops.isEmpty());

    int requested = 0;
    QObject::connect(page, &PlayerPage::openEpisodeRequested, page, [&] { ++requested; });
    panels()->showPlaylistPanel();
    // Takes the next episode, or the first one when the last is playing.
    const int target = current + 1 < episodes.size() ? int(current + 1) : 0;
    const QString targetId = episodes[target].id;
    panels()->chooseEpisode(target);
    ASSERT_TRUE(waitFor([&] { return requested == 1; }));
    EXPECT_EQ(panels()->openPanel(), "");
    // Exactly one stop for the old episode, so leaving it is neither missed nor reported twice.
    EXPECT_EQ(server->stops.size(), 1);
    EXPECT_EQ(page->episodeParams().itemId, targetId);
    EXPECT_EQ(page->episodeParams().seriesId, QStringLiteral("series-1"));
    // The parameters for the new episode carry the info fetched while the panel was open, so the
    // prefetch is really used.
    EXPECT_TRUE(page->episodeParams().prefetchedPlaybackInfo);
    EXPECT_TRUE(page->episodeNavigator()->isNavigatingToEpisode());
}

// Every language's caption keeps the season, the episode and the name in
// their places.
TEST_F(PlayerScreenTest, PlaylistCaptionsKeepSeasonEpisodeAndNameInEveryLanguage) {
    open(std::nullopt, "ep-1-2", QStringLiteral("series-1"));
    ASSERT_TRUE(waitFor([&] { return opened() && page->episodeNavigator()->episodeCount() > 0; }));
    const auto &episodes = page->episodeNavigator()->episodes();
    // Gives the position in the navigator's list, which is used below as a playlist row; both must
    // keep the same order.
    const auto rowOf = [&](const QString &id) {
        for (int i = 0; i < episodes.size(); ++i)
            if (episodes[i].id == id)
                return i;
        return -1;
    };
    const int s1e2 = rowOf("ep-1-2"), s2e1 = rowOf("ep-2-1");
    // These have to be assertions, since a -1 would be used as a row index below.
    ASSERT_GE(s1e2, 0);
    ASSERT_GE(s2e1, 0);
    struct Case {
        const char *language;
        const char *s1e2;
        const char *s2e1;
    };
    for (const Case &c : {Case{"zh", "第 1 季 第 2 集 · Episode 2", "第 2 季 第 1 集 · Episode 1"},
                          Case{"ja", "S1:E2 · Episode 2", "S2:E1 · Episode 1"},
                          Case{"en", "S1:E2 · Episode 2", "S2:E1 · Episode 1"}}) {
        SCOPED_TRACE(c.language);
        // Lives for one round of the loop. The panel is opened after the language is applied and
        // closed at the end, so every round gets captions built anew.
        Translations table;
        ASSERT_TRUE(table.apply(QString::fromLatin1(c.language)));
        panels()->showPlaylistPanel();
        ASSERT_EQ(panels()->openPanel(), "playlist");
        const auto &rows = panels()->playlist()->rows();
        EXPECT_EQ(rows.at(s1e2).title, QString::fromUtf8(c.s1e2));
        EXPECT_EQ(rows.at(s2e1).title, QString::fromUtf8(c.s2e1));
        panels()->close();
    }
}

TEST_F(PlayerScreenTest, NoticesForNoEpisodesAndCastAndClosingInfoRestartsTheHideTimer) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    // This page was opened without a series, so there is nothing to list: the panel stays shut and
    // a toast says why.
    panels()->showPlaylistPanel();
    EXPECT_EQ(panels()->openPanel(), "");
    EXPECT_TRUE(toasts.contains("No more episodes"));
    // Cast only says so, every time.
    page->showCastNotice();
    page->showCastNotice();
    EXPECT_EQ(toasts.count("This feature is coming soon"), 2);
    EXPECT_EQ(panels()->openPanel(), "");

    engine->setPlaying(true);
    ASSERT_TRUE(waitFor([&] { return states.playback()->state().isPlaying; }));
    page->showInfo();
    EXPECT_EQ(panels()->openPanel(), "info");
    EXPECT_GT(panels()->info()->rowCount(), 10);
    page->seekStart(); // stops the hide timer, as a seek does
    // Makes sure the timer is really off, otherwise the check after close() would prove nothing.
    EXPECT_FALSE(page->controlsHideTimerActive());
    panels()->close();
    EXPECT_TRUE(page->controlsHideTimerActive());
}

// While the seek bar is held, a late report of the engine (the previous seek
// landing) does not pull the shown position back from under the pointer.
TEST_F(PlayerScreenTest, TheEngineDoesNotMoveThePositionWhileTheBarIsHeld) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    engine->setPosition(seconds(2));
    ASSERT_TRUE(waitFor([&] { return page->positionMs() == 2000; }));
    page->seekStart();
    // The preview moves the shown position at once, without any report from the engine.
    page->previewPosition(5000);
    EXPECT_EQ(page->positionMs(), 5000);
    engine->setPosition(seconds(9));
    // Gives a wrong update time to arrive; the position must still be 5000 and not 9000.
    QTest::qWait(150);
    EXPECT_EQ(page->positionMs(), 5000);
    // The seek ends the hold, so the engine's reports count again from here.
    page->seekMs(5000);
    ASSERT_TRUE(waitFor([&] {
        // Reported again on each poll, because a single report that comes too early may not be
        // shown.
        engine->setPosition(seconds(6));
        return page->positionMs() == 6000;
    }));
}

TEST_F(PlayerScreenTest, APositionTickWakesOnlyTheProgressBindings) {
    open();
    ASSERT_TRUE(waitFor([&] { return opened(); }));
    QSignalSpy state(page.data(), &PlayerPage::stateChanged);
    QSignalSpy progress(page.data(), &PlayerPage::progressChanged);
    engine->setPosition(seconds(3));
    ASSERT_TRUE(waitFor([&] { return progress.count() >= 1; }));
    // Positions are published at most every few frames.
    ASSERT_TRUE(waitFor([&] {
        // Repeated until it gets through, since a tick that follows the last one too closely can
        // be skipped.
        engine->setPosition(seconds(9));
        return page->positionMs() == 9000;
    }));
    // Two positions have been shown by now without a single general state change.
    EXPECT_EQ(state.count(), 0);
    // Shows that the spy does react: a real state change raises the signal before setPlaying
    // returns.
    engine->setPlaying(true);
    EXPECT_GE(state.count(), 1);
}

// ---------------------------------------------------------------- the real engine

TEST(PlayerScreenRealEngine, InformationAndChoicesUseTheEnginesOwnValues) {
    const QString media = testMediaFile();
    ASSERT_FALSE(media.isEmpty());
    // "null" is mpv's output that discards what it is given, so no display or sound device is
    // needed.
    MpvEngine engine(MpvEngine::Config{"null", "null"});
    PlayerStateScope states;
    // The presenter is given just the state and the engine here, without a page.
    PlayerPanelPresenter::Dependencies d;
    d.states = &states;
    d.engine = &engine;
    PlayerPanelPresenter panels(d);
    awaitTask(engine.open(media, {}));
    // Waits for playback to move, because the track properties are not there until the file has
    // been loaded.
    ASSERT_TRUE(waitUntil([&] { return engine.position() > 200ms; }, 30000));

    const auto values = PlaybackInfoModel::readEngine([&](const QString &n) { return engine.getProperty(n); });
    // Must stop the test here, as the lines below dereference the optional.
    ASSERT_TRUE(values.video);
    EXPECT_FALSE(values.video->codec.isEmpty());
    EXPECT_GT(values.video->fps, 0) << "the selected track carries the frame rate";
    EXPECT_GT(values.video->width, 0);
    panels.showInfoPanel();
    const auto rows = panels.info()->rows();
    EXPECT_NE(valueOf(rows, "Video", "FPS"), "-");
    EXPECT_NE(valueOf(rows, "Video", "Codec"), "-");

    panels.chooseSpeed(2.0);
    // The speed is polled for, while the fit properties below are read straight after the call.
    EXPECT_TRUE(waitUntil([&] { return engine.getProperty("speed").toDouble() == 2.0; }));
    panels.chooseVideoFit(int(VideoFit::fill));
    EXPECT_EQ(engine.getProperty("keepaspect"), "no");
    panels.chooseVideoFit(int(VideoFit::none));
    EXPECT_EQ(engine.getProperty("video-unscaled"), "yes");
    // Going back to contain must undo both earlier choices: the aspect is kept again and the video
    // is scaled again.
    panels.chooseVideoFit(int(VideoFit::contain));
    EXPECT_EQ(engine.getProperty("keepaspect"), "yes");
    EXPECT_EQ(engine.getProperty("video-unscaled"), "no");
}
