#include "core/logging/app_logger.h"
#include "support/player_harness.h"
#include "support/test_media.h"
#include "support/test_movie.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace std::chrono;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppLogger::setOutputForTesting([this](const QString &line) { consoleLines << line; });
    }
    void TearDown() override { AppLogger::setOutputForTesting({}); }
    QStringList consoleLines;
};

} // namespace

TEST_F(PlaybackTest, PlaysFromTheResumePointReportsAndLeavesCleanly) {
    PlayerHarness h(30, 10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(100000000); // 10 s
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying() && page->position() >= seconds(10); }, 10000));
    EXPECT_LT(page->position(), seconds(14)) << "opened at the resume point, not played up to it";

    const auto streams = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_FALSE(streams.isEmpty());
    const auto &s = streams.first();
    EXPECT_EQ(s.header("User-Agent"), "NOXaPlayer/1.0");
    EXPECT_EQ(s.header("X-Emby-Token"), PlayerHarness::kToken);
    EXPECT_EQ(s.header("X-Stand-In"), "yes");
    EXPECT_EQ(s.queryValue("StartTimeTicks"), "100000000");
    EXPECT_EQ(s.queryValue("PlaySessionId"), "session-1");

    const auto reports = [&](const char *path) { return h.server->requestsTo("POST", QString::fromLatin1(path)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports("/Sessions/Playing").isEmpty(); }, 5000));
    EXPECT_EQ(reports("/Sessions/Playing").first().json()["PositionTicks"], 100000000);
    // Progress every 5 s of the (ten times faster) clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports("/Sessions/Playing/Progress").size() >= 2; }, 5000));
    EXPECT_GE(reports("/Sessions/Playing/Progress").first().json()["PositionTicks"].get<qint64>(), 100000000);

    // A real frame, saved as PNG into the folder picked.
    QTemporaryDir shots;
    h.pickedFolder = shots.path();
    page->takeScreenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->screenshot()->isPopupVisible(); }, 3000));
    QImage frame;
    ASSERT_TRUE(frame.loadFromData(page->screenshot()->screenshotData(), "PNG"));
    EXPECT_EQ(frame.size(), QSize(640, 360));
    page->saveScreenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(shots.path()).entryList(QDir::Files).size() == 1; }, 3000));
    EXPECT_TRUE(QDir(shots.path()).entryList(QDir::Files).first().startsWith("Stand-in Movie_"));

    // Keys reach the page through its view: Space pauses.
    QTest::keyClick(h.view.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 3000));
    QTest::qWait(150); // past the repeat guard
    QTest::keyClick(h.view.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying(); }, 3000));

    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000)) << "the route pops and the page goes";
    QTest::qWait(300);
    const auto stops = reports("/Sessions/Playing/Stopped");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_GE(stops.first().json()["PositionTicks"].get<qint64>(), 100000000);
    EXPECT_EQ(stops.first().json()["PlaySessionId"], "session-1");

    for (const QString &line : std::as_const(consoleLines))
        ASSERT_FALSE(line.contains(PlayerHarness::kToken)) << line.toStdString();
}

TEST_F(PlaybackTest, ClosingWhileTheOpenWaitsReleasesTheEngineWithoutReports) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.playbackInfoDelayMs = 800;
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server->requestCount() > 0; }, 5000));
    QMetaObject::invokeMethod(h.navigator, "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
    QTest::qWait(1200); // past the late answer
    EXPECT_TRUE(h.server->requestsTo("GET", "/Videos/item1/stream").isEmpty());
    EXPECT_TRUE(h.server->requestsTo("POST", "/Sessions/Playing").isEmpty());
    EXPECT_TRUE(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty());
    EXPECT_TRUE(h.toasts.isEmpty());
}

TEST_F(PlaybackTest, RetryOnTheErrorOverlayAsksAgainAndPlays) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.server->enqueue("POST", "/Items/item1/PlaybackInfo", FakeResponse::text("down", 500));
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::Error; }, 5000));
    EXPECT_EQ(page->errorType(), PlayerErrorType::network);

    // The navigator takes no input while the page slides in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 3000));
    QQuickItem *retry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            retry = h.view->rootObject()->findChild<QQuickItem *>("errorRetry");
            return retry && retry->isVisible() && retry->width() > 0;
        },
        3000));
    const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
    QTest::mouseClick(h.view.get(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 10000))
        << "layer " << page->mainLayer() << " requests "
        << h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").size() << " error "
        << page->errorMessage().toStdString() << "\n"
        << consoleLines.join("\n").toStdString();
    EXPECT_EQ(h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying(); }, 10000));
}

