#pragma once

#include "core/danmu_api/sources/base_source.h"

#include <QCoroTask>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace noxa::site {

// When the progress callback of a segmented fetch hears about it.
enum class ProgressTiming {
    // Once per segment, k / n in segment order, after the last one answered.
    AfterAll,
    // k / n as soon as segments 1..k have all answered, so the values grow in
    // order even though later segments may finish first.
    InOrder,
};

// Fetches the comments of one segment (0-based index). A fetch that throws
// counts as a segment without comments.
template <typename T>
using SegmentFetch = std::function<QCoro::Task<std::vector<T>>(int index)>;

// Segments beyond this many in flight wait their turn: a site answer that
// lists thousands of segments must not open thousands of connections.
inline constexpr int kDefaultSegmentConcurrency = 8;

namespace detail {
template <typename T>
struct SegmentBatchState {
    std::vector<std::optional<std::vector<T>>> results;
    int next = 0;
    int reported = 0;
    SegmentFetch<T> fetch;
    ProgressCallback progress;
    ProgressTiming timing = ProgressTiming::AfterAll;

    void reportReady() {
        const int n = int(results.size());
        while (reported < n && results[reported].has_value()) {
            ++reported;
            if (progress)
                progress(double(reported) / double(n));
        }
    }
};

template <typename T>
QCoro::Task<> segmentWorker(std::shared_ptr<SegmentBatchState<T>> state) {
    while (state->next < int(state->results.size())) {
        const int index = state->next++;
        std::vector<T> got;
        try {
            got = co_await state->fetch(index);
        } catch (...) {
            got.clear();
        }
        state->results[std::size_t(index)] = std::move(got);
        if (state->timing == ProgressTiming::InOrder)
            state->reportReady();
    }
}
} // namespace detail

// Runs `fetch` for segments 0 .. count-1 with at most `concurrency` in flight,
// and joins their comments in segment order whatever order they finish in.
template <typename T>
QCoro::Task<std::vector<T>> fetchSegments(int count, SegmentFetch<T> fetch, ProgressCallback progress = {},
                                          int concurrency = kDefaultSegmentConcurrency,
                                          ProgressTiming timing = ProgressTiming::AfterAll) {
    std::vector<T> all;
    if (count <= 0)
        co_return all;
    auto state = std::make_shared<detail::SegmentBatchState<T>>();
    state->results.resize(std::size_t(count));
    state->fetch = std::move(fetch);
    state->progress = std::move(progress);
    state->timing = timing;
    std::vector<QCoro::Task<>> workers;
    const int width = std::clamp(concurrency, 1, count);
    workers.reserve(std::size_t(width));
    for (int i = 0; i < width; ++i)
        workers.push_back(detail::segmentWorker(state));
    for (auto &w : workers)
        co_await std::move(w);
    for (auto &result : state->results) {
        std::move(result->begin(), result->end(), std::back_inserter(all));
        result.reset();
        if (timing == ProgressTiming::AfterAll) {
            ++state->reported;
            if (state->progress)
                state->progress(double(state->reported) / double(count));
        }
    }
    co_return all;
}

} // namespace noxa::site
