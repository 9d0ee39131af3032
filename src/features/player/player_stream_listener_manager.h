#pragma once

#include "core/utils/clock.h"
#include "features/player/player_buffer_info_controller.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_next_episode_controller.h"
#include "features/player/player_state.h"
#include "features/player/player_volume_controller.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// What the engine streams need of the comment overlay.
struct DanmakuHooks {
    std::function<void(Duration)> syncDanmaku = [](Duration) {};
    std::function<void()> pause = [] {};
    std::function<void()> resume = [] {};
};

// Connects the engine's event streams to the player's state and controllers.
// The one place where position events are throttled (33 ms with the controls
// shown, 66 ms hidden; none while seeking) before they reach the state.
class PlayerStreamListenerManager : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        PlayerEngine *engine = nullptr;
        PlayerLifecycleManager *lifecycle = nullptr;
        PlayerControlsVisibilityController *controlsVisibility = nullptr;
        std::function<PlayerControlsState()> readControls;
        DanmakuHooks danmaku;
        PlayerVolumeController *volume = nullptr;
        PlayerNextEpisodeController *nextEpisode = nullptr;
        PlayerBufferInfoController *bufferInfo = nullptr;
        PlaybackStateNotifier *playback = nullptr;
        PageHooks hooks;
        std::function<PlaybackState()> readPlayback;
        std::function<PlayerUiState()> readUi;
        // True while the user holds the seek bar: the position shown is the
        // one under the pointer, and a late report from the engine (of the
        // previous seek) must not pull it back.
        std::function<bool()> userScrubbing = [] { return false; };
        std::function<void(bool)> setFirstFrameLogged;
        std::function<void(const QString &)> logFirstFrame;
        // The engine read its stream to an end well before the media's end:
        // the connection ended and the engine's own reconnects gave up (a
        // server that restarted, refuses the stream, or is gone). The page
        // opens the stream again there, or says why it cannot.
        std::function<void()> streamEndedEarly;
    };

    explicit PlayerStreamListenerManager(Dependencies deps, std::shared_ptr<Clock> clock = Clock::system(),
                                         QObject *parent = nullptr);

    // Subscribes to every stream once; the lifecycle manager ends them.
    void setup();

private:
    void onPosition(Duration p);
    void onDuration(Duration d);
    void onBuffer(Duration b);
    void onBuffering(bool buffering);
    void onBufferingPercentage(double v);
    void onPlaying(bool playing);
    void onVolume(double v);
    void onCompleted(bool completed);
    void onError(const QString &message);

    Dependencies m_d;
    std::shared_ptr<Clock> m_clock;
    std::optional<qint64> m_lastPublishedMs;
};

} // namespace noxa
