// Reading a library page of 10,000 and of 100,000 items into ItemsResult /
// MediaItem records, against the reference: simdjson's DOM parse of the same
// bytes with a parser kept between rounds (parse only, no records).
//
// Rounds are paired: each round runs the reference and the reader back to
// back (alternating which goes first) and gives one ratio; the figures are
// the minimum, median and maximum of those ratios, never a best time of one
// side set against a best time of the other. At 10,000 items the reader
// through the JSON tree (parseGuarded, then the records) is paired the same
// way, for comparison.
//
//   build/benchmarks/emby_models_bench [rounds at 10k] [rounds at 100k]
#include "../tests/support/emby_fixture_items.h"
#include "core/api/models/item_models.h"
#include "core/api/models/json_read.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A page of `count` films, written item by item (no tree of the whole page).
std::string libraryPage(int count) {
    std::string page = "{\"Items\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            page += ',';
        page += noxa::test::fixtures::movie(i + 1).dump();
    }
    page += "],\"TotalRecordCount\":" + std::to_string(count) + "}";
    return page;
}

volatile qsizetype g_sink = 0;

double timeMs(const std::function<void()> &f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Paired {
    std::vector<double> ours, reference, ratio;
};

Paired pairRounds(int rounds, const std::function<void()> &ours, const std::function<void()> &reference) {
    ours();
    reference(); // warm-up: both parsers grow to the page once
    Paired p;
    for (int i = 0; i < rounds; ++i) {
        double a = 0;
        double b = 0;
        if (i % 2 == 0) {
            b = timeMs(reference);
            a = timeMs(ours);
        } else {
            a = timeMs(ours);
            b = timeMs(reference);
        }
        p.ours.push_back(a);
        p.reference.push_back(b);
        p.ratio.push_back(a / b);
    }
    return p;
}

void print(const char *name, const Paired &p) {
    const auto [lo, hi] = std::minmax_element(p.ratio.begin(), p.ratio.end());
    std::printf("%-44s %9.1f %9.1f   %5.2fx %5.2fx %5.2fx\n", name, median(p.ours), median(p.reference), *lo,
                median(p.ratio), *hi);
}

void run(int count, int rounds, bool withTree) {
    const std::string page = libraryPage(count);
    simdjson::dom::parser parser;
    const auto reference = [&] {
        simdjson::dom::element root;
        if (parser.parse(page.data(), page.size()).get(root) != simdjson::SUCCESS)
            std::abort();
    };
    const auto records = [&] {
        const auto result = noxa::json::readGuardedInto(page.data(), page.data() + page.size(),
                                                        [](const auto &body) { return noxa::ItemsResult::fromJson(body); });
        if (result.items.size() != count)
            std::abort();
        g_sink = g_sink + result.items.size();
    };
    std::printf("\n%d-item page, %.1f MB, %d paired rounds\n", count, page.size() / 1e6, rounds);
    std::printf("%-44s %9s %9s   %6s %6s %6s\n", "", "ms", "ref ms", "min", "median", "max");
    print("page into records (document, reused parser)", pairRounds(rounds, records, reference));
    if (withTree) {
        const auto throughTree = [&] {
            const auto result = noxa::ItemsResult::fromJson(noxa::json::parseGuarded(page));
            g_sink = g_sink + result.items.size();
        };
        print("page into records through the JSON tree", pairRounds(rounds, throughTree, reference));
    }
}

} // namespace

int main(int argc, char **argv) {
    const int rounds10k = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int rounds100k = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("reference: simdjson DOM parse of the same bytes, parser kept between rounds\n");
    run(10000, rounds10k, /*withTree=*/true);
    run(100000, rounds100k, /*withTree=*/false);
    std::printf("\ngoal: page into records at most 3x the reference (median of paired ratios), at both sizes\n");
    return 0;
}
