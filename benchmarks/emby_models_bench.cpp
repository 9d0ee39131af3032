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
//   build/benchmarks/emby_models_bench --parts [rounds]   (parse alone and the whole read, for a profiler)
#include "../tests/support/emby_fixture_items.h"
#include "core/api/models/item_models.h"
#include "core/api/models/json_read.h"
#include "paired_rounds.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    noxa::bench::printHeader();
    noxa::bench::print("page into records (document, reused parser)", noxa::bench::pairRounds(rounds, records, reference));
    if (withTree) {
        const auto throughTree = [&] {
            const auto result = noxa::ItemsResult::fromJson(noxa::json::parseGuarded(page));
            g_sink = g_sink + result.items.size();
        };
        noxa::bench::print("page into records through the JSON tree", noxa::bench::pairRounds(rounds, throughTree, reference));
    }
}

} // namespace

// `--parts [rounds]`: the reader's own parts at 10,000 items, for profiling.
int parts(int rounds) {
    const std::string page = libraryPage(10000);
    const char *b = page.data();
    const char *e = page.data() + page.size();
    std::vector<double> parse, records;
    for (int i = 0; i < rounds; ++i) {
        parse.push_back(noxa::bench::timeMs([&] {
            noxa::json::readGuarded(b, e, [](const noxa::json::DomNode &) {}, [](const noxa::Json &) {});
        }));
        records.push_back(noxa::bench::timeMs([&] {
            const auto r = noxa::json::readGuardedInto(b, e, [](const auto &body) { return noxa::ItemsResult::fromJson(body); });
            g_sink = g_sink + r.items.size();
        }));
    }
    std::printf("parse only %.1f ms, page into records %.1f ms (medians)\n", noxa::bench::median(parse),
                noxa::bench::median(records));
    return 0;
}

int main(int argc, char **argv) {
    if (argc > 1 && std::string(argv[1]) == "--parts")
        return parts(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    const int rounds10k = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int rounds100k = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("reference: simdjson DOM parse of the same bytes, parser kept between rounds\n");
    run(10000, rounds10k, /*withTree=*/true);
    run(100000, rounds100k, /*withTree=*/false);
    std::printf("\ngoal: page into records at most 3x the reference (median of paired ratios), at both sizes\n");
    return 0;
}
