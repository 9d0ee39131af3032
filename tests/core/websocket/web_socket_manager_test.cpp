/*
 * Runs the WebSocket manager and the event handler against real local servers, from building the
 * address through to cache updates and refresh callbacks. The manager opens the socket, reconnects
 * after a drop and hands out typed message streams; the handler listens to those, evicts or
 * updates cache entries, forwards remote commands to the bus and gathers bursts into one refresh.
 * Scaled clocks shorten the long waits. Everything shares the test's thread, so servers and client
 * progress only while an event loop runs, which waitUntil, pump, awaitTask and the spies' wait()
 * provide.
 */
#include "core/cache/app_database.h"
#include "core/cache/media_cache_service.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/web_socket_event_handler.h"
#include "core/websocket/web_socket_manager.h"

#include "support/closed_port.h"
#include "support/coro_wait.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;
using State = WebSocketManager::ConnectionState;
using Json = nlohmann::ordered_json;

namespace {

// QTest::qWaitFor sleeps between event rounds, which stretches a local
// handshake past the scaled time-outs; these keep the loop running instead.
template <typename Pred>
bool waitUntil(Pred pred, int ms = 30000) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the first wait, so one that already holds returns without
    // running the loop. The limit is checked between rounds only.
    while (!pred()) {
        if (elapsed.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the loop for the full time whatever happens. Tests use it to show that something does not
// happen, so the time must exceed the wait that would have brought it about.
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A local Emby event socket: records the request addresses and every text frame.
class FakeSocketServer : public QObject {
public:
    FakeSocketServer() : server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode) {
        // No port is given, so the system picks a free one, which httpAddress() reads back. EXPECT
        // rather than ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *s = server.nextPendingConnection()) {
                // Recorded before a possible close below, so refused connections count among the
                // addresses too.
                urls << s->requestUrl().toString(QUrl::FullyEncoded);
                clients << s;
                QObject::connect(s, &QWebSocket::textMessageReceived, this,
                                 [this](const QString &m) { received << m; });
                if (closeOnArrival)
                    s->close(QWebSocketProtocol::CloseCodePolicyViolated);
            }
        });
    }
    // The newest socket that is still open; null when there is none.
    QWebSocket *live() const {
        // Searched from the back: after a reconnect the earlier sockets are still in the list,
        // closed or already deleted.
        for (auto it = clients.crbegin(); it != clients.crend(); ++it)
            if (*it && (*it)->state() == QAbstractSocket::ConnectedState)
                return *it;
        return nullptr;
    }
    QString httpAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    void sendToAll(const QString &text) {
        for (auto &c : clients)
            if (c)
                c->sendTextMessage(text);
    }
    bool waitForReceived(const QString &text, int ms = 30000) {
        return waitUntil([&] { return received.contains(text); }, ms);
    }
    QWebSocketServer server;
    QStringList urls;
    QStringList received;
    // Entries are added and not taken out. A QPointer turns null when its socket is deleted, hence
    // the null checks in live() and sendToAll().
    QList<QPointer<QWebSocket>> clients;
    // Closes every socket as soon as it is open, as a server does that refuses the token.
    bool closeOnArrival = false;
};

// Accepts connections and records what arrives on them, but never answers:
// an opening attempt against it lasts until its time-out.
class SilentServer : public QObject {
public:
    // The TCP connection succeeds, but the upgrade request gets no reply. That request carries the
    // token in its address, so tests can search received to see which token was sent here.
    SilentServer() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { received += s->readAll(); });
        });
    }
    QString httpAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    QByteArray received;
};

// The manager is connected and the server holds the open socket. On a loaded
// machine an opening attempt can outlast its scaled time-out, so connect()
// may end unconnected; a planned reconnect brings the link up then.
bool waitForLink(WebSocketManager &m, const FakeSocketServer &server, int ms = 30000) {
    // Both ends are asked, since each learns of the connection in an event round of its own.
    return waitUntil([&] { return m.currentState() == State::connected && server.live(); }, ms);
}

