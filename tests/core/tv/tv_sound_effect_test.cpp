#include "core/tv/tv_sound_effect.h"

#include <QThread>
#include <QtEndian>

#include <atomic>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Time moves only when a test writes to now, so the throttle window is hit exactly and not at the
// mercy of the machine's speed.
class ManualClock : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// Keeps a plain pointer to the caller's vector, which has to outlive the player.
struct RecordingPlayer : SoundPlayer {
    explicit RecordingPlayer(std::vector<QByteArray> *log) : log(log) {}
    void play(const QByteArray &wav) override { log->push_back(wav); }
    std::vector<QByteArray> *log;
};

// Samples follow the 44-byte header, two bytes each: sample 3 is read at byte 50. The caller keeps
// i within the data.
qint16 sample(const QByteArray &wav, int i) { return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i); }
quint32 u32(const QByteArray &wav, int at) { return qFromLittleEndian<quint32>(wav.constData() + at); }
quint16 u16(const QByteArray &wav, int at) { return qFromLittleEndian<quint16>(wav.constData() + at); }

TEST(TvSoundEffectWav, NavigationToneHeaderAndFirstSamples) {
    const QByteArray wav = TvSoundEffect::generateWav(40, 1000, 0.08);
    // 40 ms at 22050 Hz is 882 samples, or 1764 bytes; the header makes it 1808. The RIFF size
    // leaves out its own first 8 bytes, hence 1800.
    ASSERT_EQ(wav.size(), 1808);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(wav, 4), 1800u);
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    EXPECT_EQ(wav.mid(12, 4), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1);
    EXPECT_EQ(u16(wav, 22), 1);
    EXPECT_EQ(u32(wav, 24), 22050u);
    EXPECT_EQ(u32(wav, 28), 44100u);
    EXPECT_EQ(u16(wav, 32), 2);
    EXPECT_EQ(u16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 1764u);
    EXPECT_EQ(sample(wav, 0), 0);
    // Full volume here is 0.08 * 32767, about 2621; times sin(2π * 1000 / 22050), about 0.281,
    // that gives 737.
    EXPECT_EQ(sample(wav, 1), 737);
    EXPECT_EQ(sample(wav, 2), 1414);
    EXPECT_EQ(sample(wav, 3), 1978);
}

TEST(TvSoundEffectWav, SelectToneFadesOut) {
    const QByteArray wav = TvSoundEffect::generateWav(80, 1200, 0.12, true);
    ASSERT_EQ(wav.size(), 3572);
    EXPECT_EQ(u32(wav, 40), 3528u);
    EXPECT_EQ(sample(wav, 0), 0);
    int peakStart = 0, peakEnd = 0;
    for (int i = 0; i < 100; ++i) {
        peakStart = std::max(peakStart, std::abs(int(sample(wav, i))));
        peakEnd = std::max(peakEnd, std::abs(int(sample(wav, 1763 - i))));
    }
    // The unfaded peak is 0.12 * 32767, about 3932. A linear fade over 1764 samples leaves at most
    // 100/1764 of it, about 223, in the last hundred.
    EXPECT_GT(peakStart, 3500);
    EXPECT_LT(peakEnd, 250);
    EXPECT_LT(std::abs(int(sample(wav, 1763))), 5);
}

TEST(TvSoundEffectWav, LoudToneIsClampedNotWrapped) {
    const QByteArray wav = TvSoundEffect::generateWav(10, 1000, 2.0);
    EXPECT_EQ(sample(wav, 5), 32767);  // sin(1.42) * 2 is above full scale
}

class TvSoundEffectThrottle : public ::testing::Test {
protected:
    // Declared before effect, whose initialiser reads the clock and whose factory writes the two
    // members below; they must also outlive it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::vector<QByteArray> played;
    int playersMade = 0;
    TvSoundEffect effect{clock, [this] {
                             ++playersMade;
                             return std::make_unique<RecordingPlayer>(&played);
                         }};
};

TEST_F(TvSoundEffectThrottle, EachSoundAtMostOncePer80Ms) {
    effect.playNavigation();
    clock->now += 50;
    effect.playNavigation();
    EXPECT_EQ(played.size(), 1u);
    clock->now += 50;  // 100 ms after the first
    // The window runs from the last sound played, not the last one asked for: had the refused call
    // at 50 ms restarted it, this one would be refused too.
    effect.playNavigation();
    EXPECT_EQ(played.size(), 2u);
    clock->now += 10;
    effect.playSelect();  // its own throttle
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].size(), 1808);
    EXPECT_EQ(played[2].size(), 3572);
    EXPECT_EQ(playersMade, 2) << "one player per sound, made on first use";
}

TEST(TvSoundEffectMpv, StartsTheEngineOffTheUiThread) {
    // Atomic because the start function writes these from another thread than the one that reads
    // them.
    std::atomic<int> starts{0};
    std::atomic<Qt::HANDLE> startedOn{nullptr};
    auto player = makeMpvSoundPlayerForTesting([&] {
        startedOn = QThread::currentThreadId();
        ++starts;
    });
    player->play(TvSoundEffect::generateWav(40, 1000, 0.08));
    player->play(TvSoundEffect::generateWav(80, 1200, 0.12, true));
    player.reset();  // waits for the queued plays and tears the engine down
    EXPECT_EQ(starts.load(), 1) << "one engine for every play";
    EXPECT_NE(startedOn.load(), QThread::currentThreadId());
}

} // namespace
