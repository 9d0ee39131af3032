/*
 * The exception overloads reduce a failure to its text and pass it on to the QString overload,
 * which strips the prefix.
 */
#include "core/utils/failure_message.h"

namespace noxa {

QString failureMessage(QString text) {
    static const QString prefix = QStringLiteral("Exception: ");
    // A failure wrapped in another keeps only the innermost message's words.
    while (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

QString failureMessage(const std::exception &e) { return failureMessage(QString::fromUtf8(e.what())); }

QString failureMessage(const std::exception_ptr &e) {
    const QString fallback = QStringLiteral("unknown error");
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered before the try.
    if (!e)
        return fallback;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &failure) {
        return failureMessage(failure);
    } catch (...) {
        return fallback;
    }
}

} // namespace noxa
