/*
 * Builds the one bus on the first call of instance() and names server status values as text.
 */
#include "core/websocket/remote_command_bus.h"

namespace noxa {

QString serverStatusTypeText(ServerStatusType type) {
    switch (type) {
    case ServerStatusType::restarting:
        return QStringLiteral("ServerStatusType.restarting");
    case ServerStatusType::shuttingDown:
        return QStringLiteral("ServerStatusType.shuttingDown");
    case ServerStatusType::restartRequired:
        return QStringLiteral("ServerStatusType.restartRequired");
    }
    // Reached only by a value outside the enum.
    return {};
}

RemoteCommandBus::RemoteCommandBus() {
    // Registered before anyone can receive the bus, so queued connections can copy these payloads
    // at run time.
    qRegisterMetaType<RemotePlaystateCommand>();
    qRegisterMetaType<RemoteGeneralCommand>();
    qRegisterMetaType<RemoteDisplayMessage>();
    qRegisterMetaType<RemotePlayCommand>();
    qRegisterMetaType<ServerStatusEvent>();
}

RemoteCommandBus &RemoteCommandBus::instance() {
    static RemoteCommandBus bus;
    return bus;
}

} // namespace noxa
