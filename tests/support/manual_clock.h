#pragma once

#include "core/utils/clock.h"

namespace noxa::testing {

// A clock whose "now" moves only when the test says so; timers built from
// scaled() run `factor` times faster than asked.
class ManualClock : public Clock {
public:
    explicit ManualClock(int factor = 100) : m_factor(factor) {}
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }
    void set(qint64 ms) { m_now = ms; }
    std::chrono::milliseconds scaled(std::chrono::milliseconds ms) const override {
        return std::chrono::milliseconds(std::max<qint64>(1, ms.count() / m_factor));
    }

private:
    int m_factor;
    qint64 m_now = 1'700'000'000'000;
};

} // namespace noxa::testing
