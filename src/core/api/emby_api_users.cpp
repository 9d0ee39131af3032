/*
 * Signs the client in and out and reads or changes the signed-in user's account, settings and
 * picture, each as a coroutine. authenticate fills accessToken and userId, logout clears them, and
 * the account calls in between start from requireUser and put that id into the path or the query.
 * Account reads go through get and fall back to an empty value when the answer is unusable, while
 * account changes go through sendChange. Parameters are taken by value because a coroutine can
 * still be suspended after the caller's arguments are gone.
 */
#include "core/api/emby_api.h"

#include "core/logging/app_logger.h"

#include <limits>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::emby(); }

// Sent to the server as the commands this client accepts from a remote control, so a name belongs
// here only while the client can carry it out.
const char *const kSupportedCommands[] = {
    "MoveUp",       "MoveDown",          "MoveLeft",         "MoveRight",          "PageUp",
    "PageDown",     "PreviousLetter",    "NextLetter",       "ToggleOsd",          "ToggleContextMenu",
    "Select",       "Back",              "TakeScreenshot",   "GoHome",             "GoToSettings",
    "VolumeUp",     "VolumeDown",        "Mute",             "Unmute",             "ToggleMute",
    "SetVolume",    "SetAudioStreamIndex", "SetSubtitleStreamIndex", "ToggleFullscreen", "DisplayContent",
    "DisplayMessage", "GoToSearch",      "SetPlaybackRate",
};

// Fills in only method and path; callers add body, query and flags before sending, and whatever
// they leave alone keeps the HttpRequest defaults, such as rejectionEndsSignIn = true.
HttpRequest change(QByteArray method, QString path) {
    HttpRequest req;
    req.method = std::move(method);
    req.path = std::move(path);
    return req;
}

} // namespace

// There are three ways out: a 200 with a JSON object signs the client in, another answer below 500
// throws an EmbyException worded from its body or status, and a transport failure or a status from
// 500 up arrives as HttpFailure and is translated by handleAuthError.
QCoro::Task<AuthResult> EmbyApi::authenticate(QString username, QString password) {
    log().info(QStringLiteral("用户登录: ") + username);
    HttpRequest req;
    req.method = "POST";
    req.path = QStringLiteral("/Users/authenticatebyname");
    req.query = {{QStringLiteral("appName"), QString::fromLatin1(kClientName)}};
    Json body = Json::object();
    body["Username"] = username.toStdString();
    body["Pw"] = password.toStdString();
    req.jsonBody = std::move(body);
    // A refused password is the answer to this sign-in, not the end of another.
    req.rejectionEndsSignIn = false;

    HttpResponse r;
    try {
        r = co_await send(std::move(req));
    } catch (const HttpFailure &f) {
        log().error(QStringLiteral("登录失败: ") + username, f.description());
        throw handleAuthError(f);
    }

    if (r.status == 200) {
        if (r.isJson && r.json.is_object()) {
            // The whole answer is read before any member changes. If fromJson throws, for example
            // because "User" is not an object, the previous accessToken and userId stay as they
            // were.
            AuthResult result = AuthResult::fromJson(r.json);
            accessToken = result.accessToken;
            userId = result.user.id;
            log().info(QStringLiteral("登录成功: %1 (%2)").arg(result.user.name, result.user.id));
            co_return result;
        }
        // Never log what could be a token: only the shape and the start of a non-object body.
        log().error(QStringLiteral("响应格式错误: ") + r.bodyTypeName() + QStringLiteral(", data: ") +
                    r.bodyText().left(200));
        throw EmbyException(tr("The server answered in an unexpected format, please check the server address"));
    }
    // A plain text body or a JSON string is itself the message. A 401 with the text "Invalid user"
    // throws exactly "Invalid user".
    if (!r.isJson || r.json.is_string())
        throw EmbyException(r.bodyText());
    // What remains here are arrays, numbers, booleans and null, which hold no wording to show, so
    // the status is named instead.
    if (!r.json.is_object())
        throw EmbyException(tr("Sign-in failed (status code: %1)").arg(r.status));
    // The capitalised key wins when both are there; with neither, the general text is used.
    const Json *message = json::present(r.json, "Message");
    if (!message)
        message = json::present(r.json, "message");
    throw EmbyException(message ? json::textForm(*message) : tr("Sign-in failed"));
}

