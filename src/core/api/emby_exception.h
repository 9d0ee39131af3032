#pragma once

#include <QString>

#include <exception>
#include <string>

namespace noxa {

// A failure that carries a message for the user. `what()` is
// "Exception: <message>"; pages strip that prefix before they show it.
class EmbyException : public std::exception {
public:
    explicit EmbyException(QString message)
        : m_message(std::move(message)), m_what("Exception: " + m_message.toStdString()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace noxa
