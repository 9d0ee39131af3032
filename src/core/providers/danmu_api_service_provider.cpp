/*
 * Keeps the shared registry in a function-local static, built with the root scope's clock when a
 * read finds it empty; an override swaps the pointer for later reads.
 */
#include "core/providers/danmu_api_service_provider.h"

#include "core/providers/root_scope.h"

namespace noxa {
namespace {

std::shared_ptr<DanmuApiService> &instance() {
    static std::shared_ptr<DanmuApiService> service;
    return service;
}

} // namespace

std::shared_ptr<DanmuApiService> danmuApiServiceProvider() {
    if (!instance())
        instance() = DanmuApiService::create(RootScope::clock());
    return instance();
}

void overrideDanmuApiServiceProvider(std::shared_ptr<DanmuApiService> service) { instance() = std::move(service); }

} // namespace noxa
