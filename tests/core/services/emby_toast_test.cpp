/*
 * Checks when EmbyToast shows, ends and replaces its toasts. The fixture gives the toast a
 * scheduler that stores callbacks instead of starting timers, and a test moves the time on by
 * hand. Each change of the visible text is written down with its virtual time, so a whole run
 * compares as one list of events. The clock test at the end of the namespace works differently: it
 * lets real timers run against a sped-up clock and waits in the event loop.
 */
#include "core/services/emby_toast.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace noxa;
using namespace std::chrono_literals;

namespace {

// Virtual time: scheduled callbacks run when the test advances past them.
struct VirtualTime {
    qint64 now = 0;
    // Keyed by due time; callbacks due at the same moment keep the order in which they were
    // scheduled.
    std::multimap<qint64, std::function<void()>> pending;

    EmbyToast::Scheduler scheduler() {
        return [this](std::chrono::milliseconds ms, std::function<void()> fn) {
            pending.emplace(now + ms.count(), std::move(fn));
        };
    }
    // Runs what falls due up to and including t, also callbacks that are scheduled by other
    // callbacks on the way. Time must only be moved forward, since now ends up at t in any case.
    void advanceTo(qint64 t) {
        while (!pending.empty() && pending.begin()->first <= t) {
            auto it = pending.begin();
            // Set before the call, so that a callback scheduling another one counts from its own
            // due time. With advanceTo(20000), a toast ending at 3000 puts the next one at 3100,
            // not at 20100.
            now = it->first;
            auto fn = std::move(it->second);
            // Removed before it runs, because the callback may add entries to the same map.
            pending.erase(it);
            fn();
        }
        now = t;
    }
};

// Records (time, message) whenever a toast appears and (time, "") when it goes.
struct Timeline {
    std::vector<std::pair<qint64, QString>> events;
};

class EmbyToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        toast.setScheduler(time.scheduler());
        QObject::connect(&toast, &EmbyToast::currentChanged, [this] {
            // A hidden toast is recorded as "", so a visible toast with an empty message would
            // look the same here; that case is checked through isVisible() instead.
            const QString now = toast.isVisible() ? toast.message() : QString();
            if (now != last) {
                timeline.events.emplace_back(time.now, now);
                last = now;
            }
        });
    }
    // Declared before toast and so destroyed after it: the scheduler handed to the toast points
    // into this object.
    VirtualTime time;
    EmbyToast toast{Clock::system()};
    Timeline timeline;
    QString last;
};

using Events = std::vector<std::pair<qint64, QString>>;

TEST_F(EmbyToastTest, QueuedToastsFollowEachOtherWithAGap) {
    toast.showInfo("a");
    toast.showInfo("b");
    toast.showInfo("c");
    // The toast on screen is not counted, only the two behind it.
    EXPECT_EQ(toast.queueLength(), 2);
    time.advanceTo(20000);
    // A default toast stays 3000 ms and the gap is 100 ms: "a" ends at 3000, "b" runs from 3100 to
    // 6100, "c" from 6200 to 9200.
    EXPECT_EQ(timeline.events, (Events{{0, "a"}, {3000, ""}, {3100, "b"}, {6100, ""}, {6200, "c"}, {9200, ""}}));
    EXPECT_FALSE(toast.isShowing());
}

TEST_F(EmbyToastTest, ShowDuringGapWaitsForThePendingNext) {
    toast.showInfo("a");
    // In the middle of the gap from 3000 to 3100: nothing is visible, yet the toast still counts
    // as showing, which makes a new message wait.
    time.advanceTo(3050);
    EXPECT_FALSE(toast.isVisible());
    EXPECT_TRUE(toast.isShowing());
    toast.showInfo("b");
    EXPECT_FALSE(toast.isVisible()) << "not shown early";
    time.advanceTo(10000);
    EXPECT_EQ(timeline.events, (Events{{0, "a"}, {3000, ""}, {3100, "b"}, {6100, ""}}));
}

TEST_F(EmbyToastTest, DrainedQueueShowsTheNextToastAtOnce) {
    toast.showInfo("a");
    time.advanceTo(5000);
    toast.showInfo("b");
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.message(), "b");
}

