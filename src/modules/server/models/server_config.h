#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace noxa {

// Which address of a stored server to prefer. Stored and carried; nothing
// chooses an address by it yet.
enum class ConnectionMode { autoMode, localPriority, remotePriority };
QString connectionModeName(ConnectionMode mode);
// Unknown, missing or null names read as auto.
ConnectionMode connectionModeFromName(const nlohmann::ordered_json *value);

// One stored server, kept as JSON text in "server_configs".
struct ServerConfig {
    QString id;
    QString name;
    QString url;
    std::optional<QString> localAddress;
    std::optional<QString> remoteAddress;
    std::optional<QString> serverName;
    std::optional<QString> serverVersion;
    std::optional<QString> serverId;
    bool isActive = false;
    QDateTime lastUsedAt;
    ConnectionMode connectionPriority = ConnectionMode::autoMode;

    // The name of an entry until the server's own name is known.
    static constexpr const char *kPlaceholderName = "Emby Server";
    // A new entry for an address: id from the current milliseconds, "Emby Server".
    static ServerConfig initial(const QString &url, qint64 nowMs = QDateTime::currentMSecsSinceEpoch());

    struct Changes {
        std::optional<QString> url, serverName, serverVersion, serverId;
        std::optional<bool> isActive;
        std::optional<QDateTime> lastUsedAt;
    };
    ServerConfig copyWith(const Changes &changes) const;

    nlohmann::ordered_json toJson() const;
    // Throws JsonTypeError (or a parse error) when the entry cannot be read.
    static ServerConfig fromJson(const nlohmann::ordered_json &json);
    static ServerConfig fromJsonText(const QString &text);

    bool operator==(const ServerConfig &) const = default;
};

} // namespace noxa
