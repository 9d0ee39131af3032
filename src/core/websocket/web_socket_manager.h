#pragma once

#include "core/utils/clock.h"
#include "core/websocket/emby_web_socket_message.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace noxa {

// The broadcast stream of one message type. It ends (closed()) when the
// connection it belongs to is lost, and is deleted right after.
class MessageStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void message(const noxa::EmbyWebSocketMessage &message);
    void closed();
};

// The one event-socket connection to the active server: candidate addresses
// tried in order with a time-out each, reconnects with a doubling delay,
// keep-alive messages, and typed message streams.
class WebSocketManager : public QObject {
    Q_OBJECT
public:
    enum class ConnectionState { disconnected, connecting, connected, reconnecting, error };
    Q_ENUM(ConnectionState)
    // Where a candidate address came from (unrelated to a server entry's priority).
    enum class ConnectionMode { local, manual, remote };

    struct ServerAddress {
        QString address;
        ConnectionMode mode;
        int priority;
    };

    static constexpr int maxReconnectAttempts = 10;
    static constexpr qint64 attemptTimeoutMs = 5000;
    static constexpr qint64 keepAliveMs = 30000;
    static constexpr qint64 maxReconnectDelayMs = 60000;

    explicit WebSocketManager(std::shared_ptr<Clock> clock = Clock::system(), QObject *parent = nullptr);
    ~WebSocketManager() override;

    // Throws std::logic_error("没有可用的服务器地址") when every address is empty.
    // Completes once the first pass over the addresses is done, connected or
    // not, or once a later connect() took over; throws std::runtime_error
    // when the manager is destroyed meanwhile.
    QCoro::Task<> connect(QString accessToken, QString deviceId, QString localAddress, QString remoteAddress,
                          std::optional<QString> manualAddress = std::nullopt);
    QCoro::Task<> disconnect();
    void sendMessage(SessionMessageType type, std::optional<nlohmann::ordered_json> data = std::nullopt);
    void startMessageListener();
    MessageStream *onMessageType(SessionMessageType type);
    ConnectionState currentState() const { return m_state; }

    static QString modeName(ConnectionMode mode);
    static QList<ServerAddress> buildAddressList(const QString &local, const QString &remote,
                                                 const std::optional<QString> &manual);
    // The socket address of one server address.
    static QString buildWebSocketUrl(const QString &address, const QString &accessToken, const QString &deviceId);

signals:
    void connectionStateChanged(noxa::WebSocketManager::ConnectionState state);
    // A reconnect was planned: its number (1…10) and its wait, before scaling.
    void reconnectScheduled(int attempt, qint64 waitMs);

private:
    struct Connection;

    // `fresh`: started by connect(), which already began a new generation;
    // a reconnect does not start while a pass is running.
    QCoro::Task<> connectWithFallback(bool fresh);
    QCoro::Task<QWebSocket *> tryConnect(ServerAddress address, QString token, QString deviceId);
    void onConnected(QWebSocket *socket, const ServerAddress &address);
    void onDisconnected();
    void handleMessage(const QString &text);
    void scheduleReconnect();
    void startKeepAlive();
    void resubscribeListeners();
    void setState(ConnectionState state);
    void closeStreams();

    std::shared_ptr<Clock> m_clock;
    ConnectionState m_state = ConnectionState::disconnected;
    QHash<int, QPointer<MessageStream>> m_streams;
    QPointer<QWebSocket> m_channel;
    QPointer<QWebSocket> m_attempt; // the socket of the opening attempt under way
    QString m_accessToken;
    QString m_deviceId;
    QList<ServerAddress> m_addresses;
    int m_reconnectAttempts = 0;
    qint64 m_reconnectDelayMs = 1000;
    QTimer m_reconnectTimer;
    QTimer m_keepAliveTimer;
    // Insertion order matters: subscriptions go out again in that order.
    std::vector<std::pair<QString, nlohmann::ordered_json>> m_subscriptions;
    // Bumped by connect() and disconnect(): a pass over the addresses that
    // started before gives up instead of bringing a connection back.
    quint64 m_generation = 0;
};

} // namespace noxa
