#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace noxa {

// A failure that carries a message for the user. `what()` is
// "Exception: <message>" (the log's form); what a page or toast shows is
// `failureMessage` (core/utils/failure_message.h), the message alone.
class EmbyException : public std::exception {
public:
    explicit EmbyException(QString message, bool cancelled = false)
        : m_message(std::move(message)), m_what("Exception: " + m_message.toStdString()), m_cancelled(cancelled) {}
    const QString &message() const { return m_message; }
    // The request was cancelled by its owner: callers usually stay silent
    // (no toast) and must not touch an owner that may be gone.
    bool isCancellation() const { return m_cancelled; }
    // The status of the server's refusal (an answer that is not 2xx), none
    // for a failure that never got one.
    std::optional<int> status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // The server has no such item: asking again cannot bring it back.
    bool isNotFound() const { return m_status == 404; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
    bool m_cancelled = false;
    std::optional<int> m_status;
};

} // namespace noxa
