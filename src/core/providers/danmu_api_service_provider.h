#pragma once

#include "core/danmu_api/danmu_api_service.h"

#include <memory>

namespace noxa {

// The one shared registry of comment sources, made and filled on first read;
// the same instance for every reader until it is overridden.
std::shared_ptr<DanmuApiService> danmuApiServiceProvider();

// Replaces the shared registry (the root scope's override; tests hand in a
// registry over stand-in sources). An empty pointer makes the next read
// build a fresh one.
void overrideDanmuApiServiceProvider(std::shared_ptr<DanmuApiService> service);

} // namespace noxa
