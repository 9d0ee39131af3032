#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace noxa {

// Runs `task` to its end in a local event loop and returns its value, or
// throws what it threw. (QCoro::waitFor alone never returns when the task
// throws.) The nested loop runs whatever is queued meanwhile (timers, a
// window's show), so this is for tests and tools; program logic co_awaits.
template <typename T> T waitFor(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &err) -> QCoro::Task<> {
            try {
                co_await t;
            } catch (...) {
                err = std::current_exception();
            }
        }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        QCoro::waitFor([](QCoro::Task<T> t, std::optional<T> &out, std::exception_ptr &err) -> QCoro::Task<> {
            try {
                out.emplace(co_await t);
            } catch (...) {
                err = std::current_exception();
            }
        }(std::move(task), value, error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

} // namespace noxa