// Waits last `factor` times longer: a stall of a loaded machine in the middle
// of a burst stays well inside the debounce.
class StretchedClock : public Clock {
public:
    explicit StretchedClock(int factor) : m_factor(factor) {}
    // With a factor of 4 the handler's 500 ms debounce becomes 2 s.
    std::chrono::milliseconds scaled(std::chrono::milliseconds ms) const override { return ms * m_factor; }

private:
    int m_factor;
};

} // namespace

TEST(WebSocketUrlTest, BuildsSocketAddressesFromServerAddresses) {
    struct Case {
        const char *address;
        const char *token;
        const char *expected;
    };
    const Case cases[] = {
        {"https://h.example/emby/", "T", "wss://h.example/emby/socket?api_key=T&deviceId=D"},
        {"h.example:8096", "T", "wss://h.example:8096/emby/socket?api_key=T&deviceId=D"},
        {"http://h:8096", "", "ws://h:8096/emby/socket?deviceId=D"},
        {"http://h/emby/socket", "T", "ws://h/emby/socket?api_key=T&deviceId=D"},
        {"http://h//", "T", "ws://h//emby/socket?api_key=T&deviceId=D"},
        // The host name holds "emby" and "socket": only the path counts.
        {"https://emby.example.com", "T", "wss://emby.example.com/emby/socket?api_key=T&deviceId=D"},
        {"https://socket.example.com/emby", "T", "wss://socket.example.com/emby/socket?api_key=T&deviceId=D"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebSocketManager::buildWebSocketUrl(QString::fromUtf8(c.address), QString::fromUtf8(c.token),
                                                      QStringLiteral("D"))
                      .toStdString(),
                  c.expected)
            << c.address;

    // The same address three times still gives three entries: they are not merged, and their order
    // is the order in which the modes rank. Empty addresses give no entry.
    const auto list = WebSocketManager::buildAddressList(QStringLiteral("r"), QStringLiteral("r"), QStringLiteral("r"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].mode, WebSocketManager::ConnectionMode::local);
    EXPECT_EQ(list[1].mode, WebSocketManager::ConnectionMode::manual);
    EXPECT_EQ(list[2].mode, WebSocketManager::ConnectionMode::remote);
    EXPECT_TRUE(WebSocketManager::buildAddressList({}, {}, QString()).isEmpty());
}

TEST(WebSocketMessageTest, TypesMatchIgnoringCaseAndSerialise) {
    EXPECT_EQ(findSessionMessageType(QStringLiteral("LibraryChanged")), SessionMessageType::libraryChanged);
    EXPECT_EQ(findSessionMessageType(QStringLiteral("LIBRARYCHANGED")), SessionMessageType::libraryChanged);
    // A message without a type becomes unknown instead of failing, and the handling further on
    // relies on that.
    EXPECT_EQ(EmbyWebSocketMessage::fromJson(Json::object()).type, SessionMessageType::unknown);
    // Without data the Data key is left out, not written as null. The type is written in the
    // enum's own spelling, although reading ignores case.
    EXPECT_EQ((EmbyWebSocketMessage{SessionMessageType::keepAlive, std::nullopt}).toJson().dump(),
              R"({"MessageType":"keepAlive"})");
    EXPECT_EQ(sessionMessageTypeText(SessionMessageType::notificationsMarkedRead),
              QStringLiteral("SessionMessageType.notificationsMarkedRead"));
}

TEST(WebSocketManagerTest, ConnectsSubscribesKeepsAliveAndDeliversTypedMessages) {
    FakeSocketServer server;
    test::LogCapture logs;
    // 20x: an opening attempt may take 250 ms, a keep-alive goes every 1.5 s.
    WebSocketManager manager(std::make_shared<ScaledClock>(20));
    // With no address at all there is nothing to try, and the task ends with an exception instead
    // of a planned reconnect.
    EXPECT_THROW(awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), {}, {})), std::logic_error);

    // Sending while unconnected is logged and otherwise ignored; the caller gets no exception.
    manager.sendMessage(SessionMessageType::keepAlive);
    EXPECT_EQ(logs.count(QStringLiteral("WebSocket 未连接，无法发送消息: keepAlive")), 1);

    // The same address in both places gives one pass two attempts. The space in the device id has
    // to arrive as %20.
    awaitTask(manager.connect(QStringLiteral("SECRET"), QStringLiteral("dev 1"), server.httpAddress(),
                                server.httpAddress()));
    ASSERT_TRUE(waitForLink(manager, server));
    ASSERT_FALSE(server.urls.isEmpty());
    for (const QString &url : server.urls)
        EXPECT_TRUE(url.endsWith(QStringLiteral("/emby/socket?api_key=SECRET&deviceId=dev%201"))) << url.toStdString();

    manager.startMessageListener();
    EXPECT_TRUE(server.waitForReceived(QStringLiteral(R"({"MessageType":"sessionsStart"})")));
    EXPECT_TRUE(server.waitForReceived(QStringLiteral(R"({"MessageType":"keepAlive"})"), 30000))
        << "every 30 s (scaled)";

    QSignalSpy library(manager.onMessageType(SessionMessageType::libraryChanged), &MessageStream::message);
    QSignalSpy unknown(manager.onMessageType(SessionMessageType::unknown), &MessageStream::message);
    // Four messages: one with a type in the server's spelling, two that cannot be read as a
    // message object, and one that is valid but has no type.
    server.sendToAll(QStringLiteral(R"({"MessageType":"LibraryChanged","Data":{"ItemsAdded":["1"]}})"));
    server.sendToAll(QStringLiteral("not json"));
    server.sendToAll(QStringLiteral("[1,2]"));
    server.sendToAll(QStringLiteral(R"({"Data":{}})"));
    // The message without a type was sent last, so once it arrives the three before it have been
    // handled and the counts below are final.
    ASSERT_TRUE(unknown.wait(3000));
    ASSERT_EQ(library.size(), 1);
    const auto msg = library[0][0].value<EmbyWebSocketMessage>();
    EXPECT_EQ(msg.data->at("ItemsAdded")[0], "1");
    // "not json" and "[1,2]" each count as a parse failure; the object without a type does not.
    EXPECT_EQ(logs.count(QStringLiteral("消息解析失败")), 2);
    for (const auto &line : logs.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("SECRET"))) << line.toStdString();

    awaitTask(manager.disconnect());
    EXPECT_EQ(manager.currentState(), State::disconnected);
}

