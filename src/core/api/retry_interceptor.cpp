/*
 * Turns a failed request and the number of retries so far into a yes or no, and the same number
 * into a waiting time. Both answers come from the options given at construction and nothing is
 * remembered between calls, so the caller keeps the count.
 */
#include "core/api/retry_interceptor.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace noxa {

bool RetryInterceptor::shouldRetry(const HttpFailure &failure, int retryCount) const {
    // With the default of 3, counts 0, 1 and 2 get past this line and 3 is refused.
    if (retryCount >= m_options.maxRetries)
        return false;
    switch (failure.kind()) {
    case HttpFailureKind::ConnectionTimeout:
    case HttpFailureKind::SendTimeout:
    case HttpFailureKind::ReceiveTimeout:
        return m_options.retryOnTimeout;
    case HttpFailureKind::BadCertificate:
        return false;
    case HttpFailureKind::BadResponse: {
        const auto status = failure.status();
        // A response failure that carries no status is not retried; the status is tested before it
        // is dereferenced.
        return status && std::find(m_options.retryableStatusCodes.begin(), m_options.retryableStatusCodes.end(),
                                   *status) != m_options.retryableStatusCodes.end();
    }
    case HttpFailureKind::Cancelled:
        return false;
    case HttpFailureKind::ConnectionError:
        return m_options.retryOnConnectionError;
    case HttpFailureKind::Unclassified:
        return failure.isSocketOrTlsError() || failure.description().contains(QLatin1String("SocketException"));
    }
    return false;
}

std::chrono::microseconds RetryInterceptor::calculateDelay(int retryCount, double random01) const {
    using namespace std::chrono;
    const double base = double(duration_cast<microseconds>(m_options.baseDelay).count());
    const double cap = double(duration_cast<microseconds>(m_options.maxDelay).count());
    // With the default delays, counts 0 to 4 give 1, 2, 4, 8 and 10 seconds, the last cut down
    // from 16.
    const double d = std::min(base * std::pow(2.0, retryCount), cap);
    // The stretch follows the cap, so a wait can exceed maxDelay: 10 s becomes up to almost 13 s.
    return microseconds(std::llround(d * (1.0 + 0.3 * random01)));
}

std::chrono::microseconds RetryInterceptor::calculateDelay(int retryCount) const {
    return calculateDelay(retryCount, QRandomGenerator::global()->generateDouble());
}

} // namespace noxa
