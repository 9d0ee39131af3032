// libFuzzer target: comment-service answers. Any bytes must give a list of
// comments or a clean exception, never a crash; and the streaming reader must
// agree with a general JSON parser on what is valid and on every comment.
#include "core/api/danmaku_model.h"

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
        for (const auto &c : *it)
            out.push_back(noxa::Danmaku::fromJson(c));
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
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
    if (body.contains('\0'))
        return 0;
    const auto document = viaDocument(body);
    if (streamed.has_value() != document.has_value())
        std::abort();
    if (streamed && *streamed != *document)
        std::abort();
    return 0;
}
