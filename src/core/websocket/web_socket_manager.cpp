/*
 * Tries a server's candidate addresses in order until one opens as a WebSocket, then sorts its
 * text messages into per-type streams and reopens the link when it drops. connect() starts a pass
 * in connectWithFallback(), which awaits tryConnect() address by address and hands the winner to
 * onConnected(). A loss runs through onDisconnected() to scheduleReconnect(), whose timer starts
 * the next pass. The passes are coroutines, so after a wait they check that the manager still
 * exists and that m_generation is the one they began with. Two small waiter objects turn a
 * socket's several end signals into one awaitable signal.
 */
#include "core/websocket/web_socket_manager.h"

#include "core/api/models/json_read.h"
#include "core/logging/app_logger.h"

#include "core/api/reply_await.h"

#include <QCoroSignal>
#include <QRandomGenerator>
#include <QUrl>
#include <QWebSocket>

#include <stdexcept>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::emby(); }

// Reports the outcome of one opening attempt once: connected, failed or timed out.
class AttemptWaiter : public QObject {
    Q_OBJECT
public:
    // As a child of the socket the waiter dies with it, timer and connections included, so none of
    // these slots can run on a deleted socket. An empty error text stands for success.
    AttemptWaiter(QWebSocket *socket, std::chrono::milliseconds timeout) : QObject(socket) {
        QObject::connect(socket, &QWebSocket::connected, this, [this] { finish({}); });
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                         [this, socket](QAbstractSocket::SocketError) { finish(socket->errorString()); });
        QObject::connect(socket, &QWebSocket::disconnected, this,
                         [this, socket] { finish(QStringLiteral("connection closed while opening: ") + socket->errorString()); });
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, socket] {
            // finish() has to come before abort(): aborting can emit disconnected, and the first
            // outcome is the one kept. In this order the caller reads the time-out text and not
            // "connection closed while opening".
            m_timedOut = true;
            finish(QStringLiteral("TimeoutException: 连接超时"));
            socket->abort();
        });
        m_timer.start(timeout);
    }
    bool timedOut() const { return m_timedOut; }
    const QString &error() const { return m_error; }

signals:
    void finished();

private:
    void finish(const QString &error) {
        // The first outcome wins. An error followed by disconnected would otherwise emit
        // finished() twice and overwrite the first text.
        if (m_done)
            return;
        m_done = true;
        m_error = error;
        m_timer.stop();
        // Delivered on the next turn, so the awaiting coroutine is surely suspended.
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }
    QTimer m_timer;
    QString m_error;
    bool m_done = false;
    bool m_timedOut = false;
};

// Fires once when a closing socket is gone: closed, destroyed, or the time-out
// passed. It does not live on the socket, which may be deleted meanwhile.
class CloseWaiter : public QObject {
    Q_OBJECT
public:
    // The wait ends on destroyed as well as on disconnected, so a socket deleted by someone else
    // cannot leave the caller waiting for the full time-out.
    CloseWaiter(QWebSocket *socket, std::chrono::milliseconds timeout, QObject *parent) : QObject(parent) {
        QObject::connect(socket, &QWebSocket::disconnected, this, &CloseWaiter::finish);
        QObject::connect(socket, &QObject::destroyed, this, &CloseWaiter::finish);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, &CloseWaiter::finish);
        m_timer.start(timeout);
    }
signals:
    void finished();

private:
    void finish() {
        // One socket can send disconnected and later destroyed; the second must not queue another
        // finished().
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }
    QTimer m_timer;
    bool m_done = false;
};

} // namespace

WebSocketManager::WebSocketManager(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)) {
    // Registered so that the message type can also travel through queued signal connections.
    qRegisterMetaType<EmbyWebSocketMessage>();
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        // The delay doubles when the timer fires, not when it is set, so the first retry still
        // waits on the base of 1000 ms. Ten retries in a row use 1000, 2000, 4000, 8000, 16000,
        // 32000 and then 60000 ms, because 64000 is over the cap.
        m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, maxReconnectDelayMs);
        // The task is not awaited and runs on by itself; a pass that fails plans the next retry on
        // its own.
        connectWithFallback(/*fresh=*/false);
    });
    QObject::connect(&m_keepAliveTimer, &QTimer::timeout, this,
                     [this] { sendMessage(SessionMessageType::keepAlive); });
}

