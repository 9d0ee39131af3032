#pragma once

#include "core/api/emby_api.h"
#include "features/player/player_page.h"
#include "support/fake_emby_server.h"

#include <QQuickView>

#include <memory>

namespace noxa::test {

// A window with the app's navigator, the stand-in Emby server serving a real
// movie made with ffmpeg as item "item1", and the program's client signed in
// to it: everything a player page needs to play for real.
struct PlayerHarness {
    static constexpr const char *kToken = "secret-token-4242";

    // How long a test gives the page to open and start playing (its QML, the
    // engine, the first frames): on a machine loaded many times over that
    // took longer than the 30 s other waits get.
    static constexpr int kStartMs = 120000;

    PlayerHarness(int movieSeconds = 30, int clockFactor = 1);
    ~PlayerHarness();

    bool ready() const { return server != nullptr; }
    PlayerPage::Params params(std::optional<qint64> startTicks) const;
    PlayerPage::Services services();
    PlayerPage *open(std::optional<qint64> startTicks);

    std::unique_ptr<FakeEmbyServer> server;
    // Answer of the playback-information request.
    Json playbackInfo;
    // How long that answer takes.
    int playbackInfoDelayMs = 0;
    std::unique_ptr<EmbyApi> api;
    std::unique_ptr<QQuickView> view;
    QObject *navigator = nullptr;
    std::shared_ptr<Clock> clock;
    QStringList toasts;
    // What the folder picker answers.
    std::optional<QString> pickedFolder;
    // The film starts over at its end instead of standing on its last frame
    // (set before `open`): a test that needs it playing, its comments coming,
    // for as long as a loaded machine keeps the test going. The page sees the
    // position go back to the start, as after a seek.
    bool loopFilm = false;
};

} // namespace noxa::test
