#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>

namespace noxa::test {

struct StubRequest {
    QByteArray method;
    QByteArray target;   // path and query exactly as sent
    QString path;        // decoded path
    QByteArray rawQuery; // query exactly as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    // Decoded value of a query key ("+" read as a space).
    QString query(const QString &key) const;
    QStringList queryKeys() const;
};

struct StubResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    // Further header lines, sent in this order (a name may repeat).
    QList<QPair<QByteArray, QByteArray>> headers = {};

    static StubResponse json(const nlohmann::ordered_json &body, int status = 200);
    static StubResponse bytes(QByteArray body, int status = 200);
};

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: every request is recorded and
// answered by the handler (one connection per request).
class StubHttpServer : public QObject {
public:
    using Handler = std::function<StubResponse(const StubRequest &)>;

    explicit StubHttpServer(Handler handler = {});
    QString baseUrl() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<StubRequest> &requests() const { return m_requests; }
    QList<StubRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Stops listening and drops every open connection, answered or not: a
    // client still waiting gets its error on the next turns of the event loop.
    void closeAll();
    // Holds every answer from now on until `release`, which sends the held
    // ones: what happens while a request waits is checked without a delay
    // that a busy machine lets run out first.
    void hold() { m_holding = true; }
    void release();

private:
    void onConnection();

    QTcpServer m_server;
    Handler m_handler;
    QList<StubRequest> m_requests;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
};

} // namespace noxa::test
