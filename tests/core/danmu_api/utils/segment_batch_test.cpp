#include "core/danmu_api/utils/segment_batch.h"

#include "support/coro_wait.h"

#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace noxa;
using namespace noxa::site;

namespace {

struct Tracker {
    int inFlight = 0;
    int maxInFlight = 0;
    int started = 0;
    int finished = 0;
};

// Later segments answer sooner, so completion order is the reverse of the
// segment order; segment 2 fails.
QCoro::Task<std::vector<int>> fakeSegment(std::shared_ptr<Tracker> t, int index, int count) {
    ++t->started;
    t->maxInFlight = std::max(t->maxInFlight, ++t->inFlight);
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(2 * (count - index));
    co_await timer;
    --t->inFlight;
    if (index == 2)
        throw std::runtime_error("segment failed");
    co_return std::vector<int>{index * 10, index * 10 + 1};
}

SegmentFetch<int> fetcher(std::shared_ptr<Tracker> t, int count) {
    return [t, count](int index) { return fakeSegment(t, index, count); };
}

} // namespace

TEST(SegmentBatch, CapsConcurrencyAndKeepsSegmentOrder) {
    auto t = std::make_shared<Tracker>();
    QList<double> progress;
    const auto all = test::awaitTask(fetchSegments<int>(20, fetcher(t, 20), [&](double p) { progress << p; }, 4));
    EXPECT_EQ(t->started, 20);
    EXPECT_EQ(t->maxInFlight, 4);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        if (i != 2) {
            expected.push_back(i * 10);
            expected.push_back(i * 10 + 1);
        }
    }
    EXPECT_EQ(all, expected);
    ASSERT_EQ(progress.size(), 20);
    EXPECT_DOUBLE_EQ(progress.first(), 0.05);
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
}

namespace {

// Each segment answers only once every later one has: the reverse order
// holds however late the machine runs the timers (timed answers could come
// in another order when starting the segments took longer than their gaps).
QCoro::Task<std::vector<int>> afterTheLaterOnes(std::shared_ptr<Tracker> t, int index, int count) {
    ++t->started;
    t->maxInFlight = std::max(t->maxInFlight, ++t->inFlight);
    while (t->started < count || t->finished < count - 1 - index) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(1);
        co_await timer;
    }
    --t->inFlight;
    ++t->finished;
    co_return std::vector<int>{index * 10, index * 10 + 1};
}

} // namespace

TEST(SegmentBatch, InOrderProgressGrowsEvenWhenLaterSegmentsFinishFirst) {
    auto t = std::make_shared<Tracker>();
    QList<double> progress;
    QList<int> inFlightAtReport;
    test::awaitTask(fetchSegments<int>(
        4, [t](int index) { return afterTheLaterOnes(t, index, 4); },
        [&](double p) { progress << p; inFlightAtReport << t->inFlight; }, 8, ProgressTiming::InOrder));
    EXPECT_EQ(progress, QList<double>({0.25, 0.5, 0.75, 1.0}));
    // Segment 0 answers last, so every value is reported at once after it.
    EXPECT_EQ(inFlightAtReport, QList<int>({0, 0, 0, 0}));
}

TEST(SegmentBatch, NothingToFetch) {
    bool called = false;
    const auto all = test::awaitTask(fetchSegments<int>(0, [](int) -> QCoro::Task<std::vector<int>> { co_return {}; },
                                                        [&](double) { called = true; }));
    EXPECT_TRUE(all.empty());
    EXPECT_FALSE(called);
}