WebSocketManager::~WebSocketManager() {
    ++m_generation;
    if (m_channel) {
        // The slots are cut before the abort, or a disconnected signal would run onDisconnected()
        // and plan a reconnect on an object that is being destroyed.
        m_channel->disconnect(this);
        m_channel->abort();
    }
}

QString WebSocketManager::modeName(ConnectionMode mode) {
    switch (mode) {
    case ConnectionMode::local:
        return QStringLiteral("local");
    case ConnectionMode::manual:
        return QStringLiteral("manual");
    case ConnectionMode::remote:
        return QStringLiteral("remote");
    }
    return {};
}

QList<WebSocketManager::ServerAddress> WebSocketManager::buildAddressList(const QString &local, const QString &remote,
                                                                          const std::optional<QString> &manual) {
    // The list order is the order of trial: local, manual, remote, with empty addresses left out.
    // A local and a remote address without a manual one give two entries with priorities 0 and 2.
    QList<ServerAddress> list;
    if (!local.isEmpty())
        list.append({local, ConnectionMode::local, 0});
    if (manual && !manual->isEmpty())
        list.append({*manual, ConnectionMode::manual, 1});
    if (!remote.isEmpty())
        list.append({remote, ConnectionMode::remote, 2});
    std::stable_sort(list.begin(), list.end(),
                     [](const ServerAddress &a, const ServerAddress &b) { return a.priority < b.priority; });
    return list;
}

QString WebSocketManager::buildWebSocketUrl(const QString &address, const QString &accessToken,
                                            const QString &deviceId) {
    // The same normalisation as the REST client's, so a bare host means https
    // and therefore wss.
    QString base = address.trimmed();
    if (!base.startsWith(QLatin1String("http://")) && !base.startsWith(QLatin1String("https://")))
        base.prepend(QStringLiteral("https://"));
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.startsWith(QLatin1String("https://")))
        base.replace(0, 8, QStringLiteral("wss://"));
    else
        base.replace(0, 7, QStringLiteral("ws://"));
    // "/emby" and "/socket" are looked for in the path only: a host such as
    // "emby.example.com" must not count as holding "/emby".
    const QString path = QUrl(base).path();
    // A part that the path already has is not added again: "/emby" gains just "/socket", an empty
    // path gains both. A bare "host/" therefore ends as "host/emby/socket" under wss.
    if (!path.contains(QLatin1String("/emby")))
        base += QStringLiteral("/emby");
    if (!path.contains(QLatin1String("/socket")))
        base += QStringLiteral("/socket");
    QStringList query;
    // Percent-encoding keeps a "&" or "=" inside the token or device id from splitting the query.
    // An empty token leaves api_key out altogether.
    if (!accessToken.isEmpty())
        query << QStringLiteral("api_key=") + QString::fromLatin1(QUrl::toPercentEncoding(accessToken));
    query << QStringLiteral("deviceId=") + QString::fromLatin1(QUrl::toPercentEncoding(deviceId));
    return base + QLatin1Char('?') + query.join(QLatin1Char('&'));
}

void WebSocketManager::setState(ConnectionState state) {
    // Stored before the signal, so a slot that asks currentState() reads the new state. The signal
    // goes out even when the state did not change.
    m_state = state;
    emit connectionStateChanged(state);
}

QCoro::Task<> WebSocketManager::connect(QString accessToken, QString deviceId, QString localAddress,
                                        QString remoteAddress, std::optional<QString> manualAddress) {
    m_accessToken = accessToken;
    m_deviceId = deviceId;
    m_addresses = buildAddressList(localAddress, remoteAddress, manualAddress);
    // Thrown before the generation moves, so a link that is already open stays up.
    if (m_addresses.isEmpty())
        throw std::logic_error("没有可用的服务器地址");
    log().info(QStringLiteral("WebSocket 管理器初始化，%1 个地址可用").arg(m_addresses.size()));
    // Every connect starts afresh, also while an earlier one is still trying
    // its addresses: a new generation (the earlier pass gives up, so no
    // attempt pairs one server's address with another's token), a full retry
    // budget, and the old connection (if any) closed rather than left beside
    // the new one.
    ++m_generation;
    m_reconnectTimer.stop();
    m_reconnectAttempts = 0;
    m_reconnectDelayMs = 1000;
    if (QWebSocket *pending = m_attempt) {
        // The pending socket is not deleted here: the tryConnect() that opened it still holds it
        // and disposes of it when its wait ends.
        m_attempt = nullptr;
        pending->abort();
    }
    if (m_channel) {
        QWebSocket *old = m_channel;
        m_channel = nullptr;
        // With the slots cut, the loss handler from onConnected() does not run for this socket.
        // That is why the keep-alive timer and the streams are ended by hand below, and no
        // reconnect is planned.
        old->disconnect(this);
        old->abort();
        old->deleteLater();
        m_keepAliveTimer.stop();
        closeStreams();
    }
    QPointer<WebSocketManager> self(this);
    co_await connectWithFallback(/*fresh=*/true);
    if (!self)
        throw std::runtime_error("event socket closed while connecting");
}

