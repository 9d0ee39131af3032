/*
 * Answers a player's HTTP requests over a loopback socket and records them. Bytes gather in a
 * buffer kept per connection until the header and the announced body are complete; the request is
 * then parsed, recorded and answered by its path, and the connection is closed. Playback
 * information can be held back until a signal lets it go. All of this runs from socket signals, so
 * the owning thread must keep its event loop turning.
 */
#include "support/media_stand_in_server.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace noxa::test {

MediaStandInServer::MediaStandInServer(QString itemId, QString mediaFile, QObject *parent)
    : QObject(parent), m_itemId(std::move(itemId)), m_file(std::move(mediaFile)) {
    // Port 0 lets the system pick a free port, so servers living side by side do not collide;
    // baseUrl() reads the chosen port back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &MediaStandInServer::onConnection);
    // A default that a test may edit or replace. It is serialized only when an answer is sent, so
    // changes made while an answer is held still reach the client.
    playbackInfo = {
        {"MediaSources",
         {{{"Id", "src1"},
           {"Name", "movie"},
           {"Container", "mp4"},
           {"Protocol", "File"},
           {"SupportsDirectPlay", true},
           {"RequiredHttpHeaders", {{"X-Stand-In", "yes"}}},
           {"MediaStreams",
            {{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}, {"Width", 640}, {"Height", 360}},
             {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"IsDefault", true}}}}}}},
        {"PlaySessionId", "session-1"}};
}

QString MediaStandInServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

QList<MediaStandInServer::Request> MediaStandInServer::requestsTo(const QString &path) const {
    QList<Request> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out << r;
    return out;
}

// The flag drops before the signal goes out, so requests arriving from then on are answered at
// once.
void MediaStandInServer::release() {
    holdPlaybackInfo = false;
    emit released();
}

void MediaStandInServer::onConnection() {
    // One signal may stand for several waiting connections, hence the loop.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request may arrive in pieces: without the blank line that ends the header, the
            // bytes stay in the buffer for the next readyRead.
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            // The request line carries only a path and query; a made-up scheme and host turn it
            // into a full URL that QUrl can split.
            const QUrl url(QString::fromLatin1("http://x") + QString::fromLatin1(first.value(1)));
            // The client talks to "<address>/emby"; paths are kept without it.
            request.path = url.path();
            // Cutting five characters keeps the second slash: "/emby/Items/7" becomes "/Items/7",
            // the form respond() and requestsTo() compare with.
            if (request.path.startsWith(QLatin1String("/emby/")))
                request.path = request.path.mid(5);
            request.query = url.query(QUrl::FullyDecoded);
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            const int length = request.headers.value("content-length", "0").toInt();
            // The 4 is the blank line's "\r\n\r\n". With the header ending at 200 and a length of
            // 50, parsing waits for 254 bytes.
            if (buffer->size() < end + 4 + length)
                return;
            const QByteArray body = buffer->mid(end + 4, length);
            buffer->clear();
            // With exceptions switched off, malformed JSON gives a discarded value instead of
            // throwing out of the slot.
            if (!body.isEmpty())
                request.body = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
            // Recorded before it is answered, so a test can see a request whose answer is still
            // held.
            m_requests << request;
            respond(socket, request, request.headers.value("range"));
        });
    }
}

void MediaStandInServer::respond(QTcpSocket *socket, const Request &request, const QByteArray &range) {
    // Each line in `extra` must bring its own line end, since "Connection: close" follows
    // directly. disconnectFromHost() closes only after the written bytes have gone out.
    const auto send = [socket](int status, const QByteArray &type, const QByteArray &body,
                               const QByteArray &extra = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 206 ? " Partial Content" : status < 300 ? " OK" : " Error") + "\r\n";
        head += "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
                "Connection: close\r\n\r\n";
        socket->write(head + body);
        socket->disconnectFromHost();
    };
    if (request.path == QStringLiteral("/Items/%1/PlaybackInfo").arg(m_itemId)) {
        QPointer<QTcpSocket> s(socket);
        const auto answer = [this, s, send] {
            if (s)
                send(200, "application/json", QByteArray::fromStdString(playbackInfo.dump()));
        };
        // The socket is the connection's context, so a client that leaves early takes its held
        // answer with it; single-shot keeps a later release() from answering twice.
        if (holdPlaybackInfo)
            connect(this, &MediaStandInServer::released, socket, answer, Qt::SingleShotConnection);
        else
            answer();
        return;
    }
    if (request.path.startsWith(QLatin1String("/Sessions/Playing"))) {
        send(204, "text/plain", {});
        return;
    }
    if (request.path == QStringLiteral("/Videos/%1/stream").arg(m_itemId)) {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly)) {
            send(404, "text/plain", "missing");
            return;
        }
        const qint64 size = file.size();
        // Both ends are inclusive. For a file of 1000 bytes, "bytes=200-299" reads 100 bytes, and
        // "bytes=200-" leaves `to` at 999.
        qint64 from = 0, to = size - 1;
        if (range.startsWith("bytes=")) {
            const QList<QByteArray> parts = range.mid(6).split('-');
            from = parts.value(0).toLongLong();
            if (!parts.value(1).isEmpty())
                to = std::min(size - 1, parts.value(1).toLongLong());
        }
        // Also catches an empty file, where `from` and the size are both 0.
        if (from >= size) {
            send(416, "text/plain", {}, "Content-Range: bytes */" + QByteArray::number(size) + "\r\n");
            return;
        }
        file.seek(from);
        const QByteArray body = file.read(to - from + 1);
        const QByteArray extra = "Accept-Ranges: bytes\r\n" +
                                 (range.isEmpty() ? QByteArray()
                                                  : "Content-Range: bytes " + QByteArray::number(from) + "-" +
                                                        QByteArray::number(to) + "/" + QByteArray::number(size) +
                                                        "\r\n");
        send(range.isEmpty() ? 200 : 206, "video/mp4", body, extra);
        return;
    }
    send(404, "application/json", "{}");
}

} // namespace noxa::test
