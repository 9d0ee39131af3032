// libFuzzer target: bilibili comment segment replies. Any bytes must decode
// to a (possibly empty) list without crashing, hanging or reading out of bounds.
#include "core/danmu_api/sources/bilibili_segment.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto comments = noxa::bilibili_segment::parseDanmaku(bytes);
    for (const auto &c : comments) {
        if (c.content.isEmpty() || c.source != QLatin1String("bilibili"))
            std::abort();
    }
    return 0;
}
