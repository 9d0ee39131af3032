#include "core/danmu_api/danmu_api_service.h"
#include "core/logging/app_logger.h"
#include "core/services/emby_toast.h"
#include "core/services/pending_stop_reports.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/utils/heap_release.h"
#include "core/websocket/remote_command_bus.h"
#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "features/player/player_quit_guard.h"
#include "support/coro_wait.h"
#include "support/player_harness.h"
#include "support/danmaku_test_env.h"
#include "support/test_media.h"
#include "support/test_movie.h"

#include <QCloseEvent>
#include <QDir>
#include <QQuickWindow>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace noxa;
using namespace noxa::test;
using namespace std::chrono;

namespace {

// Waits until every side panel has finished sliding: an open one stands
// still, a closed one is gone. A click while a panel slides out can land on
// it instead of the control under it.
bool panelsSettled(QQuickItem *from) {
    if (from->objectName() == QLatin1String("sidePanel")) {
        QQuickItem *frame = from->parentItem();
        if (frame && frame->isVisible() && !frame->property("settled").toBool())
            return false;
    }
    const auto children = from->childItems();
    return std::all_of(children.begin(), children.end(), [](QQuickItem *c) { return panelsSettled(c); });
}
void waitForPanels(QQuickWindow *window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelsSettled(window->contentItem()); }, 30000))
        << "a side panel is still sliding";
}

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying() && page->position() >= seconds(10); }, 30000));
    EXPECT_LT(page->position(), seconds(14)) << "opened at the resume point, not played up to it";

    const auto streams = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_FALSE(streams.isEmpty());
    const auto &s = streams.first();
    EXPECT_EQ(s.header("User-Agent"), "NOXaPlayer/1.0");
    EXPECT_FALSE(s.hasHeader("X-Emby-Token"));
    EXPECT_EQ(s.queryValue("api_key"), PlayerHarness::kToken);
    EXPECT_EQ(s.header("X-Stand-In"), "yes");
    EXPECT_EQ(s.queryValue("StartTimeTicks"), "100000000");
    EXPECT_EQ(s.queryValue("PlaySessionId"), "session-1");

    const auto reports = [&](const char *path) { return h.server->requestsTo("POST", QString::fromLatin1(path)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports("/Sessions/Playing").isEmpty(); }, 30000));
    EXPECT_EQ(reports("/Sessions/Playing").first().json()["PositionTicks"], 100000000);
    // Progress every 5 s of the (ten times faster) clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports("/Sessions/Playing/Progress").size() >= 2; }, 30000));
    EXPECT_GE(reports("/Sessions/Playing/Progress").first().json()["PositionTicks"].get<qint64>(), 100000000);

    // A real frame, saved as PNG into the folder picked.
    QTemporaryDir shots;
    h.pickedFolder = shots.path();
    page->takeScreenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->screenshot()->isPopupVisible(); }, 30000));
    QImage frame;
    ASSERT_TRUE(frame.loadFromData(page->screenshot()->screenshotData(), "PNG"));
    EXPECT_EQ(frame.size(), QSize(640, 360));
    page->saveScreenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(shots.path()).entryList(QDir::Files).size() == 1; }, 30000));
    EXPECT_TRUE(QDir(shots.path()).entryList(QDir::Files).first().startsWith("Stand-in Movie_"));

    // Keys reach the page through its view: Space pauses.
    QTest::keyClick(h.view.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 30000));
    QTest::qWait(150); // past the repeat guard
    QTest::keyClick(h.view.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying(); }, 30000));

    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000)) << "the route pops and the page goes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports("/Sessions/Playing/Stopped").isEmpty(); }, 30000));
    QTest::qWait(300); // no second report follows
    const auto stops = reports("/Sessions/Playing/Stopped");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_GE(stops.first().json()["PositionTicks"].get<qint64>(), 100000000);
    EXPECT_EQ(stops.first().json()["PlaySessionId"], "session-1");

    for (const QString &line : std::as_const(consoleLines))
        ASSERT_FALSE(line.contains(PlayerHarness::kToken)) << line.toStdString();
}

// The end of the last item (here a film: nothing follows it) is no way out of
// the player: the engine holds the last frame, the page stays with the user
// and reports the stop only when the user leaves.
TEST_F(PlaybackTest, TheEndOfTheLastItemKeepsThePlayerOpen) {
    PlayerHarness h(6, 10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(30000000); // 3 s
    ASSERT_TRUE(page);
    QSignalSpy closed(page.data(), &PlayerPage::closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->engine()->isCompleted(); }, 30000))
        << "at " << duration_cast<milliseconds>(page->position()).count() << " ms";
    // The end is confirmed 500 ms later (50 ms on this clock) and then
    // handled; nothing of that may take the page away. (A load slow enough
    // could only hide a fault from this wait, never fail it.)
    EXPECT_FALSE(QTest::qWaitFor([&] { return page.isNull() || closed.count() > 0; }, 3000));
    ASSERT_TRUE(page);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty());
    EXPECT_EQ(page->mainLayer(), PlayerPage::PlayerUi);
    EXPECT_FALSE(page->isPlaying()) << "held at the last frame";
    EXPECT_GE(page->position(), seconds(5));

    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").size(), 1);
}

TEST_F(PlaybackTest, ClosingWhileTheOpenWaitsReleasesTheEngineWithoutReports) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.server->hold("POST", QStringLiteral("/Items/item1/PlaybackInfo"));
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server->requestCount() > 0; }, PlayerHarness::kStartMs));
    QMetaObject::invokeMethod(h.navigator, "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    h.server->release();
    QTest::qWait(500); // past the late answer
    EXPECT_TRUE(h.server->requestsTo("GET", "/Videos/item1/stream").isEmpty());
    EXPECT_TRUE(h.server->requestsTo("POST", "/Sessions/Playing").isEmpty());
    EXPECT_TRUE(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty());
    EXPECT_TRUE(h.toasts.isEmpty());
}

