/*
 * Collects cancel functions and timers in two lists until dispose() sets m_disposed. From then on
 * a newly registered one is cancelled or stopped on arrival and not stored. The connection
 * overload wraps its disconnect in a cancel function, so both kinds of subscription share one
 * path.
 */
#include "core/utils/resource_lifecycle_manager.h"

namespace noxa {

void ResourceLifecycleManager::registerSubscription(QMetaObject::Connection connection) {
    registerSubscription(Cancel([connection] { QObject::disconnect(connection); }));
}

void ResourceLifecycleManager::registerSubscription(Cancel cancel) {
    if (!cancel)
        return;
    if (m_disposed) {
        cancel();
        return;
    }
    m_subscriptions.append(std::move(cancel));
}

void ResourceLifecycleManager::registerTimer(QTimer *timer) {
    if (!timer)
        return;
    if (m_disposed) {
        timer->stop();
        return;
    }
    m_timers.append(timer);
}

void ResourceLifecycleManager::cancelTimer(QTimer *timer) {
    if (!timer)
        return;
    timer->stop();
    const auto it = std::find(m_timers.begin(), m_timers.end(), timer);
    if (it != m_timers.end())
        m_timers.erase(it);
}

void ResourceLifecycleManager::cancelAllSubscriptions() {
    // Swap first: a cancellation that registers something must not change the
    // list being walked.
    const auto subscriptions = std::exchange(m_subscriptions, {});
    for (const auto &cancel : subscriptions)
        cancel();
}

void ResourceLifecycleManager::cancelAllTimers() {
    const auto timers = std::exchange(m_timers, {});
    // A timer deleted elsewhere reads as null through its QPointer and is skipped.
    for (const auto &timer : timers)
        if (timer)
            timer->stop();
}

void ResourceLifecycleManager::dispose() {
    if (m_disposed)
        return;
    // Set before the lists are walked, so whatever a cancel function registers is cancelled at
    // once.
    m_disposed = true;
    cancelAllSubscriptions();
    cancelAllTimers();
}

} // namespace noxa
