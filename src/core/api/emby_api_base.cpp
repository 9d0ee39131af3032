/*
 * Holds the transport under the client's calls: it turns a path and query into an address, sends
 * the request through Qt and sorts the outcome into an answer or a failure. Helpers such as get(),
 * sendJson() and sendChange() fill an HttpRequest and await send(), which loops over attempt(),
 * which in turn awaits transport() for one exchange on the wire and follows redirects. HttpFailure
 * travels back up the same way; send() logs it and decides on a retry, and the helpers turn what
 * is left into an EmbyException. The base address, the current token and the network manager are
 * shared by concurrent requests, so anything that must not change during a wait is copied into the
 * request or the coroutine first.
 */
#include "core/api/emby_api.h"

#include "core/api/json_off_thread.h"
#include "core/api/reply_await.h"
#include "core/logging/app_logger.h"
#include "core/utils/program_exit.h"
#include "core/utils/server_address.h"

#include <QCoroTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QSslError>
#include <QUrlQuery>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <stdexcept>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::emby(); }

// Parameters after the semicolon and letter case do not count: "Application/Problem+JSON;
// charset=utf-8" is cut to "application/problem+json" and passes by its suffix. A missing type is
// not JSON, so transport() keeps such a body as text.
bool isJsonContentType(const QByteArray &contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

int effectivePort(const QUrl &url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// Scheme, host and port must all agree. The path plays no part, so a redirect within one server
// keeps its sign-in.
bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// Drops every "api_key" query value of an address.
QString withoutApiKey(const QString &address) {
    QUrl url(address);
    if (!url.hasQuery())
        return address;
    QUrlQuery query(url);
    bool changed = false;
    // The loop walks a copy of the items, so removing from `query` does not disturb it. Each match
    // is removed under its own spelling, which covers "API_KEY" beside "api_key"; a repeated key
    // finds nothing left the second time.
    const auto items = query.queryItems(QUrl::FullyEncoded);
    for (const auto &item : items) {
        if (item.first.compare(QLatin1String("api_key"), Qt::CaseInsensitive) == 0) {
            query.removeAllQueryItems(item.first);
            changed = true;
        }
    }
    // An address without the key goes back exactly as it came, not re-encoded by a trip through
    // QUrlQuery.
    if (!changed)
        return address;
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// Sorts Qt's error codes into the kinds that the retry policy and the user messages work with. A
// failed handshake is filed as BadCertificate even when the peer speaks no TLS; transport() marks
// that case separately on the failure.
HttpFailureKind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return HttpFailureKind::ConnectionError;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailureKind::BadCertificate;
    case QNetworkReply::TimeoutError:
        return HttpFailureKind::ConnectionTimeout;
    case QNetworkReply::OperationCanceledError:
        return HttpFailureKind::Cancelled;
    default:
        return HttpFailureKind::Unclassified;
    }
}

// Network-layer and proxy errors, and a broken protocol exchange: the answer,
// if any, is unusable. Qt also reports HTTP statuses as errors (400 becomes
// ProtocolInvalidOperationError, 404 ContentNotFoundError…); those are answers.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers network errors from 1 and proxy errors from 101, both below 200. A 404 arrives as
    // ContentNotFoundError (203) and so counts as an answer, as does NoError (0). The two protocol
    // errors lie above the range and are named one by one.
    const int code = int(error);
    return (code >= 1 && code < 200) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

// An empty address is accepted here, since a client may exist before a server is chosen. `m_retry`
// reads its options from `m_options`, not from the moved-from parameter, which relies on
// `m_options` being declared before it in the class.
EmbyApi::EmbyApi(QString deviceIdIn, QString deviceNameIn, const QString &serverUrl, EmbyApiOptions options,
                 QObject *parent)
    : QObject(parent), baseUrl(normalizeServerUrl(serverUrl, /*allowEmpty=*/true)), deviceId(std::move(deviceIdIn)),
      deviceName(std::move(deviceNameIn)), m_options(std::move(options)), m_retry(m_options.retry),
      m_nam(std::make_unique<QNetworkAccessManager>()) {
    // A caller may pass a null clock; send() and noteChange() use it without a check, so it is
    // replaced here.
    if (!m_options.clock)
        m_options.clock = Clock::system();
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

EmbyApi::~EmbyApi() = default;

// Both values must parse as a whole number above zero, so neither limit can be switched off with 0
// or a negative number. "http_max_response_mb" = 8 gives 8 * 1024 * 1024 = 8388608 bytes. `ok` is
// written anew by the second conversion, so a bad first value does not spoil the second.
void EmbyApiOptions::readLimits(const QSettings &settings) {
    bool ok = false;
    const qint64 mb = settings.value(QStringLiteral("http_max_response_mb")).toLongLong(&ok);
    if (ok && mb > 0)
        maxResponseBytes = mb * 1024 * 1024;
    const qint64 seconds = settings.value(QStringLiteral("http_deadline_s")).toLongLong(&ok);
    if (ok && seconds > 0)
        deadline = std::chrono::seconds(seconds);
}

// The assignment happens only once the address is normalised: when that throws, the client keeps
// the server it had.
void EmbyApi::updateServerUrl(const QString &address) {
    baseUrl = normalizeServerUrl(address, /*allowEmpty=*/false);
}

QString EmbyApi::generateDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString EmbyApi::normalizeServerUrl(const QString &address, bool allowEmpty) {
    // A scheme typed in capitals ("HTTP://host") is still a scheme; every
    // address built from this one (streams, the event socket) needs it in
    // lower case, a server stored before included.
    QString url = withLowerCaseScheme(address);
    if (url.isEmpty()) {
        if (allowEmpty)
            return QString();
        throw std::invalid_argument(tr("The server address cannot be empty").toStdString());
    }
    if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://")))
        url.prepend(QLatin1String("https://"));
    // The slash has to go before the suffix test below, or "host/emby/" would end up as
    // "host/emby//emby".
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    // The lower-case copy serves the comparison only; a path typed as "/Emby" is returned as
    // typed.
    const QString lower = url.toLower();
    if (lower.endsWith(QLatin1String("/emby")) || lower.endsWith(QLatin1String("/mediabrowser")))
        return url;
    return url + QLatin1String("/emby");
}

// Slashes are encoded too: the value "a/b" becomes "a%2Fb" and stays one segment instead of adding
// a level to the path.
QString EmbyApi::pathSegment(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// An absolute address wins over the path and is taken as it stands, without collapsing slashes.
// The query is appended in both cases, so whoever stores a finished address in `absoluteUrl` must
// leave the query out of it or clear `query`, or it would appear twice.
QString EmbyApi::buildUrl(const HttpRequest &request) const {
    QString url;
    if (!request.absoluteUrl.isEmpty()) {
        url = request.absoluteUrl;
    } else {
        url = baseUrl + request.path;
        // Collapse doubled slashes after the scheme.
        const int schemeEnd = url.indexOf(QLatin1String("://"));
        const int from = schemeEnd < 0 ? 0 : schemeEnd + 3;
        // Only the part after "://" is touched, so the scheme keeps its two slashes. One pass is
        // not enough for longer runs: "a////b" becomes "a//b" first and "a/b" in the next round.
        QString rest = url.mid(from);
        while (rest.contains(QLatin1String("//")))
            rest.replace(QLatin1String("//"), QLatin1String("/"));
        url = url.left(from) + rest;
    }
    if (!request.query.empty()) {
        QStringList parts;
        parts.reserve(qsizetype(request.query.size()));
        for (const auto &[key, value] : request.query) {
            QString part = QString::fromLatin1(QUrl::toPercentEncoding(key));
            // A key without a value stands alone ("key"), while an empty string still gets its
            // equals sign ("key=").
            if (value)
                part += QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(*value));
            parts.append(part);
        }
        // A path or redirect target that already has a query is continued with "&": "/x?a=1" plus
        // b=2 gives "/x?a=1&b=2".
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + parts.join(QLatin1Char('&'));
    }
    return url;
}

namespace {
std::atomic<int> g_requestsInFlight{0};
// Counts for as long as it exists, so the number goes down on every way out of send(), exceptions
// included. Copying is forbidden because a copy would be subtracted without having been added.
struct RequestInFlight {
    RequestInFlight() { ++g_requestsInFlight; }
    ~RequestInFlight() { --g_requestsInFlight; }
    RequestInFlight(const RequestInFlight &) = delete;
    RequestInFlight &operator=(const RequestInFlight &) = delete;
    // Leaving the program waits for it to end (it ends as cancelled then).
    ProgramExit::Work work;
};
} // namespace

int EmbyApi::requestsInFlight() { return g_requestsInFlight.load(); }

// Runs attempts until one returns an answer or the retry policy gives up, and then throws the last
// HttpFailure. Answers below 500 leave through the first `co_return`, so a 404 is never retried
// here; a 5xx arrives as a failure thrown by transport(). Other kinds of exception pass straight
// through without a log line or a retry.
QCoro::Task<HttpResponse> EmbyApi::send(HttpRequest request) {
    const RequestInFlight inFlight;
    // The address is fixed when the request is made: a later updateServerUrl()
    // reaches new requests, not the retries of this one.
    const QString logPath = request.absoluteUrl.isEmpty() ? request.path : request.absoluteUrl;
    if (request.absoluteUrl.isEmpty()) {
        // Only the path goes into the stored address. With the query included, buildUrl() would
        // append it a second time when the attempt is made.
        HttpRequest bare;
        bare.path = request.path;
        request.absoluteUrl = buildUrl(bare);
    }
    for (;;) {
        // The failure is carried out of the handler because C++ does not allow `co_await` inside a
        // catch block, and the wait before the retry needs one.
        std::optional<HttpFailure> failure;
        try {
            HttpResponse response = co_await attempt(request);
            if (response.isSuccess() && accessToken)
                emit requestSucceeded();
            co_return response;
        } catch (HttpFailure &f) {
            failure.emplace(std::move(f));
        }
        // Error hook: every failure is logged before the retry policy sees it.
        const auto status = failure->status();
        // The line names the request inside the failure, which after a redirect is the hop that
        // failed rather than the one the caller made.
        const QString line = QString::fromLatin1(failure->request().method) + QLatin1Char(' ') +
                             (status ? QString::number(*status) : QStringLiteral("(no answer)")) + QLatin1Char(' ') +
                             maskApiKey(buildUrl(failure->request()));
        const QString cause = failure->underlying().isEmpty() ? failure->description() : failure->underlying();
        // A request given up on (the user left its page, the program is
        // closing) has not failed: an error line for it would bury the real ones.
        if (failure->kind() == HttpFailureKind::Cancelled)
            log().debug(line + QStringLiteral(": ") + cause);
        else
            log().error(line, cause);
        // `n` is the number of retries already made, 0 after the first attempt; the log line below
        // therefore shows n + 1.
        const int n = request.retryCount;
        if (!m_retry.shouldRetry(*failure, n))
            throw *failure;
        const auto delay = m_retry.calculateDelay(n);
        const auto delayMs = std::chrono::duration_cast<std::chrono::milliseconds>(delay);
        log().warning(QStringLiteral("请求失败，%1/%2 次重试: %3，延迟 %4ms")
                          .arg(n + 1)
                          .arg(m_retry.options().maxRetries)
                          .arg(logPath)
                          .arg(delayMs.count()));
        {
            // The wait ends early when the request is cancelled; the next attempt then fails as cancelled.
            const auto interval = m_options.clock->scaled(delayMs);
            QTimer wait;
            wait.setSingleShot(true);
            // Starting the running timer again with 0 replaces the remaining delay, and the
            // coroutine then resumes from the event loop rather than inside the cancelling call.
            const auto cancelWait = request.cancelToken.onCancel(&wait, [&wait] { wait.start(0); });
            const auto leaveWait = ProgramExit::token().onCancel(&wait, [&wait] { wait.start(0); });
            // Covers a cancel or program exit that came before the callbacks were registered: the
            // wait then starts at 0 instead of the full delay.
            wait.start(request.cancelToken.isCancelled() || ProgramExit::begun() ? std::chrono::milliseconds(0)
                                                                                  : interval);
            co_await wait;
            // Both callbacks refer to `wait`, which ends with this block, so they are taken off
            // before it goes.
            QObject::disconnect(cancelWait);
            QObject::disconnect(leaveWait);
        }
        // The next round starts from the caller's request again, with its original address, and
        // goes through any redirects anew.
        request.retryCount = n + 1;
    }
}

// Makes one exchange and follows its redirects. Reads are followed by calling itself, within the
// same retry round; other methods go back through send(). A redirect without a location, or one of
// a kind not followed for the method, is returned as the answer.
QCoro::Task<HttpResponse> EmbyApi::attempt(const HttpRequest &request) {
    const QString url = buildUrl(request);
    log().debug(QString::fromLatin1(request.method) + QLatin1Char(' ') + maskApiKey(url));
    HttpResponse response = co_await transport(request, url);
    log().debug(QString::number(response.status) + QLatin1Char(' ') + maskApiKey(url));

    const bool safeMethod = request.method == "GET" || request.method == "HEAD";
    const QByteArray location = response.header("location");
    if (safeMethod && !location.isEmpty() &&
        (response.status == 301 || response.status == 302 || response.status == 303 || response.status == 307 ||
         response.status == 308)) {
        // GET and HEAD redirects are followed as part of the same attempt, like
        // any HTTP client does, but never from https down to http.
        const QUrl from(url);
        const QUrl target = from.resolved(QUrl::fromEncoded(location));
        if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
            target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            throw HttpFailure(HttpFailureKind::Unclassified, request,
                              tr("Refused a redirect from https to http: %1").arg(target.host()));
        // With the default of 5, hops 0 to 4 may each follow one more redirect; the sixth redirect
        // in a chain fails, which also ends a loop between two addresses.
        if (request.redirectHops >= m_options.maxRedirects)
            throw HttpFailure(HttpFailureKind::Unclassified, request, tr("Too many redirects"));
        // The copy keeps the caller's headers, pinned token, cancel token and body reader for the
        // next hop.
        HttpRequest next = request;
        next.absoluteUrl = target.toString(QUrl::FullyEncoded);
        // The location is a complete address with its own query; the old one would otherwise be
        // appended to it by buildUrl().
        next.query.clear();
        next.redirectHops = request.redirectHops + 1;
        // Like browsers and curl, the sign-in stays with its server: another
        // origin gets the redirected read, but neither the token header nor an
        // "api_key" value the location may carry.
        if (!sameOrigin(from, target))
            next.withoutCredentials = true;
        // The flag is copied to later hops and not reset, so a chain that leaves the server and
        // comes back stays without credentials. This is also why the test looks at the flag and
        // not at the origin of this hop alone.
        if (next.withoutCredentials)
            next.absoluteUrl = withoutApiKey(next.absoluteUrl);
        co_return co_await attempt(next);
    }
    // For methods other than GET and HEAD only 301 and 302 are followed. Any other redirect status
    // falls through and is returned to the caller as it is.
    if ((response.status == 301 || response.status == 302) && !safeMethod) {
        if (!location.isEmpty()) {
            const QString loc = QString::fromUtf8(location);
            log().info(QStringLiteral("跟随重定向: ") + loc);
            const QUrl from(url);
            const QUrl target = loc.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                                        loc.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
                                    ? QUrl(loc)
                                    : QUrl(baseUrl + loc);
            // The token and body must not travel to another host, nor over plain http.
            if (!target.isValid() || !sameOrigin(from, target))
                throw HttpFailure(HttpFailureKind::Unclassified, request,
                                  tr("Refused to follow a redirect to another origin: %1").arg(target.host()));
            if (request.redirectHops >= m_options.maxRedirects)
                throw HttpFailure(HttpFailureKind::Unclassified, request, tr("Too many redirects"));
            HttpRequest next;
            // Method and body are repeated unchanged, so a redirected POST stays a POST with the
            // same content. The query is not copied because the location stands for the whole
            // address.
            next.method = request.method;
            next.absoluteUrl = target.toString(QUrl::FullyEncoded);
            next.jsonBody = request.jsonBody;
            next.rawBody = request.rawBody;
            next.contentType = request.contentType;
            // The count goes along into the new send(), so the redirect limit holds for the whole
            // chain.
            next.redirectHops = request.redirectHops + 1;
            next.token = request.token;
            co_return co_await send(std::move(next));
        }
    }
    co_return response;
}

// Performs one exchange and judges it in a fixed order: an abort of its own, a transport error, a
// rejected token, a short body, an unreadable body and last a 5xx status. Both parameters are
// references, so the caller has to keep them alive until the task ends; attempt() does so by
// awaiting it while it holds them in its own frame.
QCoro::Task<HttpResponse> EmbyApi::transport(const HttpRequest &request, const QString &url) {
    // Once the program leaves, nothing new goes out: no one would read the answer.
    if (request.cancelToken.isCancelled() || ProgramExit::begun())
        throw HttpFailure(HttpFailureKind::Cancelled, request, tr("Request cancelled"));

    // The key is stripped here as well, since the query that buildUrl() appended may carry it.
    QNetworkRequest req{QUrl(request.withoutCredentials ? withoutApiKey(url) : url, QUrl::TolerantMode)};
    // The caller's headers are set first, so the identity headers below replace any of the same
    // name. Content-Type works the other way round: a value given here is kept.
    for (const auto &[name, value] : request.headers) {
        if (request.withoutCredentials && (name.compare("X-Emby-Token", Qt::CaseInsensitive) == 0 ||
                                           name.compare("X-Emby-Authorization", Qt::CaseInsensitive) == 0 ||
                                           name.compare("Authorization", Qt::CaseInsensitive) == 0))
            continue;
        req.setRawHeader(name, value);
    }
    // Identity headers, read afresh for every attempt so a retry carries the current token.
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("X-Emby-Client", kClientName);
    req.setRawHeader("X-Emby-Device-Name", deviceName.toUtf8());
    req.setRawHeader("X-Emby-Device-Id", deviceId.toUtf8());
    req.setRawHeader("X-Emby-Client-Version", kClientVersion);
    // A token pinned to the request goes before the client's current one. What was sent is
    // remembered because `accessToken` may change while the answer is on its way, and the 401
    // check compares the two.
    std::optional<QString> sentToken;
    if (const auto &token = request.token ? request.token : accessToken; token && !request.withoutCredentials) {
        sentToken = token;
        req.setRawHeader("X-Emby-Token", token->toUtf8());
    }

    QByteArray body;
    const bool hasBody = request.jsonBody || request.rawBody;
    if (request.jsonBody) {
        // With the `replace` handler, bytes that are not valid UTF-8 become the replacement
        // character; the default handler would throw from here instead.
        body = QByteArray::fromStdString(request.jsonBody->dump(-1, ' ', false, Json::error_handler_t::replace));
        if (!req.hasRawHeader("Content-Type"))
            req.setRawHeader("Content-Type", "application/json");
    } else if (request.rawBody) {
        body = *request.rawBody;
        if (!req.hasRawHeader("Content-Type"))
            req.setRawHeader("Content-Type", request.contentType.isEmpty() ? QByteArray("application/json")
                                                                           : request.contentType);
    }

    // Redirects are followed by attempt(), where their rules live.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const bool safeMethod = request.method == "GET" || request.method == "HEAD";
    // Zero turns off Qt's own transfer time-out. The timers below take its place, so that it stays
    // known which limit ended the exchange.
    req.setTransferTimeout(0);

    // HEAD goes through head(): as a custom verb Qt would wait for a body that never comes.
    QNetworkReply *raw = request.method == "HEAD"          ? m_nam->head(req)
                         : hasBody || !safeMethod ? m_nam->sendCustomRequest(req, request.method, body)
                                                  : m_nam->sendCustomRequest(req, request.method);
    // Qt objects must not be deleted from within their own signal, and the coroutine may be
    // resumed from one. deleteLater() leaves the deletion to the event loop, also when an
    // exception leaves this function.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });

    enum class Abort { None, Cancelled, ConnectTimeout, ReceiveTimeout, Deadline, TooLarge };
    // abort() ends the reply with the same "cancelled" error whatever the cause, so each caller of
    // it notes its reason here first. The value is shared, not a plain local, because the reply
    // and the callbacks attached to it outlive this frame until the deferred deletion.
    auto abortReason = std::make_shared<Abort>(Abort::None);

    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QTimer receiveTimer;
    receiveTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, raw, [raw, abortReason] {
        *abortReason = Abort::ConnectTimeout;
        raw->abort();
    });
    QObject::connect(&receiveTimer, &QTimer::timeout, raw, [raw, abortReason] {
        *abortReason = Abort::ReceiveTimeout;
        raw->abort();
    });
    // The first sign of an exchange ends the connect limit and starts the idle limit, and each
    // further sign restarts it. The callback refers to both timers; tying it to `receiveTimer`,
    // which is destroyed first, cuts the connection before either reference goes stale.
    const auto receiving = [&connectTimer, &receiveTimer, this] {
        connectTimer.stop();
        receiveTimer.start(m_options.receiveTimeout);
    };
    QObject::connect(raw, &QNetworkReply::requestSent, &receiveTimer, receiving);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &receiveTimer, receiving);
    QObject::connect(raw, &QNetworkReply::readyRead, &receiveTimer, receiving);
    // Bytes going out prove that the connection stands, so the connect limit ends. This signal
    // alone does not start the idle limit.
    QObject::connect(raw, &QNetworkReply::uploadProgress, &receiveTimer, [&connectTimer](qint64 sent, qint64) {
        if (sent > 0)
            connectTimer.stop();
    });
    connectTimer.start(m_options.connectTimeout);
    // The idle time-outs above restart with every byte; this one does not.
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, raw, [raw, abortReason] {
        *abortReason = Abort::Deadline;
        raw->abort();
    });
    // With the defaults, a server sending one byte every 20 s keeps renewing the 30 s idle limit,
    // but is still ended after 3 minutes.
    deadlineTimer.start(m_options.deadline);
    // Refused as soon as it announces, or delivers, more than the limit.
    const qint64 maxBytes = m_options.maxResponseBytes;
    // The first reason stands: once an abort is noted, signals that still arrive do not overwrite
    // it or abort again.
    const auto checkSize = [raw, abortReason, maxBytes] {
        if (*abortReason != Abort::None)
            return;
        bool ok = false;
        // Without a usable length header `ok` is false and only the bytes received count. Nothing
        // is read from the reply before it ends, so bytesAvailable() is the whole body so far. A
        // body of exactly the limit passes.
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if ((ok && declared > maxBytes) || raw->bytesAvailable() > maxBytes) {
            *abortReason = Abort::TooLarge;
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, checkSize);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, checkSize);
    // A certificate complaint comes through sslErrors before the handshake
    // fails; a peer that does not speak TLS fails it without one.
    auto certificateError = std::make_shared<bool>(false);
    // The complaint is only recorded, not waived, so the handshake still fails.
    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [certificateError](const QList<QSslError> &) { *certificateError = true; });
    const auto cancelled = [raw, abortReason] {
        *abortReason = Abort::Cancelled;
        raw->abort();
    };
    const auto cancelConnection = request.cancelToken.onCancel(raw, cancelled);
    // Leaving abandons the answer: the coroutine resumes and ends before the
    // client and the pages it reports to are torn down.
    const auto leaveConnection = ProgramExit::token().onCancel(raw, cancelled);

    co_await ReplyFinished(raw, this);
    // A large body may be awaited again further down while the event loop runs. Timers and cancel
    // callbacks have to be off by then, or they would abort a reply that has already ended.
    connectTimer.stop();
    receiveTimer.stop();
    deadlineTimer.stop();
    QObject::disconnect(cancelConnection);
    QObject::disconnect(leaveConnection);

    const auto error = raw->error();
    // The noted reason comes before Qt's error: an aborted reply reports OperationCanceledError,
    // and kindOf() would turn a time-out into a cancel by the user.
    switch (*abortReason) {
    case Abort::Cancelled:
        throw HttpFailure(HttpFailureKind::Cancelled, request, tr("Request cancelled"));
    case Abort::ConnectTimeout:
        throw HttpFailure(HttpFailureKind::ConnectionTimeout, request,
                          tr("No connection within %1 ms").arg(m_options.connectTimeout.count()));
    case Abort::ReceiveTimeout:
        throw HttpFailure(HttpFailureKind::ReceiveTimeout, request,
                          tr("No data received for %1 ms").arg(m_options.receiveTimeout.count()));
    case Abort::Deadline:
        throw HttpFailure(HttpFailureKind::Unclassified, request,
                          tr("The request did not finish within %1 ms").arg(m_options.deadline.count()));
    case Abort::TooLarge:
        throw HttpFailure(HttpFailureKind::Unclassified, request,
                          tr("The server's answer is larger than the limit of %1 bytes").arg(m_options.maxResponseBytes));
    case Abort::None:
        break;
    }

    const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status there was no HTTP answer at all. Should Qt report no error in that case,
    // the failure is filed as BadResponse.
    if (!statusAttr.isValid() || isTransportError(error)) {
        const HttpFailureKind kind =
            error == QNetworkReply::NoError ? HttpFailureKind::BadResponse : kindOf(error);
        const bool socketLike = kind == HttpFailureKind::ConnectionError || kind == HttpFailureKind::BadCertificate;
        // valueToKey() returns null for a number the enum does not name, hence the fallback text.
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(error));
        HttpFailure failure(kind, request, raw->errorString(), std::nullopt,
                            QString::fromLatin1(name ? name : "NetworkError") + QStringLiteral(": ") + raw->errorString(),
                            socketLike);
        // A handshake that failed without any certificate complaint points to a peer that does not
        // speak TLS, for example an http server addressed with https.
        failure.setHandshakeWithoutTls(error == QNetworkReply::SslHandshakeFailedError && !*certificateError);
        throw failure;
    }

    HttpResponse response;
    response.status = statusAttr.toInt();
    response.url = url;
    // Only a refusal of the token this client still holds ends the sign-in: an
    // answer to a request of an earlier sign-in says nothing about this one.
    if (response.status == 401 && sentToken && request.rejectionEndsSignIn && accessToken == sentToken)
        emit signInRejected();
    for (const auto &pair : raw->rawHeaderPairs())
        response.headers.emplace_back(pair.first, pair.second);
    response.raw = raw->readAll();
    // A connection closed mid-body is not always reported by the transport; a
    // short body against its declared length is a dropped connection.
    bool lengthOk = false;
    // Three cases are left out: no declared length, a compressed body, whose length is counted
    // before unpacking, and HEAD, which may declare a length but sends no body. Otherwise 600
    // bytes received of 1000 declared count as a lost connection.
    const qint64 declared = response.header("Content-Length").trimmed().toLongLong(&lengthOk);
    if (lengthOk && response.header("Content-Encoding").isEmpty() && request.method != "HEAD" &&
        response.raw.size() < declared)
        throw HttpFailure(HttpFailureKind::ConnectionError, request,
                          tr("Incomplete answer (%1/%2 bytes)").arg(response.raw.size()).arg(declared),
                          std::nullopt, QStringLiteral("truncated body"), /*socketOrTlsError=*/true);

    if (isJsonContentType(response.header("Content-Type"))) {
        response.isJson = true;
        std::optional<QString> parseError;
        // The reader is used for successful answers with content only. The body of a refusal
        // describes the error, not the record, and is read into the generic tree below.
        if (request.bodyReader && response.isSuccess() && !response.raw.trimmed().isEmpty()) {
            // No co_await inside a conditional expression: GCC 12 mishandles it.
            BodyReadOutcome read;
            // From this size on the reading is awaited off this thread, so that a long list does
            // not hold up the event loop.
            if (response.raw.size() >= kJsonOffThreadBytes)
                read = co_await ReadBodyOffThread(request.bodyReader, response.raw, this);
            else
                read = readBody(*request.bodyReader, response.raw);
            if (read.parseError)
                parseError = QString::fromStdString(*read.parseError);
            response.record = std::move(read.record);
            // Text that is not JSON fails the request below, whereas an error in building the
            // record from valid JSON travels with the answer for its receiver to handle.
            response.recordError = read.error;
        }
        if (parseError) {
            throw HttpFailure(HttpFailureKind::Unclassified, request,
                              tr("Cannot read the JSON the server returned: %1").arg(*parseError), std::nullopt, *parseError);
        } else if (response.hasRecord()) {
            // Read straight into the record: no tree.
        } else if (response.raw.trimmed().isEmpty()) {
            // An empty body under a JSON type is not a parse error; it reads as null.
            response.json = nullptr;
        } else {
            try {
                if (response.raw.size() >= kJsonOffThreadBytes)
                    response.json = co_await ParseJsonOffThread(response.raw, this);
                else
                    response.json = json::parseGuarded(response.raw.constBegin(), response.raw.constEnd());
            } catch (const std::exception &e) {
                // Malformed JSON fails the request whatever its status, a 4xx included.
                throw HttpFailure(HttpFailureKind::Unclassified, request,
                                  tr("Cannot read the JSON the server returned: %1").arg(QString::fromUtf8(e.what())),
                                  std::nullopt, QString::fromUtf8(e.what()));
            }
        }
    } else {
        response.text = QString::fromUtf8(response.raw);
    }

    // Checked last, so that the failure carries the body that was read; handleAuthError() looks
    // into it for a web page.
    if (response.status >= 500)
        throw HttpFailure(HttpFailureKind::BadResponse, request,
                          tr("The server returned status code %1").arg(response.status), std::move(response));
    co_return response;
}