TEST_F(PlaybackTest, ClosingTheWindowWhilePlayingReportsTheStopBeforeTheProgramEnds) {
    PlayerHarness h(30);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    // A close that goes through must not quit the test program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
    int finished = 0;
    PlayerQuitGuard guard(h.view.get(), [&] { ++finished; }, std::chrono::seconds(20));
    QPointer<PlayerPage> page = h.open(50000000); // 5 s
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying() && page->position() >= seconds(7); }, 30000));
    const qint64 at = page->position().count() * 10;
    QSignalSpy closed(page.data(), &PlayerPage::closed);

    // The window manager's close (as the title bar's and a quit's).
    QCloseEvent close;
    QCoreApplication::sendEvent(h.view.get(), &close);
    EXPECT_FALSE(close.isAccepted()) << "held while the session ends";
    EXPECT_FALSE(h.view->isVisible()) << "the window goes at once";
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 30000));
    EXPECT_FALSE(consoleLines.join('\n').contains("did not finish in time")) << "released by the report, not the deadline";
    const auto stops = h.server->requestsTo("POST", "/Sessions/Playing/Stopped");
    ASSERT_EQ(stops.size(), 1) << "reported before the program may end";
    const qint64 reported = stops.first().json()["PositionTicks"].get<qint64>();
    EXPECT_GE(reported, at) << "where the user was, not an older progress report";
    EXPECT_LT(reported, at + 30000000);
    EXPECT_EQ(stops.first().json()["PlaySessionId"], "session-1");
    EXPECT_EQ(closed.count(), 1);

    // Once released the close goes through; the page's later disposal reports nothing more.
    QCloseEvent again;
    QCoreApplication::sendEvent(h.view.get(), &again);
    EXPECT_TRUE(again.isAccepted());
    QMetaObject::invokeMethod(h.navigator, "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    QTest::qWait(300);
    EXPECT_EQ(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").size(), 1);
}

TEST_F(PlaybackTest, ClosingTheWindowWithoutAPlayerIsNotHeld) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
    int finished = 0;
    PlayerQuitGuard guard(h.view.get(), [&] { ++finished; });
    QCloseEvent close;
    QCoreApplication::sendEvent(h.view.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(finished, 0);
}

TEST_F(PlaybackTest, RetryOnTheErrorOverlayAsksAgainAndPlays) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.server->enqueue("POST", "/Items/item1/PlaybackInfo", FakeResponse::text("down", 500));
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::Error; }, PlayerHarness::kStartMs));
    EXPECT_EQ(page->errorType(), PlayerErrorType::network);

    // The navigator takes no input while the page slides in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    QQuickItem *retry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            retry = h.view->rootObject()->findChild<QQuickItem *>("errorRetry");
            return retry && retry->isVisible() && retry->width() > 0;
        }, 30000));
    const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
    QTest::mouseClick(h.view.get(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 30000))
        << "layer " << page->mainLayer() << " requests "
        << h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").size() << " error "
        << page->errorMessage().toStdString() << "\n"
        << consoleLines.join("\n").toStdString();
    EXPECT_EQ(h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying(); }, 30000));
}

// An item the server does not have (a 404) is no network error: the overlay
// names it missing and offers Back alone, since asking again cannot help.
TEST_F(PlaybackTest, AnItemTheServerDoesNotHaveOffersBackWithoutRetry) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.server->on("POST", "/Items/item1/PlaybackInfo", FakeResponse::text("item not found", 404));
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::Error; }, PlayerHarness::kStartMs));
    EXPECT_EQ(page->errorType(), PlayerErrorType::missing);
    EXPECT_EQ(page->errorMessage(), "The server does not have this item; it may have been removed");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    QQuickItem *back = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            back = h.view->rootObject()->findChild<QQuickItem *>("errorBack");
            return back && back->isVisible() && back->width() > 0;
        }, 30000));
    auto *text = h.view->rootObject()->findChild<QQuickItem *>("errorText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(),
              "Item Not Found: The server does not have this item; it may have been removed");
    auto *retry = h.view->rootObject()->findChild<QQuickItem *>("errorRetry");
    EXPECT_TRUE(!retry || !retry->isVisible()) << "a Retry that can only fail";

    const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
    QTest::mouseClick(h.view.get(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000)) << "Back leaves the player";
    EXPECT_EQ(h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").size(), 1);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    // Paused, the player keeps its controls: their hide timer, which a loaded
    // machine lets run out before they are looked at, holds.
    page->togglePlayPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying() && page->controlsVisible(); }, 30000));

    QQuickItem *line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            line = h.view->rootObject()->findChild<QQuickItem *>("subtitleText");
            // Either cue: a loaded machine may already be past the first one.
            const QString text = line ? line->property("text").toString() : QString();
            return line && line->isVisible() && (text == "Hello subtitle" || text == "Second line");
        }, 30000))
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(bottomGap() - 36.0) < 1.0; }, 30000)) << bottomGap();
    h.view->resize(1280, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(bottomGap() - 20.0) < 1.0; }, 30000)) << bottomGap();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    page->engine()->setRate(4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->position() > seconds(16); }, 30000))
        << "stopped at " << duration_cast<milliseconds>(page->position()).count() << " ms; completed "
        << page->engine()->isCompleted();
    const auto streams = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_GE(streams.size(), 2);
    EXPECT_TRUE(streams.last().header("Range").startsWith("bytes=")) << streams.last().header("Range").toStdString();
}

// A stream the server redirects to another host (a CDN, a proxy, anyone's
// server) reaches it without the sign-in: the token rides only in the server's
// own address, and the engine's headers never hold it.
TEST_F(PlaybackTest, ARedirectedStreamTakesNoTokenToTheOtherHost) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    FakeEmbyServer other;
    other.serveFile(QStringLiteral("/media/movie.mp4"), makeTestMovie(5));
    // The server itself still wants the sign-in for the stream.
    h.server->on("GET", QStringLiteral("/Videos/item1/stream"), [&](const RecordedRequest &r) {
        if (r.queryValue("api_key") != PlayerHarness::kToken)
            return FakeResponse::text("Unauthorized", 401);
        return FakeResponse::redirect(other.origin() + "/media/movie.mp4");
    });
    QPointer<PlayerPage> page = h.open(std::nullopt);
    // Playing is said before the engine has asked for the stream: wait for
    // the picture to come from the other host.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying() && page->positionMs() > 0 &&
                   !other.requestsTo("GET", "/media/movie.mp4").isEmpty();
        },
        30000))
        << "layer " << page->mainLayer() << " " << page->errorMessage().toStdString();

    const auto home = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(home.first().queryValue("api_key"), PlayerHarness::kToken);
    const auto away = other.requestsTo("GET", "/media/movie.mp4");
    ASSERT_FALSE(away.isEmpty());
    for (const RecordedRequest &r : away) {
        EXPECT_EQ(r.header("X-Stand-In"), "yes") << "the source's own headers go along";
        for (const auto &[name, value] : r.headers) {
            EXPECT_FALSE(value.contains(PlayerHarness::kToken)) << name.toStdString();
            EXPECT_NE(name.toLower(), "x-emby-token");
        }
        EXPECT_FALSE(r.rawQuery.contains(PlayerHarness::kToken)) << r.rawQuery.toStdString();
    }
}

