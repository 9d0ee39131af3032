#pragma once

// Paired rounds for benchmarks that set a reader beside a reference: each
// round times the reference and the reader back to back (alternating which
// goes first) and gives one ratio. The figures are the minimum, median and
// maximum of those ratios, never a best time of one side set against a best
// time of the other, which a loaded machine would skew.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace noxa::bench {

inline double timeMs(const std::function<void()> &f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Paired {
    std::vector<double> ours, reference, ratio;
};

inline Paired pairRounds(int rounds, const std::function<void()> &ours, const std::function<void()> &reference) {
    ours();
    reference(); // warm-up: buffers and parsers grow once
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

inline void printHeader() {
    std::printf("%-44s %9s %9s   %6s %6s %6s\n", "", "ms", "ref ms", "min", "median", "max");
}

inline void print(const char *name, const Paired &p) {
    const auto [lo, hi] = std::minmax_element(p.ratio.begin(), p.ratio.end());
    std::printf("%-44s %9.2f %9.2f   %5.2fx %5.2fx %5.2fx\n", name, median(p.ours), median(p.reference), *lo,
                median(p.ratio), *hi);
    std::fflush(stdout);
}

} // namespace noxa::bench