// For requests of a signed-in client. A 5xx has no case of its own and shows its description, such
// as the status code text from transport(). The second argument marks a cancel, so that callers
// can tell it from a real failure.
EmbyException EmbyApi::handleError(const HttpFailure &failure) {
    switch (failure.kind()) {
    case HttpFailureKind::ConnectionTimeout:
    case HttpFailureKind::SendTimeout:
    case HttpFailureKind::ReceiveTimeout:
        return EmbyException(tr("Connection timed out, please check the network"));
    case HttpFailureKind::ConnectionError:
        return EmbyException(tr("Cannot connect to the server"));
    default:
        return EmbyException(tr("Request failed: %1")
                                 .arg(failure.description().isEmpty() ? QStringLiteral("null") : failure.description()),
                             failure.kind() == HttpFailureKind::Cancelled);
    }
}

// Like handleError(), but worded for someone who may have typed the wrong address. The status is
// tested first because a 503 also has the kind BadResponse; a 504 is not in that list and gets the
// message with its number.
EmbyException EmbyApi::handleAuthError(const HttpFailure &failure) {
    const auto status = failure.status();
    if (status && (*status == 500 || *status == 502 || *status == 503))
        return EmbyException(tr("Server error, please try again later"));
    switch (failure.kind()) {
    case HttpFailureKind::ConnectionTimeout:
    case HttpFailureKind::SendTimeout:
    case HttpFailureKind::ReceiveTimeout:
        return EmbyException(tr("Connection timed out, please check the network or the server address"));
    case HttpFailureKind::ConnectionError:
        return EmbyException(tr("Cannot connect to the server, please check the server address"));
    case HttpFailureKind::BadResponse: {
        const auto &resp = failure.response();
        // A web page in place of JSON suggests that something other than the API answered, so the
        // message points at the address instead of the status.
        if (resp && !resp->isJson && resp->text.contains(QLatin1String("<html")))
            return EmbyException(tr("The server answered in an unexpected format; the server address may be wrong"));
        return EmbyException(tr("Unexpected server response (status code: %1)")
                                 .arg(status ? QString::number(*status) : tr("unknown")));
    }
    default:
        return EmbyException(tr("Sign-in failed: %1").arg(failure.description()));
    }
}

