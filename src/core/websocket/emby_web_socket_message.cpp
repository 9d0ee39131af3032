/*
 * Converts event socket messages between JSON and a typed struct. One name table serves both
 * directions: the enum value indexes it for writing, and a search through it finds the type for
 * reading. A name that is not in the table becomes the unknown type, so such a message still
 * parses.
 */
#include "core/websocket/emby_web_socket_message.h"

#include <array>

namespace noxa {

namespace {
// The order must match SessionMessageType exactly, since the position is the enum value. A new
// type needs its name here at the same place and a higher kSessionMessageTypeCount.
constexpr std::array<const char *, kSessionMessageTypeCount> kNames{
    "unknown",
    "forceKeepAlive",
    "generalCommand",
    "userDataChanged",
    "sessions",
    "play",
    "syncPlayCommand",
    "syncPlayGroupUpdate",
    "playstate",
    "restartRequired",
    "serverShuttingDown",
    "serverRestarting",
    "libraryChanged",
    "userDeleted",
    "userUpdated",
    "seriesTimerCreated",
    "seriesTimerCancelled",
    "timerCreated",
    "timerCancelled",
    "refreshProgress",
    "scheduledTasksInfo",
    "packageInstallationCancelled",
    "packageInstallationFailed",
    "packageInstallationCompleted",
    "packageInstalling",
    "packageUninstalled",
    "activityLogEntry",
    "liveTvInfo",
    "activityLogEntryStart",
    "activityLogEntryStop",
    "sessionsStart",
    "sessionsStop",
    "scheduledTasksInfoStart",
    "scheduledTasksInfoStop",
    "keepAlive",
    "playbackStopped",
    "notificationAdded",
    "notificationsMarkedRead",
};
} // namespace

QString sessionMessageTypeName(SessionMessageType type) {
    return QString::fromLatin1(kNames[static_cast<size_t>(type)]);
}

QString sessionMessageTypeText(SessionMessageType type) {
    return QStringLiteral("SessionMessageType.") + sessionMessageTypeName(type);
}

std::optional<SessionMessageType> findSessionMessageType(const QString &name) {
    // Ignoring case lets "LibraryChanged" match entry 12, "libraryChanged".
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<SessionMessageType>(i);
    return std::nullopt;
}

nlohmann::ordered_json EmbyWebSocketMessage::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["MessageType"] = sessionMessageTypeName(type).toStdString();
    if (data)
        j["Data"] = *data;
    return j;
}

EmbyWebSocketMessage EmbyWebSocketMessage::fromJson(const nlohmann::ordered_json &json) {
    EmbyWebSocketMessage m;
    QString name;
    // A missing "MessageType" leaves the name empty, which matches no entry and so gives unknown.
    if (auto it = json.find("MessageType"); it != json.end())
        name = QString::fromStdString(it->get<std::string>());
    m.type = findSessionMessageType(name).value_or(SessionMessageType::unknown);
    // A null "Data" counts as no body, so toJson() will not write it back.
    if (auto it = json.find("Data"); it != json.end() && !it->is_null())
        m.data = *it;
    return m;
}

} // namespace noxa