TEST_F(EmbyToastTest, ActionRunsFirstThenTheNextToastKeepsItsFullDuration) {
    int calls = 0;
    bool visibleDuringAction = false;
    toast.show("load failed", EmbyToast::Options().withIcon(EmbyToast::kError).withDuration(4000ms).withAction("Retry", [&] {
                   ++calls;
                   visibleDuringAction = toast.isVisible();
               }));
    toast.showSuccess("next");
    time.advanceTo(1000);
    EXPECT_EQ(toast.actionLabel(), "Retry");
    toast.triggerAction();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(visibleDuringAction);
    EXPECT_FALSE(toast.isVisible());
    // The action ended the first toast at 1000, so "next" comes 100 ms later and has its full 3000
    // ms, until 4100.
    time.advanceTo(1100);
    EXPECT_EQ(toast.message(), "next");
    // The early-ended toast's own timer (due at 4000) must not remove "next".
    time.advanceTo(4050);
    EXPECT_EQ(toast.message(), "next");
    time.advanceTo(4100);
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(EmbyToastTest, OwnDurationsAndLaterDefaults) {
    toast.show("hint", EmbyToast::Options().withDuration(2000ms));
    toast.show("retry", EmbyToast::Options().withDuration(4000ms));
    toast.showWarning("default");
    time.advanceTo(20000);
    EXPECT_EQ(timeline.events, (Events{{0, "hint"}, {2000, ""}, {2100, "retry"}, {6100, ""},
                                       {6200, "default"}, {9200, ""}}));
}

TEST_F(EmbyToastTest, UncheckedInputIsShownAsGiven) {
    // An action label without a callback still closes the toast; a callback
    // without a label gives no button.
    toast.show("", EmbyToast::Options().withAction("OK"));
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.message(), "");
    toast.triggerAction();
    EXPECT_FALSE(toast.isVisible());
    // Lets the gap after the closed toast pass, so that "x" is shown at once rather than queued.
    time.advanceTo(200);
    toast.show("x", EmbyToast::Options().withAction("", [] {}));
    EXPECT_EQ(toast.actionLabel(), "");
}

TEST(EmbyToastColours, ByIcon) {
    struct Case { QString icon; QRgb rgb; };
    for (const auto &c : {Case{EmbyToast::kSuccess, 0xFF52B54B}, Case{EmbyToast::kError, 0xFFE53935},
                          Case{EmbyToast::kWarning, 0xFFFFA726}, Case{EmbyToast::kInfo, 0xFF29B6F6},
                          Case{"star", 0xFFFFFFFF}, Case{"", 0xFFFFFFFF}})
        EXPECT_EQ(EmbyToast::colorForIcon(c.icon).rgba(), c.rgb) << c.icon.toStdString();
}

TEST(EmbyToastClock, RealTimersRunThroughTheScaledClock) {
    EmbyToast toast(std::make_shared<ScaledClock>(100));
    QVariantMap options{{"duration", 2000}, {"secondaryText", "more"}};
    toast.show("one", options);
    toast.showSuccess("two");
    EXPECT_EQ(toast.secondaryText(), "more");
    // 2 s, then 100 ms gap, at 100x: "two" is up within ~21 ms of logical time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.message() == "two"; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast.isShowing(); }, 30000));
}

} // namespace

// A withdrawn toast goes at once, shown or queued, and the rest keep their
// turns; its own timer then cuts no later toast short.
TEST_F(EmbyToastTest, AWithdrawnToastGoesShownOrQueued) {
    toast.showInfo("hint");
    toast.showInfo("b");
    toast.showInfo("hint");
    time.advanceTo(1000);
    toast.withdraw("hint");
    // Both "hint" toasts are gone, the visible one and the queued one; only "b" is left waiting.
    EXPECT_EQ(toast.queueLength(), 1);
    time.advanceTo(20000);
    // The first "hint" would have ended at 3000, which falls inside the time of "b"; "b" still
    // lasts from 1100 to 4100.
    EXPECT_EQ(timeline.events, (Events{{0, "hint"}, {1000, ""}, {1100, "b"}, {4100, ""}}));
}
