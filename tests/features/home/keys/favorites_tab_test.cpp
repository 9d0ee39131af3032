#include "core/api/emby_api.h"
#include "core/websocket/web_socket_event_handler.h"
#include "core/websocket/web_socket_manager.h"

#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/keys_pages_walk.h"
#include "support/quick_items.h"

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace noxa::test {
namespace {

// The Favorites tab of the whole program's window says what the server holds
// after a mark changed somewhere else: on a detail page, in a card's menu on
// another page, on another device (told by the server's event socket). The
// pages are driven by the keys from where the user starts.
class FavoritesTabTest : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    // The event socket's attempt lasts 5 s of the scope's clock: at the
    // fixture's hundredfold pace that is 50 ms, which a sanitized build on a
    // loaded machine never opens a socket in. Twice as fast still shortens
    // the tab's debounce, and every attempt gets a real 2.5 s.
    void SetUp() override {
        fixture.clock = std::make_shared<ScaledClock>(2);
        KeysPagesWalkTest::SetUp();
    }
    // The ids of the favourite films the tab shows now, in id order.
    QStringList shownFilms() const {
        QStringList ids;
        for (int i = 0;; ++i) {
            QQuickItem *card = item(QStringLiteral("favorites_movies_card_%1").arg(i));
            if (!card)
                break;
            if (card->isVisible())
                ids << card->property("itemId").toString();
        }
        ids.sort();
        return ids;
    }
    bool showsFilms(const QStringList &ids) const {
        return QTest::qWaitFor([&] { return shownFilms() == ids; }, 30000);
    }
    // The favourites of one kind asked for after request number `after` of the log.
    int favouriteListsAskedAfter(int after, const char *type = "Movie") const {
        const auto log = server.requests();
        int n = 0;
        for (int i = after; i < log.size(); ++i)
            n += log[i].method == "GET" && log[i].apiPath().endsWith(QLatin1String("/Items"))
                 && log[i].queryValue(QStringLiteral("Filters")) == QLatin1String("IsFavorite")
                 && log[i].queryValue(QStringLiteral("IncludeItemTypes")) == QLatin1String(type);
        return n;
    }
    int requestIndexOf(const QByteArray &method, const QString &path) const {
        const auto log = server.requests();
        for (int i = 0; i < log.size(); ++i)
            if (log[i].method == method && log[i].apiPath() == path)
                return i;
        return -1;
    }
    // Back to the home page by Escape, or by the page's Back button (the
    // desktop header's; the narrow form has Escape alone).
    bool backHome(bool byButton) {
        if (byButton) {
            if (!choose(QStringLiteral("headerBack")))
                return false;
        } else {
            walker->escape();
        }
        return page(QStringLiteral("homePage")) != nullptr && navigator()->property("depth").toInt() == 1;
    }
    // With NOXA_SCREENSHOT_DIR set, a picture of the window for looking at it.
    void shot(const QString &name) const {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        view->grabWindow().save(QStringLiteral("%1/favorites-%2-%3.png")
                                    .arg(dir, name, GetParam() == KeysForm::Narrow ? QStringLiteral("narrow")
                                                                                   : QStringLiteral("desktop")));
    }
    const QStringList kFirst = {QStringLiteral("movie-11"), QStringLiteral("movie-22")};
};

// The tab was seen once, then a film is made a favourite on its page: the
// tab chosen again asks the server, shows no list while the answer is held,
// and then shows the film.
TEST_P(FavoritesTabTest, AFavouriteMadeOnADetailPageShowsWhenTheTabIsChosenAgain) {
    openWindow(GetParam());
    ASSERT_TRUE(choose(QStringLiteral("headerTab1")));
    ASSERT_TRUE(showsFilms(kFirst)) << shownFilms().join(',').toStdString();

    ASSERT_TRUE(choose(QStringLiteral("headerTab0")));
    // Continue Watching's film is no favourite yet.
    ASSERT_TRUE(detailFrom("resumeCard_0", "detailFavoriteButton"));
    ASSERT_TRUE(choose(QStringLiteral("detailFavoriteButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestIndexOf("POST", "/Users/user-1/FavoriteItems/movie-5") >= 0; },
                                30000));
    const int marked = requestIndexOf("POST", "/Users/user-1/FavoriteItems/movie-5");
    ASSERT_TRUE(backHome(false));

    server.hold("GET", "/Users/*/Items");
    ASSERT_TRUE(choose(QStringLiteral("headerTab1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favouriteListsAskedAfter(marked) == 1; }, 30000))
        << "the tab asks the server when chosen";
    QQuickItem *loading = item(QStringLiteral("favoritesLoading"));
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->isVisible()) << "the tab says it is loading";
    EXPECT_TRUE(shownFilms().isEmpty()) << "no earlier list poses as the answer: " << shownFilms().join(',').toStdString();
    shot(QStringLiteral("loading"));
    server.release();
    EXPECT_TRUE(showsFilms({QStringLiteral("movie-11"), QStringLiteral("movie-22"), QStringLiteral("movie-5")}))
        << shownFilms().join(',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !loading->isVisible(); }, 30000));
    shot(QStringLiteral("loaded"));
}

// Marks changed while the tab stays chosen reach it: a film favourited in the
// menu of a card on a favourite's page (Tab to the card, the menu key), and one
// favourited on another device, which the server tells through its events.
TEST_P(FavoritesTabTest, AMarkChangedElsewhereReachesTheChosenTab) {
    openWindow(GetParam());
    ASSERT_TRUE(choose(QStringLiteral("headerTab1")));
    ASSERT_TRUE(showsFilms(kFirst)) << shownFilms().join(',').toStdString();

    // A similar film of film 11, favourited from its card's menu.
    ASSERT_TRUE(detailFrom("favorites_movies_card_0", "similarCard_0"));
    ASSERT_EQ(item(QStringLiteral("similarCard_0"))->property("itemId").toString(), QStringLiteral("movie-2"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("similarCard_0")));
    walker->press(Qt::Key_Menu);
    ASSERT_TRUE(popupContent(QStringLiteral("mediaContextMenu")));
    ASSERT_TRUE(choose(QStringLiteral("menuFavorite")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestIndexOf("POST", "/Users/user-1/FavoriteItems/movie-2") >= 0; },
                                30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("mediaContextMenu")); }, 30000));
    ASSERT_TRUE(backHome(GetParam() == KeysForm::Desktop));
    EXPECT_TRUE(showsFilms({QStringLiteral("movie-11"), QStringLiteral("movie-2"), QStringLiteral("movie-22")}))
        << shownFilms().join(',').toStdString();

    // The server's event socket, as the program opens it after a sign-in.
    QWebSocketServer sockets(QStringLiteral("events"), QWebSocketServer::NonSecureMode);
    QList<QPointer<QWebSocket>> clients;
    server.onWebSocketUpgrade([&sockets](QTcpSocket *socket) { sockets.handleConnection(socket); });
    QObject::connect(&sockets, &QWebSocketServer::newConnection, &sockets, [&] {
        while (QWebSocket *s = sockets.nextPendingConnection())
            clients << s;
    });
    WebSocketManager *manager = scope()->webSocketManager();
    const auto connectSocket = [](WebSocketManager *m, QString address) -> QCoro::Task<> {
        co_await m->connect(QString::fromLatin1(fixtures::kToken), QStringLiteral("device"), address, {});
    };
    (void)connectSocket(manager, server.origin());
    // An attempt may still time out on a loaded machine and the manager give
    // up: it is asked again until the link is up.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (manager->currentState() == WebSocketManager::ConnectionState::error)
            (void)connectSocket(manager, server.origin());
        return manager->currentState() == WebSocketManager::ConnectionState::connected
               && std::any_of(clients.cbegin(), clients.cend(), [](const QPointer<QWebSocket> &c) {
                      return c && c->state() == QAbstractSocket::ConnectedState;
                  });
    }, 60000));
    scope()->webSocketEventHandler()->startListening();

    // Another device takes film 22 off the favourites; the server says so.
    EmbyApi other(QStringLiteral("other-device"), QStringLiteral("Other"), server.baseUrl());
    other.accessToken = QString::fromLatin1(fixtures::kToken);
    other.userId = QString::fromLatin1(fixtures::kUserId);
    awaitTask(other.toggleFavorite(QStringLiteral("movie-22"), false));
    const int before = server.requestCount();
    for (const QPointer<QWebSocket> &c : std::as_const(clients))
        if (c)
            c->sendTextMessage(QStringLiteral(
                R"({"MessageType":"UserDataChanged","Data":{"UserId":"user-1","UserDataList":)"
                R"([{"ItemId":"movie-22","IsFavorite":false,"Played":false,"PlaybackPositionTicks":0}]}})"));
    EXPECT_TRUE(showsFilms({QStringLiteral("movie-11"), QStringLiteral("movie-2")})) << shownFilms().join(',').toStdString();
    EXPECT_GE(favouriteListsAskedAfter(before), 1);

    scope()->webSocketEventHandler()->stopListening();
    bool closed = false;
    (void)[](WebSocketManager *m, bool &done) -> QCoro::Task<> {
        co_await m->disconnect();
        done = true;
    }(manager, closed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Forms, FavoritesTabTest, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

} // namespace
} // namespace noxa::test
