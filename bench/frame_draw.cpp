// A drawn frame of a busy run of the real game: 160 live enemies of every kind around the tower,
// with the arrows, hits, coins and pop-ups they cause and the run's HUD, drawn by SDL's software
// renderer at 540 x 960 (and the whole frame at 720 x 1280, the largest picture drawn). Reports the median
// and 95th percentile frame times in milliseconds (goal: both under 11 ms) as counters, for the whole frame,
// the arena alone (our rasteriser) and the widgets alone, so each share shows.
//
// With QV_FRAME_DUMP=PREFIX set, the last frame of each case is written as PREFIX-<case>.ppm, so
// a change of the drawing code can be checked for a changed picture (the run is seeded and steps
// a fixed time, so the same code draws the same bytes). QV_BENCH_FRAME_LOG: see writeFrameLog().

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BusyRun.h"
#include "bench/TimeLog.h"
#include "present/Renderer.h"

namespace {

enum class Part { Frame, Arena, Ui };

// Writes the surface as a binary PPM (RGB) at PREFIX-<name>.ppm when QV_FRAME_DUMP names a prefix.
void dumpFrame(SDL_Surface* surface, const std::string& name) {
    const char* prefix = std::getenv("QV_FRAME_DUMP");
    if (!prefix || !*prefix) return;
    std::string path = std::string(prefix) + "-";
    for (char c : name) path += (c == '/' || c == ':') ? '_' : c;
    path += ".ppm";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "frame_draw: cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", surface->w, surface->h);
    std::vector<unsigned char> row(static_cast<size_t>(surface->w) * 3);
    for (int y = 0; y < surface->h; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<unsigned char>(px[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(px[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(px[x]);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

std::string caseName(Part part, int width, int height) {
    return std::string(part == Part::Frame ? "frame" : part == Part::Arena ? "arena" : "ui") + "-" +
           std::to_string(width) + "x" + std::to_string(height);
}

// With QV_BENCH_FRAME_LOG=FILE set, each timed frame's time (milliseconds) is written after a line
// "# <case> frames <n>": the frames are the same from run to run, so runs taking turns with another
// build's can be compared frame by frame. Filter the benchmark to one case, or the last case run
// overwrites the file.
void writeFrameLog(const std::string& name, const std::vector<double>& ms) {
    qvbench::write_time_log("QV_BENCH_FRAME_LOG", name + " frames " + std::to_string(ms.size()), ms);
}

void drawBusy(benchmark::State& state, Part part) {
    // Arguments: live enemies, then the picture's width and height.
    const int kWidth = static_cast<int>(state.range(1)), kHeight = static_cast<int>(state.range(2));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        const int target = static_cast<int>(state.range(0));
        qvbench::BusyRun run(qvbench::bench_folder("draw"), kWidth, kHeight);
        present::Renderer renderer;
        renderer.set_target(sdl, surface);
        renderer.load_fonts();
        present::Renderer::FitScene(run.scene(), kWidth, kHeight);
        auto draw = [&] {
            switch (part) {
                case Part::Frame:
                    renderer.draw(run.scene());
                    break;
                case Part::Arena:
                    renderer.drawArena(run.scene());
                    break;
                case Part::Ui:
                    renderer.drawUi(run.scene());
                    break;
            }
            SDL_RenderFlush(sdl);  // what SDL batched is drawn inside the measured time
        };
        // Warm: the crowd reaches the tower, pools, layouts and text textures fill.
        for (int i = 0; i < 300; ++i) {
            run.top_up(target);
            run.scene().Step();
            if (i % 10 == 0) draw();
        }
        std::vector<double> ms;
        ms.reserve(4096);
        int live = 0;
        for (auto _ : state) {
            run.top_up(target);
            run.scene().Step();
            auto t0 = std::chrono::steady_clock::now();
            draw();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            live = run.live();
        }
        writeFrameLog(caseName(part, kWidth, kHeight), ms);
        std::sort(ms.begin(), ms.end());
        auto pct = [&](double p) {
            return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))];
        };
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p95_ms"] = pct(0.95);
        state.counters["budget_ms"] = 11.0;
        state.counters["live_enemies"] = live;
        if (part != Part::Ui) {
            state.counters["triangles"] = renderer.stats().triangles;
            state.counters["visuals"] = renderer.stats().objects;
            state.counters["culled"] = renderer.stats().culled;
            state.counters["overdraw"] =
                static_cast<double>(renderer.stats().pixels) / (static_cast<double>(kWidth) * kHeight);
        }
        if (part != Part::Arena) {
            state.counters["widgets"] = renderer.stats().widgets;
            state.counters["left_out"] = renderer.stats().leftOut;
        }
        dumpFrame(surface, caseName(part, kWidth, kHeight));
        renderer.set_target(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void BM_DrawBusyFrame(benchmark::State& state) {
    drawBusy(state, Part::Frame);
}
void BM_DrawBusyArena(benchmark::State& state) {
    drawBusy(state, Part::Arena);
}
void BM_DrawBusyUi(benchmark::State& state) {
    drawBusy(state, Part::Ui);
}

// 540 x 960 is the default window; 720 x 1280 the largest picture drawn (bigger windows show it
// scaled up).
BENCHMARK(BM_DrawBusyFrame)
    ->Args({160, 540, 960})
    ->Args({160, 720, 1280})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusyArena)->Args({160, 540, 960})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusyUi)->Args({160, 540, 960})->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