QCoro::Task<> WebSocketManager::connectWithFallback(bool fresh) {
    // A retry gives way to a pass in progress. A connect() does not, since by raising the
    // generation it has already retired that pass.
    if (m_state == ConnectionState::connecting && !fresh) {
        log().warning(QStringLiteral("连接已在进行中"));
        co_return;
    }
    QPointer<WebSocketManager> self(this);
    const quint64 generation = m_generation;
    setState(ConnectionState::connecting);
    // The pass keeps the identity it started with.
    const QList<ServerAddress> addresses = m_addresses;
    const QString token = m_accessToken;
    const QString deviceId = m_deviceId;
    for (const ServerAddress &address : addresses) {
        QWebSocket *socket = nullptr;
        QString error;
        // A failed address arrives as an exception; its text is kept for the log and the loop goes
        // on to the next address.
        try {
            socket = co_await tryConnect(address, token, deviceId);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // This test has to precede the one on m_generation, which is a member and gone if the
        // manager was deleted during the wait.
        if (!self)
            co_return;
        if (generation != m_generation) {
            // disconnect() or a newer connect() took over while this attempt ran.
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
            co_return;
        }
        if (socket) {
            onConnected(socket, address);
            co_return;
        }
        log().warning(QStringLiteral("连接失败 [%1]: %2").arg(modeName(address.mode), maskApiKey(error)));
    }
    log().error(QStringLiteral("所有地址连接失败"));
    // While retries remain this state is brief: scheduleReconnect() moves on to reconnecting at
    // once. It stays at error when the budget is spent.
    setState(ConnectionState::error);
    scheduleReconnect();
}

// Opens one address and returns the connected socket, which then belongs to the caller. A failure
// throws, and nullptr means that the manager or the socket went away during the wait. The
// arguments are values because the coroutine still needs them after it has been suspended.
QCoro::Task<QWebSocket *> WebSocketManager::tryConnect(ServerAddress address, QString token, QString deviceId) {
    const QString url = buildWebSocketUrl(address.address, token, deviceId);
    log().info(QStringLiteral("尝试连接 [%1]: %2").arg(modeName(address.mode), maskApiKey(url)));
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    auto *waiter = new AttemptWaiter(socket, m_clock->scaled(std::chrono::milliseconds(attemptTimeoutMs)));
    QPointer<WebSocketManager> self(this);
    // Published so that a newer connect() can abort this attempt instead of waiting for its
    // time-out.
    m_attempt = socket;
    socket->open(QUrl(url));
    // Ends also when the socket (and the waiter with it) is destroyed, as it
    // is with the manager: the attempt then simply ends.
    const WaitEnd end = co_await SignalOrGone(waiter, &AttemptWaiter::finished);
    if (!self || end == WaitEnd::Gone)
        co_return nullptr;
    // A newer connect() may have put its own attempt here meanwhile; that one must stay.
    if (m_attempt == socket)
        m_attempt = nullptr;
    QString error = waiter->error();
    delete waiter;
    // The end of a socket that a server closed at once (as it does for a
    // refused token) can come before this turn, while the waiter no longer
    // listened: taken for a link, it would stay "connected" and never reconnect.
    if (error.isEmpty() && socket->state() != QAbstractSocket::ConnectedState)
        error = QStringLiteral("connection closed while opening");
    if (error.isEmpty())
        co_return socket;
    socket->abort();
    socket->deleteLater();
    // The text goes through maskApiKey() before it is logged or thrown, because the socket's
    // address carries the token in its query.
    const QString masked = maskApiKey(error);
    log().warning(QStringLiteral("连接失败 [%1]: %2").arg(modeName(address.mode), masked));
    throw std::runtime_error(masked.toStdString());
}

void WebSocketManager::onConnected(QWebSocket *socket, const ServerAddress &address) {
    // The channel is set before the state is announced: sendMessage() needs both, and a slot of
    // connectionStateChanged may send at once. resubscribeListeners() at the end relies on the
    // same order.
    m_channel = socket;
    log().info(QStringLiteral("WebSocket 连接成功 [%1]").arg(modeName(address.mode)));
    setState(ConnectionState::connected);
    // A link that opened restores the whole budget, so the next loss begins again at retry 1 with
    // a base of 1000 ms.
    m_reconnectAttempts = 0;
    m_reconnectDelayMs = 1000;

    // One disconnect step per connection, although an error and the end may both arrive.
    auto handled = std::make_shared<bool>(false);
    // Both slots below hold a copy of this lambda, and the shared flag joins them. The socket goes
    // by deleteLater() because this code runs inside one of its own signals.
    auto lost = [this, socket, handled] {
        if (*handled)
            return;
        *handled = true;
        if (m_channel == socket)
            m_channel = nullptr;
        socket->deleteLater();
        onDisconnected();
    };
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketManager::handleMessage);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [socket, lost](QAbstractSocket::SocketError) {
        log().error(QStringLiteral("WebSocket 错误"), maskApiKey(socket->errorString()));
        lost();
    });
    QObject::connect(socket, &QWebSocket::disconnected, this, [lost] {
        log().info(QStringLiteral("WebSocket 连接已关闭"));
        lost();
    });
    startKeepAlive();
    resubscribeListeners();
}

