// Kept apart from the player headers: the site clients and the engine each
// name their own HttpHeaders.
#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/sources/bilibili_source.h"
#include "core/danmu_api/sources/sohu_source.h"

namespace noxa::test {

// The bilibili source and the sohu source, each pointed at its stand-in by the
// caller's site settings.
std::shared_ptr<DanmuApiService> bilibiliAndSohuRegistry() {
    BilibiliSource::resetKeyCacheForTesting();
    auto registry = std::make_shared<DanmuApiService>();
    registry->registerSource(std::make_shared<BilibiliSource>());
    registry->registerSource(std::make_shared<SohuSource>());
    return registry;
}

} // namespace noxa::test
