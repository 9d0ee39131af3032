/*
 * Holds one process-wide pointer to the current ServerListAccess without owning it; the QPointer
 * becomes null once that object is destroyed.
 */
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

} // namespace noxa
