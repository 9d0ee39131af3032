#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>

namespace noxa {

using Json = nlohmann::ordered_json;

// The body as JSON when it parses (strict UTF-8, nesting limited like every
// body from outside) to a value, else a discarded value; never throws.
Json parseJsonLenient(const QByteArray &body);

// Walks object keys; nullptr when a step is missing, null or not an object.
const Json *jsonAt(const Json &root, std::initializer_list<const char *> path);

// A value turned into text the way a site's loosely typed fields are read:
// texts as they are, numbers in decimal, booleans as "true"/"false"; absent
// and null give nothing.
std::optional<QString> jsonText(const Json *value);
inline std::optional<QString> jsonText(const Json &object, const char *key) {
    return jsonText(object.is_object() ? jsonAt(object, {key}) : nullptr);
}

// True when the object's "code" is the number 0.
bool jsonCodeIsZero(const Json &object);

} // namespace noxa
