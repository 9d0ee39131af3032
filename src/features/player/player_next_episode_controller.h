#pragma once

#include "core/utils/clock.h"
#include "features/player/player_animation_controller.h"
#include "features/player/player_engine.h"
#include "features/player/player_page_hooks.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// Near the end of an episode shows the next-episode prompt (once per item
// until reset); at a confirmed end of playback starts the next episode, also
// when the end comes while the prompt shows. A prompt shown at the end itself
// starts the next episode when its countdown runs out; Cancel stays.
class PlayerNextEpisodeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY changed)

public:
    struct Callbacks {
        std::function<void()> playNext;
        PageHooks hooks;
        std::function<bool()> isSeeking;
        std::function<std::optional<QDateTime>()> lastSeekTime;
        std::function<bool()> engineCompleted;
        std::function<Duration()> position;
        std::function<Duration()> duration;
        std::function<qint64()> currentIndex;
        std::function<qint64()> episodeCount;
    };

    PlayerNextEpisodeController(PlayerAnimationController *promptAnimation, Callbacks callbacks,
                                std::shared_ptr<Clock> clock = Clock::system(), QObject *parent = nullptr);

    bool promptVisible() const { return m_promptVisible; }
    bool promptTriggered() const { return m_promptTriggered; }
    bool promptEnabled() const { return m_promptEnabled; }
    void setPromptEnabled(bool enabled) { m_promptEnabled = enabled; }

    void checkProgress(Duration position, Duration duration);
    void onPlayerCompleted();
    void handlePlaybackCompleted();
    void displayPrompt();
    void hidePrompt();
    Q_INVOKABLE void onCancelPrompt();
    Q_INVOKABLE void onJumpToNext();
    void resetTrigger() { m_promptTriggered = false; }
    void dispose();
    // At least 90 % of an episode longer than 30 s (whole seconds).
    static bool isPromptTime(Duration position, Duration duration);

signals:
    void changed();

private:
    bool seekBlocks() const;
    void runCompletion();
    bool hasNextEpisode() const;

    QPointer<PlayerAnimationController> m_animation;
    Callbacks m_cb;
    std::shared_ptr<Clock> m_clock;
    QTimer m_promptTimer;
    QTimer m_completionTimer;
    bool m_promptVisible = false;
    bool m_promptTriggered = false;
    bool m_promptEnabled = true;
};

} // namespace noxa
