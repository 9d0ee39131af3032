#pragma once

#include "core/api/reply_await.h"
#include "core/utils/clock.h"

#include <QObject>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace noxa {

class CompletionSignal : public QObject {
    Q_OBJECT
signals:
    void done();
};

namespace detail {
template <typename T>
struct TimeoutState {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    std::unique_ptr<CompletionSignal> signal = std::make_unique<CompletionSignal>();
};

template <typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<TimeoutState<T>> state) {
    try {
        state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
    emit state->signal->done();
}
} // namespace detail

// Waits for `task` at most `limit` (as the clock counts time). On time-out
// the task keeps running on its own and its result is dropped; its failure is
// rethrown when it finishes in time. A cut-off site search still ends: every
// request of DanmuHttpClient ends by its deadline. When `owner` is given and
// destroyed first, the wait ends at once with nothing: whoever asked is gone,
// and a waiter left suspended on a signal nobody will send lives on forever.
template <typename T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit,
                                          std::shared_ptr<Clock> clock, QObject *owner = nullptr) {
    auto state = std::make_shared<detail::TimeoutState<T>>();
    detail::runInto(std::move(task), state);
    if (!state->finished) {
        const WaitEnd end = co_await SignalOrGone(state->signal.get(), &CompletionSignal::done, owner,
                                                  clock->scaled(limit));
        if (end == WaitEnd::Gone)
            co_return std::nullopt;
    }
    if (!state->finished)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

} // namespace noxa
