#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace noxa {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What one request gave: an HTTP status with its body, or a transport failure
// (no status: refused, reset, time-out, bad address).
struct HttpResult {
    int status = 0;
    QByteArray body;
    QString errorText;
    // Response header lines as received; a header sent several times (such as
    // Set-Cookie) appears once per line.
    HttpHeaders headers;

    // Every value of the header `name` (case-insensitive), in order.
    QList<QByteArray> headerValues(const QByteArray &name) const;

    bool hasStatus() const { return status > 0; }
    bool isSuccess() const { return status >= 200 && status < 300; }
    // Throws std::runtime_error ("HTTP status N", or the transport's error
    // text) unless the answer is a 2xx: the sources' one way to refuse it.
    void requireSuccess() const;
};

struct DanmuHttpOptions {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds receiveTimeout{10000};
    HttpHeaders defaultHeaders;
    // Against a hostile or broken site: a longer answer is refused, and an
    // exchange still running after `deadline` ends, however steadily it
    // trickles. Zero takes the settings "danmu_http_max_response_mb" and
    // "danmu_http_deadline_s" (defaults 256 MB and 5 minutes).
    qint64 maxResponseBytes = 0;
    std::chrono::milliseconds deadline{0};
};

// The small HTTP layer every comment source sends through: one network
// manager per client, connect and receive time-outs, an overall deadline and a
// size limit, default headers that a request's own headers replace by name.
// It never throws; callers decide what a status means.
class DanmuHttpClient {
public:
    explicit DanmuHttpClient(DanmuHttpOptions options);
    ~DanmuHttpClient();
    DanmuHttpClient(const DanmuHttpClient &) = delete;
    DanmuHttpClient &operator=(const DanmuHttpClient &) = delete;

    QCoro::Task<HttpResult> get(QUrl url, HttpHeaders headers = {});
    // POSTs `body` as it is; the content type is one of `headers`.
    QCoro::Task<HttpResult> post(QUrl url, QByteArray body, HttpHeaders headers = {});

    const DanmuHttpOptions &options() const { return m_options; }
    // The limits in force: the options' own, else the settings', else the defaults.
    qint64 maxResponseBytes() const;
    std::chrono::milliseconds deadline() const;
    static constexpr qint64 kDefaultMaxResponseBytes = 256LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultDeadline{std::chrono::minutes(5)};
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    // Requests of every client sent and not yet ended. A search cut off by its
    // time-out goes on until the site answers or its own time-out ends it;
    // whoever shuts down (a test, above all) can wait for this to reach zero.
    static int requestsInFlight();
    // The error of a request the program's leaving ended or refused.
    static const QString kLeavingText;

private:
    QNetworkAccessManager *manager();
    QCoro::Task<HttpResult> send(QByteArray verb, QUrl url, QByteArray body, HttpHeaders headers);

    DanmuHttpOptions m_options;
    QPointer<QNetworkAccessManager> m_manager;
    // Context of the reply connections: they end with the client.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

// Percent-encodes one query component the way HTML forms do: ASCII letters,
// digits and - _ . ! ~ * ' ( ) stay, a space becomes "+", every other UTF-8
// byte becomes "%" and two upper-case hex digits.
QByteArray encodeFormComponent(const QString &text);

// Builds "k1=v1&k2=v2" from ordered pairs with encodeFormComponent.
QString encodeFormQuery(const QList<QPair<QString, QString>> &items);

// `base` (an address that may carry a path prefix) + `path`, with `items` as
// its query, each key and value percent-encoded. Keeps the order of `items`.
QUrl buildUrl(const QString &base, const QString &path, const QList<QPair<QString, QString>> &items = {});

} // namespace noxa
