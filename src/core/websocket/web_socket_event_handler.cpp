/*
 * Connects to the manager's per-type message streams whenever the socket is connected and sends
 * every message through handle(). From there a message updates the cache, goes out on the command
 * bus or calls back to the owner. List refreshes are delayed by two single-shot timers, so a burst
 * of events causes one reload. startListening() must be called before anything arrives, and
 * stopListening() drops both the connections and the refreshes still waiting.
 */
#include "core/websocket/web_socket_event_handler.h"

#include "core/api/models/json_read.h"
#include "core/cache/media_cache_service.h"
#include "core/logging/app_logger.h"
#include "core/websocket/remote_command_bus.h"

#include <utility>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::emby(); }

using Json = nlohmann::ordered_json;

// Only types listed here are subscribed to. A new case in handle() has no effect until its type is
// added to this list.
constexpr SessionMessageType kHandled[] = {
    SessionMessageType::libraryChanged,     SessionMessageType::userDataChanged,
    SessionMessageType::play,               SessionMessageType::playstate,
    SessionMessageType::playbackStopped,    SessionMessageType::generalCommand,
    SessionMessageType::serverRestarting,   SessionMessageType::serverShuttingDown,
    SessionMessageType::restartRequired,    SessionMessageType::userUpdated,
    SessionMessageType::userDeleted,        SessionMessageType::notificationAdded,
};

// Owners may leave callbacks unset; those are skipped.
void call(const std::function<void()> &f) {
    if (f)
        f();
}

// Cache calls are started and not awaited; a failure is logged, never thrown.
void detach(QCoro::Task<> task) {
    // The task is a parameter and not a capture: parameters live in the coroutine's frame, while
    // captures would die with this temporary lambda at the end of the statement, before a
    // suspended task resumes.
    [](QCoro::Task<> t) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (const std::exception &e) {
            AppLogger::general().error(QString::fromUtf8("Uncaught error in zone"), QString::fromUtf8(e.what()));
        }
    }(std::move(task));
}

} // namespace

// Prepares the timers but subscribes to nothing. The manager and the bus are not owned and must
// outlive the listening.
WebSocketEventHandler::WebSocketEventHandler(WebSocketManager *manager, std::shared_ptr<MediaCacheService> cache,
                                             RemoteCommandBus &bus, Callbacks callbacks,
                                             std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_manager(manager), m_cache(std::move(cache)), m_bus(bus), m_callbacks(std::move(callbacks)),
      m_clock(std::move(clock)) {
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        log().info(QStringLiteral("触发媒体库 Provider 刷新"));
        call(m_callbacks.onLibraryChanged);
    });
    m_resumeTimer.setSingleShot(true);
    connect(&m_resumeTimer, &QTimer::timeout, this, [this] {
        // Each flag is cleared before its callback runs, so a change noted during the callback
        // stays pending for the next timeout. Item changes are reported before playback stops.
        if (std::exchange(m_itemChangePending, false))
            call(m_callbacks.onItemChanged);
        if (std::exchange(m_playbackStopPending, false))
            call(m_callbacks.onPlaybackStopped);
    });
}

WebSocketEventHandler::~WebSocketEventHandler() { stopListening(); }

// A null pointer or a value that is not an array gives an empty list. Otherwise entries keep their
// order and duplicates, each turned into text.
QStringList WebSocketEventHandler::parseIdList(const Json *value) {
    QStringList ids;
    if (value && value->is_array())
        for (const Json &v : *value)
            ids << json::textForm(v);
    return ids;
}

void WebSocketEventHandler::startListening() {
    log().info(QStringLiteral("开始监听 WebSocket 事件"));
    // Drops the connection of an earlier call, so starting twice does not subscribe twice.
    disconnect(m_stateSubscription);
    m_stateSubscription = connect(m_manager, &WebSocketManager::connectionStateChanged, this,
                                  [this](WebSocketManager::ConnectionState state) {
                                      if (state == WebSocketManager::ConnectionState::connected)
                                          subscribeToEvents();
                                  });
    // The connection above sees only later state changes, so a socket that is already open is
    // handled here.
    if (m_manager->currentState() == WebSocketManager::ConnectionState::connected)
        subscribeToEvents();
}

void WebSocketEventHandler::cancelMessageSubscriptions() {
    for (const auto &c : std::as_const(m_messageSubscriptions))
        disconnect(c);
    m_messageSubscriptions.clear();
}

void WebSocketEventHandler::subscribeToEvents() {
    // This runs again after every reconnect. Without clearing the old connections first, each
    // message would be handled once per connect so far.
    cancelMessageSubscriptions();
    for (SessionMessageType type : kHandled)
        m_messageSubscriptions << connect(m_manager->onMessageType(type), &MessageStream::message, this,
                                          &WebSocketEventHandler::handle);
    log().info(QStringLiteral("已订阅所有 WebSocket 事件"));
}

