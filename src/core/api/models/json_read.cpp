#include "core/api/models/json_read.h"

#include <QRegularExpression>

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

Json parseGuarded(const char *begin, const char *end, int maxDepth) {
    if (nestingDepth(begin, end, maxDepth) > maxDepth)
        throw JsonParseError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    try {
        return Json::parse(begin, end);
    } catch (const Json::exception &e) {
        throw JsonParseError(e.what());
    }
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
