/*
 * Sends HTTP requests as coroutines over Qt's network manager and turns each end, answer or
 * failure, into an HttpResult. get and post both lead to send, which refuses bad addresses, fills
 * in headers and arms the connect timer, the deadline and the size check. Whatever cuts a request
 * short first notes its reason in a shared value and then aborts the reply; once the await
 * returns, send picks the result from that reason, the status or Qt's error. Limits come from the
 * options, then the settings, then the built-in defaults.
 */
#include "core/danmu_api/utils/danmu_http_client.h"

#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "core/api/reply_await.h"
#include "core/settings/danmaku_settings.h"
#include "core/utils/program_exit.h"

#include <atomic>
#include <memory>

namespace noxa {

namespace {
std::atomic<int> g_inFlight{0};
// Counts one request from its sending to its end; a request whose coroutine
// is never resumed stays counted, which is how such a leak shows.
struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
    // Leaving the program waits for it to end (it ends unanswered then).
    ProgramExit::Work work;
};
} // namespace

const QString DanmuHttpClient::kLeavingText = QStringLiteral("cancelled: the program is leaving");

int DanmuHttpClient::requestsInFlight() { return g_inFlight.load(); }

DanmuHttpClient::DanmuHttpClient(DanmuHttpOptions options) : m_options(std::move(options)) {}

DanmuHttpClient::~DanmuHttpClient() {
    // The application, as its parent, may have deleted the manager already; the QPointer is null
    // then. deleteLater leaves the deletion to the event loop, as this destructor can run inside a
    // signal of one of its replies.
    if (m_manager)
        m_manager->deleteLater();
}

// Holds for requests sent from now on; one already under way keeps the times it was armed with.
void DanmuHttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    m_options.connectTimeout = connect;
    m_options.receiveTimeout = receive;
}

// Asked anew for each request, so a changed setting counts from the next one. A setting of 8 gives
// 8388608 bytes; zero, a negative number or text that is no number falls through to the default.
qint64 DanmuHttpClient::maxResponseBytes() const {
    if (m_options.maxResponseBytes > 0)
        return m_options.maxResponseBytes;
    if (const auto store = DanmakuSettings::store()) {
        bool ok = false;
        const qint64 mb = store->value(QStringLiteral("danmu_http_max_response_mb")).toLongLong(&ok);
        if (ok && mb > 0)
            return mb * 1024 * 1024;
    }
    return kDefaultMaxResponseBytes;
}

std::chrono::milliseconds DanmuHttpClient::deadline() const {
    if (m_options.deadline.count() > 0)
        return m_options.deadline;
    if (const auto store = DanmakuSettings::store()) {
        bool ok = false;
        const qint64 s = store->value(QStringLiteral("danmu_http_deadline_s")).toLongLong(&ok);
        if (ok && s > 0)
            return std::chrono::seconds(s);
    }
    return kDefaultDeadline;
}

QNetworkAccessManager *DanmuHttpClient::manager() {
    // Parented to the application so it never outlives the event loop it uses.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
    return m_manager;
}

QCoro::Task<HttpResult> DanmuHttpClient::get(QUrl url, HttpHeaders headers) {
    return send(QByteArrayLiteral("GET"), std::move(url), {}, std::move(headers));
}

QCoro::Task<HttpResult> DanmuHttpClient::post(QUrl url, QByteArray body, HttpHeaders headers) {
    return send(QByteArrayLiteral("POST"), std::move(url), std::move(body), std::move(headers));
}

