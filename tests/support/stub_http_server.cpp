/*
 * Answers HTTP requests on a loopback port with whatever the handler returns, and records what was
 * asked. Each connection gathers bytes until a whole request is in, parses and records it, then
 * asks the handler for a response. A closure writes that response at once, after its delay, or on
 * release. All of this runs in event loop callbacks, so a test has to let the loop turn before it
 * can see an answer.
 */
#include "support/stub_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace noxa::test {

QByteArray StubRequest::header(const QByteArray &name) const {
    // The first header of that name wins; a missing one and an empty one both give an empty value.
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QString StubRequest::query(const QString &key) const {
    QByteArray q = rawQuery;
    // Done before percent-decoding, while a real plus is still written "%2B": "a+b%2Bc" gives "a
    // b+c".
    q.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(q)).queryItemValue(key, QUrl::FullyDecoded);
}

QStringList StubRequest::queryKeys() const {
    QStringList keys;
    for (const auto &[k, v] : QUrlQuery(QString::fromLatin1(rawQuery)).queryItems())
        keys << k;
    return keys;
}

StubResponse StubResponse::json(const nlohmann::ordered_json &body, int status) {
    StubResponse r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}

StubResponse StubResponse::bytes(QByteArray body, int status) {
    StubResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "application/octet-stream";
    return r;
}

StubHttpServer::StubHttpServer(Handler handler) : m_handler(std::move(handler)) {
    // Port 0 lets the system pick a free port, so test processes running side by side do not
    // collide; `baseUrl` reads the chosen one back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &StubHttpServer::onConnection);
}

QString StubHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort());
}

QList<StubRequest> StubHttpServer::requestsTo(const QString &path) const {
    QList<StubRequest> out;
    for (const auto &r : m_requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

void StubHttpServer::onConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // `closeAll` finds the open sockets among the direct children of this object.
        socket->setParent(this);
        // Shared with the lambda because a request can arrive in several pieces, each with its own
        // readyRead.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // A body announced by Content-Length is waited for in full.
            qsizetype contentLength = 0;
            for (const QByteArray &line : buffer->left(end).split('\n')) {
                if (line.trimmed().toLower().startsWith("content-length:"))
                    contentLength = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            // `end` is the length of the head and 4 that of the blank line's bytes: a head of 50
            // and a body of 10 need 64 bytes.
            if (buffer->size() < end + 4 + contentLength)
                return;
            // Later bytes on this connection would otherwise parse the same buffer again and
            // record the request twice.
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            StubRequest req;
            req.body = buffer->mid(end + 4, contentLength);
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.target = first.value(1);
            const int q = req.target.indexOf('?');
            // Split before decoding, so an encoded "?" stays in the path: "/a%20b?x=1" gives path
            // "/a b" and query "x=1".
            const QByteArray rawPath = q < 0 ? req.target : req.target.left(q);
            req.rawQuery = q < 0 ? QByteArray() : req.target.mid(q + 1);
            req.path = QUrl::fromPercentEncoding(rawPath);
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = line.indexOf(':');
                if (colon > 0)
                    req.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            // Recorded before the handler runs, so a request whose answer is held or delayed
            // already shows in `requests`.
            m_requests.append(req);
            const StubResponse resp = m_handler ? m_handler(req) : StubResponse{404, "{}"};
            // Owns a copy of the response and only a guarded pointer to the socket, since it may
            // run long after this callback has returned.
            auto send = [socket = QPointer<QTcpSocket>(socket), resp] {
                // A held or late answer finds the connection closed when the
                // client gave up or `closeAll` cut it: nothing to write to.
                if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                    return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + " Stub\r\n";
                out += "Content-Type: " + resp.contentType + "\r\n";
                out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
                for (const auto &[name, value] : resp.headers)
                    out += name + ": " + value + "\r\n";
                out += "Connection: close\r\n\r\n";
                out += resp.body;
                socket->write(out);
                // Closes only once the bytes just written have gone out.
                socket->disconnectFromHost();
            };
            // Holding wins over a delay: a held answer goes out on `release` without waiting its
            // `delayMs`.
            if (m_holding)
                m_held.append(send);
            else if (resp.delayMs > 0)
                QTimer::singleShot(resp.delayMs, socket, send);
            else
                send();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StubHttpServer::release() {
    m_holding = false;
    // The list is emptied before the first answer is sent, so no answer can go out twice.
    for (const auto &send : std::exchange(m_held, {}))
        send();
}

void StubHttpServer::closeAll() {
    // Listening stops first, so no new connection slips in while the open ones are cut.
    m_server.close();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

} // namespace noxa::test