TEST(WebSocketManagerTest, DroppedConnectionReconnectsAndResubscribes) {
    FakeSocketServer server;
    // 10x: an opening attempt may take 500 ms, the first reconnect waits 100-200 ms.
    WebSocketManager manager(std::make_shared<ScaledClock>(10));
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), server.httpAddress(), {}));
    ASSERT_TRUE(waitForLink(manager, server));
    manager.startMessageListener();
    // Held through a QPointer, because the stream ends with the connection and need not outlive
    // it.
    QPointer<MessageStream> stream = manager.onMessageType(SessionMessageType::play);
    QSignalSpy closed(stream.data(), &MessageStream::closed);
    QSignalSpy scheduled(&manager, &WebSocketManager::reconnectScheduled);
    // Opening may have taken more than one attempt, so the test compares with this count and not
    // with a fixed number.
    const qsizetype opened = server.urls.size();

    server.live()->close();
    ASSERT_TRUE(waitUntil([&] { return !closed.isEmpty(); }, 30000)) << "streams end with the connection";
    ASSERT_TRUE(waitForLink(manager, server));
    EXPECT_GT(server.urls.size(), opened);
    ASSERT_FALSE(scheduled.isEmpty());
    // The signal reports the unscaled wait in milliseconds, with up to a second added at random.
    // Dividing by 1000 removes that part: 1000 to 1999 all give 1.
    EXPECT_EQ(scheduled[0][1].toLongLong() / 1000, 1) << "a drop after being up starts at 1 s";
    // The subscription sent after a reconnect carries an empty Data object, while the text checked
    // in the test above has none. The exact match therefore waits for the new subscription, not
    // the first.
    EXPECT_TRUE(server.waitForReceived(QStringLiteral(R"({"MessageType":"sessionsStart","Data":{}})"), 30000));
    awaitTask(manager.disconnect());
}

