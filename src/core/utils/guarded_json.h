#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace noxa {

// Reads JSON that comes from outside (a release site, a stored list someone
// may have edited) with limits on size and nesting, so a hostile or broken
// answer fails cleanly instead of exhausting memory or the stack. Throws
// std::runtime_error (too big, too deep) or nlohmann's parse error.
inline nlohmann::ordered_json parseGuardedJson(const QByteArray &text, qsizetype maxBytes = 1 << 20,
                                               int maxDepth = 32) {
    if (text.size() > maxBytes)
        throw std::runtime_error("JSON text too large");
    const auto limit = [maxDepth](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json &) {
        if (depth > maxDepth)
            throw std::runtime_error("JSON nested too deeply");
        return true;
    };
    return nlohmann::ordered_json::parse(text.constBegin(), text.constEnd(), limit);
}

} // namespace noxa
