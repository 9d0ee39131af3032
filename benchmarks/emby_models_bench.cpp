// Reading a 10,000-item library page: the bare JSON parse beside the parse
// plus reading into ItemsResult / MediaItem records.
#include "../tests/support/emby_fixture_items.h"
#include "core/api/models/item_models.h"

#include <benchmark/benchmark.h>

namespace {

const std::string &page() {
    static const std::string bytes = noxa::test::fixtures::libraryPage(10000);
    return bytes;
}

void BM_ParseDomOnly(benchmark::State &state) {
    const std::string &bytes = page();
    for (auto _ : state) {
        auto dom = noxa::Json::parse(bytes);
        benchmark::DoNotOptimize(dom);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ParseAndReadModels(benchmark::State &state) {
    const std::string &bytes = page();
    for (auto _ : state) {
        auto result = noxa::ItemsResult::fromJson(noxa::Json::parse(bytes));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ReadModelsFromDom(benchmark::State &state) {
    const auto dom = noxa::Json::parse(page());
    for (auto _ : state) {
        auto result = noxa::ItemsResult::fromJson(dom);
        benchmark::DoNotOptimize(result);
    }
}

} // namespace

BENCHMARK(BM_ParseDomOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModelsFromDom)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
