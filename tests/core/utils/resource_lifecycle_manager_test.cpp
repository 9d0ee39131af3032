/*
 * Checks how the manager ends the timers and subscriptions registered with it, both at disposal
 * and afterwards. Disposal runs the subscription cancellations first, then stops the timers, and
 * leaves both lists empty; whatever is registered later is cancelled on arrival. The tests use
 * real QTimer objects owned by the test, so they also show that the manager stops timers without
 * deleting them.
 */
#include "core/utils/resource_lifecycle_manager.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace noxa;

namespace {
// A QObject declared in a source file needs the moc include at the end of the file for its signal
// to be defined.
class Emitter : public QObject {
    Q_OBJECT
signals:
    void fired();
};
} // namespace

TEST(ResourceLifecycleManagerTest, DisposeCancelsSubscriptionsThenTimers) {
    ResourceLifecycleManager manager;
    QStringList order;
    QTimer timer;
    timer.start(1000);
    manager.registerTimer(&timer);
    manager.registerSubscription([&] { order << "subscription"; });
    manager.registerSubscription([&] {
        order << "second";
        EXPECT_TRUE(timer.isActive()) << "timers are stopped after every subscription";
    });

    manager.dispose();
    // Cancellations run in the order they were registered.
    EXPECT_EQ(order, QStringList({"subscription", "second"}));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(manager.subscriptionCount(), 0);
    EXPECT_EQ(manager.timerCount(), 0);

    manager.dispose(); // the second call does nothing
    EXPECT_EQ(order.size(), 2);
}

TEST(ResourceLifecycleManagerTest, RegistrationsAfterDisposeAreCancelledAtOnce) {
    ResourceLifecycleManager manager;
    manager.dispose();
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    // Already running when it is registered: the 20 ms wait below would see it fire if
    // registration did not stop it.
    timer.start(1);
    manager.registerTimer(&timer);
    Emitter emitter;
    // A signal connection is accepted as well as a callback; it must be cut before the emit on the
    // next line.
    manager.registerSubscription(QObject::connect(&emitter, &Emitter::fired, [&] { ++fired; }));
    emit emitter.fired();
    QTest::qWait(20);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(manager.timerCount(), 0);
}

TEST(ResourceLifecycleManagerTest, CancelTimerRemovesOneOccurrence) {
    ResourceLifecycleManager manager;
    QTimer a, b;
    a.start(1000);
    b.start(1000);
    manager.registerTimer(&a);
    // Registered twice on purpose: cancelling stops the timer but takes out a single entry, which
    // leaves a count of 1.
    manager.registerTimer(&a);
    manager.cancelTimer(&a);
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(manager.timerCount(), 1);
    manager.cancelTimer(&b); // never registered: stopped, list unchanged
    EXPECT_FALSE(b.isActive());
    EXPECT_EQ(manager.timerCount(), 1);
}

TEST(ResourceLifecycleManagerTest, CancellationThatRegistersDoesNotDisturbTheWalk) {
    ResourceLifecycleManager manager;
    int late = 0;
    // The outer cancellation registers another one while dispose() is still going through them.
    manager.registerSubscription([&] { manager.registerSubscription([&] { ++late; }); });
    manager.dispose();
    EXPECT_EQ(late, 1) << "registered during disposal, so cancelled on arrival";
    EXPECT_EQ(manager.subscriptionCount(), 0);
}

TEST(ResourceLifecycleManagerTest, DestroyedTimerIsSkipped) {
    ResourceLifecycleManager manager;
    auto *dead = new QTimer;
    QTimer live;
    dead->start(1000);
    live.start(1000);
    manager.registerTimer(dead);
    manager.registerTimer(&live);
    // Deleted while still registered, and ahead of the live timer in the list, so a walk that
    // stumbled here would leave the live one running.
    delete dead;
    manager.dispose(); // must not touch the dead timer, and still stops the live one
    EXPECT_FALSE(live.isActive());
    EXPECT_EQ(manager.timerCount(), 0);
}

#include "resource_lifecycle_manager_test.moc"
