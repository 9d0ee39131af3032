#include "core/tv/tv_sound_effect.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtEndian>

#include "core/mpv/libmpv.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cmath>
#include <numbers>

namespace noxa {

namespace {

// 1 January 2000, local time: long enough ago that the first click always plays.
qint64 longAgoMs() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch(); }

void putTag(char *at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }

// Starting the engine opens the audio device, which takes tens of milliseconds
// and longer on a busy sound server: the first click of a focus move must not
// freeze the window for it. The engine lives on a worker of its own; plays are
// queued to it in order.
class MpvSoundPlayer final : public SoundPlayer {
public:
    explicit MpvSoundPlayer(std::function<void()> onEngineStart = {}) : m_onEngineStart(std::move(onEngineStart)) {
        m_worker.setMaxThreadCount(1);
    }
    ~MpvSoundPlayer() override {
        m_worker.waitForDone();
        if (m_mpv)
            libmpv::mpv_terminate_destroy(m_mpv);
    }

    void play(const QByteArray &wav) override {
        m_worker.start([this, wav] {
            if (!ensure())
                return;
            const QByteArray url = "hex://" + wav.toHex();
            const char *cmd[] = {"loadfile", url.constData(), "replace", nullptr};
            libmpv::mpv_command_async(m_mpv, 0, cmd);
        });
    }

private:
    bool ensure() {
        if (m_mpv || m_failed)
            return m_mpv != nullptr;
        if (m_onEngineStart)
            m_onEngineStart();
        // libmpv refuses to start under a locale whose decimal point is not '.'.
        std::setlocale(LC_NUMERIC, "C");
        m_mpv = libmpv::mpv_create();
        if (!m_mpv) {
            m_failed = true;
            return false;
        }
        const std::pair<const char *, const char *> options[] = {
            {"config", "no"},          {"terminal", "no"},       {"msg-level", "all=no"},
            {"vo", "null"},            {"video", "no"},          {"audio-display", "no"},
            {"idle", "yes"},           {"keep-open", "no"},      {"audio-fallback-to-null", "yes"},
            {"load-scripts", "no"},    {"ytdl", "no"},           {"input-default-bindings", "no"},
            {"cache", "no"},           {"demuxer-max-bytes", "65536"},
        };
        for (const auto &[name, value] : options)
            libmpv::mpv_set_option_string(m_mpv, name, value);
        if (libmpv::mpv_initialize(m_mpv) < 0) {
            libmpv::mpv_terminate_destroy(m_mpv);
            m_mpv = nullptr;
            m_failed = true;
            return false;
        }
        // Nobody reads this handle's events; keep its queue empty.
        // Only ids the header names: any other value is not an mpv_event_id.
        for (int id = 1; id <= MPV_EVENT_HOOK; ++id)
            libmpv::mpv_request_event(m_mpv, mpv_event_id(id), 0);
        return true;
    }

    std::function<void()> m_onEngineStart;
    QThreadPool m_worker;
    mpv_handle *m_mpv = nullptr; // touched on the worker only
    bool m_failed = false;
};

class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(const QByteArray &) override {}
};

// Whether any sound output can exist: a PipeWire or PulseAudio server, or an
// ALSA card. Without one the audio libraries only print errors, so the
// clicks are not played at all.
bool hasAudioOutput() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pipewire-0")) ||
                               QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))))
        return true;
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = cards.readAll().trimmed();
    return !text.isEmpty() && !text.contains("no soundcards");
}

} // namespace

std::unique_ptr<SoundPlayer> makeMpvSoundPlayer() {
    if (!hasAudioOutput())
        return std::make_unique<SilentSoundPlayer>();
    return std::make_unique<MpvSoundPlayer>();
}

std::unique_ptr<SoundPlayer> makeMpvSoundPlayerForTesting(std::function<void()> onEngineStart) {
    return std::make_unique<MpvSoundPlayer>(std::move(onEngineStart));
}

TvSoundEffect::TvSoundEffect(std::shared_ptr<Clock> clock, PlayerFactory makePlayer)
    : m_clock(clock ? std::move(clock) : Clock::system()),
      m_makePlayer(makePlayer ? std::move(makePlayer) : PlayerFactory(&makeMpvSoundPlayer)),
      m_nav{nullptr, {}, longAgoMs()}, m_select{nullptr, {}, longAgoMs()} {}

TvSoundEffect::~TvSoundEffect() = default;

TvSoundEffect &TvSoundEffect::instance() {
    static TvSoundEffect effect;
    return effect;
}

QByteArray TvSoundEffect::generateWav(int durationMs, double frequency, double amplitude, bool fadeOut) {
    const qint64 n = qint64(durationMs) * kSampleRate / 1000;
    QByteArray bytes(int(44 + 2 * n), '\0');
    char *d = bytes.data();
    putTag(d + 0, "RIFF");
    qToLittleEndian<quint32>(quint32(36 + 2 * n), d + 4);
    putTag(d + 8, "WAVE");
    putTag(d + 12, "fmt ");
    qToLittleEndian<quint32>(16, d + 16);
    qToLittleEndian<quint16>(1, d + 20);
    qToLittleEndian<quint16>(1, d + 22);
    qToLittleEndian<quint32>(kSampleRate, d + 24);
    qToLittleEndian<quint32>(kSampleRate * 2, d + 28);
    qToLittleEndian<quint16>(2, d + 32);
    qToLittleEndian<quint16>(16, d + 34);
    putTag(d + 36, "data");
    qToLittleEndian<quint32>(quint32(2 * n), d + 40);
    for (qint64 i = 0; i < n; ++i) {
        double v = std::sin(frequency * 2 * std::numbers::pi * double(i) / kSampleRate) * amplitude;
        if (fadeOut)
            v *= 1.0 - double(i) / double(n);
        const double s = std::clamp(std::round(v * 32767), -32768.0, 32767.0);
        qToLittleEndian<qint16>(qint16(s), d + 44 + 2 * i);
    }
    return bytes;
}

const QByteArray &TvSoundEffect::navigationWav() {
    if (m_nav.wav.isEmpty())
        m_nav.wav = generateWav(40, 1000, 0.08);
    return m_nav.wav;
}

const QByteArray &TvSoundEffect::selectWav() {
    if (m_select.wav.isEmpty())
        m_select.wav = generateWav(80, 1200, 0.12, true);
    return m_select.wav;
}

void TvSoundEffect::playNavigation() { play(m_nav); }
void TvSoundEffect::playSelect() { play(m_select); }

void TvSoundEffect::play(Sound &sound) {
    const qint64 now = m_clock->nowMs();
    if (now - sound.lastStartMs < kThrottleMs)
        return;
    sound.lastStartMs = now;
    const QByteArray &wav = &sound == &m_nav ? navigationWav() : selectWav();
    if (!sound.player)
        sound.player = m_makePlayer();
    if (sound.player)
        sound.player->play(wav);
}

} // namespace noxa
