// libFuzzer target: comment-service answers. Any bytes must give a list of
// comments or a clean exception, never a crash; and the streaming reader must
// agree with a general JSON parser on what is valid and on every comment it
// keeps (a comment the record reader refuses is left out).
#include "core/api/danmaku_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {

std::optional<std::vector<noxa::Danmaku>> viaDocument(const QByteArray &body) {
    try {
        const Json json = Json::parse(body.constData(), body.constData() + body.size());
        if (!json.is_object())
            return std::nullopt;
        std::vector<noxa::Danmaku> out;
        auto it = json.find("comments");
        if (it == json.end() || it->is_null())
            return out;
        if (!it->is_array())
            return std::nullopt;
        for (const auto &c : *it) {
            try {
                out.push_back(noxa::Danmaku::fromJson(c));
            } catch (const noxa::DanmakuFormatError &) {
            }
        }
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Texts the general parser refuses but the streaming reader reads past
// (a comment that is not UTF-8 is left out, a lone surrogate escape becomes
// U+FFFD): with any of them the two are not compared on validity.
bool mayHoldTextFaults(const QByteArray &body) {
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c >= 0x80)
            return true;
        if (c == '\\' && i + 3 < body.size() && body[i + 1] == 'u' && (body[i + 2] == 'd' || body[i + 2] == 'D'))
            return true;
    }
    return false;
}

// Nesting outside strings. The streaming reader refuses nesting past the
// limit of every body from outside; the general parser has none, and an
// over-deep comment is now left out there instead of failing the answer.
int nestingDepth(const QByteArray &body) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<std::vector<noxa::Danmaku>> streamed;
    try {
        streamed = noxa::parseDanmakuComments(body);
        for (const auto &d : *streamed) {
            if (!std::isfinite(d.time) || d.color.alpha() != 255)
                std::abort();
        }
    } catch (const std::exception &) {
    }
    // The general parser stops at a NUL byte as if the text ended there; the
    // streaming reader (rightly) rejects what follows, so such inputs are not compared.
    if (body.contains('\0') || nestingDepth(body) > 200)
        return 0;
    const auto document = viaDocument(body);
    if (document ? !streamed : (streamed && !mayHoldTextFaults(body)))
        std::abort();
    if (streamed && document && *streamed != *document)
        std::abort();
    return 0;
}