TEST(WebSocketManagerTest, ASocketClosedRightAfterOpeningIsADropNotALink) {
    FakeSocketServer server;
    // The close comes once the handshake is complete, so the client may see an open socket for a
    // moment.
    server.closeOnArrival = true;
    WebSocketManager manager(std::make_shared<ScaledClock>(10));
    QSignalSpy scheduled(&manager, &WebSocketManager::reconnectScheduled);
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), server.httpAddress(), {}));
    ASSERT_TRUE(waitUntil([&] { return !scheduled.isEmpty(); }, 30000))
        << "a closed socket taken for a link never reconnects";
    awaitTask(manager.disconnect());
}

TEST(WebSocketManagerTest, BacksOffUpToSixtySecondsThenStopsAndConnectRestoresBudget) {
    // The ten waits add up to 303 s plus the random parts; at 1000x the whole sequence takes about
    // a third of a second.
    WebSocketManager manager(std::make_shared<ScaledClock>(1000));
    QSignalSpy scheduled(&manager, &WebSocketManager::reconnectScheduled);
    const noxa::test::ClosedPort closed;
    const QString dead = closed.url();
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), dead, {}));
    ASSERT_TRUE(waitUntil([&] { return scheduled.size() == 10 && manager.currentState() == State::error; },
                                30000));
    // 100 ms stands for 100 s at this scale, longer than the longest wait of about 61 s, so an
    // eleventh attempt would have shown up by now.
    pump(100);
    EXPECT_EQ(scheduled.size(), 10);
    // The wait doubles each time, and the seventh would be 64 s but for the limit of 60.
    const qint64 base[] = {1, 2, 4, 8, 16, 32, 60, 60, 60, 60};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(scheduled[i][0].toInt(), i + 1);
        EXPECT_EQ(scheduled[i][1].toLongLong() / 1000, base[i]) << "attempt " << i + 1;
    }

    // disconnect() during a pending wait cancels it ...
    scheduled.clear();
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), dead, {}));
    ASSERT_EQ(scheduled.size(), 1) << "a new connect gets its full budget again";
    awaitTask(manager.disconnect());
    // Stands for 50 s, far beyond the pending first wait of 1 to 2 s. Had the wait survived
    // disconnect(), its failed attempt would have planned another one.
    pump(50);
    EXPECT_EQ(scheduled.size(), 1);
    EXPECT_EQ(manager.currentState(), State::disconnected);
}

TEST(WebSocketManagerTest, ALaterConnectTakesOverAndNeverMixesServers) {
    SilentServer first;
    FakeSocketServer second;
    // 10x: each attempt on the silent server waits 500 ms.
    WebSocketManager manager(std::make_shared<ScaledClock>(10));
    // Not awaited: the call starts at once and then goes on whenever the event loop runs. Its
    // second address is the silent server again, so there is a further attempt that the later
    // connect has to prevent.
    auto earlier = manager.connect(QStringLiteral("TOKEN-A"), QStringLiteral("D"), first.httpAddress(),
                                   first.httpAddress());
    // Makes sure the earlier call is in the middle of an opening attempt when the next one takes
    // over.
    ASSERT_TRUE(waitUntil([&] { return first.received.contains("TOKEN-A"); }));
    awaitTask(manager.connect(QStringLiteral("TOKEN-B"), QStringLiteral("D"), second.httpAddress(), {}));
    EXPECT_EQ(manager.currentState(), State::connected);
    ASSERT_EQ(second.urls.size(), 1);
    EXPECT_TRUE(second.urls[0].contains(QStringLiteral("api_key=TOKEN-B")));
    awaitTask(std::move(earlier)); // the earlier call ends too
    // Long enough for the earlier pass to have tried its second address.
    pump(1500);
    // A pass that went on after being replaced would pick up the new token and send it to the old
    // server. Two attempts of 500 ms fit into the 1500 ms just waited.
    EXPECT_FALSE(first.received.contains("TOKEN-B"));
    EXPECT_EQ(manager.currentState(), State::connected);
    EXPECT_EQ(second.urls.size(), 1);
    awaitTask(manager.disconnect());
}

