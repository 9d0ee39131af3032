// Screenshot encoding: how long the calling (window) thread is held by the PNG
// encoding of a 4K frame, against the whole encoding on its worker.
#include "features/player/screenshot_controller.h"

#include <QCoreApplication>
#include <QImage>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QImage makeFrame() {
    QImage frame(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = qRgb((x * 7) & 0xff, (y * 3) & 0xff, ((x + y) * 5) & 0xff);
    }
    return frame;
}

// The time until encodePng hands control back to its caller.
void BM_Encode4kFrameCallerHeld(benchmark::State &state) {
    const QImage frame = makeFrame();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QCoro::Task<QByteArray> task = noxa::encodePng(frame);
        const auto held = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(held).count());
        benchmark::DoNotOptimize(QCoro::waitFor(std::move(task)));
    }
}

// The whole encoding, as the user waits for the preview.
void BM_Encode4kFrameTotal(benchmark::State &state) {
    const QImage frame = makeFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(noxa::encodePng(frame)));
}

} // namespace

BENCHMARK(BM_Encode4kFrameCallerHeld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Encode4kFrameTotal)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
