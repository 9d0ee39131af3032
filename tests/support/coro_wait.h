#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace noxa::test {

namespace detail {
template <typename T>
QCoro::Task<> runCatching(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                          QEventLoop &loop) {
    try {
        result = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
inline QCoro::Task<> runCatching(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

// Like QCoro::waitFor, but an exception thrown by the task reaches the caller
// (QCoro 0.8's waitFor never returns when the task throws).
template <typename T>
T waitForTask(QCoro::Task<T> task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        detail::runCatching(std::move(task), error, done, loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        detail::runCatching<T>(std::move(task), result, error, done, loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace noxa::test