void WebSocketEventHandler::stopListening() {
    log().info(QStringLiteral("停止监听 WebSocket 事件"));
    cancelMessageSubscriptions();
    disconnect(m_stateSubscription);
    m_stateSubscription = {};
    // A refresh still waiting is dropped, not run early, so no refresh callback fires after
    // stopping. The flags are cleared too, or a later start would report old changes with its
    // first timeout.
    m_refreshTimer.stop();
    m_resumeTimer.stop();
    m_itemChangePending = false;
    m_playbackStopPending = false;
}

void WebSocketEventHandler::handle(const EmbyWebSocketMessage &message) {
    // A body of the wrong shape fails this one message only.
    try {
        // Null when the message has no body. The cases that need one then do nothing, while status
        // and playback-stop events work without it.
        const Json *body = message.data ? &*message.data : nullptr;
        switch (message.type) {
        case SessionMessageType::libraryChanged:
            if (body)
                onLibraryChanged(*body);
            break;
        case SessionMessageType::userDataChanged:
            if (body)
                onUserDataChanged(*body);
            break;
        case SessionMessageType::play:
            if (body)
                onPlay(*body);
            break;
        case SessionMessageType::playstate:
            if (body)
                onPlaystate(*body);
            break;
        case SessionMessageType::playbackStopped:
            log().debug(QStringLiteral("收到 PlaybackStopped 事件"));
            // The flag tells the shared timer which callback to make; the timer alone would call
            // none.
            m_playbackStopPending = true;
            triggerResumeRefresh();
            break;
        case SessionMessageType::generalCommand:
            if (body)
                onGeneralCommand(*body);
            break;
        case SessionMessageType::serverRestarting:
            log().warning(QStringLiteral("服务器正在重启"));
            m_bus.emitServerStatus({ServerStatusType::restarting});
            break;
        case SessionMessageType::serverShuttingDown:
            log().warning(QStringLiteral("服务器正在关闭"));
            m_bus.emitServerStatus({ServerStatusType::shuttingDown});
            break;
        case SessionMessageType::restartRequired:
            log().info(QStringLiteral("服务器需要重启"));
            m_bus.emitServerStatus({ServerStatusType::restartRequired});
            break;
        case SessionMessageType::userUpdated:
            log().info(QStringLiteral("用户信息已更新"));
            // Called at once, without the delay used for list refreshes.
            call(m_callbacks.onUserUpdated);
            break;
        case SessionMessageType::userDeleted:
            log().warning(QStringLiteral("用户已被删除"));
            break;
        case SessionMessageType::notificationAdded:
            log().debug(QStringLiteral("收到新通知"));
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        AppLogger::general().error(QStringLiteral("Uncaught error in zone"), QString::fromUtf8(e.what()));
    }
}

void WebSocketEventHandler::onLibraryChanged(const Json &body) {
    log().debug(QStringLiteral("收到 LibraryChanged 事件"));
    // Added ids are only counted for the log; removed and updated ones are also invalidated in the
    // cache below.
    const QStringList added = parseIdList(json::member(body, "ItemsAdded"));
    const QStringList updated = parseIdList(json::member(body, "ItemsUpdated"));
    const QStringList removed = parseIdList(json::member(body, "ItemsRemoved"));
    const QStringList folders = parseIdList(json::member(body, "Folders"));
    log().info(QStringLiteral("媒体库变更: +%1 ~%2 -%3").arg(added.size()).arg(updated.size()).arg(removed.size()));
    // The cache is optional. Without it the refresh is still scheduled.
    if (m_cache) {
        for (const QString &id : removed)
            detach(m_cache->invalidateMediaItem(id));
        for (const QString &id : updated)
            detach(m_cache->invalidateMediaItem(id));
        for (const QString &id : folders)
            detach(m_cache->invalidateLibraryCache(id));
    }
    triggerGlobalRefresh();
}

void WebSocketEventHandler::onUserDataChanged(const Json &body) {
    log().debug(QStringLiteral("收到 UserDataChanged 事件"));
    // Two shapes arrive: one item, {ItemId, UserData}; or what a real server
    // sends, {UserId, UserDataList: [{ItemId, PlaybackPositionTicks, ...}]},
    // where each entry is itself the item's user data.
    QList<std::pair<QString, const Json *>> changes;
    if (const Json *list = json::present(body, "UserDataList")) {
        // Thrown errors end in handle(), which logs them. The check comes before any cache update,
        // so a malformed message changes nothing.
        if (!list->is_array())
            throw JsonTypeError("UserDataList is not a list");
        // Another user's changes are not ours to show.
        if (const std::optional<QString> user = json::optText(body, "UserId")) {
            // With no callback or nobody signed in there is no id to match, so a message that
            // names a user is ignored. Without a "UserId" this test is skipped.
            const std::optional<QString> signedIn =
                m_callbacks.signedInUserId ? m_callbacks.signedInUserId() : std::nullopt;
            if (!signedIn || user->compare(*signedIn, Qt::CaseInsensitive) != 0)
                return;
        }
        for (const Json &entry : *list) {
            // One unusable entry is passed over and the others still count.
            if (!entry.is_object())
                continue;
            // The stored pointer refers into the message body, which outlives this list, so no
            // user data is copied here.
            if (const std::optional<QString> itemId = json::optText(entry, "ItemId"))
                changes.append({*itemId, &entry});
        }
    } else {
        const std::optional<QString> itemId = json::optText(body, "ItemId");
        const Json *userData = json::present(body, "UserData");
        if (userData && !userData->is_object())
            throw JsonTypeError("UserData is not an object");
        // Both the id and the data are needed; with either missing nothing changes.
        if (itemId && userData)
            changes.append({*itemId, userData});
    }
    // Returning here keeps a message without usable entries from causing a reload.
    if (changes.isEmpty())
        return;
    for (const auto &[itemId, userData] : std::as_const(changes)) {
        log().info(QStringLiteral("用户数据变更: ") + itemId);
        if (m_cache)
            detach(m_cache->updateUserData(itemId, *userData));
        log().debug(QStringLiteral("触发项目 Provider 刷新: ") + itemId);
    }
    // Set once for the whole message: three changed items make three cache updates but one
    // onItemChanged call.
    m_itemChangePending = true;
    triggerResumeRefresh();
}

void WebSocketEventHandler::onPlay(const Json &body) {
    log().info(QStringLiteral("收到远程播放命令"));
    const Json *ids = json::member(body, "ItemIds");
    // Without a list of ids there is nothing to play and no command goes out. An empty list is
    // still passed on.
    if (!ids || !ids->is_array())
        return;
    RemotePlayCommand c;
    c.itemIds = parseIdList(ids);
    // Fields from here on are optional and are passed on unset when absent, leaving the choice of
    // a default to the listener.
    c.playCommand = json::optText(body, "PlayCommand");
    c.startPositionTicks = json::optInt(body, "StartPositionTicks");
    c.mediaSourceId = json::optText(body, "MediaSourceId");
    c.audioStreamIndex = json::optInt(body, "AudioStreamIndex");
    c.subtitleStreamIndex = json::optInt(body, "SubtitleStreamIndex");
    c.startIndex = json::optInt(body, "StartIndex");
    m_bus.emitPlayCommand(c);
}

void WebSocketEventHandler::onPlaystate(const Json &body) {
    const std::optional<QString> command = json::optText(body, "Command");
    if (!command)
        return;
    log().info(QStringLiteral("收到远程播放状态命令: ") + *command);
    // The command text goes out unchanged, and a position is attached to any command that carries
    // one.
    m_bus.emitPlaystateCommand({*command, json::optInt(body, "SeekPositionTicks")});
}

void WebSocketEventHandler::onGeneralCommand(const Json &body) {
    const std::optional<QString> name = json::optText(body, "Name");
    if (!name)
        return;
    log().info(QStringLiteral("收到通用命令: ") + *name);
    const Json *args = json::member(body, "Arguments");
    // Arguments of another shape count as missing, so the command itself still goes out.
    if (args && !args->is_object())
        args = nullptr;
    // This name must match in exact letter case. Such a message goes out as a display message and
    // not also as a general command.
    if (*name == QLatin1String("DisplayMessage")) {
        // A message's texts are shown to the user: a null (or missing) one is
        // no text at all, never the word "null".
        const auto shown = [args](const char *key) {
            const Json *v = args ? json::member(*args, key) : nullptr;
            return v && !v->is_null() ? json::shownTextForm(*v, key) : QString();
        };
        m_bus.emitDisplayMessage({shown("Header"), shown("Text")});
        return;
    }
    QMap<QString, QString> arguments;
    if (args)
        for (auto it = args->begin(); it != args->end(); ++it)
            arguments.insert(QString::fromStdString(it.key()), json::textForm(it.value()));
    m_bus.emitGeneralCommand({*name, arguments});
}

// Each call restarts the wait. With an unscaled clock, library changes at 0, 200 and 400 ms make
// one refresh at 900 ms.
void WebSocketEventHandler::triggerGlobalRefresh() {
    m_refreshTimer.stop();
    m_refreshTimer.start(m_clock->scaled(std::chrono::milliseconds(refreshDebounceMs)));
}

// Shared by user-data changes and playback stops, and separate from the library timer, so neither
// delays the other. With an unscaled clock, a change at 0 ms and a stop at 300 ms make both
// callbacks at 800 ms.
void WebSocketEventHandler::triggerResumeRefresh() {
    m_resumeTimer.stop();
    m_resumeTimer.start(m_clock->scaled(std::chrono::milliseconds(refreshDebounceMs)));
}

} // namespace noxa