// Leaves by an exception on every path. A code without a message of its own is put into the last
// one as it is.
void EmbyApi::handlePlaybackError(const QString &code) {
    if (code == QLatin1String("NotAllowed"))
        throw EmbyException(tr("Not allowed to play this item"));
    if (code == QLatin1String("NoCompatibleStream"))
        throw EmbyException(tr("The server has no compatible stream format; check the video file or the transcoding settings"));
    if (code == QLatin1String("RateLimitExceeded"))
        throw EmbyException(tr("Too many requests, please try again later"));
    throw EmbyException(tr("Failed to get playback information: %1").arg(code));
}

// The reference points into `userId`, which changes on sign-in and is cleared on sign-out. Copy
// the value before any `co_await`.
const QString &EmbyApi::requireUser() const {
    if (!userId)
        throw EmbyException(QStringLiteral("User not authenticated"));
    return *userId;
}

// Takes its arguments by value because a coroutine may outlive the caller's temporaries. Only
// failures thrown by send() become an EmbyException; a 4xx answer is returned, and the caller has
// to check its status.
QCoro::Task<HttpResponse> EmbyApi::get(QString path, QueryParams query, CancelToken token,
                                       std::shared_ptr<const JsonBodyReader> reader) {
    HttpRequest req;
    req.method = "GET";
    req.path = std::move(path);
    req.query = std::move(query);
    req.cancelToken = std::move(token);
    req.bodyReader = std::move(reader);
    try {
        co_return co_await send(std::move(req));
    } catch (const HttpFailure &f) {
        throw handleError(f);
    }
}

