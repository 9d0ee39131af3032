#pragma once

#include "core/danmu_api/sources/json_api_source.h"

namespace noxa {

// The maiduidui site: a member of the JSON-API family with its own parameters.
class MaiduiduiSource : public JsonApiSource {
public:
    explicit MaiduiduiSource(std::shared_ptr<Clock> clock = Clock::system()) : JsonApiSource(parameters(), std::move(clock)) {}
    static const JsonApiSite &parameters();
};

} // namespace noxa
