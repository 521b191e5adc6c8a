// PNG encoding of a screenshot-sized picture (540 x 960, opaque): the screenshot encoder of the
// desktop (present::PngWriter) against the thorough encoder of engine::Image, in the same run.
// The picture is menu-like: a vertical sky gradient, flat panels and speckles of text. Reports
// the time per picture (us), the file size (bytes) and how many times faster the fast encoder is.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/image/Image.h"
#include "present/PngWriter.h"

namespace {

engine::Image menu_picture() {
    engine::Image img(540, 960);
    uint32_t seed = 1;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            engine::Image::Pixel px{static_cast<uint8_t>(80 + y / 8), 120, 200, 255};
            if (x > 60 && x < 480 && (y / 60) % 3 == 1) px = {240, 200, 60, 255};
            seed = seed * 1664525u + 1013904223u;
            if (((seed >> 8) & 31) == 0) px = {10, 10, 10, 255};
            img.set_pixel(x, y, px);
        }
    }
    return img;
}

template <typename Encode>
double time_us(Encode encode, size_t& bytes, int rounds) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<uint8_t> png = encode();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        bytes = png.size();
        best = std::min(best, us);
        benchmark::DoNotOptimize(png.data());
    }
    return best;
}

void BM_ScreenshotPng(benchmark::State& state) {
    const engine::Image img = menu_picture();
    size_t fastBytes = 0, thoroughBytes = 0;
    double fast = 0, thorough = 0;
    for (auto _ : state) {
        fast = time_us([&] { return present::PngWriter::Encode(img); }, fastBytes, 5);
        thorough = time_us([&] { return img.EncodePng(); }, thoroughBytes, 3);
    }
    state.counters["fast_us"] = fast;
    state.counters["thorough_us"] = thorough;
    state.counters["fast_bytes"] = static_cast<double>(fastBytes);
    state.counters["thorough_bytes"] = static_cast<double>(thoroughBytes);
    state.counters["speedup"] = thorough / fast;
}
BENCHMARK(BM_ScreenshotPng)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