// Returns a 4xx answer like get() does, so unlike sendChange() its completion does not mean that
// the server agreed.
QCoro::Task<HttpResponse> EmbyApi::sendJson(QByteArray method, QString path, QueryParams query,
                                            std::optional<Json> body, CancelToken token) {
    // A playback report changes what the item's user data says; asking for
    // playback information or signing in does not.
    const auto taken = changeUnderWay(method != "GET" && path.startsWith(QLatin1String("/Sessions/Playing")));
    // Method and path are moved only from here on; the test above still had to read them.
    HttpRequest req;
    req.method = std::move(method);
    req.path = std::move(path);
    req.query = std::move(query);
    req.jsonBody = std::move(body);
    req.cancelToken = std::move(token);
    try {
        co_return co_await send(std::move(req));
    } catch (const HttpFailure &f) {
        throw handleError(f);
    }
}

// For edits whose refusal must not go unnoticed: when this completes, the server answered with
// success. Everything else throws, a redirect that was not followed included.
QCoro::Task<HttpResponse> EmbyApi::sendChange(HttpRequest request) {
    // The guard needs a name to live until the coroutine ends. As a temporary it would go at once
    // and note the end of the change before the request was sent.
    const auto taken = changeUnderWay(request.method != "GET");
    HttpResponse response;
    try {
        response = co_await send(std::move(request));
    } catch (const HttpFailure &f) {
        throw handleError(f);
    }
    // A refusal is not a success: say so instead of completing as if done.
    if (!response.isSuccess())
        throw refusalError(response);
    co_return response;
}

// A 403 with the message "Locked" ends in "(status code: 403): Locked"; without a message only the
// number is shown. The server's text is filled in last, so a percent sign in it is not taken for a
// placeholder.
EmbyException EmbyApi::refusalError(const HttpResponse &response) {
    const QString detail = response.serverMessage();
    EmbyException refusal(
        detail.isEmpty() ? tr("The server refused the request (status code: %1)").arg(response.status)
                         : tr("The server refused the request (status code: %1): %2").arg(response.status).arg(detail));
    // The number is also kept apart from the text, so that a caller can tell a 404 from other
    // refusals without reading a translated message.
    refusal.setStatus(response.status);
    return refusal;
}

} // namespace noxa
