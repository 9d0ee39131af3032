// libFuzzer target: JSONP answers and JSON embedded in page scripts. Any text
// must unwrap and decode to a value or to nothing, never crash or hang.
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/site_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray payload = noxa::site::unwrapJsonp(bytes);
    if (payload.size() > bytes.size())
        std::abort();
    (void)noxa::parseJsonLenient(payload);
    if (const auto script = noxa::site::extractScriptJson(bytes, "__INITIAL_STATE__")) {
        const char first = script->front(), last = script->back();
        if (!((first == '{' && last == '}') || (first == '[' && last == ']')))
            std::abort();
        (void)noxa::parseJsonLenient(*script);
    }
    return 0;
}
