#include "modules/server/widgets/server_list_access.h"

#include <QPointer>

#include <exception>

namespace noxa {

namespace {
QPointer<ServerListAccess> &currentServices() {
    static QPointer<ServerListAccess> services;
    return services;
}
} // namespace

ServerListAccess *ServerListAccess::current() { return currentServices(); }
void ServerListAccess::setCurrent(ServerListAccess *services) { currentServices() = services; }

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
