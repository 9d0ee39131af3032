#include "support/player_harness.h"

#include "core/mpv/libmpv.h"
#include "features/player/emby_player_server.h"
#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_launcher.h"
#include "features/player/player_progress_controller.h"
#include "support/app_fixture.h"
#include "support/navigator_window.h"
#include "support/test_movie.h"
#include "support/wait_until.h"

#include <QQuickItem>

namespace noxa::test {

int playerStopReportsUnderway() { return PlayerProgressController::stopReportsUnderway(); }

PlayerHarness::PlayerHarness(int movieSeconds, int clockFactor) {
    // A factor of 1 or less takes the system clock; only 2 and up gives a ScaledClock.
    clock = clockFactor > 1 ? std::shared_ptr<Clock>(std::make_shared<ScaledClock>(clockFactor)) : Clock::system();
    // The player's state records are the process's: a page shows what the
    // last one left there until its first turn, so a test that waits for
    // "playing" would find the previous test's player still playing.
    PlayerStateScope::instance().resetAll();
    const QString movie = makeTestMovie(movieSeconds);
    // Without a film the server, client and window stay null and ready() answers false, so check
    // ready() before using them.
    if (movie.isEmpty())
        return;
    server = std::make_unique<FakeEmbyServer>();
    playbackInfo = {
        {"MediaSources",
         {{{"Id", "src1"},
           {"Name", "movie"},
           {"Container", "mp4"},
           {"Protocol", "File"},
           {"SupportsDirectPlay", true},
           {"RequiredHttpHeaders", {{"X-Stand-In", "yes"}}},
           {"MediaStreams",
            {{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}, {"Width", 640}, {"Height", 360}},
             {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"IsDefault", true}}}}}}},
        {"PlaySessionId", "session-1"}};
    // The handler reads playbackInfo and the delay when the request arrives, so a test can change
    // both after construction, before it opens the page.
    server->on("POST", QStringLiteral("/Items/item1/PlaybackInfo"), [this](const RecordedRequest &) {
        return FakeResponse::json(playbackInfo).withDelay(playbackInfoDelayMs);
    });
    server->serveFile(QStringLiteral("/Videos/item1/stream"), movie);
    server->on("GET", QStringLiteral("/Users/*/Items/item1"),
               FakeResponse::json(Json{{"Id", "item1"}, {"Name", "Stand-in Movie"}, {"Type", "Movie"}}));
    for (const char *path : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped"})
        server->on("POST", QString::fromLatin1(path), FakeResponse::empty());
    api = std::make_unique<EmbyApi>(QStringLiteral("device-1"), QStringLiteral("test"), server->baseUrl());
    api->accessToken = QString::fromLatin1(kToken);
    api->userId = QStringLiteral("user-1");

    view = openNavigator(QSize(1280, 720), navigator);
}

PlayerHarness::~PlayerHarness() {
    // Closing the window may leave objects waiting in deleteLater. No event loop is sure to run
    // here, so their deletion is forced next, while the client and server they may use still
    // exist.
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A page that closes tells the server it stopped: the client stays until
    // that report (and any other request) has its answer, or nothing would
    // ever resume the request.
    waitForRequestsToEnd();
}

PlayerPage::Params PlayerHarness::params(std::optional<qint64> startTicks) const {
    PlayerPage::Params p;
    p.itemId = QStringLiteral("item1");
    p.startPositionTicks = startTicks;
    p.item.id = QStringLiteral("item1");
    p.item.name = QStringLiteral("Stand-in Movie");
    p.item.type = QStringLiteral("Movie");
    return p;
}

PlayerPage::Services PlayerHarness::services() {
    PlayerPage::Services s;
    // loopFilm is copied when services() runs; changing it later does not reach an engine made
    // from these services.
    s.createEngine = [loop = loopFilm] {
        MpvEngine::Config config;
        config.audioOutput = QStringLiteral("null"); // no sound card on a test machine
        auto engine = std::make_unique<MpvEngine>(config);
        if (mpv_handle *handle = engine->handle()->get(); handle && loop)
            libmpv::mpv_set_property_string(handle, "loop-file", "inf");
        return std::unique_ptr<PlayerEngine>(std::move(engine));
    };
    s.createVideoItem = [](PlayerEngine *engine) -> QQuickItem * {
        auto *item = new MpvVideoItem;
        // The cast gives null for any other engine class; createEngine above makes an MpvEngine,
        // so the two callbacks must change together.
        item->setEngine(qobject_cast<MpvEngine *>(engine));
        return item;
    };
    // The client is lent as a raw pointer and stays owned by the harness.
    s.server = std::make_shared<EmbyPlayerServer>(api.get());
    s.clock = clock;
    s.toast = [this](PlayerToastKind, const QString &text, const QString &) { toasts << text; };
    // Answers at once with pickedFolder as it stands at the call, so a test sets it before the
    // page asks.
    s.pickFolder = [this](const std::optional<QString> &) -> QCoro::Task<std::optional<QString>> {
        co_return std::optional<QString>(pickedFolder);
    };
    return s;
}

PlayerPage *PlayerHarness::open(std::optional<qint64> startTicks) {
    return PlayerLauncher::open(navigator, params(startTicks), services());
}

} // namespace noxa::test