void WebSocketManager::onDisconnected() {
    m_channel = nullptr;
    m_keepAliveTimer.stop();
    setState(ConnectionState::disconnected);
    closeStreams();
    // disconnect() fills the counter up to the maximum beforehand, so a wanted close passes
    // through here without planning a reconnect.
    if (m_reconnectAttempts < maxReconnectAttempts)
        scheduleReconnect();
}

void WebSocketManager::closeStreams() {
    // The map is emptied before any closed() goes out. A slot that calls onMessageType() in answer
    // then gets a new stream, not the ending one, and does not change the list being walked.
    const auto streams = m_streams;
    m_streams.clear();
    for (const auto &stream : streams) {
        if (!stream)
            continue;
        emit stream->closed();
        stream->deleteLater();
    }
}

void WebSocketManager::handleMessage(const QString &text) {
    // A bad message costs a warning and nothing more: the throw below lands in the same handler as
    // a parse failure, and the connection stays open.
    try {
        const std::string utf8 = text.toStdString();
        const auto json = json::parseGuarded(utf8);
        if (!json.is_object())
            throw std::runtime_error("message is not a JSON object");
        const EmbyWebSocketMessage message = EmbyWebSocketMessage::fromJson(json);
        log().debug(QStringLiteral("收到消息: ") + sessionMessageTypeName(message.type));
        // A type that nobody asked for has no stream, so value() gives a null pointer and the
        // message is dropped.
        if (auto stream = m_streams.value(static_cast<int>(message.type)))
            emit stream->message(message);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("消息解析失败: ") + maskApiKey(QString::fromUtf8(e.what())));
    }
}

void WebSocketManager::scheduleReconnect() {
    m_reconnectTimer.stop();
    // The counter is raised when a retry is planned, so the tenth retry still runs and the limit
    // is met when that one fails. From then on it takes a new connect() to try again.
    if (m_reconnectAttempts >= maxReconnectAttempts) {
        log().error(QStringLiteral("达到最大重连次数 (10)，停止重连"));
        setState(ConnectionState::error);
        return;
    }
    ++m_reconnectAttempts;
    setState(ConnectionState::reconnecting);
    // The random part is 0 to 999 ms. With a base of 4000 the wait is 4000 to 4999 ms, which the
    // log's whole-number division shows as 4 seconds.
    const qint64 wait = m_reconnectDelayMs + QRandomGenerator::global()->bounded(1000);
    log().info(QStringLiteral("计划 %1/%2 次重连，延迟 %3 秒").arg(m_reconnectAttempts).arg(maxReconnectAttempts).arg(wait / 1000));
    emit reconnectScheduled(m_reconnectAttempts, wait);
    m_reconnectTimer.start(m_clock->scaled(std::chrono::milliseconds(wait)));
}

