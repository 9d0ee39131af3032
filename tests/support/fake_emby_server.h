#pragma once

// A stand-in Emby server for tests: a real HTTP/1.1 server on 127.0.0.1 on a
// free port. It records every request (method, path, query in order, headers,
// body) and answers with whatever a test chooses: JSON, text, HTML, any
// status, a delay, a redirect, a dropped connection, or the bytes of a media
// file with Range support (for libmpv).
//
//   FakeEmbyServer server;                        // listening at once
//   server.installFixtures();                     // a realistic library (optional)
//   server.on("GET", "/Users/*/Views", FakeResponse::json(views));
//   server.enqueue("POST", "/Sessions/Playing", FakeResponse::status(503)); // next call only
//   EmbyApi api("dev", "Test", server.baseUrl());  // http://127.0.0.1:<port>/emby
//   ...
//   server.requests().last().queryKeys();         // ["UserId", "Fields"]
//   server.serveFile("/Videos/*/stream", "clip.mkv", "video/x-matroska"); // a playable stream
//
// Path patterns are matched against the request path with or without the
// leading "/emby"; "*" matches one path segment. Later routes win over
// earlier ones, and queued one-shot answers win over routes. Unmatched
// requests get 404 with a text body.
//
// Counting requests: Qt resends a request once by itself when its connection
// closes before any answer (Drop::BeforeResponse), so count the client's own
// attempts (e.g. its log lines) where that matters, not the server's requests.
// Waiting in tests: use awaitTask() from support/coro_wait.h, not QCoro::waitFor.

#include "core/api/models/json_read.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTcpSocket;
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace noxa::test {

struct FixtureLibraryEdits;

struct RecordedRequest {
    QByteArray method;
    QString path;         // percent-decoded, e.g. "/emby/Users/u 1/Items"
    QByteArray rawPath;   // as sent, without the query
    QByteArray rawQuery;  // as sent, without "?"
    std::vector<std::pair<QString, std::optional<QString>>> query; // decoded, in order; nullopt = bare key
    std::vector<std::pair<QByteArray, QByteArray>> headers;        // in order, names as sent
    QByteArray body;
    int connectionId = 0; // which TCP connection carried it

    QByteArray header(const QByteArray &name) const; // first value, name ignoring case
    bool hasHeader(const QByteArray &name) const;
    QStringList queryKeys() const;
    bool hasQueryKey(const QString &key) const;
    std::optional<QString> queryValue(const QString &key) const; // nullopt for a missing or bare key
    Json json() const;                                            // the body as JSON (throws if it is not)
    // The path without the leading "/emby", as operations name it.
    QString apiPath() const;
};

struct FakeResponse {
    enum class Drop {
        None,
        BeforeResponse, // close the connection without a byte of answer
        MidBody,        // send the headers and half the body, then close
        CutMidBody,     // as MidBody, but the answer promised to keep the connection (a link that breaks)
    };

    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    Drop drop = Drop::None;

    static FakeResponse json(const Json &body, int status = 200);
    // Bytes sent as they are with a JSON content type (malformed JSON, huge pages…).
    static FakeResponse rawJson(QByteArray body, int status = 200);
    static FakeResponse text(const QString &body, int status = 200,
                             QByteArray contentType = "text/plain; charset=utf-8");
    static FakeResponse html(const QString &body, int status = 200);
    static FakeResponse bytes(QByteArray body, QByteArray contentType, int status = 200);
    static FakeResponse empty(int status = 204);
    static FakeResponse redirect(const QString &location, int status = 302);
    static FakeResponse dropped(Drop how = Drop::BeforeResponse);

    FakeResponse &&withDelay(int ms) && {
        delayMs = ms;
        return std::move(*this);
    }
    FakeResponse &&withHeader(QByteArray name, QByteArray value) && {
        headers.emplace_back(std::move(name), std::move(value));
        return std::move(*this);
    }
};

class FakeEmbyServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    explicit FakeEmbyServer(QObject *parent = nullptr);
    ~FakeEmbyServer() override;

    quint16 port() const;
    QString origin() const;  // "http://127.0.0.1:<port>"
    QString baseUrl() const; // origin() + "/emby": what EmbyApi normalises an address to

    // Routes. `method` "*" matches any method.
    void on(const QByteArray &method, const QString &pathPattern, FakeResponse response);
    void on(const QByteArray &method, const QString &pathPattern, Handler handler);
    // One-shot answers, used in order before any route.
    void enqueue(const QByteArray &method, const QString &pathPattern, FakeResponse response);
    // Serves bytes with Range support (206 / 416), HEAD included.
    void serveBytes(const QString &pathPattern, QByteArray data, QByteArray contentType = "video/mp4");
    void serveFile(const QString &pathPattern, const QString &filePath, QByteArray contentType = "video/mp4");
    void clearRoutes();
    // Answers to matching requests wait until `release()`: what a page shows
    // while its request runs is checked with the answer held, never against a
    // delay that a loaded machine may let run out first.
    void hold(const QByteArray &method, const QString &pathPattern);
    void release();
    // A connection whose first request asks to upgrade to a WebSocket is
    // handed over unread (its handshake still to come) instead of answered.
    void onWebSocketUpgrade(std::function<void(QTcpSocket *)> takeOver) { m_upgrade = std::move(takeOver); }

    // A realistic library: see fake_emby_server.cpp for what it answers.
    // User "alice" / password "secret" (token "test-token", user id "user-1").
    void installFixtures();
    // Answers every items query with one page of `count` films (10,000 by
    // default, about 20 MB of JSON with media sources and streams).
    void installLargeLibraryPage(int count = 10000);

    // What the fixtures' metadata and artwork editing endpoints changed:
    // the bytes an upload stored for an item's image (nothing for an image
    // the server made itself, such as one set from an address).
    std::optional<QByteArray> storedImage(const QString &itemId, const QString &imageType, int index) const;
    // The MIME type an upload declared for that image.
    QByteArray storedImageType(const QString &itemId, const QString &imageType, int index) const;

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &pathPattern) const;
    RecordedRequest lastRequest() const { return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last(); }
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests arrived or `timeoutMs` passed.
    bool waitForRequests(int count, int timeoutMs = 30000);
    int connectionCount() const { return m_connectionCounter; }

    static FakeResponse rangeResponse(const RecordedRequest &request, const QByteArray &data,
                                      const QByteArray &contentType);

signals:
    void requestReceived(const noxa::test::RecordedRequest &request);

private:
    struct Route {
        QByteArray method;
        QRegularExpression pattern;
        Handler handler;
    };
    struct Connection;

    static QRegularExpression compile(const QString &pathPattern);
    static bool matches(const QByteArray &method, const QRegularExpression &re, const RecordedRequest &r);
    void installEditingRoutes();
    void onNewConnection();
    void processBuffer(const std::shared_ptr<Connection> &c);
    void respond(const std::shared_ptr<Connection> &c, const RecordedRequest &request);
    void write(const std::shared_ptr<Connection> &c, const RecordedRequest &request, const FakeResponse &response);

    QTcpServer *m_server;
    std::function<void(QTcpSocket *)> m_upgrade;
    std::vector<Route> m_routes;
    std::vector<Route> m_queue; // handler returns the stored response once
    std::optional<Route> m_hold;
    std::vector<std::function<void()>> m_held;
    QList<RecordedRequest> m_requests;
    int m_connectionCounter = 0;
    std::shared_ptr<FixtureLibraryEdits> m_edits;
};

} // namespace noxa::test

Q_DECLARE_METATYPE(noxa::test::RecordedRequest)
