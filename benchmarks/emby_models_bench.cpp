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

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A child measuring peak memory reads the page from the file its parent wrote,
// so that building the page does not set the peak.
std::string g_pageFile;

const std::string &page() {
    static const std::string bytes = [] {
        if (g_pageFile.empty())
            return noxa::test::fixtures::libraryPage(10000);
        std::ifstream in(g_pageFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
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

// Peak resident memory (MiB) of a fresh run of this program that reads the
// page file and then reads it once with reader `index` (-1: reads the file
// only). The child reports its own high-water mark: a parent's count would
// include what the child inherited before it started over.
double peakMiB(const char *self, const std::string &file, int index) {
    const std::string command = std::string(self) + " --peak " + std::to_string(index) + " " + file;
    FILE *child = popen(command.c_str(), "r");
    double kb = 0;
    if (child) {
        if (std::fscanf(child, "%lf", &kb) != 1)
            kb = 0;
        pclose(child);
    }
    return kb / 1024.0;
}

double highWaterKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return 0;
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
    if (argc == 4 && std::string(argv[1]) == "--peak") {
        g_pageFile = argv[3];
        page();
        if (const int index = std::atoi(argv[2]); index >= 0)
            readers[index].run();
        std::printf("%.0f\n", highWaterKb());
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    for (auto &r : readers)
        r.run(); // warm-up
    for (int i = 0; i < rounds; ++i)
        for (auto &r : readers)
            r.ms.push_back(timeMs(r.run));
    const double reference = median(readers[0].ms);
    const std::string file = "/tmp/emby_models_bench_" + std::to_string(getpid()) + ".json";
    std::ofstream(file, std::ios::binary) << page();
    const double base = peakMiB(argv[0], file, -1);
    std::printf("10,000-item page, %.1f MB, %d rounds interleaved (median ms; peak MiB beyond holding the page)\n",
                page().size() / 1e6, rounds);
    std::printf("%-40s %10s %10s %10s\n", "", "ms", "ratio", "peak MiB");
    for (int i = 0; i < int(std::size(readers)); ++i) {
        auto &r = readers[i];
        const bool whole = i != 2 && i != 3;
        std::printf("%-40s %10.1f %9.1fx ", r.name, median(r.ms), median(r.ms) / reference);
        if (whole)
            std::printf("%10.1f\n", peakMiB(argv[0], file, i) - base);
        else
            std::printf("%10s\n", "");
    }
    std::remove(file.c_str());
    std::printf("goal: page into models at most 3x the reference, peak memory no more than the JSON library's\n");
    return 0;
}
