// Developer entry, not part of the product: the stand-in Emby server with its
// fixture library, listening until killed, so the real program can be signed
// in against it and looked at. Artwork is drawn per item (a gradient and the
// item id) instead of the tests' one-pixel picture, and streams serve a real
// ffmpeg-made movie, so pages and the player look like they would in use.
//
//   noxa_stand_in             prints "stand-in server at http://127.0.0.1:<port>"
//   noxa_stand_in --log       also prints every request (playback reports with their PositionTicks)
//   --log-query               the same with each request's query
//   --log-time                each logged request starts with the milliseconds since the start
//                             and its connection's number
//   sign in as alice / secret (or bob, no password)
//   --revoke-token-after=S    from S seconds on, item and list reads answer 401
//                             (a sign-in the server no longer accepts)
//   --fail=PATTERN            every request to PATTERN (e.g. "/Shows/*/Episodes") answers 500;
//                             may be given more than once
//   --gone=PATTERN            the same with 404 "item not found" (an item the server no longer has)
//   --genres=N, --studios=N   N genres ("Genre 1" ...) or studios for the filter dialog
//   --watching=N              N films being watched (a watch history of several rows)
//   --messages-from=FILE      the program's WebSocket (/emby/socket) is accepted; each line
//                             appended to FILE later is sent to it as a message, e.g.
//                             {"MessageType":"ServerRestarting"}

#include "support/drawn_artwork.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/test_movie.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <iostream>

