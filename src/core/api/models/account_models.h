#pragma once

#include "core/api/models/json_read.h"

#include <QString>

#include <optional>

namespace noxa {

struct EmbyUser {
    QString id;
    QString name;

    static EmbyUser fromJson(const Json &json);
};

// The answer of a sign-in. `accessToken` is a credential: never log or show it.
struct AuthResult {
    QString accessToken;
    EmbyUser user;

    static AuthResult fromJson(const Json &json);
};

// A user offered on the sign-in page.
struct PublicUser {
    QString id;
    QString name;
    bool hasPassword = false;
    std::optional<QString> primaryImageTag;

    static PublicUser fromJson(const Json &json);
};

// The server's public identity; the probe of a server address.
struct PublicSystemInfo {
    QString id;
    QString serverName;
    QString version;

    static PublicSystemInfo fromJson(const Json &json);
};

} // namespace noxa
