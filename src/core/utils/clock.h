#pragma once

#include "core/utils/program_exit.h"

#include <QDateTime>
#include <QTimer>

#include <QCoroTask>
#include <QCoroTimer>

#include <chrono>
#include <memory>

namespace noxa {

// Time as the program's logic sees it. Anything that waits (retries, back-off,
// freshness limits, toasts) asks a Clock, so tests can run those waits in
// milliseconds through the same code paths.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
    // Over at once when the program leaves (ProgramExit): the step after it
    // then finds its work refused, instead of the wait outliving the program.
    virtual QCoro::Task<> delay(std::chrono::milliseconds ms) {
        const ProgramExit::Work work;
        QTimer timer;
        timer.setSingleShot(true);
        const auto leaving = ProgramExit::token().onCancel(&timer, [&timer] { timer.start(0); });
        timer.start(ProgramExit::begun() ? std::chrono::milliseconds(0) : ms);
        co_await timer;
        QObject::disconnect(leaving);
    }
    // The interval a QTimer should use for a logical wait of `ms`.
    virtual std::chrono::milliseconds scaled(std::chrono::milliseconds ms) const { return ms; }

    static std::shared_ptr<Clock> system() {
        static auto clock = std::make_shared<Clock>();
        return clock;
    }
};

// A clock whose waits pass `factor` times faster; nowMs() advances with them,
// so freshness checks stay consistent with the shortened waits.
class ScaledClock : public Clock {
public:
    explicit ScaledClock(int factor) : m_factor(factor), m_start(QDateTime::currentMSecsSinceEpoch()) {}
    qint64 nowMs() const override {
        return m_start + (QDateTime::currentMSecsSinceEpoch() - m_start) * m_factor + m_offset;
    }
    QCoro::Task<> delay(std::chrono::milliseconds ms) override { co_await Clock::delay(scaled(ms)); }
    std::chrono::milliseconds scaled(std::chrono::milliseconds ms) const override {
        return std::chrono::milliseconds(std::max<qint64>(0, ms.count() / m_factor));
    }
    // Jumps logical time forward without waiting.
    void advance(qint64 ms) { m_offset += ms; }

private:
    int m_factor;
    qint64 m_start;
    qint64 m_offset = 0;
};

} // namespace noxa
