/*
 * Parses response bodies and reads loosely typed fields from them. A body that fails to parse
 * becomes a discarded value, which jsonAt treats as no object, so lookups by key in it end in
 * nullptr and jsonText in nothing.
 */
#include "core/danmu_api/utils/json_util.h"

#include "core/api/models/json_read.h"

#include <cmath>

namespace noxa {

Json parseJsonLenient(const QByteArray &body) {
    try {
        return json::parseGuarded(body.constData(), body.constData() + body.size());
    } catch (const JsonParseError &) {
        return Json(Json::value_t::discarded);
    }
}

const Json *jsonAt(const Json &root, std::initializer_list<const char *> path) {
    const Json *cur = &root;
    for (const char *key : path) {
        if (!cur->is_object())
            return nullptr;
        auto it = cur->find(key);
        if (it == cur->end() || it->is_null())
            return nullptr;
        cur = &*it;
    }
    return cur;
}

std::optional<QString> jsonText(const Json *v) {
    if (!v || v->is_null() || v->is_discarded())
        return std::nullopt;
    if (v->is_string())
        return QString::fromStdString(v->get_ref<const std::string &>());
    // Asked before the signed case, because is_number_integer is true for unsigned numbers too;
    // 18446744073709551615 would not fit qint64.
    if (v->is_number_unsigned())
        return QString::number(v->get<quint64>());
    if (v->is_number_integer())
        return QString::number(v->get<qint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Whole reals keep one decimal place, as loosely typed sites print them.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(d, 'f', 1);
        // Seventeen digits are enough to read the same double back: 0.1 becomes
        // 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    if (v->is_boolean())
        return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(v->dump());
}

bool jsonCodeIsZero(const Json &object) {
    const Json *code = jsonAt(object, {"code"});
    // 0.0 passes too; the text "0" does not.
    return code && code->is_number() && code->get<double>() == 0.0;
}

} // namespace noxa
