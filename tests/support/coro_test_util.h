#pragma once

#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace noxa::test {

// The text of what `task` throws, or nothing. QCoro::waitFor never returns
// when the awaited task throws, so tests that expect a throw go through this.
template <typename T>
QCoro::Task<std::optional<QString>> errorOf(QCoro::Task<T> task) {
    std::optional<QString> error;
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    co_return error;
}

} // namespace noxa::test
