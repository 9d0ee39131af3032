#pragma once

#include "core/api/emby_http.h"

#include <chrono>
#include <functional>

namespace noxa {

struct RetryOptions {
    int maxRetries = 3;
    std::chrono::milliseconds baseDelay{1000};
    std::chrono::milliseconds maxDelay{10000};
    bool retryOnTimeout = true;
    bool retryOnConnectionError = true;
    std::vector<int> retryableStatusCodes{408, 429, 502, 503, 504};
};

// Decides whether and when a failed request is sent again. The waiting and
// re-sending happen in EmbyApi, through its clock.
class RetryInterceptor {
public:
    explicit RetryInterceptor(RetryOptions options = {}) : m_options(std::move(options)) {}

    const RetryOptions &options() const { return m_options; }
    bool shouldRetry(const HttpFailure &failure, int retryCount) const;
    // baseDelay·2^n, capped at maxDelay, then stretched by a random 0–30 %.
    // `random01` (uniform in [0, 1)) can be fixed by tests.
    std::chrono::microseconds calculateDelay(int retryCount, double random01) const;
    std::chrono::microseconds calculateDelay(int retryCount) const;

private:
    RetryOptions m_options;
};

} // namespace noxa