TEST(WebSocketManagerTest, AConnectEndsWhenTheManagerGoes) {
    SilentServer silent;
    // The unscaled clock leaves the opening time-out at 5 s, so the manager's end, not the
    // time-out, is what finishes the call.
    auto manager = std::make_unique<WebSocketManager>(Clock::system());
    auto task = manager->connect(QStringLiteral("T"), QStringLiteral("D"), silent.httpAddress(), {});
    ASSERT_TRUE(waitUntil([&] { return !silent.received.isEmpty(); }));
    manager.reset();
    // No event loop runs between the reset and this check, so the destructor itself has to resume
    // the coroutine. Left suspended, it would keep its caller waiting for good.
    ASSERT_TRUE(task.isReady()) << "the waiting coroutine stayed suspended";
    EXPECT_THROW(awaitTask(std::move(task)), std::runtime_error);
}

TEST(WebSocketEventHandlerTest, EventsReachCacheBusAndDebouncedRefresh) {
    FakeSocketServer server;
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("c.sqlite")));
    auto cache = std::make_shared<MediaCacheService>(db);
    // The messages below name item 9 and folder L1. The L2 entry is the control: it has to stay,
    // which shows that eviction goes by what the message names and does not empty the cache.
    cache->putInMemory(QStringLiteral("media_item_9"), 1);
    cache->putInMemory(QStringLiteral("library_L1_page"), 1);
    cache->putInMemory(QStringLiteral("library_L2"), 1);
    WebSocketManager manager(std::make_shared<ScaledClock>(4));
    int libraryRefreshes = 0, itemChanges = 0, stops = 0, userUpdates = 0;
    // The debounce keeps its real 500 ms: a stall of the loaded machine
    // between two steps below stays well inside it.
    WebSocketEventHandler handler(&manager, cache, RemoteCommandBus::instance(),
                                  {[&] { ++libraryRefreshes; }, [&] { ++itemChanges; }, [&] { ++stops; },
                                   [&] { ++userUpdates; }},
                                  Clock::system());
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), server.httpAddress(), {}));
    ASSERT_TRUE(waitForLink(manager, server));
    handler.startListening();
    handler.startListening();  // still one subscription per type

    // The bus is one object shared by the process, so each spy is set up before the messages that
    // it is meant to count are sent.
    QSignalSpy playstate(&RemoteCommandBus::instance(), &RemoteCommandBus::playstateCommands);
    QSignalSpy general(&RemoteCommandBus::instance(), &RemoteCommandBus::generalCommands);
    QSignalSpy display(&RemoteCommandBus::instance(), &RemoteCommandBus::displayMessages);
    QSignalSpy status(&RemoteCommandBus::instance(), &RemoteCommandBus::serverStatusEvents);
    QSignalSpy play(&RemoteCommandBus::instance(), &RemoteCommandBus::playCommands);

    for (int i = 0; i < 3; ++i)
        server.sendToAll(QStringLiteral(
            R"({"MessageType":"LibraryChanged","Data":{"ItemsUpdated":["9"],"Folders":["L1"]}})"));
    ASSERT_TRUE(waitUntil([&] { return libraryRefreshes > 0; }, 30000));
    // Outlasts the 500 ms debounce, so that a second refresh from the same burst would have been
    // counted.
    pump(800);
    EXPECT_EQ(libraryRefreshes, 1) << "a burst refreshes once";
    EXPECT_FALSE(cache->hasInMemory(QStringLiteral("media_item_9")));
    EXPECT_FALSE(cache->hasInMemory(QStringLiteral("library_L1_page")));
    EXPECT_TRUE(cache->hasInMemory(QStringLiteral("library_L2")));

    server.sendToAll(QStringLiteral(R"({"MessageType":"Playstate","Data":{"Command":"Seek","SeekPositionTicks":50}})"));
    // There is no Command here, so nothing reaches the bus, and the size of playstate stays at 1.
    server.sendToAll(QStringLiteral(R"({"MessageType":"Playstate","Data":{}})"));
    // Even without arguments this is passed on as a display message, with an empty header.
    server.sendToAll(QStringLiteral(R"({"MessageType":"GeneralCommand","Data":{"Name":"DisplayMessage"}})"));
    server.sendToAll(QStringLiteral(
        R"({"MessageType":"GeneralCommand","Data":{"Name":"DisplayMessage","Arguments":{"Header":"Admin","Text":null}}})"));
    server.sendToAll(QStringLiteral(
        R"({"MessageType":"GeneralCommand","Data":{"Name":"DisplayMessage","Arguments":{"Header":null,"Text":5}}})"));
    // The name is compared with its case, so the lower-case form goes out as a general command and
    // not as a display message.
    server.sendToAll(QStringLiteral(
        R"({"MessageType":"GeneralCommand","Data":{"Name":"displaymessage","Arguments":{"Volume":5,"X":null}}})"));
    // The number 1 among the ids is turned into the text "1". In the next message ItemIds is not a
    // list, and no play command comes of it.
    server.sendToAll(QStringLiteral(R"({"MessageType":"Play","Data":{"ItemIds":[1,"b"],"StartPositionTicks":7}})"));
    server.sendToAll(QStringLiteral(R"({"MessageType":"Play","Data":{"ItemIds":"x"}})"));
    server.sendToAll(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":{"ItemId":"9"}})"));
    server.sendToAll(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":{"ItemId":"9","UserData":{}}})"));
    server.sendToAll(QStringLiteral(R"({"MessageType":"PlaybackStopped"})"));
    server.sendToAll(QStringLiteral(R"({"MessageType":"UserUpdated"})"));
    // Sent last: when the status event arrives, all the messages before it have been handled, and
    // only debounced callbacks can still be due.
    server.sendToAll(QStringLiteral(R"({"MessageType":"ServerRestarting"})"));
    ASSERT_TRUE(status.wait(3000));
    // The resume list reloads once the burst is over.
    ASSERT_TRUE(waitUntil([&] { return itemChanges > 0 && stops > 0; }, 30000));

    ASSERT_EQ(playstate.size(), 1);
    const auto ps = playstate[0][0].value<RemotePlaystateCommand>();
    EXPECT_EQ(ps.command, QStringLiteral("Seek"));
    EXPECT_EQ(ps.seekPositionTicks, 50);
    ASSERT_EQ(display.size(), 3);
    EXPECT_TRUE(display[0][0].value<RemoteDisplayMessage>().header.isEmpty());
    // A null text or header is no text, never the word "null".
    EXPECT_EQ(display[1][0].value<RemoteDisplayMessage>().header, QStringLiteral("Admin"));
    EXPECT_TRUE(display[1][0].value<RemoteDisplayMessage>().text.isEmpty());
    EXPECT_TRUE(display[2][0].value<RemoteDisplayMessage>().header.isEmpty());
    EXPECT_EQ(display[2][0].value<RemoteDisplayMessage>().text, QStringLiteral("5"));
    ASSERT_EQ(general.size(), 1);
    const auto gc = general[0][0].value<RemoteGeneralCommand>();
    EXPECT_EQ(gc.arguments.value(QStringLiteral("Volume")), QStringLiteral("5"));
    // Arguments of a general command are passed on as text, so a null stays visible as "null",
    // unlike the header and text of a display message.
    EXPECT_EQ(gc.arguments.value(QStringLiteral("X")), QStringLiteral("null"));
    ASSERT_EQ(play.size(), 1);
    EXPECT_EQ(play[0][0].value<RemotePlayCommand>().itemIds, (QStringList{"1", "b"}));
    // Two user data messages arrived within the window, yet the resume list is reloaded once.
    EXPECT_EQ(itemChanges, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(userUpdates, 1);
    EXPECT_EQ(status[0][0].value<ServerStatusEvent>().type, ServerStatusType::restarting);

    // After a reconnect the events are delivered again, once each.
    QWebSocket *first = server.live();
    first->close();
    ASSERT_TRUE(waitUntil([&] { return manager.currentState() != State::connected; }, 30000));
    ASSERT_TRUE(waitForLink(manager, server));
    ASSERT_NE(server.live(), first);
    server.sendToAll(QStringLiteral(R"({"MessageType":"PlaybackStopped"})"));
    ASSERT_TRUE(waitUntil([&] { return stops == 2; }, 30000));
    pump(30);
    EXPECT_EQ(stops, 2);

    // Stopping within the debounce window cancels the pending refresh: stopped
    // as soon as the message is seen (its item leaves the cache).
    cache->putInMemory(QStringLiteral("media_item_9"), 1);
    server.sendToAll(QStringLiteral(R"({"MessageType":"LibraryChanged","Data":{"ItemsUpdated":["9"]}})"));
    ASSERT_TRUE(waitUntil([&] { return !cache->hasInMemory(QStringLiteral("media_item_9")); }, 30000));
    handler.stopListening();
    // Longer than the debounce, so a refresh that had not been cancelled would have raised the
    // count to 2.
    pump(800);
    EXPECT_EQ(libraryRefreshes, 1);
    awaitTask(manager.disconnect());
}

