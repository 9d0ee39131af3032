#pragma once

#include "core/utils/clock.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace noxa {

// Plays one in-memory sound from the start; a new play replaces the old one.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QByteArray &wav) = 0;
};

// The clicks of TV mode: a short soft click for every focus move and a longer,
// higher, fading one for Enter/Select. Both are sine tones made in memory as
// WAV bytes and played through a player each, so a select never cuts off a
// navigation click. Each sound is throttled on its own to one start per 80 ms.
class TvSoundEffect {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr qint64 kThrottleMs = 80;

    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

    explicit TvSoundEffect(std::shared_ptr<Clock> clock = Clock::system(), PlayerFactory makePlayer = {});
    ~TvSoundEffect();

    // The process-wide instance that TV focus widgets use.
    static TvSoundEffect &instance();

    void playNavigation();
    void playSelect();

    // A mono 16-bit PCM WAV of a sine tone at 22050 Hz; with `fadeOut` the
    // amplitude falls linearly to zero over the tone.
    static QByteArray generateWav(int durationMs, double frequency, double amplitude, bool fadeOut = false);

    const QByteArray &navigationWav();
    const QByteArray &selectWav();

    // Tests swap the players for recording ones. The players the previous
    // factory made go with it: kept, they played into the recorder of a test
    // that had ended.
    void setPlayerFactory(PlayerFactory makePlayer) {
        m_makePlayer = std::move(makePlayer);
        m_nav.player.reset();
        m_select.player.reset();
    }

private:
    struct Sound {
        std::unique_ptr<SoundPlayer> player;
        QByteArray wav;
        qint64 lastStartMs;
    };
    void play(Sound &sound);

    std::shared_ptr<Clock> m_clock;
    PlayerFactory m_makePlayer;
    Sound m_nav;
    Sound m_select;
};

// Plays through libmpv (already linked for the player) with no video output.
// Where no audio output exists at all it plays nothing; where one exists but
// fails, mpv falls back to its null output.
std::unique_ptr<SoundPlayer> makeMpvSoundPlayer();
// The libmpv player whatever the machine's audio; `onEngineStart` runs where
// the engine starts (tests check that this is not the UI thread).
std::unique_ptr<SoundPlayer> makeMpvSoundPlayerForTesting(std::function<void()> onEngineStart);

} // namespace noxa
