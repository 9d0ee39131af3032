// libFuzzer target: iqiyi comment files (zlib or gzip XML, or plain bytes).
// Any bytes must decode to a (possibly empty) list without crashing, hanging
// or growing without bound.
#include "core/danmu_api/sources/iqiyi_segment.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto comments = noxa::iqiyi_segment::decode(bytes, 3, 0);
    for (const auto &c : comments) {
        if (c.content.trimmed().isEmpty() || c.source != QLatin1String("iqiyi") || !c.id.startsWith(QLatin1String("3_")))
            std::abort();
    }
    return 0;
}
