// Kept apart from the player headers: the site client and the engine each
// name their own HttpHeaders.
#include "core/danmu_api/utils/danmu_http_client.h"

namespace noxa::test {

int siteRequestsInFlight() { return DanmuHttpClient::requestsInFlight(); }

} // namespace noxa::test
