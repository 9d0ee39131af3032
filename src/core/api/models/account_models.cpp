/*
 * Turns the server's JSON objects into the account records used for sign-in, the user list and the
 * server probe.
 */
#include "core/api/models/account_models.h"

namespace noxa {

using namespace json;

EmbyUser EmbyUser::fromJson(const Json &o) {
    return EmbyUser{text(o, "Id"), text(o, "Name")};
}

AuthResult AuthResult::fromJson(const Json &o) {
    AuthResult r;
    r.accessToken = text(o, "AccessToken");
    // Without a "User" the record keeps an empty id and name; one of another type throws, so
    // authenticate never stores a half-read sign-in.
    if (const Json *u = present(o, "User")) {
        if (!u->is_object())
            throw JsonTypeError("JSON value of \"User\" is not an object");
        r.user = EmbyUser::fromJson(*u);
    }
    return r;
}

PublicUser PublicUser::fromJson(const Json &o) {
    PublicUser u;
    u.id = text(o, "Id");
    u.name = text(o, "Name");
    u.hasPassword = flag(o, "HasPassword", false);
    u.primaryImageTag = optText(o, "PrimaryImageTag");
    return u;
}

PublicSystemInfo PublicSystemInfo::fromJson(const Json &o) {
    return PublicSystemInfo{text(o, "Id"), text(o, "ServerName"), text(o, "Version")};
}

} // namespace noxa
