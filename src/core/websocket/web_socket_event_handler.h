#pragma once

#include "core/websocket/emby_web_socket_message.h"
#include "core/websocket/web_socket_manager.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

class MediaCacheService;
class RemoteCommandBus;

// Turns server events into effects: cache invalidation and (debounced) home
// and resume list refreshes, remote commands on the bus, server status events.
class WebSocketEventHandler : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onLibraryChanged;
        std::function<void()> onItemChanged;
        std::function<void()> onPlaybackStopped;
        std::function<void()> onUserUpdated;
        // The signed-in user's id: a user-data change for anyone else is ignored.
        std::function<std::optional<QString>()> signedInUserId;
    };

    static constexpr qint64 refreshDebounceMs = 500;

    WebSocketEventHandler(WebSocketManager *manager, std::shared_ptr<MediaCacheService> cache, RemoteCommandBus &bus,
                          Callbacks callbacks, std::shared_ptr<Clock> clock = Clock::system(),
                          QObject *parent = nullptr);
    ~WebSocketEventHandler() override;

    void startListening();
    void stopListening();
    void dispose() { stopListening(); }

    static QStringList parseIdList(const nlohmann::ordered_json *value);

private:
    void subscribeToEvents();
    void cancelMessageSubscriptions();
    void handle(const EmbyWebSocketMessage &message);
    void onLibraryChanged(const nlohmann::ordered_json &body);
    void onUserDataChanged(const nlohmann::ordered_json &body);
    void onPlay(const nlohmann::ordered_json &body);
    void onPlaystate(const nlohmann::ordered_json &body);
    void onGeneralCommand(const nlohmann::ordered_json &body);
    void triggerGlobalRefresh();
    void triggerResumeRefresh();

    WebSocketManager *m_manager;
    std::shared_ptr<MediaCacheService> m_cache;
    RemoteCommandBus &m_bus;
    Callbacks m_callbacks;
    std::shared_ptr<Clock> m_clock;
    QList<QMetaObject::Connection> m_messageSubscriptions;
    QMetaObject::Connection m_stateSubscription;
    QTimer m_refreshTimer;
    // User-data changes and playback stops each reload the resume list: a burst
    // of them makes one reload, refreshDebounceMs after the last.
    QTimer m_resumeTimer;
    bool m_itemChangePending = false;
    bool m_playbackStopPending = false;
};

} // namespace noxa
