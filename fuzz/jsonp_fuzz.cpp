// libFuzzer target: JSONP answers, JSON embedded in page scripts and the
// checked in-place reader of comment answers. Any text must unwrap and decode
// to a value or to nothing, never crash or hang.
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray payload = noxa::site::unwrapJsonp(bytes);
    if (payload.size() > bytes.size())
        std::abort();
    (void)noxa::parseJsonLenient(payload);
    const std::string_view text(payload.constData(), std::size_t(payload.size()));
    if (const auto doc = noxa::site::JsonDocument::parse(text)) {
        // Every value reads back without leaving the text.
        for (const auto &v : doc->root().elements()) {
            if (v.raw().data() < text.data() || v.raw().data() + v.raw().size() > text.data() + text.size())
                std::abort();
            // A text's UTF-8 is what its decoded form encodes to (byte order
            // marks aside, which the decoded form drops).
            std::string scratch;
            if (const auto bytes = v.utf8(scratch)) {
                if (QByteArray(bytes->data(), qsizetype(bytes->size())).replace("\xEF\xBB\xBF", "")
                    != v.text()->toUtf8().replace("\xEF\xBB\xBF", ""))
                    std::abort();
            } else {
                (void)v.text();
            }
            for (const auto &m : v.members())
                (void)m.value.integer();
        }
    }
    if (const auto script = noxa::site::extractScriptJson(bytes, "__INITIAL_STATE__")) {
        const char first = script->front(), last = script->back();
        if (!((first == '{' && last == '}') || (first == '[' && last == ']')))
            std::abort();
        (void)noxa::parseJsonLenient(*script);
    }
    return 0;
}
