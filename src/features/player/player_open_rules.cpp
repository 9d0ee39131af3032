/*
 * Holds the rules for opening a video: wording and classifying failures, deriving start position,
 * bitrate, headers and engine options, and masking log lines. These are free functions that work
 * from their arguments. The resume watchdog below them polls the engine after opening and ends
 * with one outcome: it seeks to the pending position, finds that unnecessary, gives up or is
 * cancelled.
 */
#include "features/player/player_open_rules.h"

#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"
#include "features/player/player_engine.h"

#include <QCoreApplication>

#include <QThread>

namespace noxa {

using namespace std::chrono;

namespace PlayerOpenRules {

QString failureReason(const std::exception &e) {
    const auto *engine = dynamic_cast<const EngineError *>(&e);
    if (!engine)
        return failureMessage(e);
    struct Known {
        const char *engine;
        const char *reason;
    };
    // Matched whole and case-sensitively; other engine messages get the general sentence. The
    // texts are only marked here and translated on return, so they follow the language in use at
    // that moment.
    static const Known known[] = {
        {"loading failed", QT_TRANSLATE_NOOP("PlayerOpenRules", "The video could not be loaded")},
        {"unrecognized file format", QT_TRANSLATE_NOOP("PlayerOpenRules", "The video's format is not supported")},
        {"no audio or video data played",
         QT_TRANSLATE_NOOP("PlayerOpenRules", "The video holds nothing that can be played")},
    };
    const QString words = engine->message();
    for (const Known &k : known)
        if (words == QLatin1String(k.engine))
            return QCoreApplication::translate("PlayerOpenRules", k.reason);
    return QCoreApplication::translate("PlayerOpenRules", "The player could not open the video");
}

// Errors that are not server requests count as a problem of the source itself.
PlayerErrorType failureKind(const std::exception &e) {
    const auto *request = dynamic_cast<const EmbyException *>(&e);
    if (!request)
        return PlayerErrorType::source;
    return request->isNotFound() ? PlayerErrorType::missing : PlayerErrorType::network;
}

QString formatMpvStartSeconds(std::optional<microseconds> position) {
    if (!position || position->count() <= 0)
        return QStringLiteral("0");
    // Cut to whole seconds: 90700000 µs gives "90", and anything under one second gives "0".
    return QString::number(position->count() / 1000000);
}

std::optional<qint64> estimateBitrate(std::optional<int> width, std::optional<int> height) {
    if (!width)
        return std::nullopt;
    const qint64 w = *width;
    // A missing height is taken as 16:9. Width 1280 gives 720 and 921600 pixels, which just
    // reaches the 3000000 step. The 64-bit operands keep the product from overflowing an int.
    const qint64 h = height ? qint64(*height) : w * 9 / 16;
    const qint64 pixels = w * h;
    if (pixels >= 8294400)
        return 35000000;
    if (pixels >= 3686400)
        return 15000000;
    if (pixels >= 2073600)
        return 8000000;
    if (pixels >= 921600)
        return 3000000;
    if (pixels >= 409920)
        return 1500000;
    return 800000;
}

// ".MKV" becomes "mkv". Only a missing container becomes "mp4"; an empty one stays empty.
QString streamContainer(const std::optional<QString> &container) {
    if (!container)
        return QStringLiteral("mp4");
    return container->toLower().remove(QLatin1Char('.'));
}

QString determinePlayMethod(const std::optional<QString> &protocol, bool supportsDirectPlay) {
    return protocol && *protocol == QLatin1String("File") && supportsDirectPlay ? QStringLiteral("DirectPlay")
                                                                                : QStringLiteral("DirectStream");
}

namespace {
// A line break would end the header early and turn the rest of its text into another one.
bool safeHeaderPart(const QString &s) {
    for (const QChar c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    }
    return true;
}
} // namespace

HeaderList buildHttpHeaders(const std::optional<HeaderList> &sourceHeaders) {
    // The default User-Agent applies only when no list is given; a given list, even an empty one,
    // is used without it.
    HeaderList headers = sourceHeaders.value_or(HeaderList{{QStringLiteral("User-Agent"), kUserAgent}});
    // An unfit header is dropped whole, not repaired. A colon would end the name early, and the
    // token header is left out in any letter case.
    headers.removeIf([](const auto &h) {
        return h.first.isEmpty() || h.first.contains(QLatin1Char(':')) || !safeHeaderPart(h.first) ||
               !safeHeaderPart(h.second) || h.first.compare(QLatin1String("X-Emby-Token"), Qt::CaseInsensitive) == 0;
    });
    return headers;
}

EngineOptionList networkOptions(const EngineOptionList &bufferConfig, int cpuThreads) {
    EngineOptionList options{
        {QStringLiteral("network-timeout"), QStringLiteral("30")},
        {QStringLiteral("reconnect"), QStringLiteral("1")},
        {QStringLiteral("reconnect-times"), QStringLiteral("5")},
        {QStringLiteral("reconnect-delay"), QStringLiteral("2000")},
    };
    for (const auto &entry : bufferConfig) {
        // A configured value takes the place of the default: "network-timeout" set to 60 removes
        // the 30 and is appended. Among repeated names in the configuration the last one stays.
        options.removeIf([&](const auto &o) { return o.first == entry.first; });
        options.append(entry);
    }
    const QString threads = QString::number(cpuThreads);
    // Appended without that replacement, so these values come after a configured entry of the same
    // name.
    options += EngineOptionList{
        {QStringLiteral("stream-buffer-size"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-thread"), QStringLiteral("yes")},
        {QStringLiteral("vd-lavc-threads"), threads},
        {QStringLiteral("ad-lavc-threads"), threads},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("104857600")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("10")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("hls-allow-cache"), QStringLiteral("yes")},
        {QStringLiteral("tcp-nodelay"), QStringLiteral("yes")},
        {QStringLiteral("http-keepalive"), QStringLiteral("yes")},
        {QStringLiteral("http-timeout"), QStringLiteral("30")},
    };
    return options;
}

int cpuThreadCount(int reported) { return reported > 0 ? reported : 4; }
int cpuThreadCount() { return cpuThreadCount(QThread::idealThreadCount()); }

std::optional<microseconds> startPosition(std::optional<qint64> ticks) {
    if (!ticks || *ticks < 1)
        return std::nullopt;
    // Ten ticks make one microsecond: 25000000 ticks are 2.5 s. Ticks 1 to 9 give a position of
    // zero, not an empty one.
    return microseconds(*ticks / 10);
}

QString maskEngineLogLine(const QString &line, const QString &accessToken) {
    QString masked = maskApiKey(line);
    // A very short token could match ordinary text and blank out unrelated parts of the line.
    if (accessToken.size() >= 4)
        masked.replace(accessToken, QStringLiteral("***"));
    return masked;
}

} // namespace PlayerOpenRules

// Returns null when there is nothing to resume or the page is leaving, so callers must expect
// that.
PlayerResumeWatchdog *PlayerResumeWatchdog::arm(Deps deps, QObject *parent) {
    if (!deps.pendingResumePosition)
        return nullptr;
    const auto target = deps.pendingResumePosition();
    if (!target || (deps.isLeaving && deps.isLeaving()))
        return nullptr;
    return new PlayerResumeWatchdog(std::move(deps), *target, parent);
}

// The clock is read through m_deps because `deps` has already been moved from.
PlayerResumeWatchdog::PlayerResumeWatchdog(Deps deps, microseconds target, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_target(target), m_armedAt(m_deps.clock->nowMs()) {
    m_timer.setInterval(m_deps.clock->scaled(milliseconds(300)));
    connect(&m_timer, &QTimer::timeout, this, &PlayerResumeWatchdog::tick);
    m_timer.start();
}

void PlayerResumeWatchdog::tick() {
    if (m_outcome != Outcome::Pending)
        return;
    // The position was cleared elsewhere or the page is leaving. This path bypasses finish(), so
    // neither the pending position nor the start option is touched.
    if ((m_deps.isLeaving && m_deps.isLeaving()) || !m_deps.pendingResumePosition()) {
        m_timer.stop();
        m_outcome = Outcome::Cancelled;
        emit finished(m_outcome);
        return;
    }
    const qint64 elapsed = m_deps.clock->nowMs() - m_armedAt;
    // The first 1500 ms always count as not ready, whatever the engine reports.
    const bool notReady = elapsed <= 1500 || !m_deps.enginePlaying() || m_deps.engineBuffering() ||
                          m_deps.engineDuration() < milliseconds(1);
    if (notReady) {
        // Whole seconds are compared, so 10999 ms still waits and giving up starts at 11000 ms.
        if (elapsed / 1000 <= 10)
            return;
        m_timer.stop();
        AppLogger::get(QStringLiteral("PlayerInitializationHelper")).warning(QStringLiteral("续播 seek 超时，放弃"));
        finish(Outcome::GaveUp);
        return;
    }
    m_timer.stop();
    const qint64 position = duration_cast<seconds>(m_deps.position()).count();
    const qint64 target = duration_cast<seconds>(m_target).count();
    auto &log = AppLogger::get(QStringLiteral("PlayerInitializationHelper"));
    // For a target of 600 s, position 596 seeks and 597 is close enough. A position past the
    // target is skipped too, as is a target of 3 s or less.
    if (position < target - 3) {
        log.info(QStringLiteral("续播 seek: position=%1s, target=%2s, elapsed=%3ms").arg(position).arg(target).arg(elapsed));
        m_deps.seek(m_target);
        finish(Outcome::Seeked);
    } else {
        log.info(QStringLiteral("续播跳过: position=%1s 已接近 target=%2s").arg(position).arg(target));
        finish(Outcome::Skipped);
    }
}

// Callers stop the timer first. The outcome is stored and the pending state cleared before the
// signal, so listeners see the finished state.
void PlayerResumeWatchdog::finish(Outcome outcome) {
    m_outcome = outcome;
    if (m_deps.clearPendingResumePosition)
        m_deps.clearPendingResumePosition();
    if (m_deps.resetStartOption)
        m_deps.resetStartOption();
    emit finished(outcome);
}

} // namespace noxa