QCoro::Task<QList<PublicUser>> EmbyApi::getPublicUsers() {
    const HttpResponse r = co_await get(QStringLiteral("/Users/Public"), {}, {});
    QList<PublicUser> users;
    // A refusal or an answer of another shape gives an empty list, so the caller cannot tell it
    // from a server that lists no users.
    if (r.isSuccess() && r.isJson && r.json.is_array()) {
        for (const Json &e : r.json)
            users.append(PublicUser::fromJson(asObject(e)));
    }
    co_return users;
}

// Stricter than getPublicUsers, because this call probes an address: a web page answered with
// status 200 has to fail here rather than pass for a server with empty fields.
QCoro::Task<PublicSystemInfo> EmbyApi::getPublicSystemInfo() {
    const HttpResponse r = co_await get(QStringLiteral("/System/Info/Public"), {}, {});
    if (!r.isSuccess())
        throw refusalError(r);
    if (!r.isJson || !r.json.is_object())
        throw JsonTypeError(QStringLiteral("expected a JSON object from /System/Info/Public, got %1")
                                .arg(r.bodyTypeName())
                                .toStdString());
    co_return PublicSystemInfo::fromJson(r.json);
}

// Does nothing without a token, so a second call made while the first is still waiting returns at
// once.
QCoro::Task<> EmbyApi::logout() {
    if (!accessToken)
        co_return;
    // Signed out here at once; the server hears of it when it answers (a
    // failing server costs its retries, never the user's wait). The request
    // keeps the address and token it was made with, and a token the server
    // no longer knows is being given up anyway.
    HttpRequest request = change("POST", QStringLiteral("/Sessions/Logout"));
    // Moves the token into the request and clears the member in one step. This and the reset of
    // userId come before the co_await, so code that runs during the wait already sees a signed-out
    // client. Nothing is written after the co_await, so a new sign-in made meanwhile is not wiped.
    request.token = std::exchange(accessToken, std::nullopt);
    request.rejectionEndsSignIn = false;
    userId.reset();
    // One attempt: nobody waits for it, and a retry's pause would outlive a
    // client torn down meanwhile (a server that ignores one logout ignores four).
    request.retryCount = std::numeric_limits<int>::max();
    try {
        co_await send(std::move(request));
    } catch (...) {
        // Signing out locally must not depend on the server.
    }
}

// Best effort: an HttpFailure is only logged, and the status of an answer that does arrive is not
// looked at. Other exceptions still reach the caller.
QCoro::Task<> EmbyApi::reportCapabilities() {
    Json commands = Json::array();
    for (const char *c : kSupportedCommands)
        commands.push_back(c);
    Json body = Json::object();
    body["PlayableMediaTypes"] = "Audio,Video";
    body["SupportedCommands"] = std::move(commands);
    body["SupportsMediaControl"] = true;
    body["SupportsSync"] = false;
    HttpRequest req = change("POST", QStringLiteral("/Sessions/Capabilities"));
    req.jsonBody = std::move(body);
    try {
        co_await send(std::move(req));
    } catch (const HttpFailure &f) {
        log().warning(QStringLiteral("上报设备能力失败: ") + f.description());
    }
}

// An empty object stands both for a user without a "Configuration" object and for an answer that
// could not be used; the caller cannot tell them apart.
QCoro::Task<Json> EmbyApi::getUserConfiguration() {
    const QString user = requireUser();
    const HttpResponse r = co_await get(QStringLiteral("/Users/%1").arg(pathSegment(user)), {}, {});
    if (r.isSuccess() && r.isJson && r.json.is_object()) {
        if (const Json *c = json::member(r.json, "Configuration"); c && c->is_object())
            co_return *c;
    }
    co_return Json::object();
}

