#pragma once

#include "core/utils/clock.h"
#include "features/player/player_state.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace noxa {

using HeaderList = QList<QPair<QString, QString>>;
using EngineOptionList = QList<QPair<QString, QString>>;

// The decisions of opening a stream that need no engine and no server: kept
// apart so each rule is tested on its own.
namespace PlayerOpenRules {

inline const QString kUserAgent = QStringLiteral("NOXaPlayer/1.0");

// The engine's "start" option: whole seconds, "0" without a position.
QString formatMpvStartSeconds(std::optional<std::chrono::microseconds> position);

// Estimated bit/s of a picture of that size; none without a width.
std::optional<qint64> estimateBitrate(std::optional<int> width, std::optional<int> height);

// Lower case without dots; "mp4" when there is none.
QString streamContainer(const std::optional<QString> &container);

QString determinePlayMethod(const std::optional<QString> &protocol, bool supportsDirectPlay);

// The source's headers (or the User-Agent alone). The sign-in is never one of
// them: the engine sends its headers to every host a redirect leads to (a CDN,
// a proxy, anyone's server), so the token travels only as the stream address's
// own "api_key" value, which a redirect to another address leaves behind. A
// source header named "X-Emby-Token" is dropped for the same reason. Header
// names compare without letter case, as HTTP does; a header whose name or value
// could break the request line is dropped.
HeaderList buildHttpHeaders(const std::optional<HeaderList> &sourceHeaders);

// Network and cache options, in the order they are set on the engine.
EngineOptionList networkOptions(const EngineOptionList &bufferConfig, int cpuThreads);

int cpuThreadCount(int reported);
int cpuThreadCount();

// Start ticks of the page as a position; none for none or below 1 tick.
std::optional<std::chrono::microseconds> startPosition(std::optional<qint64> ticks);

// Removes the access token from a line of the engine's own log: as the
// "api_key" query value and wherever the raw token appears (a header dump).
QString maskEngineLogLine(const QString &line, const QString &accessToken);

// Why opening failed, for the user and in their language: the server's
// message, or for the engine's own (English) words a sentence of ours. The
// engine's words are for the log.
QString failureReason(const std::exception &e);

// The overlay's kind of an open failure: a request to the server (network),
// the item the server does not have (missing: a 404, so no Retry), anything
// else (source).
PlayerErrorType failureKind(const std::exception &e);

} // namespace PlayerOpenRules

// Seeks to the resume position once playback runs, unless the engine already
// started close enough to it; gives up after 11 s. Every watchdog re-reads the
// pending position on each tick and the first to act clears it, so arming it
// twice seeks at most once.
class PlayerResumeWatchdog : public QObject {
    Q_OBJECT
public:
    struct Deps {
        std::function<bool()> isLeaving;
        std::function<std::optional<std::chrono::microseconds>()> pendingResumePosition;
        std::function<void()> clearPendingResumePosition;
        std::function<bool()> enginePlaying;
        std::function<bool()> engineBuffering;
        std::function<std::chrono::microseconds()> engineDuration;
        std::function<std::chrono::microseconds()> position;
        std::function<void(std::chrono::microseconds)> seek;
        std::function<void()> resetStartOption;
        std::shared_ptr<Clock> clock = Clock::system();
    };

    enum class Outcome { Pending, Seeked, Skipped, GaveUp, Cancelled };

    // Starts ticking at once; returns null when nothing is pending.
    static PlayerResumeWatchdog *arm(Deps deps, QObject *parent);

    Outcome outcome() const { return m_outcome; }
    QTimer *timer() { return &m_timer; }

signals:
    void finished(noxa::PlayerResumeWatchdog::Outcome outcome);

private:
    PlayerResumeWatchdog(Deps deps, std::chrono::microseconds target, QObject *parent);
    void tick();
    void finish(Outcome outcome);

    Deps m_deps;
    std::chrono::microseconds m_target;
    qint64 m_armedAt;
    QTimer m_timer;
    Outcome m_outcome = Outcome::Pending;
};

} // namespace noxa