TEST(WebSocketEventHandlerTest, AFloodOfUserDataChangesReloadsTheResumeListOnce) {
    FakeSocketServer server;
    WebSocketManager manager(std::make_shared<ScaledClock>(4));
    int itemChanges = 0, stops = 0;
    // Runs without a cache and with two empty callbacks; the flood must get through without
    // either.
    WebSocketEventHandler handler(&manager, nullptr, RemoteCommandBus::instance(),
                                  {{}, [&] { ++itemChanges; }, [&] { ++stops; }, {}},
                                  std::make_shared<StretchedClock>(4));
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), server.httpAddress(), {}));
    ASSERT_TRUE(waitForLink(manager, server));
    handler.startListening();

    // Every message names another item, so the burst has to be gathered across items and not per
    // item.
    for (int i = 0; i < 2000; ++i)
        server.sendToAll(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":{"ItemId":"%1","UserData":{"Played":true}}})")
                             .arg(i));
    for (int i = 0; i < 50; ++i)
        server.sendToAll(QStringLiteral(R"({"MessageType":"PlaybackStopped"})"));
    ASSERT_TRUE(waitUntil([&] { return itemChanges > 0 && stops > 0; }, 30000));
    // The stretched debounce lasts 2 s; waiting 2.5 s leaves time for a second reload to appear.
    pump(2500);
    EXPECT_EQ(itemChanges, 1) << "the burst reloads the resume list once, not once a message";
    EXPECT_EQ(stops, 1);

    // A change stopped within the debounce window reloads nothing.
    server.sendToAll(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":{"ItemId":"1","UserData":{}}})"));
    // Gives the message time to arrive while the 2 s window is still open, so that stopListening()
    // finds a refresh pending.
    pump(200);
    handler.stopListening();
    pump(2500);
    EXPECT_EQ(itemChanges, 1);
    awaitTask(manager.disconnect());
}