// The engine's own subtitles are off; the program's view shows the current
// cue in the user's style, above the controls while they show, and at its
// share of the window's height after a resize.
TEST_F(PlaybackTest, SubtitlesAreDrawnByTheProgramAndFollowTheWindow) {
    PlayerHarness h(5);
    const QString media = noxa::testing::testMediaFile();
    if (!h.ready() || media.isEmpty())
        GTEST_SKIP() << "ffmpeg is not available";
    h.server->serveFile(QStringLiteral("/Videos/item1/stream"), media, "video/x-matroska");
    Json &source = h.playbackInfo["MediaSources"][0];
    source["Container"] = "mkv";
    source["MediaStreams"].push_back(
        {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "subrip"}, {"Language", "eng"}, {"IsDefault", true}});
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 10000));

    QQuickItem *line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            line = h.view->rootObject()->findChild<QQuickItem *>("subtitleText");
            return line && line->isVisible() && line->property("text").toString() == "Hello subtitle";
        },
        10000))
        << "text: " << page->subtitleText().toStdString();
    EXPECT_EQ(line->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(page->engine()->getProperty("sub-visibility"), "no");

    const auto bottomGap = [&] {
        return h.view->height() - line->mapToScene(QPointF(0, line->height())).y();
    };
    // With the controls shown the line sits above them.
    ASSERT_TRUE(page->controlsVisible());
    EXPECT_GT(page->subtitleBottom(), 36.0);
    page->state()->controls()->setShowControls(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(bottomGap() - 36.0) < 1.0; }, 3000)) << bottomGap();
    h.view->resize(1280, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(bottomGap() - 20.0) < 1.0; }, 3000)) << bottomGap();
}

// A stream that breaks off half-way is picked up where it broke off.
TEST_F(PlaybackTest, ADroppedStreamReconnectsAndPlaysOn) {
    PlayerHarness h(20);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QFile movie(makeTestMovie(20));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    FakeResponse broken = FakeResponse::bytes(movie.readAll(), "video/mp4").withHeader("Accept-Ranges", "bytes");
    broken.drop = FakeResponse::Drop::CutMidBody;
    h.server->enqueue("GET", QStringLiteral("/Videos/item1/stream"), std::move(broken));
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, 10000));
    page->engine()->setRate(4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->position() > seconds(16); }, 30000))
        << "stopped at " << duration_cast<milliseconds>(page->position()).count() << " ms; completed "
        << page->engine()->isCompleted();
    const auto streams = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_GE(streams.size(), 2);
    EXPECT_TRUE(streams.last().header("Range").startsWith("bytes=")) << streams.last().header("Range").toStdString();
}

// However often a page asks to be replaced by another episode's, one page comes.
TEST_F(PlaybackTest, OneSwitchPushesOnePage) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 3000));
    const int depth = h.navigator->property("depth").toInt();
    emit page->openEpisodeRequested();
    emit page->openEpisodeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(h.navigator->property("depth").toInt(), depth);
}

// The pointer over the video's top or bottom edge brings hidden controls back,
// through the window's own mouse handling.
TEST_F(PlaybackTest, PointerAtTheEdgeOfTheVideoBringsTheControlsBack) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->controlsVisible(); }, 8000)) << "hidden after 3 s of playing";
    EXPECT_FALSE(page->cursorVisible());

    QTest::mouseMove(h.view.get(), QPoint(640, 360));
    QTest::mouseMove(h.view.get(), QPoint(642, 362));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cursorVisible(); }, 2000));
    EXPECT_FALSE(page->controlsVisible()) << "the middle of the picture shows the pointer only";
    QTest::mouseMove(h.view.get(), QPoint(640, 700));
    QTest::mouseMove(h.view.get(), QPoint(642, 702));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->controlsVisible(); }, 2000));
}