// A stream the server refuses once it broke off (a 401 after the server
// restarted) ends in the error overlay with Retry instead of "Buffering" for
// ever, and the frozen position is no longer reported. Retry, once the server
// gives the stream again, plays on from where it failed.
TEST_F(PlaybackTest, ARefusedStreamEndsInTheErrorOverlayAndStopsReporting) {
    PlayerHarness h(20, 10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QFile movie(makeTestMovie(20));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray bytes = movie.readAll();
    FakeResponse broken = FakeResponse::bytes(bytes, "video/mp4").withHeader("Accept-Ranges", "bytes");
    broken.drop = FakeResponse::Drop::CutMidBody;
    h.server->enqueue("GET", QStringLiteral("/Videos/item1/stream"), std::move(broken));
    bool refusing = true;
    h.server->on("GET", QStringLiteral("/Videos/item1/stream"), [&](const RecordedRequest &r) {
        return refusing ? FakeResponse::text("Unauthorized", 401) : FakeEmbyServer::rangeResponse(r, bytes, "video/mp4");
    });
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    microseconds failedAt{0};
    QObject::connect(page, &PlayerPage::progressChanged, [&] {
        if (page->mainLayer() != PlayerPage::Error)
            failedAt = std::max(failedAt, page->position());
    });
    page->engine()->setRate(4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::Error; }, 60000))
        << "at " << duration_cast<milliseconds>(page->position()).count() << " ms, buffering "
        << page->showBufferingUI();
    EXPECT_EQ(page->errorType(), PlayerErrorType::network);
    EXPECT_FALSE(page->showBufferingUI());
    EXPECT_GT(failedAt, seconds(2)) << consoleLines.filter("Player").join("\n").toStdString();
    EXPECT_LT(failedAt, seconds(18)) << "it failed before the end of the video";

    // Five progress intervals of the fast clock: not one report of the frozen position.
    const auto progress = [&] { return h.server->requestsTo("POST", "/Sessions/Playing/Progress").size(); };
    const auto reportsAtFailure = progress();
    QTest::qWait(2500);
    EXPECT_EQ(progress(), reportsAtFailure);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    QQuickItem *retry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            retry = h.view->rootObject()->findChild<QQuickItem *>("errorRetry");
            return retry && retry->isVisible() && retry->width() > 0;
        }, 30000));
    refusing = false;
    h.server->clearRequests();
    page->engine()->setRate(1.0);
    const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
    QTest::mouseClick(h.view.get(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying() && page->position() > seconds(0); }, 30000))
        << page->errorMessage().toStdString() << " layer " << page->mainLayer();
    EXPECT_GE(page->position(), failedAt - seconds(2)) << "Retry plays on from where the stream failed";
    const auto retried = h.server->requestsTo("GET", "/Videos/item1/stream");
    ASSERT_FALSE(retried.isEmpty());
    EXPECT_GT(retried.first().queryValue("StartTimeTicks").value_or("0").toLongLong(), 20000000);
    EXPECT_FALSE(h.server->requestsTo("POST", "/Items/item1/PlaybackInfo").isEmpty()) << "asked afresh";
}

// Leaving the player while the server is down: the stop report is kept, and
// goes out with the position it had once the server answers again.
TEST_F(PlaybackTest, AStopReportMadeWhileTheServerIsDownIsSentOnceItAnswers) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
    PendingStopReports keeper(settings, h.api.get());
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying() && page->position() > seconds(1); }, PlayerHarness::kStartMs));

    h.server->on("POST", QStringLiteral("/Sessions/Playing/Stopped"), FakeResponse::text("down", 500));
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.pending().size() == 1; }, 30000));
    const qint64 ticks = keeper.pending().first().positionTicks;
    EXPECT_GE(ticks, 10000000);
    EXPECT_EQ(keeper.pending().first().playSessionId, "session-1");

    h.server->on("POST", QStringLiteral("/Sessions/Playing/Stopped"), FakeResponse::empty());
    h.server->on("GET", QStringLiteral("/Users/user-1/Views"), FakeResponse::json(Json{{"Items", Json::array()}}));
    h.server->clearRequests();
    (void)awaitTask(h.api->getUserViews());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.server->requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty(); }, 30000));
    const Json sent = h.server->requestsTo("POST", "/Sessions/Playing/Stopped").first().json();
    EXPECT_EQ(sent["PositionTicks"], ticks);
    EXPECT_EQ(sent["PlaySessionId"], "session-1");
    EXPECT_EQ(sent["ItemId"], "item1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.pending().isEmpty(); }, 30000));
}

// Remote commands from the server reach the real engine: a rate it refuses
// ("nan", "inf", far beyond its range) never shows as the speed, one it takes
// does; a message without text shows its header alone.
TEST_F(PlaybackTest, OnlyARemoteRateTheEngineTookIsShown) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    PlayerPage::Services services = h.services();
    services.connectRemoteCommands = remoteCommandConnector(RemoteCommandBus::instance());
    QPointer<PlayerPage> page = PlayerLauncher::open(h.navigator, h.params(std::nullopt), services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    QList<double> shown;
    QObject::connect(page, &PlayerPage::stateChanged, [&] { shown << page->playbackSpeed(); });

    auto &bus = RemoteCommandBus::instance();
    for (const char *rate : {"nan", "inf", "-inf", "1e9", "1.5"})
        bus.emitGeneralCommand({QStringLiteral("SetPlaybackRate"), {{QStringLiteral("PlaybackRate"), QString::fromLatin1(rate)}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->playbackSpeed() == 1.5; }, 30000));
    EXPECT_EQ(page->engine()->getProperty("speed").toDouble(), 1.5);
    for (double s : std::as_const(shown))
        EXPECT_TRUE(s == 1.0 || s == 1.5) << s;

    bus.emitDisplayMessage({QStringLiteral("Admin"), QString()});
    bus.emitDisplayMessage({QString(), QString()});
    EXPECT_EQ(h.toasts.count("Admin"), 1);
    EXPECT_FALSE(h.toasts.contains(QString())) << "no empty toast";
}

