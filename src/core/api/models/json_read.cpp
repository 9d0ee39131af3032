#include "core/api/models/json_read.h"

#include <QRegularExpression>

#include <simdjson.h>

#include <cmath>
#include <cstdint>

#include <limits>
#include <string>

namespace noxa::json {

namespace {

[[noreturn]] void typeError(std::string_view key, const char *expected, const Json &got) {
    std::string msg = "JSON value of \"";
    msg.append(key);
    msg += "\" is ";
    msg += got.type_name();
    msg += ", expected ";
    msg += expected;
    throw JsonTypeError(msg);
}

qint64 toInt64(const Json &v, std::string_view key) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw JsonTypeError(std::string("JSON integer of \"").append(key) + "\" is out of range");
        return qint64(u);
    }
    return v.get<std::int64_t>();
}

} // namespace

const Json *member(const Json &obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    // ordered_json keeps members in a vector: a linear scan is what find() does too.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::string_view(it.key()) == key)
            return &it.value();
    }
    return nullptr;
}

int nestingDepth(const char *begin, const char *end, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\')
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

namespace {

[[noreturn]] void tooDeep(int maxDepth) {
    throw JsonParseError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
}

// The careful reader: every body the fast one leaves to it (anything it did
// not accept) gets exactly the value or the error it always got.
Json parseSlow(const char *begin, const char *end, int maxDepth) {
    if (nestingDepth(begin, end, maxDepth) > maxDepth)
        tooDeep(maxDepth);
    try {
        return Json::parse(begin, end);
    } catch (const Json::exception &e) {
        throw JsonParseError(e.what());
    }
}

// A value whose form the fast reader cannot see ("-0" or "-0.0"): read the
// body with the careful one.
struct LeaveToSlowReader {};

// Builds from simdjson's document the value the JSON library's own parser
// makes of the same text: non-negative integers unsigned, negative ones
// signed, reals as doubles, members in text order with a repeated key keeping
// its first place and its last value.
class FromSimdjson {
public:
    explicit FromSimdjson(int maxDepth) : m_maxDepth(maxDepth) {}

    Json convert(simdjson::dom::element e, int depth) {
        using simdjson::dom::element_type;
        switch (e.type()) {
        case element_type::ARRAY: {
            if (depth + 1 > m_maxDepth)
                tooDeep(m_maxDepth);
            const simdjson::dom::array a = e.get_array().value_unsafe();
            Json out(Json::value_t::array);
            auto &items = out.get_ref<Json::array_t &>();
            items.reserve(a.size());
            for (simdjson::dom::element x : a)
                items.push_back(convert(x, depth + 1));
            return out;
        }
        case element_type::OBJECT: {
            if (depth + 1 > m_maxDepth)
                tooDeep(m_maxDepth);
            const simdjson::dom::object o = e.get_object().value_unsafe();
            Json out(Json::value_t::object);
            auto &members = out.get_ref<Json::object_t &>();
            members.reserve(o.size());
            for (const simdjson::dom::key_value_pair kv : o)
                members[std::string(kv.key)] = convert(kv.value, depth + 1);
            return out;
        }
        case element_type::INT64: {
            const std::int64_t v = e.get_int64().value_unsafe();
            return v >= 0 ? Json(std::uint64_t(v)) : Json(v);
        }
        case element_type::UINT64:
            return Json(e.get_uint64().value_unsafe());
        case element_type::DOUBLE: {
            const double v = e.get_double().value_unsafe();
            if (v == 0 && std::signbit(v))
                throw LeaveToSlowReader{};
            return Json(v);
        }
        case element_type::STRING: {
            const std::string_view v = e.get_string().value_unsafe();
            return Json(std::string(v));
        }
        case element_type::BOOL:
            return Json(e.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return Json(nullptr);
        }
        throw LeaveToSlowReader{};
    }

private:
    int m_maxDepth;
};

} // namespace

Json parseGuarded(const char *begin, const char *end, int maxDepth) {
    // simdjson checks the text (strict UTF-8, standard JSON) several times
    // faster than the JSON library; what it accepts becomes the same value the
    // library would make. Whatever it refuses goes to the library, so a bad
    // body fails with the message it always had. Its own depth bound sits a
    // little above ours: the walk below applies ours exactly.
    const auto size = std::size_t(end - begin);
    if (size > 0 && maxDepth >= 0 && maxDepth < 1 << 16) {
        simdjson::dom::parser parser;
        if (parser.allocate(size, std::size_t(maxDepth) + 2) == simdjson::SUCCESS) {
            simdjson::dom::element root;
            if (parser.parse(begin, size, /*realloc_if_needed=*/true).get(root) == simdjson::SUCCESS) {
                try {
                    return FromSimdjson(maxDepth).convert(root, 0);
                } catch (const LeaveToSlowReader &) {
                }
            }
        }
    }
    return parseSlow(begin, end, maxDepth);
}

QString textForm(const Json &v) {
    switch (v.type()) {
    case Json::value_t::string:
        return toQString(v.get_ref<const std::string &>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return toQString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

QString textValue(const Json *v, std::string_view key, const QString &def) {
    if (!v || v->is_null())
        return def;
    if (!v->is_string())
        typeError(key, "a string", *v);
    return toQString(v->get_ref<const std::string &>());
}

std::optional<QString> optTextValue(const Json *v, std::string_view key) {
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "a string", *v);
    return toQString(v->get_ref<const std::string &>());
}

std::optional<qint64> optIntValue(const Json *v, std::string_view key) {
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number_integer())
        typeError(key, "an integer", *v);
    return toInt64(*v, key);
}

std::optional<bool> optFlagValue(const Json *v, std::string_view key) {
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_boolean())
        typeError(key, "a boolean", *v);
    return v->get<bool>();
}

QString text(const Json &obj, std::string_view key, const QString &def) {
    return textValue(member(obj, key), key, def);
}

std::optional<QString> optText(const Json &obj, std::string_view key) {
    return optTextValue(member(obj, key), key);
}

std::optional<qint64> optInt(const Json &obj, std::string_view key) {
    return optIntValue(member(obj, key), key);
}

std::optional<bool> optFlag(const Json &obj, std::string_view key) {
    return optFlagValue(member(obj, key), key);
}

qint64 integer(const Json &obj, std::string_view key, qint64 def) {
    return optInt(obj, key).value_or(def);
}

bool flag(const Json &obj, std::string_view key, bool def) {
    return optFlag(obj, key).value_or(def);
}

std::optional<double> optReal(const Json &obj, std::string_view key) {
    const Json *v = member(obj, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<double> optNumber(const Json &obj, std::string_view key) {
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number())
        typeError(key, "a number", *v);
    return v->get<double>();
}

std::optional<QString> imageTag(const Json &obj, std::string_view type, bool lenient) {
    const Json *tags = present(obj, "ImageTags");
    if (!tags)
        return std::nullopt;
    if (!tags->is_object()) {
        if (lenient)
            return std::nullopt;
        typeError("ImageTags", "an object", *tags);
    }
    return optTextValue(member(*tags, type), type);
}

std::optional<QString> firstOf(const Json &obj, std::string_view key) {
    const Json *v = member(obj, key);
    if (!v || !v->is_array() || v->empty())
        return std::nullopt;
    return optTextValue(&v->front(), key);
}

std::optional<QStringList> optTextList(const Json &obj, std::string_view key) {
    const Json *v = member(obj, key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(v->size()));
    for (const Json &e : *v)
        out.append(textForm(e));
    return out;
}

std::optional<QDateTime> parseIsoDateTime(const QString &text) {
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Only the first six fraction digits count; Qt keeps milliseconds of them.
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    const int msec = fraction.left(3).toInt();

    const QDate date(year, month, day);
    if (!date.isValid() || hour > 24 || minute > 59 || second > 59)
        return std::nullopt;
    const QString zone = m.captured(8);
    const Qt::TimeSpec timeSpec = zone.isEmpty() ? Qt::LocalTime : Qt::UTC;
    QDateTime dt;
    if (hour == 24) {
        if (minute || second || fraction.toInt())
            return std::nullopt;
        dt = QDateTime(date.addDays(1), QTime(0, 0), timeSpec);
    } else {
        dt = QDateTime(date, QTime(hour, minute, second, msec), timeSpec);
    }
    if (zone.isEmpty() || zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return dt;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int offH = digits.left(2).toInt();
    const int offM = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (offH > 23 || offM > 59)
        return std::nullopt;
    dt = dt.addSecs(-sign * (offH * 3600 + offM * 60));
    return dt;
}

} // namespace noxa::json