namespace {

// Records what the server events hand the cache.
class RecordingCache : public MediaCacheService {
public:
    // No database is needed, since the one method that matters here is overridden and does not
    // call the base.
    RecordingCache() : MediaCacheService(nullptr) {}
    // Finishes without suspending, so the entry is already recorded when the caller gets the task
    // back. The co_return is what makes this body a coroutine.
    QCoro::Task<> updateUserData(QString itemId, Json userData) override {
        updates.append({itemId, std::move(userData)});
        co_return;
    }
    QList<std::pair<QString, Json>> updates;
};

} // namespace

// The item's own shape, and the one a real server sends: a list of entries for
// a user, each entry the user data of one item.
TEST(WebSocketEventHandlerTest, UserDataChangesOfBothShapesUpdateTheCacheAndTheResumeList) {
    struct Case {
        const char *name;
        const char *data;
        QList<std::pair<QString, qint64>> updated; // item id, position in ticks
    };
    // The third case has the user id in capitals, which still matches "u1", and an entry without
    // ItemId, which is passed over while those after it are kept. The last case belongs to another
    // user and must update nothing.
    const Case cases[] = {
        {"one item", R"({"ItemId":"a","UserData":{"PlaybackPositionTicks":10,"Played":false}})", {{"a", 10}}},
        {"the server's list of one",
         R"({"UserId":"u1","UserDataList":[{"ItemId":"b","PlaybackPositionTicks":20,"Played":false,"IsFavorite":true,"PlayCount":1,"LastPlayedDate":"2024-05-01T20:15:03.0000000Z"}]})",
         {{"b", 20}}},
        {"the server's list of several",
         R"({"UserId":"U1","UserDataList":[{"ItemId":"c","PlaybackPositionTicks":30},{"PlaybackPositionTicks":1},{"ItemId":"d","PlaybackPositionTicks":40,"Played":true},{"ItemId":"e","PlaybackPositionTicks":50}]})",
         {{"c", 30}, {"d", 40}, {"e", 50}}},
        {"another user's list", R"({"UserId":"u2","UserDataList":[{"ItemId":"f","PlaybackPositionTicks":60}]})", {}},
    };

    FakeSocketServer server;
    auto cache = std::make_shared<RecordingCache>();
    WebSocketManager manager(std::make_shared<ScaledClock>(4));
    int itemChanges = 0, userUpdates = 0;
    // The last callback supplies the signed-in user's id, against which a list's UserId is
    // checked.
    WebSocketEventHandler handler(&manager, cache, RemoteCommandBus::instance(),
                                  {{}, [&] { ++itemChanges; }, {}, [&] { ++userUpdates; },
                                   [] { return std::optional<QString>(QStringLiteral("u1")); }},
                                  Clock::system());
    awaitTask(manager.connect(QStringLiteral("T"), QStringLiteral("D"), server.httpAddress(), {}));
    ASSERT_TRUE(waitForLink(manager, server));
    handler.startListening();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cache->updates.clear();
        // One handler serves all the cases and its counts run on, so each case looks for a rise
        // over these values.
        const int changesBefore = itemChanges, usersBefore = userUpdates;
        server.sendToAll(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":%1})").arg(QString::fromUtf8(c.data)));
        // Messages are handled in order: once this one is seen, so was the change.
        server.sendToAll(QStringLiteral(R"({"MessageType":"UserUpdated"})"));
        ASSERT_TRUE(waitUntil([&] { return userUpdates > usersBefore; }));
        // ASSERT, because the loop below indexes updates by the expected length.
        ASSERT_EQ(cache->updates.size(), c.updated.size());
        for (qsizetype i = 0; i < c.updated.size(); ++i) {
            EXPECT_EQ(cache->updates[i].first, c.updated[i].first);
            // An absent position reads as -1, which no case expects, so it cannot pass for a real
            // one.
            EXPECT_EQ(cache->updates[i].second.value("PlaybackPositionTicks", qint64(-1)), c.updated[i].second);
        }
        if (!c.updated.isEmpty()) {
            // The reload follows after the 500 ms debounce. Waiting for it here keeps it from
            // being counted in the next case.
            ASSERT_TRUE(waitUntil([&] { return itemChanges > changesBefore; })) << "the resume list is reloaded";
        }
    }
    handler.stopListening();
    awaitTask(manager.disconnect());
}
