#include "modules/server/widgets/server_list_access.h"

#include <exception>

namespace noxa {

QString failureText(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Exception: unknown error");
}

} // namespace noxa
