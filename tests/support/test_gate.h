#pragma once

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace noxa::test {

// Holds a stand-in's answers until the test lets them go: what shows while an
// operation runs is checked with it held, never against a delay that a loaded
// machine lets run out first. A test ends with the gate open: a coroutine
// left suspended when the process ends is a leak to the sanitized run.
class TestGate {
public:
    void hold() {
        if (!m_promise) {
            m_promise = std::make_unique<QPromise<void>>();
            m_promise->start();
        }
    }
    void release() {
        if (m_promise) {
            m_promise->finish();
            m_promise.reset();
        }
    }
    bool held() const { return m_promise != nullptr; }
    // Returns at once while the gate is open.
    QCoro::Task<> pass() {
        if (!m_promise)
            co_return;
        QFuture<void> released = m_promise->future();
        co_await released;
    }

private:
    std::unique_ptr<QPromise<void>> m_promise;
};

} // namespace noxa::test
