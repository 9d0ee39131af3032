#pragma once

#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace noxa {

// The event socket's message types, in the order look-ups search them.
enum class SessionMessageType {
    unknown,
    forceKeepAlive,
    generalCommand,
    userDataChanged,
    sessions,
    play,
    syncPlayCommand,
    syncPlayGroupUpdate,
    playstate,
    restartRequired,
    serverShuttingDown,
    serverRestarting,
    libraryChanged,
    userDeleted,
    userUpdated,
    seriesTimerCreated,
    seriesTimerCancelled,
    timerCreated,
    timerCancelled,
    refreshProgress,
    scheduledTasksInfo,
    packageInstallationCancelled,
    packageInstallationFailed,
    packageInstallationCompleted,
    packageInstalling,
    packageUninstalled,
    activityLogEntry,
    liveTvInfo,
    activityLogEntryStart,
    activityLogEntryStop,
    sessionsStart,
    sessionsStop,
    scheduledTasksInfoStart,
    scheduledTasksInfoStop,
    keepAlive,
    playbackStopped,
    notificationAdded,
    notificationsMarkedRead,
};

constexpr int kSessionMessageTypeCount = 38;

// The wire name, e.g. "keepAlive".
QString sessionMessageTypeName(SessionMessageType type);
// "SessionMessageType." + the name, for logs.
QString sessionMessageTypeText(SessionMessageType type);
// The first type whose name equals `name` ignoring letter case.
std::optional<SessionMessageType> findSessionMessageType(const QString &name);

struct EmbyWebSocketMessage {
    SessionMessageType type = SessionMessageType::unknown;
    std::optional<nlohmann::ordered_json> data;

    // "MessageType" with the name, "Data" only when there is a body.
    nlohmann::ordered_json toJson() const;
    // Throws nlohmann::json::exception when "MessageType" is present but not text.
    static EmbyWebSocketMessage fromJson(const nlohmann::ordered_json &json);
};

} // namespace noxa

Q_DECLARE_METATYPE(noxa::EmbyWebSocketMessage)
