/*
 * Serves scripted HTTP/1.1 answers on a loopback TCP port and records the requests it has read in
 * full. Bytes from a socket gather in that connection's buffer; processBuffer cuts one request at
 * a time from it, respond picks the answer and write puts it on the wire. A queued one-off answer
 * goes before a standing route, and a request that matches neither gets a 404. A held or delayed
 * answer marks its connection busy, so pipelined requests behind it wait and answers keep the
 * order of the requests. The work runs on the Qt event loop, so nothing moves until the test lets
 * events run.
 */
#include "support/fake_emby_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace noxa::test {

// ---- RecordedRequest ----

QByteArray RecordedRequest::header(const QByteArray &name) const {
    // Names compare without regard to case and the first match wins. A missing header and an empty
    // one both give an empty array; hasHeader tells them apart.
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const {
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Keys keep the order of the request and repeat where the query repeats them.
QStringList RecordedRequest::queryKeys() const {
    QStringList keys;
    for (const auto &[k, v] : query)
        keys.append(k);
    return keys;
}

bool RecordedRequest::hasQueryKey(const QString &key) const { return queryKeys().contains(key); }

// A key without '=' gives nullopt just as an absent key does, while "key=" gives an empty string;
// hasQueryKey separates the first two cases.
std::optional<QString> RecordedRequest::queryValue(const QString &key) const {
    for (const auto &[k, v] : query) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

Json RecordedRequest::json() const { return Json::parse(body.constBegin(), body.constEnd()); }

QString RecordedRequest::apiPath() const {
    // The cut at 5 keeps the slash, so "/emby/Items" becomes "/Items"; "/emby" alone stays as it
    // is.
    if (path.startsWith(QLatin1String("/emby/"), Qt::CaseInsensitive))
        return path.mid(5);
    return path;
}

// ---- FakeResponse ----

FakeResponse FakeResponse::json(const Json &body, int status) {
    return rawJson(QByteArray::fromStdString(body.dump()), status);
}

FakeResponse FakeResponse::rawJson(QByteArray body, int status) {
    FakeResponse r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::text(const QString &body, int status, QByteArray contentType) {
    FakeResponse r;
    r.status = status;
    r.headers.emplace_back("Content-Type", std::move(contentType));
    r.body = body.toUtf8();
    return r;
}

FakeResponse FakeResponse::html(const QString &body, int status) {
    return text(body, status, "text/html; charset=utf-8");
}

FakeResponse FakeResponse::bytes(QByteArray body, QByteArray contentType, int status) {
    FakeResponse r;
    r.status = status;
    r.headers.emplace_back("Content-Type", std::move(contentType));
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::empty(int status) {
    FakeResponse r;
    r.status = status;
    return r;
}

FakeResponse FakeResponse::redirect(const QString &location, int status) {
    FakeResponse r;
    r.status = status;
    r.headers.emplace_back("Location", location.toUtf8());
    return r;
}

// Only MidBody gets a body here, because write sends half of it and needs something to cut; the
// other kinds leave it at its default.
FakeResponse FakeResponse::dropped(Drop how) {
    FakeResponse r;
    r.drop = how;
    if (how == Drop::MidBody) {
        r.headers.emplace_back("Content-Type", "application/json");
        r.body = R"({"Items":[{"Id":"1","Name":"cut off here","Type":"Movie"},{"Id":"2","Name":"never arrives"}]})";
    }
    return r;
}

// ---- FakeEmbyServer ----

namespace {
// Whether an answer still has somewhere to go. The client may have closed the
// connection meanwhile (a picture it no longer shows is cancelled, and the
// requests it had pipelined behind it on that connection go with it), and a
// write that failed because of that closes the socket on this side at once:
// the rest of the batch, still in the buffer, must not be written to it.
bool answerable(const QTcpSocket *socket) { return socket && socket->state() == QAbstractSocket::ConnectedState; }
} // namespace

// State of one accepted socket, shared by the readyRead handler and by any held or delayed answer,
// so it can outlive the socket itself.
struct FakeEmbyServer::Connection {
    // Turns null when the socket is deleted, and is set to null when an upgrade hands the socket
    // over; check it before use.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // True while an answer is held or delayed. Input still gathers in the buffer, but no further
    // request is parsed until the answer is written.
    bool busy = false;
    int id = 0;
};

// Port 0 lets the system choose a free port, so several servers can run side by side; read the
// choice through port(). Registering the record type lets requestReceived carry it through queued
// connections and QVariant.
FakeEmbyServer::FakeEmbyServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)) {
    qRegisterMetaType<noxa::test::RecordedRequest>();
    // Only ever the loopback address.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("FakeEmbyServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, &FakeEmbyServer::onNewConnection);
}

FakeEmbyServer::~FakeEmbyServer() = default;

// There is one hold at a time: a second call replaces the pattern, while answers already held stay
// until release. The route's handler stays empty because only its method and pattern are used.
void FakeEmbyServer::hold(const QByteArray &method, const QString &pathPattern) {
    m_hold = Route{method, compile(pathPattern), {}};
}

void FakeEmbyServer::release() {
    // Lifted before the answers run, since each one goes on to parse its connection's waiting
    // requests, which would otherwise be held again.
    m_hold.reset();
    // The list is moved out first, so a hold set while these answers run collects into a fresh
    // list and does not disturb the loop.
    const auto held = std::exchange(m_held, {});
    for (const auto &answer : held)
        answer();
}

quint16 FakeEmbyServer::port() const { return m_server->serverPort(); }

QString FakeEmbyServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString FakeEmbyServer::baseUrl() const { return origin() + QStringLiteral("/emby"); }

// A pattern may be given with or without "/emby"; the prefix is removed here and made optional in
// the expression, so both forms match both kinds of address.
QRegularExpression FakeEmbyServer::compile(const QString &pathPattern) {
    QString p = pathPattern;
    if (p.startsWith(QLatin1String("/emby/"), Qt::CaseInsensitive))
        p = p.mid(5);
    QString re = QRegularExpression::escape(p);
    re.replace(QLatin1String("\\*"), QLatin1String("[^/]+"));
    return QRegularExpression(QStringLiteral("^(?:/emby)?") + re + QStringLiteral("$"),
                              QRegularExpression::CaseInsensitiveOption);
}

bool FakeEmbyServer::matches(const QByteArray &method, const QRegularExpression &re, const RecordedRequest &r) {
    return (method == "*" || method == r.method) && re.match(r.path).hasMatch();
}

void FakeEmbyServer::on(const QByteArray &method, const QString &pathPattern, FakeResponse response) {
    on(method, pathPattern, [response](const RecordedRequest &) { return response; });
}

// Routes are searched from the newest to the oldest, so a test can override an earlier route by
// adding another for the same pattern.
void FakeEmbyServer::on(const QByteArray &method, const QString &pathPattern, Handler handler) {
    m_routes.push_back(Route{method, compile(pathPattern), std::move(handler)});
}

// Used once and then removed. Entries for the same pattern are given out in the order they were
// added, after which the standing routes answer again.
void FakeEmbyServer::enqueue(const QByteArray &method, const QString &pathPattern, FakeResponse response) {
    m_queue.push_back(Route{method, compile(pathPattern), [response](const RecordedRequest &) { return response; }});
}

void FakeEmbyServer::serveBytes(const QString &pathPattern, QByteArray data, QByteArray contentType) {
    // Shared so that copies of the handler refer to one buffer.
    auto shared = std::make_shared<QByteArray>(std::move(data));
    on("*", pathPattern, [shared, contentType](const RecordedRequest &r) {
        return rangeResponse(r, *shared, contentType);
    });
}

// The file is read whole at registration, so later changes to it are not served; an unreadable
// file ends the process.
void FakeEmbyServer::serveFile(const QString &pathPattern, const QString &filePath, QByteArray contentType) {
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("FakeEmbyServer: cannot read %s", qPrintable(filePath));
    serveBytes(pathPattern, f.readAll(), std::move(contentType));
}

void FakeEmbyServer::clearRoutes() {
    m_routes.clear();
    m_queue.clear();
}

QList<RecordedRequest> FakeEmbyServer::requestsTo(const QByteArray &method, const QString &pathPattern) const {
    const auto re = compile(pathPattern);
    QList<RecordedRequest> out;
    for (const auto &r : m_requests) {
        if (matches(method, re, r))
            out.append(r);
    }
    return out;
}

// The count is compared with the whole recorded list, not with requests that arrive after the
// call. True means they were received; their answers may still be held or delayed.
bool FakeEmbyServer::waitForRequests(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return m_requests.size() >= count;
}

// Without a "bytes=" range the whole data goes out with the default status. Otherwise the answer
// is 206 with the slice, or 416 when the range cannot be read or met.
FakeResponse FakeEmbyServer::rangeResponse(const RecordedRequest &request, const QByteArray &data,
                                           const QByteArray &contentType) {
    const qint64 size = data.size();
    FakeResponse r;
    r.headers.emplace_back("Content-Type", contentType);
    r.headers.emplace_back("Accept-Ranges", "bytes");
    const QByteArray range = request.header("Range").trimmed();
    if (range.isEmpty() || !range.startsWith("bytes=")) {
        r.body = data;
        return r;
    }
    // Only the first range of a list is served.
    const QByteArray byteRange = range.mid(6).split(',').first().trimmed();
    const int dash = byteRange.indexOf('-');
    // Both ends are inclusive. For 100 bytes, "bytes=90-" keeps end at 99 and "bytes=90-200" is
    // limited to 99, so each gives 10 bytes.
    qint64 start = 0, end = size - 1;
    bool ok = dash >= 0;
    if (ok && dash == 0) { // suffix: the last N bytes
        const qint64 n = byteRange.mid(1).toLongLong(&ok);
        // With 100 bytes, "-20" starts at 80; a suffix longer than the data starts at 0.
        start = std::max<qint64>(0, size - n);
    } else if (ok) {
        start = byteRange.left(dash).toLongLong(&ok);
        if (ok && dash + 1 < byteRange.size())
            end = std::min(end, byteRange.mid(dash + 1).toLongLong(&ok));
    }
    // Empty data always lands here, since no start lies below a size of 0.
    if (!ok || start >= size || start > end) {
        r.status = 416;
        r.headers.emplace_back("Content-Range", "bytes */" + QByteArray::number(size));
        return r;
    }
    r.status = 206;
    r.headers.emplace_back("Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) +
                                                '/' + QByteArray::number(size));
    r.body = data.mid(start, end - start + 1);
    return r;
}

void FakeEmbyServer::onNewConnection() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        c->id = ++m_connectionCounter;
        connect(socket, &QTcpSocket::readyRead, this, [this, c] {
            if (!c->socket)
                return;
            // The head is peeked, not read, so that on an upgrade the new owner finds the complete
            // request still in the socket.
            if (m_upgrade && c->buffer.isEmpty() && !c->busy) {
                const QByteArray head = c->socket->peek(8192);
                if (!head.contains("\r\n\r\n"))
                    return; // the rest of the first request's head is still to come
                if (head.toLower().contains("upgrade: websocket")) {
                    QTcpSocket *taken = c->socket;
                    // This also removes the deleteLater connection made below, so the socket is no
                    // longer deleted on disconnect.
                    taken->disconnect(); // the new owner reads it and decides when it goes
                    c->socket = nullptr;
                    m_upgrade(taken);
                    return;
                }
            }
            c->buffer += c->socket->readAll();
            processBuffer(c);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeEmbyServer::processBuffer(const std::shared_ptr<Connection> &c) {
    // A TLS hello sent to this plain port
    // gets what a real http server sends it: 400, and the connection closed.
    if (!c->busy && c->socket && !c->buffer.isEmpty() && c->buffer[0] == '\x16') {
        c->socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Closes after the pending bytes are written; abort would discard the 400.
        c->socket->disconnectFromHost();
        c->buffer.clear();
        return;
    }
    // Handles every complete request in the buffer, and stops at an incomplete one or when an
    // answer makes the connection busy. It is called again on new data and after a held or delayed
    // answer.
    while (!c->busy && c->socket) {
        const int headerEnd = c->buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
        RecordedRequest r;
        r.connectionId = c->id;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        r.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int q = target.indexOf('?');
        r.rawPath = q < 0 ? target : target.left(q);
        r.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
        r.path = QUrl::fromPercentEncoding(r.rawPath);
        if (!r.rawQuery.isEmpty()) {
            // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value:
            // "a=1&b&c=x%26y" gives a "1", b without a value, and c "x&y".
            for (const QByteArray &part : r.rawQuery.split('&')) {
                const int eq = part.indexOf('=');
                if (eq < 0)
                    r.query.emplace_back(QUrl::fromPercentEncoding(part), std::nullopt);
                else
                    r.query.emplace_back(QUrl::fromPercentEncoding(part.left(eq)),
                                         QUrl::fromPercentEncoding(part.mid(eq + 1)));
            }
        }
        qint64 contentLength = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            QByteArray name = line.left(colon).trimmed();
            QByteArray value = line.mid(colon + 1).trimmed();
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
            r.headers.emplace_back(std::move(name), std::move(value));
        }
        // The 4 is the blank line's "\r\n\r\n". For "GET / HTTP/1.1" without headers, headerEnd is
        // 14 and total 18.
        const qint64 total = headerEnd + 4 + contentLength;
        // Nothing has been removed or recorded yet, so the head is simply parsed again when more
        // of the body arrives.
        if (c->buffer.size() < total)
            return;
        r.body = c->buffer.mid(headerEnd + 4, contentLength);
        // Removed before respond, so whatever follows in the buffer starts with the next request.
        c->buffer.remove(0, total);
        m_requests.append(r);
        emit requestReceived(r);
        respond(c, r);
    }
}

void FakeEmbyServer::respond(const std::shared_ptr<Connection> &c, const RecordedRequest &request) {
    FakeResponse response = FakeResponse::text(QStringLiteral("Not found: ") + request.path, 404);
    bool found = false;
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (matches(it->method, it->pattern, request)) {
            response = it->handler(request);
            m_queue.erase(it);
            found = true;
            break;
        }
    }
    for (auto it = m_routes.rbegin(); !found && it != m_routes.rend(); ++it) {
        if (matches(it->method, it->pattern, request)) {
            response = it->handler(request);
            found = true;
        }
    }
    // The answer was chosen above, when the request came in: its handler has run and a queued
    // entry is used up. A held answer ignores delayMs.
    if (m_hold && matches(m_hold->method, m_hold->pattern, request)) {
        c->busy = true;
        m_held.push_back([this, c, request, response] {
            c->busy = false;
            write(c, request, response);
            processBuffer(c);
        });
        return;
    }
    if (response.delayMs > 0) {
        c->busy = true;
        QTimer::singleShot(response.delayMs, Qt::PreciseTimer, this, [this, c, request, response] {
            // Cleared before processBuffer, which would otherwise return at once; writing first
            // keeps the answers in request order.
            c->busy = false;
            write(c, request, response);
            processBuffer(c);
        });
        return;
    }
    write(c, request, response);
}

void FakeEmbyServer::write(const std::shared_ptr<Connection> &c, const RecordedRequest &request,
                           const FakeResponse &response) {
    QTcpSocket *socket = c->socket;
    if (!answerable(socket))
        return;
    if (response.drop == FakeResponse::Drop::BeforeResponse) {
        socket->abort();
        return;
    }
    static const QHash<int, QByteArray> reasons{
        {200, "OK"},           {204, "No Content"},     {206, "Partial Content"},      {301, "Moved Permanently"},
        {302, "Found"},        {303, "See Other"},      {307, "Temporary Redirect"},   {308, "Permanent Redirect"},
        {400, "Bad Request"},  {401, "Unauthorized"},   {403, "Forbidden"},            {404, "Not Found"},
        {408, "Request Timeout"}, {416, "Range Not Satisfiable"}, {429, "Too Many Requests"},
        {500, "Internal Server Error"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                     reasons.value(response.status, "Status") + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // Added to every answer from the full body size, also for HEAD and for a cut body, so the
    // client can tell that bytes are missing.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Both kinds send half the body, rounded down, and then abort; they differ in the Connection
    // header, as only MidBody announces the close.
    const bool cut = response.drop == FakeResponse::Drop::MidBody || response.drop == FakeResponse::Drop::CutMidBody;
    out += response.drop == FakeResponse::Drop::MidBody ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    if (request.method != "HEAD")
        out += cut ? response.body.left(response.body.size() / 2) : response.body;
    socket->write(out);
    socket->flush();
    if (cut) {
        // Let the partial answer leave before the connection goes.
        QTimer::singleShot(20, socket, [socket] { socket->abort(); });
    }
}

} // namespace noxa::test
