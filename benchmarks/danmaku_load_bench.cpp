// Loading one episode of 100,000 comments end to end: decode the comment
// service's answer, bucket by second (on the worker, as the engine does above
// 5000 comments) and run every comment through the block test.
#include "features/player/danmaku_filter_controller.h"
#include "features/player/danmaku_loader.h"
#include "core/api/danmaku_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The comments are taken by value so that they live in the coroutine while it is suspended. out
// and done are plain pointers, so their targets must outlive it. done is set last: once it is
// true, the buckets are complete.
QCoro::Task<> bucketInto(std::vector<noxa::Danmaku> comments, noxa::DanmakuBuckets *out, bool *done) {
    *out = co_await noxa::DanmakuLoader::processDanmakuDataAsync(std::move(comments), 0.0);
    *done = true;
}

QByteArray makeBody(int count) {
    std::string body = "{\"count\":" + std::to_string(count) + ",\"comments\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        // 7919 shares no factor with 100000, so i * 7919 % count visits each slot once in
        // scattered order: i = 1 lands at 114.03 s and i = 2 at 228.07 s. The times are distinct,
        // unsorted and spread over 0 to about 1440 s. The mode tests are ordered too: i = 99
        // divides by both 9 and 11 and gets 5.
        body += "{\"cid\":" + std::to_string(1000000000LL + i) + ",\"p\":\"" + std::to_string((i * 7919 % count) * 0.0144) +
                "," + (i % 9 == 0 ? "5" : (i % 11 == 0 ? "4" : "1")) + ",25," + (i % 5 ? "16777215" : "16711680") +
                ",1700000000,0,[BiliBili]\",\"m\":\"第" + std::to_string(i) + "条 hello 弹幕\"}";
    }
    body += "]}";
    return QByteArray::fromStdString(body);
}

void BM_Load100k(benchmark::State &state) {
    const QByteArray body = makeBody(100000);
    noxa::DanmakuFilterController filter;
    noxa::DanmakuFilterController::Cache cache;
    // Neither keyword occurs in the messages makeBody writes, so the keyword search finds no match
    // in them.
    cache.blockKeywords = {QStringLiteral("spoiler"), QStringLiteral("剧透")};
    cache.blockColor = true;
    filter.setCache(cache);
    for (auto _ : state) {
        std::vector<noxa::Danmaku> comments = noxa::parseDanmakuComments(body);
        noxa::DanmakuBuckets buckets;
        bool done = false;
        bucketInto(std::move(comments), &buckets, &done);
        // The coroutine is resumed through this thread's event loop, so events must be run here
        // until done is set. Blocking without running them would wait forever.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        int shown = 0;
        for (const auto &[second, list] : buckets)
            for (const auto &c : list)
                shown += filter.shouldBlockDanmaku(c.danmaku) ? 0 : 1;
        // Marks the count as used; otherwise the compiler could drop the filter loop that produced
        // it.
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
// Wall-clock time is needed because bucketing runs on another thread, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_Load100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three steps alone, to see where the time goes.
void BM_Parse100k(benchmark::State &state) {
    const QByteArray body = makeBody(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(noxa::parseDanmakuComments(body));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Parse100k)->Unit(benchmark::kMillisecond);

void BM_Bucket100k(benchmark::State &state) {
    // Parsed once, outside the timed loop. The vector is const, so each iteration buckets the same
    // unsorted input.
    const std::vector<noxa::Danmaku> comments = noxa::parseDanmakuComments(makeBody(100000));
    for (auto _ : state)
        benchmark::DoNotOptimize(noxa::DanmakuLoader::processDanmakuData(comments, 0.0));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Bucket100k)->Unit(benchmark::kMillisecond);

void BM_Filter100k(benchmark::State &state) {
    const std::vector<noxa::Danmaku> comments = noxa::parseDanmakuComments(makeBody(100000));
    noxa::DanmakuFilterController filter;
    noxa::DanmakuFilterController::Cache cache;
    cache.blockKeywords = {QStringLiteral("spoiler"), QStringLiteral("剧透")};
    cache.blockColor = true;
    filter.setCache(cache);
    // Here the comments are tested in the order they were parsed, without the walk over buckets
    // that BM_Load100k includes.
    for (auto _ : state) {
        int shown = 0;
        for (const auto &c : comments)
            shown += filter.shouldBlockDanmaku(c) ? 0 : 1;
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Filter100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Must exist before the benchmarks run, since BM_Load100k processes events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