// The parameters are taken by value because the coroutine stays suspended after its caller's
// expressions are gone; references could dangle.
QCoro::Task<HttpResult> DanmuHttpClient::send(QByteArray verb, QUrl url, QByteArray body, HttpHeaders headers) {
    HttpResult result;
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        result.errorText = QStringLiteral("invalid address: ") + url.toString();
        co_return result;
    }
    // Once the program leaves, nothing new goes out.
    if (ProgramExit::begun()) {
        result.errorText = kLeavingText;
        co_return result;
    }
    QNetworkRequest request(url);
    // Qt aborts the transfer itself after this long without any bytes; zero switches that off.
    request.setTransferTimeout(int(m_options.receiveTimeout.count()));
    // No cookie jar: a source sends exactly the cookies it names, and what a
    // site sets is read from the answer's headers, never replayed behind its back.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto &[name, value] : m_options.defaultHeaders) {
        const bool overridden = std::any_of(headers.begin(), headers.end(),
                                            [&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (!overridden)
            request.setRawHeader(name, value);
    }
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // Lives in the coroutine frame, so every way out from here on lowers the count; the refusals
    // above are not counted.
    const InFlight counted;
    QNetworkReply *reply = verb == "GET" ? manager()->get(request) : manager()->sendCustomRequest(request, verb, body);
    // Until the request is on the wire, the connect time-out applies.
    enum class Abort { None, ConnectTimeout, Deadline, TooLarge, Leaving };
    // Shared because the handlers hang on the reply, which can outlast this coroutine frame.
    auto abortReason = std::make_shared<Abort>(Abort::None);
    auto *connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, abortReason] {
        *abortReason = Abort::ConnectTimeout;
        // The reason is set before abort(), which emits finished at once and may resume the
        // coroutine that reads it.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    connectTimer->start(m_options.connectTimeout);
    // The receive time-out restarts with every byte; the deadline does not.
    const std::chrono::milliseconds limit = deadline();
    auto *deadlineTimer = new QTimer(reply);
    deadlineTimer->setSingleShot(true);
    QObject::connect(deadlineTimer, &QTimer::timeout, reply, [reply, abortReason] {
        *abortReason = Abort::Deadline;
        reply->abort();
    });
    deadlineTimer->start(limit);
    // Read once, so the check and the error text below name the same limit.
    const qint64 maxBytes = maxResponseBytes();
    const auto checkSize = [reply, abortReason, maxBytes] {
        // abort() can raise signals that lead back here; the first reason stands.
        if (*abortReason != Abort::None)
            return;
        bool ok = false;
        // A declared length ends the exchange before the body comes in; without one, the buffered
        // bytes decide. They add up to the whole body only because nothing is read before the end.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if ((ok && declared > maxBytes) || reply->bytesAvailable() > maxBytes) {
            *abortReason = Abort::TooLarge;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);
    // Leaving abandons the answer, so the coroutine ends before the program's
    // state goes.
    const auto leaving = ProgramExit::token().onCancel(reply, [reply, abortReason] {
        *abortReason = Abort::Leaving;
        reply->abort();
    });

    co_await ReplyFinished(reply, m_context.get());
    // Undone by hand because the reply lives on until deleteLater takes effect, and a late handler
    // would abort a finished reply.
    QObject::disconnect(leaving);
    connectTimer->stop();
    deadlineTimer->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // These three reasons are tested before the status: headers may have come in before the abort,
    // and the status would then pass a cut body off as an answer.
    if (*abortReason == Abort::Leaving) {
        result.errorText = kLeavingText;
    } else if (*abortReason == Abort::TooLarge) {
        result.errorText = QStringLiteral("answer larger than %1 bytes").arg(maxBytes);
    } else if (*abortReason == Abort::Deadline) {
        result.errorText = QStringLiteral("no complete answer within %1 s")
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    } else if (status.isValid() && status.toInt() > 0) {
        result.status = status.toInt();
        result.body = reply->readAll();
        for (const auto &[name, value] : reply->rawHeaderPairs()) {
            // Qt joins repeated Set-Cookie lines with "\n" (other headers with ", ").
            if (name.compare("set-cookie", Qt::CaseInsensitive) == 0) {
                // A value of "a=1", a line break and "b=2" becomes two entries of the same name.
                for (const QByteArray &line : value.split('\n'))
                    result.headers.append({name, line});
            } else {
                result.headers.append({name, value});
            }
        }
    } else if (*abortReason == Abort::ConnectTimeout) {
        // Asked before Qt's error, since abort() reports OperationCanceledError, which the next
        // branch reads as a receive time-out.
        result.errorText = QStringLiteral("connect time-out");
    } else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        result.errorText = QStringLiteral("receive time-out");
    } else {
        result.errorText = reply->errorString();
    }
    reply->deleteLater();
    co_return result;
}

QList<QByteArray> HttpResult::headerValues(const QByteArray &name) const {
    QList<QByteArray> out;
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            out.append(v);
    }
    return out;
}

QUrl buildUrl(const QString &base, const QString &path, const QList<QPair<QString, QString>> &items) {
    QUrl url(base, QUrl::StrictMode);
    QString p = url.path();
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // path brings its own leading slash: prefix "/api/" and path "/list" give "/api/list". Both
    // are in decoded form, so a "%" in path is a literal and gets encoded.
    url.setPath(p + path, QUrl::DecodedMode);
    if (!items.isEmpty())
        url.setQuery(encodeFormQuery(items), QUrl::StrictMode);
    return url;
}

void HttpResult::requireSuccess() const {
    if (!isSuccess())
        throw std::runtime_error(hasStatus() ? "HTTP status " + std::to_string(status) : errorText.toStdString());
}

} // namespace noxa