// The server's own words show as the program's plain toasts: its status with
// no icon, a message with its header as the second line.
TEST_F(PlaybackTest, ServerStatusAndMessagesShowAsPlainToasts) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    PlayerPage::Services services = h.services();
    services.toast = playerAppServices(nullptr, h.api.get(), h.view.get()).toast; // the window's toast queue
    services.connectRemoteCommands = remoteCommandConnector(RemoteCommandBus::instance());
    QPointer<PlayerPage> page = PlayerLauncher::open(h.navigator, h.params(std::nullopt), services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, 30000));
    struct Shown {
        QString message, icon, secondary;
    };
    QList<Shown> shown;
    QObject sink;
    QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &sink,
                     [&](const QString &m, const QString &icon, const QString &secondary) { shown.append({m, icon, secondary}); });

    auto &bus = RemoteCommandBus::instance();
    bus.emitServerStatus({ServerStatusType::restarting});
    bus.emitDisplayMessage({QStringLiteral("Admin"), QStringLiteral("Dinner is ready")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 30000));
    EXPECT_EQ(shown[0].message, "Server is restarting...");
    EXPECT_EQ(shown[0].icon, "") << "the status shows no icon";
    EXPECT_EQ(shown[1].message, "Dinner is ready");
    EXPECT_EQ(shown[1].secondary, "Admin");
    EXPECT_EQ(shown[1].icon, "");
}

// A stream that ends early because the server was away (restarting behind its
// proxy) longer than the engine's own reconnects wait is opened again where it
// stopped once the server answers, instead of buffering for ever.
TEST_F(PlaybackTest, AStreamThatEndedEarlyIsOpenedAgainWhereItStopped) {
    PlayerHarness h(20, 10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QFile movie(makeTestMovie(20));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray bytes = movie.readAll();
    FakeResponse broken = FakeResponse::bytes(bytes, "video/mp4").withHeader("Accept-Ranges", "bytes");
    broken.drop = FakeResponse::Drop::CutMidBody;
    h.server->enqueue("GET", QStringLiteral("/Videos/item1/stream"), std::move(broken));
    bool away = true;
    h.server->on("GET", QStringLiteral("/Videos/item1/stream"), [&](const RecordedRequest &r) {
        return away ? FakeResponse::text("restarting", 503) : FakeEmbyServer::rangeResponse(r, bytes, "video/mp4");
    });
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    // The server is back by the time the engine gave up on its own.
    QObject::connect(page, &PlayerPage::stateChanged, [&] {
        if (away && page->showBufferingUI() && page->engine()->isCompleted()) {
            away = false;
            page->engine()->setRate(1.0);
        }
    });
    page->engine()->setRate(4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !away; }, 60000)) << "the stream never ended early";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isPlaying() && page->position() > seconds(14); }, 30000))
        << "at " << duration_cast<milliseconds>(page->position()).count() << " ms, layer " << page->mainLayer();
    EXPECT_EQ(page->mainLayer(), PlayerPage::PlayerUi);
    const auto last = h.server->requestsTo("GET", "/Videos/item1/stream").last();
    EXPECT_GT(last.queryValue("StartTimeTicks").value_or("0").toLongLong(), 20000000) << "opened where it stopped";
}

// However often a page asks to be replaced by another episode's, one page comes.
TEST_F(PlaybackTest, OneSwitchPushesOnePage) {
    PlayerHarness h(5);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    const int depth = h.navigator->property("depth").toInt();
    QPointer<PlayerPage> next;
    QObject::connect(page, &PlayerPage::replacedBy, page, [&next](PlayerPage *p) { next = p; });
    emit page->openEpisodeRequested();
    emit page->openEpisodeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    // The switch is over once the successor's push has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return next && !h.navigator->property("busy").toBool(); }, 30000));
    EXPECT_EQ(h.navigator->property("depth").toInt(), depth);
}

// The pointer over the video's top or bottom edge brings hidden controls back,
// through the window's own mouse handling.
TEST_F(PlaybackTest, PointerAtTheEdgeOfTheVideoBringsTheControlsBack) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); }, PlayerHarness::kStartMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->controlsVisible(); }, 30000)) << "hidden after 3 s of playing";
    EXPECT_FALSE(page->cursorVisible());

    QTest::mouseMove(h.view.get(), QPoint(640, 360));
    QTest::mouseMove(h.view.get(), QPoint(642, 362));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cursorVisible(); }, 30000));
    EXPECT_FALSE(page->controlsVisible()) << "the middle of the picture shows the pointer only";
    QTest::mouseMove(h.view.get(), QPoint(640, 700));
    QTest::mouseMove(h.view.get(), QPoint(642, 702));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->controlsVisible(); }, 30000));
}

namespace {

// The test file's streams as the server lists them, in two versions.
void serveTwoTrackMovie(PlayerHarness &h, const QString &media) {
    h.server->serveFile(QStringLiteral("/Videos/item1/stream"), media, "video/x-matroska");
    Json &source = h.playbackInfo["MediaSources"][0];
    source["Container"] = "mkv";
    source["Name"] = "1080p";
    source["MediaStreams"] = Json::array(
        {{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}},
         {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"}, {"IsDefault", true}},
         {{"Index", 2}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "jpn"}},
         {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "subrip"}, {"Language", "eng"}}});
    Json second = source;
    second["Id"] = "src2";
    second["Name"] = "720p";
    h.playbackInfo["MediaSources"].push_back(second);
}

// Opens the page and waits until it plays and its route has settled.
QPointer<PlayerPage> openPlaying(PlayerHarness &h, PlayerPage::Services services) {
    QPointer<PlayerPage> page = PlayerLauncher::open(h.navigator, h.params(std::nullopt), std::move(services));
    const bool playing = QTest::qWaitFor(
        [&] { return page && page->mainLayer() == PlayerPage::PlayerUi && page->isPlaying(); },
        PlayerHarness::kStartMs);
    const bool settled = QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000);
    return playing && settled ? page : nullptr;
}

// A window the test opens itself (below) takes the keyboard, and with it the
// focus of every item here: the window is activated again, as a user clicks
// back into it, before the focus is read or moved.
void activate(QQuickWindow *window) {
    for (int i = 0; i < 10 && !window->isActive(); ++i) {
        window->requestActivate();
        (void)QTest::qWaitForWindowActive(window, 500); // the loop asks again until it is
    }
}