// The object is sent exactly as given, with no merging here, so the caller passes the complete
// configuration.
QCoro::Task<> EmbyApi::updateUserConfiguration(Json configuration) {
    const QString user = requireUser();
    HttpRequest req = change("POST", QStringLiteral("/Users/%1/Configuration").arg(pathSegment(user)));
    req.jsonBody = std::move(configuration);
    co_await sendChange(std::move(req));
}

QCoro::Task<Json> EmbyApi::getDisplayPreferences(QString preferencesId) {
    const QString user = requireUser();
    // The user goes into the query here, since the path is taken by the preferences id.
    QueryParams q{{QStringLiteral("UserId"), user}, {QStringLiteral("Client"), QStringLiteral("emby")}};
    const HttpResponse r =
        co_await get(QStringLiteral("/DisplayPreferences/%1").arg(pathSegment(preferencesId)), std::move(q), {});
    co_return r.isSuccess() && r.isJson && r.json.is_object() ? r.json : Json::object();
}

QCoro::Task<> EmbyApi::updateDisplayPreferences(Json preferences, QString preferencesId) {
    const QString user = requireUser();
    HttpRequest req = change("POST", QStringLiteral("/DisplayPreferences/%1").arg(pathSegment(preferencesId)));
    req.query = {{QStringLiteral("UserId"), user}};
    req.jsonBody = std::move(preferences);
    co_await sendChange(std::move(req));
}

QCoro::Task<> EmbyApi::updateUserPassword(QString currentPassword, QString newPassword) {
    // The id is copied before the first wait, so the log line at the end names the user the
    // request was made for even if userId is reset meanwhile. That line is reached only when
    // sendChange does not throw.
    const QString user = requireUser();
    HttpRequest req = change("POST", QStringLiteral("/Users/%1/Password").arg(pathSegment(user)));
    // A wrong current password may come back as 401: that is the answer to
    // this form, not the end of the sign-in.
    req.rejectionEndsSignIn = false;
    Json body = Json::object();
    body["CurrentPw"] = currentPassword.toStdString();
    body["NewPw"] = newPassword.toStdString();
    req.jsonBody = std::move(body);
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("密码已更新: ") + user);
}

QCoro::Task<> EmbyApi::updateUserName(QString name) {
    const QString user = requireUser();
    HttpRequest req = change("POST", QStringLiteral("/Users/%1").arg(pathSegment(user)));
    Json body = Json::object();
    body["Name"] = name.toStdString();
    req.jsonBody = std::move(body);
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("用户名称已更新: %1 -> %2").arg(user, name));
}

// nullopt means that no name could be read; a name that is an empty string is returned as it is.
QCoro::Task<std::optional<QString>> EmbyApi::getCurrentUserName() {
    const QString user = requireUser();
    const HttpResponse r = co_await get(QStringLiteral("/Users/%1").arg(pathSegment(user)), {}, {});
    if (r.isSuccess() && r.isJson && r.json.is_object()) {
        if (const Json *n = json::member(r.json, "Name"); n && n->is_string())
            co_return QString::fromStdString(n->get<std::string>());
    }
    co_return std::nullopt;
}

QCoro::Task<> EmbyApi::uploadUserImage(QByteArray imageBytes, QString contentType) {
    const QString user = requireUser();
    HttpRequest req = change("POST", QStringLiteral("/Users/%1/Images/Primary").arg(pathSegment(user)));
    // The picture travels as base64 text although the content type names the image format, so the
    // body is about a third larger than the file: 300 bytes become 400 characters.
    req.rawBody = imageBytes.toBase64();
    req.contentType = contentType.toUtf8();
    req.headers.emplace_back("Content-Type", contentType.toUtf8());
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("用户头像已上传: ") + user);
}

QCoro::Task<> EmbyApi::deleteUserImage() {
    const QString user = requireUser();
    // Uses the same path that uploadUserImage posts to; only the method differs, and there is no
    // body.
    co_await sendChange(change("DELETE", QStringLiteral("/Users/%1/Images/Primary").arg(pathSegment(user))));
    log().info(QStringLiteral("用户头像已删除: ") + user);
}

} // namespace noxa
