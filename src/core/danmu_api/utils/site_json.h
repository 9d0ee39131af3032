#pragma once

#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"

#include <QLocale>
#include <QString>

#include <algorithm>

#include <cmath>
#include <limits>
#include <optional>
#include <exception>
#include <stdexcept>

// Typed reads of loosely typed site answers. A member that is absent or null
// gives nothing; a member of the wrong kind throws `SiteKindError`, which a
// source turns into "this answer (or this element) is unusable".
namespace noxa::site {

struct SiteKindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of a failure as the sources log it.
inline QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// A whole answer decoded as JSON; throws (`what` + " is not JSON") when it is not.
inline Json requireJson(const QByteArray &body, const char *what) {
    Json root = parseJsonLenient(body);
    if (root.is_discarded())
        throw std::runtime_error(std::string(what) + " is not JSON");
    return root;
}

// The answer of a request that must succeed (2xx), decoded as JSON; throws otherwise.
inline Json requireJson(const HttpResult &r, const char *what) {
    r.requireSuccess();
    return requireJson(r.body, what);
}

// The answer as JSON when it is a 2xx whose body decodes; nothing otherwise.
inline std::optional<Json> successJson(const HttpResult &r) {
    if (!r.isSuccess())
        return std::nullopt;
    Json body = parseJsonLenient(r.body);
    if (body.is_discarded())
        return std::nullopt;
    return body;
}

inline const Json *member(const Json &object, const char *key) {
    return object.is_object() ? jsonAt(object, {key}) : nullptr;
}

// An integer member; a real or a text throws.
inline std::optional<qint64> intOf(const Json *v, const char *what = "value") {
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number_unsigned())
        return qint64(std::min<quint64>(v->get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    if (v->is_number_integer())
        return v->get<qint64>();
    throw SiteKindError(std::string(what) + " is not an integer");
}

// Any number as a real; a text throws.
inline std::optional<double> numberOf(const Json *v, const char *what = "value") {
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    throw SiteKindError(std::string(what) + " is not a number");
}

// A list member, an empty list when absent; any other kind throws.
inline const Json &listOf(const Json *v, const char *what = "value") {
    static const Json empty = Json::array();
    if (!v || v->is_null())
        return empty;
    if (!v->is_array())
        throw SiteKindError(std::string(what) + " is not a list");
    return *v;
}

// Decimal integer text (surrounding white space allowed), else nothing.
inline std::optional<qint64> parseInt(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// A whole number the way loosely typed sites write one: an integer as it is,
// any other value through its text; nothing when absent, null or unreadable
// (a real such as 12.5 is unreadable).
inline std::optional<qint64> looseInt(const Json *v) {
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number_integer())
        return intOf(v);
    if (const auto t = jsonText(v))
        return parseInt(*t);
    return std::nullopt;
}

// A real as sites' scripts print it: whole values keep ".0" (12.0), others
// the shortest form that reads back the same (12.5).
inline QString realText(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::abs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Clamps a site's integer into int range (counts and numbers shown to users).
inline int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace noxa::site