// The name of the focused control: the nearest named item around the focus.
QString focusedControl(QQuickWindow *window) {
    activate(window);
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

QQuickItem *findItem(QQuickView *view, const char *name) {
    return view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
}

void press(QQuickView *view, Qt::Key key) {
    activate(view);
    QTest::keyClick(view, key);
    QTest::qWait(30);
}

// Presses `key` until the control named `name` has the focus; false when it never comes.
bool moveFocusTo(QQuickView *view, Qt::Key key, const QString &name, int presses = 14) {
    for (int i = 0; i < presses && focusedControl(view) != name; ++i)
        press(view, key);
    return focusedControl(view) == name;
}

// The first item under `root` whose "title" (or "label") reads `text`.
QQuickItem *itemTitled(QQuickItem *root, const QString &text) {
    if (!root)
        return nullptr;
    if (root->property("title").toString() == text || root->property("label").toString() == text)
        return root;
    for (auto *child : root->childItems())
        if (auto *found = itemTitled(child, text))
            return found;
    return nullptr;
}

void clickOn(QQuickView *view, QQuickItem *item, QPointF at = {-1, -1}) {
    const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    QTest::mouseClick(view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
}

} // namespace

// With the remote alone, in TV layout: every control of the row and of the top
// bar takes the focus, Enter opens the panels, and their choices reach the
// real engine. The window's picture is taken with the panel open; the checks
// are on state, not on pixels.
TEST_F(PlaybackTest, TvRemoteReachesEveryControlAndPanelChoicesReachTheEngine) {
    PlayerHarness h(5);
    const QString media = noxa::testing::testMediaFile();
    if (!h.ready() || media.isEmpty())
        GTEST_SKIP() << "ffmpeg is not available";
    serveTwoTrackMovie(h, media);
    // Comments off: a failed automatic match would open the comment panel
    // (and take the remote's focus) at a moment of its own.
    noxa::test::ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    TvFocus::instance().setEnabled(true);
    auto restore = qScopeGuard([&] { TvFocus::instance().setEnabled(false); });
    PlayerPage::Services services = h.services();
    services.isTvMode = [] { return true; };
    QPointer<PlayerPage> page = openPlaying(h, std::move(services));
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedControl(h.view.get()) == "playPause"; }, 30000))
        << "play/pause takes the focus first, not " << focusedControl(h.view.get()).toStdString();
    EXPECT_EQ(findItem(h.view.get(), "fullscreenButton")->isVisible(), false);
    // Enter on play/pause pauses; paused, the short test file never ends under the test.
    press(h.view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 30000));

    QSet<QString> reached;
    for (int i = 0; i < 12; ++i) {
        reached << focusedControl(h.view.get());
        press(h.view.get(), Qt::Key_Right);
    }
    for (const char *name : {"playPause", "volumeButton", "subtitleButton", "audioButton", "playlistButton",
                             "speedButton"})
        EXPECT_TRUE(reached.contains(name)) << name << " never took the focus; reached "
                                            << QStringList(reached.values()).join(",").toStdString();
    // The seek bar is a stop of its own: Left and Right seek.
    page->seekMs(6000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->positionMs() >= 5500 && !page->isSeeking(); }, 30000));
    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Up, "seekBar")) << "at " << focusedControl(h.view.get()).toStdString();
    press(h.view.get(), Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->positionMs() < 3000; }, 30000)) << page->positionMs();
    EXPECT_EQ(focusedControl(h.view.get()), "seekBar");

    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Up, "topBack") || moveFocusTo(h.view.get(), Qt::Key_Left, "topBack"))
        << "reached " << focusedControl(h.view.get()).toStdString();
    reached.clear();
    for (int i = 0; i < 8; ++i) {
        reached << focusedControl(h.view.get());
        press(h.view.get(), Qt::Key_Right);
    }
    for (const char *name : {"topBack", "topScreenshot", "topInfo", "topCast", "topSettings"})
        EXPECT_TRUE(reached.contains(name)) << name << " never took the focus";

    // Settings with Enter: the panel opens with the playing source marked.
    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Right, "topSettings"));
    press(h.view.get(), Qt::Key_Return);
    ASSERT_EQ(page->panels()->openPanel(), "settings");
    waitForPanels(h.view.get());
    EXPECT_FALSE(h.view->grabWindow().isNull());
    EXPECT_EQ(page->panels()->mediaSources()->selectedRow(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            activate(h.view.get());
            return findItem(h.view.get(), "sidePanel")->isAncestorOf(h.view->activeFocusItem());
        }, 30000))
        << "the remote's focus moves into the panel; it is on " << focusedControl(h.view.get()).toStdString();

    // Escape closes the panel, not the player, and the remote goes on.
    press(h.view.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000));
    ASSERT_TRUE(page);

    // Closing hands the focus back to the button that opened the panel; the
    // audio panel through the row: the second track reaches the engine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedControl(h.view.get()) == "topSettings"; }, 30000))
        << "at " << focusedControl(h.view.get()).toStdString();
    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Down, "playPause", 4) ||
                moveFocusTo(h.view.get(), Qt::Key_Left, "playPause"))
        << "at " << focusedControl(h.view.get()).toStdString();
    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Right, "audioButton"));
    press(h.view.get(), Qt::Key_Return);
    ASSERT_EQ(page->panels()->openPanel(), "audio");
    // The focus moves in as the panel slides, onto the playing track.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedControl(h.view.get()) == "audioTrackList"; }, 30000))
        << "at " << focusedControl(h.view.get()).toStdString();
    press(h.view.get(), Qt::Key_Down);
    press(h.view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->engine()->getProperty("aid") == "2"; }, 30000))
        << "aid " << page->engine()->getProperty("aid").toStdString();
    EXPECT_EQ(page->state()->track()->state().selectedAudioIndex, 2);
    EXPECT_TRUE(page->panels()->openPanel().isEmpty());
}

// A failed automatic match opens the comment panel half a second later, but
// never over a page on its way out: left in between (Back, or the next
// episode taking its place), the modal panel would cover what follows it.
TEST_F(PlaybackTest, NoCommentPanelOpensOverAPageOnItsWayOut) {
    PlayerHarness h(60);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    noxa::test::CommentServiceWithoutShows comments;
    // A slow stop report keeps the page on screen past the panel's time.
    h.server->on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty(204).withDelay(3000));
    QPointer<PlayerPage> page = PlayerLauncher::open(h.navigator, h.params(std::nullopt), h.services());
    ASSERT_TRUE(page);
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject());
    ASSERT_TRUE(helper);
    bool panelOpened = false;
    QObject::connect(page->panels(), &PlayerPanelPresenter::openPanelChanged, page->panels(),
                     [&] { panelOpened = panelOpened || (page && page->panels()->openPanel() == "danmaku"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && !helper->errorMessage().isEmpty(); }, PlayerHarness::kStartMs));
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    EXPECT_FALSE(panelOpened);
    EXPECT_EQ(h.server->requestsTo("POST", "/Sessions/Playing/Stopped").size(), 1);
}

