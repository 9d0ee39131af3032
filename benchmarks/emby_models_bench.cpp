// Reading a 10,000-item library page into ItemsResult / MediaItem records,
// beside simdjson's own DOM parse of the same bytes (the reference), and the
// JSON library's parser reading the same page into the same records (the
// reader before simdjson). Interleaved rounds; medians. Peak memory of each
// reader is measured in a child process of its own.
//
//   build/benchmarks/emby_models_bench [rounds]
#include "../tests/support/emby_fixture_items.h"
#include "core/api/models/item_models.h"
#include "core/api/models/json_read.h"

#include <simdjson.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string &page() {
    static const std::string bytes = noxa::test::fixtures::libraryPage(10000);
    return bytes;
}

void simdjsonDom() {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(page().data(), page().size()).get(root) != simdjson::SUCCESS)
        std::abort();
}

volatile qsizetype g_sink = 0;

void guardedReader() {
    const auto result = noxa::ItemsResult::fromJson(noxa::json::parseGuarded(page()));
    g_sink = g_sink + result.items.size();
}

void guardedValueOnly() {
    const auto value = noxa::json::parseGuarded(page());
    g_sink = g_sink + qsizetype(value.size());
}

void modelsFromReadyValue() {
    static const noxa::Json value = noxa::json::parseGuarded(page());
    const auto result = noxa::ItemsResult::fromJson(value);
    g_sink = g_sink + result.items.size();
}

void libraryReader() {
    const auto result = noxa::ItemsResult::fromJson(noxa::Json::parse(page()));
    g_sink = g_sink + result.items.size();
}

double timeMs(const std::function<void()> &f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Peak resident memory (MiB) of a fresh run of this program that builds the
// page and reads it once with reader `index` (-1: builds the page only).
double peakMiB(const char *self, int index) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string arg = std::to_string(index);
        execl(self, self, "--peak", arg.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    struct Reader {
        const char *name;
        std::function<void()> run;
        std::vector<double> ms;
    } readers[] = {{"simdjson DOM parse only (reference)", simdjsonDom, {}},
                   {"page into models (parseGuarded)", guardedReader, {}},
                   {"  of which: parseGuarded to a value", guardedValueOnly, {}},
                   {"  of which: models from a ready value", modelsFromReadyValue, {}},
                   {"page into models (JSON library parse)", libraryReader, {}}};
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        page();
        if (const int index = std::atoi(argv[2]); index >= 0)
            readers[index].run();
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    for (auto &r : readers)
        r.run(); // warm-up
    for (int i = 0; i < rounds; ++i)
        for (auto &r : readers)
            r.ms.push_back(timeMs(r.run));
    const double reference = median(readers[0].ms);
    const double base = peakMiB(argv[0], -1);
    std::printf("10,000-item page, %.1f MB, %d rounds interleaved (median ms; peak MiB above building the page)\n",
                page().size() / 1e6, rounds);
    std::printf("%-40s %10s %10s %10s\n", "", "ms", "ratio", "peak MiB");
    for (int i = 0; i < int(std::size(readers)); ++i) {
        auto &r = readers[i];
        const bool whole = i != 2 && i != 3;
        std::printf("%-40s %10.1f %9.1fx ", r.name, median(r.ms), median(r.ms) / reference);
        if (whole)
            std::printf("%10.1f\n", peakMiB(argv[0], i) - base);
        else
            std::printf("%10s\n", "");
    }
    std::printf("goal: page into models at most 3x the reference, peak memory no more than the JSON library's\n");
    return 0;
}
