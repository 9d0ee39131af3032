#pragma once

#include "core/api/models/json_read.h"
#include "core/utils/cancel_token.h"

#include <QByteArray>
#include <QString>

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace noxa {

// Query parameters in the order they are written. A value of nullopt is sent
// as the bare key (no "=").
using QueryParams = std::vector<std::pair<QString, std::optional<QString>>>;

// Reads a successful JSON answer straight into the record an operation wants
// (json::readGuardedInto: no JSON tree on the way), in the place the body
// would otherwise be parsed: on a worker for a large body, with the same
// error for a body that is no JSON.
class JsonBodyReader {
public:
    virtual ~JsonBodyReader() = default;
    // The record, or no value to leave the body to the tree as for any answer.
    // Throws JsonParseError for text that is no JSON, else the reader's errors.
    virtual std::any read(const char *begin, const char *end) const = 0;
};

// A body reader from `read`, callable with a tree and with a document node
// (json_node.h), returning std::optional of the record.
template <typename Read>
std::shared_ptr<const JsonBodyReader> makeBodyReader(Read read) {
    class Reader final : public JsonBodyReader {
    public:
        explicit Reader(Read r) : m_read(std::move(r)) {}
        std::any read(const char *begin, const char *end) const override {
            auto record = json::readGuardedInto(begin, end, m_read);
            return record ? std::any(std::move(*record)) : std::any();
        }

    private:
        Read m_read;
    };
    return std::make_shared<const Reader>(std::move(read));
}

// One request of the client, as an operation describes it. It travels
// unchanged through redirects and retries; only `retryCount` grows.
struct HttpRequest {
    QByteArray method = "GET";
    QString path;                 // relative to the server address, as the operation gave it
    QString absoluteUrl;          // set instead of `path` for a redirect target
    QueryParams query;
    std::optional<Json> jsonBody; // sent as application/json
    std::optional<QByteArray> rawBody;
    QByteArray contentType;       // for rawBody; application/json when empty
    std::vector<std::pair<QByteArray, QByteArray>> headers; // per-request headers
    CancelToken cancelToken;
    int retryCount = 0;
    int redirectHops = 0;
    // Set once a redirect left the server's origin: from then on the request
    // carries no "X-Emby-Token" header and no "api_key" query value.
    bool withoutCredentials = false;
    // Signs with this token instead of the client's current one: a sign-out
    // that finishes in the background after the client was cleared (or signed
    // in again) still ends its own session, and only that one.
    std::optional<QString> token;
    // A 401 answer to this request, sent with the current token, means the
    // sign-in is no longer valid (EmbyApi::signInRejected). The sign-in and
    // the sign-out requests themselves say nothing of the kind.
    bool rejectionEndsSignIn = true;
    // Set for a successful JSON answer read straight into a record.
    std::shared_ptr<const JsonBodyReader> bodyReader;
};

// An answer of the server (any status below 500). The body is decoded to
// JSON when the content type is a JSON type, else kept as text.
struct HttpResponse {
    int status = 0;
    QString url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray raw;
    bool isJson = false;
    Json json;       // valid when isJson (and no record was read)
    // What the request's bodyReader read, or the error it met; the tree
    // (`json`) stays empty then.
    std::any record;
    std::exception_ptr recordError;
    bool hasRecord() const { return record.has_value() || recordError; }
    // The record, or the reader's error rethrown.
    template <typename R>
    R takeRecord() {
        if (recordError)
            std::rethrow_exception(recordError);
        return std::any_cast<R>(std::move(record));
    }
    QString text;    // the body as text when !isJson

    QByteArray header(const QByteArray &name) const; // first value, name compared ignoring case
    bool isSuccess() const { return status >= 200 && status < 300; }
    // The body's JSON kind for log lines: "Map", "List", "String", …
    QString bodyTypeName() const;
    QString bodyText() const;
    // What the server says in words, fit to show a user: the string of a JSON
    // object's "Message" ("message", "error", "Error"), a JSON string, or a
    // short plain text. Empty for anything else: a page, a JSON dump, a text
    // longer than 200 characters.
    QString serverMessage() const;
};

enum class HttpFailureKind {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse,
    Cancelled,
    ConnectionError,
    Unclassified,
};

// A failure of the transport: no answer, or an answer with status 500 and up.
class HttpFailure : public std::exception {
public:
    HttpFailure(HttpFailureKind kind, HttpRequest request, QString description,
                std::optional<HttpResponse> response = std::nullopt, QString underlying = {},
                bool socketOrTlsError = false);

    HttpFailureKind kind() const { return m_kind; }
    const HttpRequest &request() const { return m_request; }
    HttpRequest &request() { return m_request; }
    const std::optional<HttpResponse> &response() const { return m_response; }
    // A readable description; never holds the access token.
    const QString &description() const { return m_description; }
    const QString &underlying() const { return m_underlying; }
    bool isSocketOrTlsError() const { return m_socketOrTls; }
    // The TLS handshake failed without any certificate complaint: the peer did
    // not answer the hello with TLS (typically a port that speaks plain http).
    bool isHandshakeWithoutTls() const { return m_handshakeWithoutTls; }
    void setHandshakeWithoutTls(bool value) { m_handshakeWithoutTls = value; }
    std::optional<int> status() const {
        return m_response ? std::optional<int>(m_response->status) : std::nullopt;
    }
    const char *what() const noexcept override { return m_what.c_str(); }

    static QString kindName(HttpFailureKind kind);

private:
    HttpFailureKind m_kind;
    HttpRequest m_request;
    QString m_description;
    std::optional<HttpResponse> m_response;
    QString m_underlying;
    bool m_socketOrTls;
    bool m_handshakeWithoutTls = false;
    std::string m_what;
};

} // namespace noxa