// TV layout, the comment panel: opened by itself over the playing video after
// a failed match, Back closes it and leaves the player open; opened from its
// button, Escape closes it and the remote is on that button again.
TEST_F(PlaybackTest, TvCommentPanelClosesWithBackAndGivesTheRemoteBack) {
    PlayerHarness h(60);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    // The automatic match fails.
    noxa::test::CommentServiceWithoutShows comments;
    TvFocus::instance().setEnabled(true);
    auto restore = qScopeGuard([&] { TvFocus::instance().setEnabled(false); });
    PlayerPage::Services services = h.services();
    services.isTvMode = [] { return true; };
    QPointer<PlayerPage> page = openPlaying(h, std::move(services));
    ASSERT_TRUE(page);
    auto inPanel = [&] {
        activate(h.view.get());
        for (QQuickItem *item = h.view->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == "danmakuPanelBox")
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == "danmaku"; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(inPanel, 30000)) << "at " << focusedControl(h.view.get()).toStdString();
    press(h.view.get(), Qt::Key_Back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000));
    QTest::qWait(300);
    ASSERT_TRUE(page) << "Back closed the panel, not the player";
    EXPECT_FALSE(inPanel());

    // From the button: the keys bring the controls up, the arrows reach it.
    page->togglePlayPause(); // the controls stay up while paused
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying() && page->controlsVisible(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->danmakuPanelAvailable(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !focusedControl(h.view.get()).isEmpty(); }, 30000));
    if (focusedControl(h.view.get()) != "danmakuSettings") {
        ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Down, "playPause", 4) ||
                    moveFocusTo(h.view.get(), Qt::Key_Left, "playPause"));
    }
    ASSERT_TRUE(moveFocusTo(h.view.get(), Qt::Key_Right, "danmakuSettings"))
        << "at " << focusedControl(h.view.get()).toStdString();
    QObject *dialog = h.view->rootObject()->findChild<QObject *>(QStringLiteral("danmakuPanelDialog"));
    ASSERT_TRUE(dialog);
    const auto openFromTheButton = [&] {
        press(h.view.get(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == "danmaku"; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(inPanel, 30000));
    };
    const auto backOnTheButton = [&] {
        return !dialog->property("visible").toBool() && page->panels()->openPanel().isEmpty() &&
               focusedControl(h.view.get()) == "danmakuSettings";
    };
    openFromTheButton();
    press(h.view.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor(backOnTheButton, 30000))
        << "not back on the button that opened it: at " << focusedControl(h.view.get()).toStdString();

    // A slow box: the dialog fades out for long, and meanwhile another window
    // has the keyboard. The remote still comes back to the button.
    openFromTheButton();
    QObject *fade = dialog->property("exit").value<QObject *>();
    QObject *fadeStep = fade ? fade->findChild<QObject *>() : nullptr;
    ASSERT_TRUE(fadeStep && fadeStep->setProperty("duration", 2000));
    press(h.view.get(), Qt::Key_Escape);
    {
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !h.view->isActive(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 30000));
    }
    EXPECT_TRUE(QTest::qWaitFor(backOnTheButton, 30000))
        << "not back on the button that opened it: at " << focusedControl(h.view.get()).toStdString();
}

// With the pointer on desktop: the buttons open their panels, the rows choose,
// and a click on the seek bar seeks the real engine.
TEST_F(PlaybackTest, PointerDrivesPanelsAndTheSeekBarOfTheRealEngine) {
    PlayerHarness h(5);
    const QString media = noxa::testing::testMediaFile();
    if (!h.ready() || media.isEmpty())
        GTEST_SKIP() << "ffmpeg is not available";
    serveTwoTrackMovie(h, media);
    QPointer<PlayerPage> page = openPlaying(h, h.services());
    ASSERT_TRUE(page);
    page->togglePlayPause(); // the controls stay up while paused
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying() && page->controlsVisible(); }, 30000));

    // A click at three quarters of the seek bar seeks there.
    auto *bar = findItem(h.view.get(), "seekBar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->durationMs() > 1000; }, 30000));
    const double duration = page->durationMs();
    clickOn(h.view.get(), bar, QPointF(bar->width() * 0.75, bar->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(page->positionMs() - duration * 0.75) < 1000; }, 30000))
        << page->positionMs() << " of " << duration;

    // Hover shows the time under the pointer; a drag seeks where it ends.
    const auto at = [&](double f) { return bar->mapToScene(QPointF(bar->width() * f, bar->height() / 2)).toPoint(); };
    QTest::mouseMove(h.view.get(), at(0.5));
    QTest::mouseMove(h.view.get(), at(0.52));
    auto *tooltip = findItem(h.view.get(), "seekTooltip");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tooltip->isVisible(); }, 30000));
    QTest::mousePress(h.view.get(), Qt::LeftButton, {}, at(0.5));
    for (double f : {0.45, 0.4, 0.35, 0.3, 0.25})
        QTest::mouseMove(h.view.get(), at(f));
    EXPECT_NEAR(page->positionMs(), duration * 0.25, 300) << "the position follows the drag";
    QTest::mouseRelease(h.view.get(), Qt::LeftButton, {}, at(0.25));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(page->engine()->position().count() / 1000.0 - duration * 0.25) < 1000; }, 30000))
        << page->positionMs() << " of " << duration;
    EXPECT_TRUE(tooltip->isVisible()) << "on the desktop the pointer is still over the bar";

    clickOn(h.view.get(), findItem(h.view.get(), "subtitleButton"));
    ASSERT_EQ(page->panels()->openPanel(), "subtitle");
    waitForPanels(h.view.get());
    auto *list = findItem(h.view.get(), "subtitleTrackList");
    ASSERT_TRUE(list);
    const auto row = [&](const QString &title) { return itemTitled(list, title); };
    ASSERT_TRUE(row("Close Subtitle") && row("eng")) << "Close Subtitle, then the source's subtitle streams";
    clickOn(h.view.get(), row("Close Subtitle"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state()->track()->state().selectedSubtitleIndex == -1; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->engine()->getProperty("sid") == "no"; }, 30000))
        << "sid " << page->engine()->getProperty("sid").toStdString();
    clickOn(h.view.get(), row("eng"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state()->track()->state().selectedSubtitleIndex == 3; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->engine()->getProperty("sid") == "1"; }, 30000))
        << "sid " << page->engine()->getProperty("sid").toStdString();
    EXPECT_EQ(page->panels()->openPanel(), "subtitle") << "a subtitle choice keeps the panel open";
    page->panels()->close();
    waitForPanels(h.view.get());

    // Ratio and fit through the settings panel's chips.
    clickOn(h.view.get(), findItem(h.view.get(), "topSettings"));
    ASSERT_EQ(page->panels()->openPanel(), "settings");
    waitForPanels(h.view.get());
    QQuickItem *chip = itemTitled(findItem(h.view.get(), "aspectChips"), "4:3");
    ASSERT_TRUE(chip);
    clickOn(h.view.get(), chip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state()->playback()->state().aspectRatio == "4:3"; }, 30000));
    EXPECT_EQ(page->engine()->getProperty("video-aspect-override").left(4), "1.33");
    EXPECT_EQ(page->panels()->openPanel(), "settings");

    // The second version: the panel closes and the stream of that source plays.
    clickOn(h.view.get(), itemTitled(findItem(h.view.get(), "sidePanel"), "720p"));
    EXPECT_TRUE(page->panels()->openPanel().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto streams = h.server->requestsTo("GET", "/Videos/item1/stream");
        return !streams.isEmpty() && streams.last().queryValue("MediaSourceId") == "src2";
    }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state()->track()->state().currentMediaSource->id == "src2"; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->durationMs() > 1000; }, 30000));

}

