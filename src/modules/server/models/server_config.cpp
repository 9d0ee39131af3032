/*
 * Builds a stored server entry and converts it to JSON and back. A new entry starts in initial,
 * and copyWith derives a changed one without touching the original. toJson writes null for an
 * absent optional field. fromJson requires text for id, name, url and lastUsedAt and throws
 * without it, while a missing flag or an unknown connection mode falls back to a default.
 * fromJsonText only parses and hands the result to fromJson.
 */
#include "modules/server/models/server_config.h"

#include "core/api/models/json_read.h"

namespace noxa {

namespace {

// The text has no UTC offset, for example "2024-01-02T03:04:05.007", so parseIso reads it back as
// local time. Read under another time zone, the same text names another instant.
std::string isoLocal(const QDateTime &dt) {
    const QDateTime local = dt.toLocalTime();
    // Three fraction digits; six when the value carries sub-millisecond detail
    // (QDateTime has none, so always three).
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

// A missing key, a null and a number all throw, with the key named in the message; an empty string
// passes.
QString requiredText(const Json &json, std::string_view key) {
    const Json *v = json::member(json, key);
    if (!v || !v->is_string())
        throw JsonTypeError("ServerConfig." + std::string(key) + " must be text");
    return json::toQString(v->get<std::string>());
}

// Text that fits neither format throws, so an entry that was read always has a valid lastUsedAt.
QDateTime parseIso(const QString &text) {
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        throw JsonTypeError("ServerConfig.lastUsedAt is not an ISO 8601 date-time");
    return dt;
}

Json optional(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(); }

} // namespace

// These names are the stored form, and connectionModeFromName matches against them: changing one
// makes entries saved under the old name read as auto.
QString connectionModeName(ConnectionMode mode) {
    switch (mode) {
    case ConnectionMode::autoMode:
        return QStringLiteral("auto");
    case ConnectionMode::localPriority:
        return QStringLiteral("localPriority");
    case ConnectionMode::remotePriority:
        return QStringLiteral("remotePriority");
    }
    return QStringLiteral("auto");
}

ConnectionMode connectionModeFromName(const Json *value) {
    if (!value || !value->is_string())
        return ConnectionMode::autoMode;
    const QString name = json::toQString(value->get<std::string>());
    // The match is exact, so "LocalPriority" reads as auto. A mode added to the enum must join
    // this list too, or its stored name is not recognised.
    for (auto m : {ConnectionMode::autoMode, ConnectionMode::localPriority, ConnectionMode::remotePriority})
        if (connectionModeName(m) == name)
            return m;
    return ConnectionMode::autoMode;
}

// The id is the milliseconds in decimal, so nowMs 1700000000000 gives "1700000000000". Two entries
// made in the same millisecond would share an id.
ServerConfig ServerConfig::initial(const QString &url, qint64 nowMs) {
    ServerConfig c;
    c.id = QString::number(nowMs);
    c.name = QString::fromLatin1(kPlaceholderName);
    c.url = url;
    c.lastUsedAt = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime();
    return c;
}

// An unset change keeps the present value, so an optional field can be replaced here but not
// cleared.
ServerConfig ServerConfig::copyWith(const Changes &ch) const {
    ServerConfig c = *this;
    if (ch.url)
        c.url = *ch.url;
    if (ch.serverName)
        c.serverName = ch.serverName;
    if (ch.serverVersion)
        c.serverVersion = ch.serverVersion;
    if (ch.serverId)
        c.serverId = ch.serverId;
    if (ch.isActive)
        c.isActive = *ch.isActive;
    if (ch.lastUsedAt)
        c.lastUsedAt = *ch.lastUsedAt;
    return c;
}

Json ServerConfig::toJson() const {
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["name"] = name.toStdString();
    j["url"] = url.toStdString();
    j["localAddress"] = optional(localAddress);
    j["remoteAddress"] = optional(remoteAddress);
    j["serverName"] = optional(serverName);
    j["serverVersion"] = optional(serverVersion);
    j["serverId"] = optional(serverId);
    j["isActive"] = isActive;
    j["lastUsedAt"] = isoLocal(lastUsedAt);
    j["connectionPriority"] = connectionModeName(connectionPriority).toStdString();
    return j;
}

ServerConfig ServerConfig::fromJson(const Json &json) {
    if (!json.is_object())
        throw JsonTypeError("ServerConfig must be a JSON object");
    ServerConfig c;
    c.id = requiredText(json, "id");
    c.name = requiredText(json, "name");
    c.url = requiredText(json, "url");
    c.localAddress = json::optText(json, "localAddress");
    c.remoteAddress = json::optText(json, "remoteAddress");
    c.serverName = json::optText(json, "serverName");
    c.serverVersion = json::optText(json, "serverVersion");
    c.serverId = json::optText(json, "serverId");
    c.isActive = json::optFlag(json, "isActive").value_or(false);
    c.lastUsedAt = parseIso(requiredText(json, "lastUsedAt"));
    c.connectionPriority = connectionModeFromName(json::member(json, "connectionPriority"));
    return c;
}

ServerConfig ServerConfig::fromJsonText(const QString &text) {
    // The stored list may have been edited by hand: read like outside text.
    return fromJson(json::parseGuarded(text.toStdString()));
}

} // namespace noxa
