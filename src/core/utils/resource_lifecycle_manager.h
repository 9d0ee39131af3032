#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace noxa {

// Cancels together every subscription and timer that a page or controller
// started, and cancels at once anything registered after the owner went away,
// so a late callback cannot leave a timer or connection running.
//
// A subscription is a signal connection or any cancel function (for example
// one that aborts a request). The manager cancels but does not own callbacks;
// timers are only stopped, never deleted.
class ResourceLifecycleManager {
public:
    using Cancel = std::function<void()>;

    ResourceLifecycleManager() = default;
    ~ResourceLifecycleManager() { dispose(); }
    ResourceLifecycleManager(const ResourceLifecycleManager &) = delete;
    ResourceLifecycleManager &operator=(const ResourceLifecycleManager &) = delete;

    void registerSubscription(QMetaObject::Connection connection);
    void registerSubscription(Cancel cancel);
    void registerTimer(QTimer *timer);
    void cancelTimer(QTimer *timer);
    void cancelAllSubscriptions();
    void cancelAllTimers();
    void dispose();

    bool isDisposed() const { return m_disposed; }
    qsizetype subscriptionCount() const { return m_subscriptions.size(); }
    qsizetype timerCount() const { return m_timers.size(); }

private:
    QList<Cancel> m_subscriptions;
    QList<QPointer<QTimer>> m_timers;
    bool m_disposed = false;
};

} // namespace noxa
