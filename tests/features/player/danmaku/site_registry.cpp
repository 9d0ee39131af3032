// Kept apart from the player headers: the site client and the engine each
// name their own HttpHeaders.
#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/sources/bilibili_source.h"

namespace noxa::test {

// A registry holding the bilibili source only, so a match reaches no other host.
std::shared_ptr<DanmuApiService> bilibiliOnlyRegistry() {
    BilibiliSource::resetKeyCacheForTesting();
    auto registry = std::make_shared<DanmuApiService>();
    registry->registerSource(std::make_shared<BilibiliSource>());
    return registry;
}

} // namespace noxa::test