namespace {

// A shown item of the window (popups included) whose text reads `text`.
QQuickItem *shownText(QQuickWindow *window, const QString &text, QQuickItem *from = nullptr) {
    QQuickItem *root = from ? from : window->contentItem();
    if (root->isVisible() && root->property("text").toString() == text)
        return root;
    for (auto *child : root->childItems())
        if (auto *found = shownText(window, text, child))
            return found;
    return nullptr;
}

} // namespace

// The volume box shows the share of the maximum the user sees, its icon and
// gauge, muted too: the engine reports the mute's silence as volume 0, which
// is no volume of the user's. A mute and unmute with the key brings back the
// volume from before.
TEST_F(PlaybackTest, VolumeBoxAndMuteKeepTheUsersVolume) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    noxa::test::ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    // The box stays up as long as the test reads it, however slow the machine.
    struct HeldClock : Clock {
        milliseconds scaled(milliseconds ms) const override { return ms * 1000; }
    };
    PlayerPage::Services services = h.services();
    services.clock = std::make_shared<HeldClock>();
    QPointer<PlayerPage> page = openPlaying(h, std::move(services));
    ASSERT_TRUE(page);
    PlayerVolumeController *volume = page->volumeController();
    auto *box = findItem(h.view.get(), "volumeIndicator");
    ASSERT_TRUE(box);
    const auto text = [&] { return findItem(h.view.get(), "volumeIndicatorText")->property("text").toString(); };
    const auto icon = [&] { return findItem(h.view.get(), "volumeIndicatorIcon")->property("name").toString(); };
    const auto fill = [&] { return findItem(h.view.get(), "volumeIndicatorFill"); };
    struct Case {
        double volume;
        const char *text;
        const char *icon;
        double fill;
    };
    for (const Case &c : {Case{1.76, "88%", "volumeUp", 88}, Case{0.4, "20%", "volumeDown", 20},
                          Case{0.0, "0%", "volumeOff", 0}}) {
        volume->setVolume(c.volume);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }, 30000));
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(icon(), c.icon);
        EXPECT_DOUBLE_EQ(fill()->width(), c.fill);
    }
    EXPECT_EQ(fill()->property("color").value<QColor>(), AppTheme::instance()->error()) << "an empty gauge is red";

    // Up from 1.45 to 1.5, then M while the box shows: muted at 1.5.
    volume->setVolume(1.45);
    press(h.view.get(), Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(page->engine()->volume() - 150.0) < 1e-6; }, 30000));
    press(h.view.get(), Qt::Key_M);
    ASSERT_TRUE(QTest::qWaitFor([&] { return volume->isMuted() && page->engine()->volume() == 0.0; }, 30000))
        << "the engine plays the silence; engine volume " << page->engine()->volume();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(text(), "75%") << "muted at 1.5";
    EXPECT_EQ(icon(), "volumeOff");
    EXPECT_NEAR(fill()->width(), 75, 1e-6) << "a three-quarter gauge";
    EXPECT_NE(fill()->property("color").value<QColor>(), AppTheme::instance()->error());
    const QImage shot = h.view->grabWindow();
    const QPointF gaugeEnd = fill()->mapToScene(QPointF(fill()->width() - 2, fill()->height() / 2));
    EXPECT_GT(shot.pixelColor(gaugeEnd.toPoint()).green(), 150) << "the gauge is drawn three quarters full";

    QTest::qWait(300); // past the player's guard against a key's auto-repeat
    press(h.view.get(), Qt::Key_M);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !volume->isMuted() && std::abs(page->engine()->volume() - 150.0) < 1e-6; }, 30000))
        << "engine volume " << page->engine()->volume();
    EXPECT_NEAR(volume->volume(), 1.5, 1e-9);
    EXPECT_EQ(text(), "75%");
    EXPECT_EQ(icon(), "volumeUp");
    press(h.view.get(), Qt::Key_Up);
    EXPECT_NEAR(volume->volume(), 1.55, 1e-9) << "a step up goes on from the volume before the mute";
}

// A tooltip of the controls gives way to the panel its button opens: the
// speed button's tooltip no longer covers the menu's top entry.
TEST_F(PlaybackTest, TooltipsHideWhenTheirPanelOpens) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    noxa::test::ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    QPointer<PlayerPage> page = openPlaying(h, h.services());
    ASSERT_TRUE(page);
    page->togglePlayPause(); // the controls stay up while paused
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying() && page->controlsVisible(); }, 30000));

    for (const char *button : {"speedButton", "subtitleButton"}) {
        auto *item = findItem(h.view.get(), button);
        const QString tip = QString::fromLatin1(button) == "speedButton" ? "Playback Speed" : "Subtitle";
        // The bar may still be sliding in on a busy machine: follow the button
        // with the pointer, as a hand would, until its tooltip shows.
        QPoint at;
        int step = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (shownText(h.view.get(), tip))
                    return true;
                const QPoint now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
                if (now != at || ++step % 20 == 0) {
                    QTest::mouseMove(h.view.get(), now - QPoint(2, 2));
                    QTest::mouseMove(h.view.get(), now);
                    at = now;
                }
                return false;
            }, 30000))
            << button;
        // The panel may carry the same words as its title: follow the tooltip's own text.
        QPointer<QQuickItem> tipText = shownText(h.view.get(), tip);
        QTest::mouseClick(h.view.get(), Qt::LeftButton, {}, at);
        ASSERT_FALSE(page->panels()->openPanel().isEmpty()) << button;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tipText || !tipText->isVisible(); }, 30000))
            << "the tooltip of " << button << " stays over its panel";
        page->panels()->close();
        QTest::mouseMove(h.view.get(), QPoint(640, 200));
        waitForPanels(h.view.get());
    }
}

