/*
 * Interprets an answer already received and puts transport failures into words. isJson decides
 * whether the body is taken from `json` or from `text`. bodyText gives the body unfiltered,
 * whereas serverMessage lets through only wording fit for a user and otherwise returns an empty
 * string.
 */
#include "core/api/emby_http.h"

namespace noxa {

QByteArray HttpResponse::header(const QByteArray &name) const {
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    // An absent header and one with an empty value look the same to the caller.
    return {};
}

QString HttpResponse::bodyTypeName() const {
    if (!isJson)
        return QStringLiteral("String");
    switch (json.type()) {
    case Json::value_t::object:
        return QStringLiteral("Map");
    case Json::value_t::array:
        return QStringLiteral("List");
    case Json::value_t::string:
        return QStringLiteral("String");
    case Json::value_t::boolean:
        return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("int");
    case Json::value_t::number_float:
        return QStringLiteral("double");
    // Also reached when a bodyReader has read the answer, because the tree is left empty then.
    default:
        return QStringLiteral("Null");
    }
}

QString HttpResponse::bodyText() const {
    if (!isJson)
        return text;
    if (json.is_string())
        return json::toQString(json.get_ref<const std::string &>());
    return json::textForm(json);
}

QString HttpResponse::serverMessage() const {
    QString message;
    if (!isJson) {
        message = text;
    } else if (json.is_string()) {
        message = json::toQString(json.get_ref<const std::string &>());
    } else if (json.is_object()) {
        // The first key that holds a string wins, and other values are passed over: {"Message": 5,
        // "error": "No access"} gives "No access".
        for (const char *key : {"Message", "message", "error", "Error"}) {
            if (const Json *m = json::present(json, key); m && m->is_string()) {
                message = json::toQString(m->get_ref<const std::string &>());
                break;
            }
        }
    }
    // Trimmed before the checks, so leading blanks cannot hide a "{" or "[" and do not count
    // towards the length. 200 characters still pass, 201 give an empty string.
    message = message.trimmed();
    if (message.size() > 200 || message.contains(QLatin1String("<html"), Qt::CaseInsensitive) ||
        message.startsWith(QLatin1Char('{')) || message.startsWith(QLatin1Char('[')))
        return {};
    return message;
}

// m_what is built from m_description because the parameter has been moved from by then. This
// relies on m_description being declared before m_what in the class, as members are initialised in
// that order.
HttpFailure::HttpFailure(HttpFailureKind kind, HttpRequest request, QString description,
                         std::optional<HttpResponse> response, QString underlying, bool socketOrTlsError)
    : m_kind(kind), m_request(std::move(request)), m_description(std::move(description)),
      m_response(std::move(response)), m_underlying(std::move(underlying)), m_socketOrTls(socketOrTlsError),
      m_what((kindName(kind) + QStringLiteral(": ") + m_description).toStdString()) {}

QString HttpFailure::kindName(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::ConnectionTimeout:
        return QStringLiteral("connection timeout");
    case HttpFailureKind::SendTimeout:
        return QStringLiteral("send timeout");
    case HttpFailureKind::ReceiveTimeout:
        return QStringLiteral("receive timeout");
    case HttpFailureKind::BadCertificate:
        return QStringLiteral("bad certificate");
    case HttpFailureKind::BadResponse:
        return QStringLiteral("bad response");
    case HttpFailureKind::Cancelled:
        return QStringLiteral("cancelled");
    case HttpFailureKind::ConnectionError:
        return QStringLiteral("connection error");
    // Leaves the switch for the shared return below. With no default label, compilers can warn
    // when a new kind is not handled here.
    case HttpFailureKind::Unclassified:
        break;
    }
    return QStringLiteral("unknown");
}

} // namespace noxa