using namespace noxa::test;

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv); // fonts for the drawn artwork
    FakeEmbyServer server;
    server.installFixtures();
    const auto image = [&server](const RecordedRequest &r) {
        const QStringList parts = r.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // /Items/<id>/Images/<type>[/<index>]; an uploaded picture is served as it came
        const int index = parts.value(4).toInt();
        if (const auto stored = server.storedImage(parts.value(1), parts.value(3), index))
            return FakeResponse::bytes(*stored, server.storedImageType(parts.value(1), parts.value(3), index));
        // Pictures the server set itself (from an address, a provider) differ by their tag.
        const QString tag = r.queryValue(QStringLiteral("tag")).value_or(QString());
        const bool replaced = tag.startsWith(QLatin1Char('v')) && tag.mid(1).toInt() > 0;
        return FakeResponse::bytes(drawnArtwork(replaced ? parts.value(1) + QLatin1Char(' ') + tag : parts.value(1),
                                           parts.value(3)),
                                   "image/png");
    };
    // Pictures that remote providers offer.
    server.on("GET", QStringLiteral("/RemoteArt/*"), [](const RecordedRequest &r) {
        const QString name = r.apiPath().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        return FakeResponse::bytes(drawnArtwork(name, name.section(QLatin1Char('-'), 0, 0)), "image/png");
    });
    server.on("GET", QStringLiteral("/Items/*/Images/*"), image);
    server.on("GET", QStringLiteral("/Items/*/Images/*/*"), image);
    const QString movie = makeTestMovie(120);
    if (!movie.isEmpty())
        server.serveFile(QStringLiteral("/Videos/*/stream"), movie, "video/mp4");
    const auto names = [](const char *prefix, int count) {
        noxa::Json items = noxa::Json::array();
        for (int i = 1; i <= count; ++i)
            items.push_back(
                noxa::Json{{"Name", std::string(prefix) + " " + std::to_string(i)}, {"Id", std::to_string(i)}});
        return FakeResponse::json(noxa::Json{{"Items", items}, {"TotalRecordCount", count}});
    };
    for (const QString &arg : app.arguments()) {
        const int count = arg.section(QLatin1Char('='), 1).toInt();
        if (arg.startsWith(QLatin1String("--genres=")))
            server.on("GET", QStringLiteral("/Genres"), names("Genre", count));
        else if (arg.startsWith(QLatin1String("--studios=")))
            server.on("GET", QStringLiteral("/Studios"), names("Studio", count));
        else if (arg.startsWith(QLatin1String("--watching=")))
            server.on("GET", QStringLiteral("/Users/*/Items/Resume"), [count](const RecordedRequest &r) {
                const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
                noxa::Json items = noxa::Json::array();
                if (types.isEmpty() || types.split(QLatin1Char(',')).contains(QLatin1String("Movie")))
                    for (int i = 1; i <= std::min(count, fixtures::kMovieCount); ++i) {
                        noxa::Json m = fixtures::movie(i, false);
                        m["UserData"]["PlaybackPositionTicks"] = 600000000LL * i;
                        m["UserData"]["PlayedPercentage"] = 3.0 * i;
                        items.push_back(std::move(m));
                    }
                const auto total = items.size();
                return FakeResponse::json(noxa::Json{{"Items", std::move(items)}, {"TotalRecordCount", total}});
            });
    }
    for (const QString &arg : app.arguments()) {
        if (arg.startsWith(QLatin1String("--fail=")))
            server.on("*", arg.section(QLatin1Char('='), 1), FakeResponse::text(QStringLiteral("Injected failure"), 500));
        else if (arg.startsWith(QLatin1String("--gone=")))
            server.on("*", arg.section(QLatin1Char('='), 1), FakeResponse::text(QStringLiteral("item not found"), 404));
    }
    for (const QString &arg : app.arguments()) {
        if (!arg.startsWith(QLatin1String("--revoke-token-after=")))
            continue;
        QTimer::singleShot(arg.section(QLatin1Char('='), 1).toInt() * 1000, &server, [&server] {
            const auto refused = FakeResponse::text(QStringLiteral("Access token is invalid or expired."), 401);
            for (const char *path : {"/Users/*/Items", "/Users/*/Items/*", "/Users/*/Views", "/Users/*/Items/Resume",
                                     "/Users/*/Items/Latest", "/Shows/NextUp", "/Shows/*/Seasons", "/Shows/*/Episodes"})
                server.on("*", QString::fromLatin1(path), refused);
            std::cout << "the token is refused from now on" << std::endl;
        });
    }
    const bool withQuery = app.arguments().contains(QStringLiteral("--log-query"));
    const bool withTime = app.arguments().contains(QStringLiteral("--log-time"));
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (withQuery || withTime || app.arguments().contains(QStringLiteral("--log"))) {
        QObject::connect(&server, &FakeEmbyServer::requestReceived, &server, [&, withQuery, withTime](const RecordedRequest &r) {
            std::string line = r.method.toStdString() + " " + r.apiPath().toStdString();
            if (withTime)
                line = QStringLiteral("%1 #%2 ").arg(sinceStart.elapsed(), 7).arg(r.connectionId).toStdString() + line;
            if (withQuery && !r.rawQuery.isEmpty())
                line.append(1, '?').append(r.rawQuery.constData(), size_t(r.rawQuery.size()));
            try {
                if (r.apiPath().startsWith(QStringLiteral("/Sessions/Playing")) && !r.body.isEmpty())
                    if (const noxa::Json body = r.json(); body.contains("PositionTicks"))
                        line += " PositionTicks=" + body["PositionTicks"].dump();
            } catch (const std::exception &) {
            }
            std::cout << line << std::endl;
        });
    }
    QWebSocketServer sockets(QStringLiteral("stand-in"), QWebSocketServer::NonSecureMode);
    QList<QPointer<QWebSocket>> clients;
    QTimer messagePoll;
    qint64 messagesRead = 0;
    for (const QString &arg : app.arguments()) {
        if (!arg.startsWith(QLatin1String("--messages-from=")))
            continue;
        const QString file = arg.section(QLatin1Char('='), 1);
        server.onWebSocketUpgrade([&sockets](QTcpSocket *socket) { sockets.handleConnection(socket); });
        QObject::connect(&sockets, &QWebSocketServer::newConnection, &sockets, [&] {
            while (QWebSocket *s = sockets.nextPendingConnection()) {
                std::cout << "websocket " << s->requestUrl().path().toStdString() << " connected" << std::endl;
                QObject::connect(s, &QWebSocket::textMessageReceived, s, [](const QString &m) {
                    std::cout << "websocket got " << m.left(200).toStdString() << std::endl;
                });
                QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
                clients << s;
            }
        });
        // Only what is appended after the start is sent.
        messagesRead = QFile(file).size();
        QObject::connect(&messagePoll, &QTimer::timeout, &sockets, [&clients, &messagesRead, file] {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || f.size() <= messagesRead)
                return;
            f.seek(messagesRead);
            const QByteArray added = f.readAll();
            const qsizetype complete = added.lastIndexOf('\n') + 1;
            messagesRead += complete;
            for (const QByteArray &line : added.left(complete).split('\n')) {
                if (line.trimmed().isEmpty())
                    continue;
                int sent = 0;
                for (const QPointer<QWebSocket> &c : std::as_const(clients))
                    if (c && c->state() == QAbstractSocket::ConnectedState) {
                        c->sendTextMessage(QString::fromUtf8(line.trimmed()));
                        ++sent;
                    }
                std::cout << "websocket sent " << line.trimmed().toStdString() << " to " << sent << std::endl;
            }
        });
        messagePoll.start(500);
    }
    std::cout << "stand-in server at " << server.origin().toStdString() << std::endl;
    return app.exec();
}