// In TV mode the side panel's title, in the TV theme's larger type, takes a
// second line instead of losing its end.
TEST_F(PlaybackTest, TvSidePanelTitlesAreWhole) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    noxa::test::ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    TvFocus::instance().setEnabled(true);
    AppTheme::instance()->setTvMode(true);
    auto restore = qScopeGuard([&] {
        TvFocus::instance().setEnabled(false);
        AppTheme::instance()->setTvMode(false);
    });
    PlayerPage::Services services = h.services();
    services.isTvMode = [] { return true; };
    QPointer<PlayerPage> page = openPlaying(h, std::move(services));
    ASSERT_TRUE(page);
    for (const QString name : {"info", "settings"}) {
        name == "info" ? page->showInfo() : page->showSettings();
        waitForPanels(h.view.get());
        auto *title = findItem(h.view.get(), "sidePanelTitle");
        ASSERT_TRUE(title && title->isVisible());
        EXPECT_FALSE(title->property("truncated").toBool())
            << name.toStdString() << ": " << title->property("text").toString().toStdString();
        EXPECT_LE(title->property("lineCount").toInt(), 2);
        auto *panel = findItem(h.view.get(), "sidePanel");
        EXPECT_LE(title->mapToItem(panel, QPointF(title->width(), 0)).x(), panel->width());
        page->panels()->close();
        waitForPanels(h.view.get());
    }
}

// The player is pushed on an idle navigator, as in the program: its view is
// laid out at once, before the page's first turn. The subtitles still stand at
// the user's share of the window's height above the bottom.
TEST_F(PlaybackTest, SubtitlesStandAtTheUsersBottomPosition) {
    PlayerHarness h(10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    noxa::test::ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    SubtitleSettingsStore::resetForTesting();
    SubtitleSettingsStore::init(&settings);
    SubtitleSettingsNotifier::instance().updatePositionBottom(30);
    auto restore = qScopeGuard([] {
        SubtitleSettingsNotifier::instance().updatePositionBottom(5);
        SubtitleSettingsStore::resetForTesting();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.navigator->property("busy").toBool(); }, 30000));
    QPointer<PlayerPage> page = openPlaying(h, h.services());
    ASSERT_TRUE(page);
    page->state()->controls()->setShowControls(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(page->subtitleBottom() - 0.3 * h.view->height()) < 1.0; }, 30000))
        << page->subtitleBottom() << " in a window " << h.view->height() << " high";
}

// Escape while the video opens, with the open held at each step it waits on
// (the playback information, the stream, the start report's answer): the open
// goes no further once the leave began, and no start report reaches the
// server after the stop of its session, which would show the item as playing
// for good.
TEST_F(PlaybackTest, LeavingWhileTheVideoOpensNeverStartsAfterTheStop) {
    struct Step {
        const char *name;
        QByteArray method;
        QString path;
    };
    for (const Step &step : {Step{"playback information", "POST", "/Items/item1/PlaybackInfo"},
                             Step{"stream", "GET", "/Videos/item1/stream"},
                             Step{"start report", "POST", "/Sessions/Playing"}}) {
        SCOPED_TRACE(step.name);
        QStringList arrived; // the reports, in the order the server got them
        PlayerHarness h(5);
        if (!h.ready())
            GTEST_SKIP() << "ffmpeg is not available";
        h.server->hold(step.method, step.path);
        QObject::connect(h.server.get(), &FakeEmbyServer::requestReceived, h.server.get(), [&](const RecordedRequest &r) {
            if (r.apiPath().startsWith("/Sessions/Playing"))
                arrived << r.apiPath();
        });
        const auto count = [&](const QString &path) { return arrived.count(path); };

        QPointer<PlayerPage> page = h.open(std::nullopt);
        ASSERT_TRUE(page);
        QSignalSpy closed(page.data(), &PlayerPage::closed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h.server->requestsTo(step.method, step.path).isEmpty(); },
                                    PlayerHarness::kStartMs));
        press(h.view.get(), Qt::Key_Escape);
        if (QByteArray(step.name) == "start report") {
            // The stop waits for the start's answer, and the page with it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 30000)) << "the engine stops at once";
            QTest::qWait(300);
            EXPECT_EQ(count("/Sessions/Playing/Stopped"), 0) << "the stop overtook the start";
            EXPECT_EQ(closed.count(), 0);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 30000));
        }
        // What the server held comes while the page may still be there.
        h.server->release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
        QTest::qWait(500); // past any late answer

        if (QByteArray(step.name) == "playback information") {
            EXPECT_TRUE(h.server->requestsTo("GET", "/Videos/item1/stream").isEmpty()) << "opened after the leave";
        }
        const int started = count("/Sessions/Playing");
        EXPECT_EQ(started, QByteArray(step.name) == "start report" ? 1 : 0) << arrived.join(", ").toStdString();
        EXPECT_EQ(count("/Sessions/Playing/Stopped"), QByteArray(step.name) == "playback information" ? 0 : 1)
            << arrived.join(", ").toStdString();
        if (started > 0) {
            EXPECT_LT(arrived.indexOf("/Sessions/Playing"), arrived.indexOf("/Sessions/Playing/Stopped"))
                << arrived.join(", ").toStdString();
        }
        EXPECT_TRUE(h.toasts.isEmpty()) << h.toasts.join(", ").toStdString();
    }
}

// Play after play leaves nothing of the engine behind: each leave by the
// keys ends the page, its video item's render context and the libmpv core
// (which the render thread holds until the context is freed), and what the
// core's threads freed is handed back to the system once it is gone. An
// evening of plays grew the program by tens of megabytes a play.
TEST_F(PlaybackTest, EveryLeaveEndsItsEngineAndHandsItsMemoryBack) {
    PlayerHarness h(30, 10);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    ASSERT_TRUE(QTest::qWaitFor([] { return MpvHandle::alive() == 0; }, 30000))
        << "a core of an earlier test is still alive";
    for (int play = 1; play <= 3; ++play) {
        SCOPED_TRACE(play);
        const int releases = heapReleasesDone();
        QPointer<PlayerPage> page = h.open(std::nullopt);
        ASSERT_TRUE(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->isPlaying(); }, PlayerHarness::kStartMs));
        auto *video = qobject_cast<MpvVideoItem *>(page->videoItem());
        ASSERT_TRUE(video);
        ASSERT_TRUE(QTest::qWaitFor([&] { return video->framesRendered() > 0; }, 30000)) << "no frame drawn";
        EXPECT_EQ(MpvHandle::alive(), 1);
        press(h.view.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000)) << "the page outlived its leave";
        ASSERT_TRUE(QTest::qWaitFor([&] { return MpvHandle::alive() == 0; }, 30000))
            << MpvHandle::alive() << " core(s) alive after the leave";
        EXPECT_TRUE(QTest::qWaitFor([&] { return heapReleasesDone() > releases; }, 30000))
            << "the core's memory was not handed back";
        EXPECT_EQ(PlayerPage::openPages().size(), 0);
    }
}