void WebSocketManager::startKeepAlive() {
    m_keepAliveTimer.stop();
    m_keepAliveTimer.start(m_clock->scaled(std::chrono::milliseconds(keepAliveMs)));
}

void WebSocketManager::sendMessage(SessionMessageType type, std::optional<nlohmann::ordered_json> data) {
    const QString name = sessionMessageTypeName(type);
    // Messages are not queued while the link is down. Subscriptions survive a gap because
    // m_subscriptions is sent again after the next connection.
    if (!m_channel || m_state != ConnectionState::connected) {
        log().warning(QStringLiteral("WebSocket 未连接，无法发送消息: ") + name);
        return;
    }
    EmbyWebSocketMessage message{type, std::move(data)};
    const qint64 sent = m_channel->sendTextMessage(QString::fromStdString(message.toJson().dump()));
    // A send counts as failed when nothing was written and the socket is no longer valid. The
    // caller is not told, and recovery is left to the loss handler.
    if (sent <= 0 && !m_channel->isValid()) {
        log().error(QStringLiteral("发送消息失败: ") + maskApiKey(m_channel->errorString()));
        return;
    }
    log().debug(QStringLiteral("发送消息: ") + name);
}

void WebSocketManager::startMessageListener() {
    const QString key = QStringLiteral("Sessions");
    bool stored = false;
    // An entry under the same key is replaced, so repeated calls still lead to a single
    // subscription message after a reconnect.
    for (auto &entry : m_subscriptions)
        if (entry.first == key) {
            entry.second = nlohmann::ordered_json::object();
            stored = true;
        }
    if (!stored)
        m_subscriptions.emplace_back(key, nlohmann::ordered_json::object());
    // Works before the link is up too: the send is then refused with a warning, and the stored
    // entry goes out from onConnected().
    sendMessage(findSessionMessageType(key + QStringLiteral("Start")).value_or(SessionMessageType::forceKeepAlive));
}

void WebSocketManager::resubscribeListeners() {
    for (const auto &[key, data] : m_subscriptions)
        sendMessage(findSessionMessageType(key + QStringLiteral("Start")).value_or(SessionMessageType::forceKeepAlive),
                    data);
}

MessageStream *WebSocketManager::onMessageType(SessionMessageType type) {
    // Callers asking for the same type share one stream, owned by the manager. The reference
    // writes the new stream back into the map. After closed() a listener has to ask again, because
    // the map no longer holds the old one.
    auto &stream = m_streams[static_cast<int>(type)];
    if (!stream)
        stream = new MessageStream(this);
    return stream;
}

QCoro::Task<> WebSocketManager::disconnect() {
    log().info(QStringLiteral("断开 WebSocket 连接"));
    // An attempt that is still opening is not aborted here; its pass finds the generation changed
    // and drops the socket.
    ++m_generation;
    m_reconnectTimer.stop();
    m_keepAliveTimer.stop();
    // Set before close(), whose disconnected signal leads to onDisconnected() and would otherwise
    // plan a reconnect.
    m_reconnectAttempts = maxReconnectAttempts;
    QPointer<WebSocketManager> self(this);
    // Guarded because the loss handler may delete the socket during the wait.
    if (QPointer<QWebSocket> channel = m_channel) {
        if (channel->state() != QAbstractSocket::UnconnectedState) {
            // Wait for the close handshake, but not forever on a silent peer.
            auto *waiter = new CloseWaiter(channel, m_clock->scaled(std::chrono::milliseconds(attemptTimeoutMs)), this);
            channel->close();
            co_await qCoro(waiter, &CloseWaiter::finished);
            if (!self)
                co_return;
            delete waiter;
            if (channel && channel->state() != QAbstractSocket::UnconnectedState)
                channel->abort();
        }
    }
    m_channel = nullptr;
    setState(ConnectionState::disconnected);
}

} // namespace noxa

#include "web_socket_manager.moc"
