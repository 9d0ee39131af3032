#pragma once

#include <QString>

#include <exception>

namespace noxa {

// What a failure says to the user, wherever it reaches a page or a toast. The
// program's failures read "Exception: <message>" in their text form (the log
// keeps that); the user sees the message alone. This is the one place that rule
// lives: a caller never strips the prefix, nor adds it, by itself.
QString failureMessage(const std::exception &e);
// Of a stored failure; one that is no std::exception gives "unknown error".
QString failureMessage(const std::exception_ptr &e);
// The same rule on a failure's text already taken.
QString failureMessage(QString text);

} // namespace noxa
