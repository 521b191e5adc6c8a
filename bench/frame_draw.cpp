// A drawn frame of a busy run: 160 enemies of every kind, arrows, coins, pop-ups, effects and the
// HUD, with SDL's software renderer at 540 x 960. Reports the median and 95th percentile frame
// times in milliseconds (goal: both under 11 ms) as counters, for the whole frame and for the
// arena alone (our rasteriser) so the share of the widgets shows too.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Scene.h"
#include "present/DemoScene.h"
#include "present/Renderer.h"

namespace {

enum class Part { Frame, Arena };

void drawBusy(benchmark::State& state, Part part) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        engine::Scene scene;
        present::DemoScene::Options o;
        o.enemies = static_cast<int>(state.range(0));
        o.arrows = 40;
        o.coins = 25;
        o.popups = 12;
        present::DemoScene::Build(scene, o);
        present::Renderer renderer;
        renderer.set_target(sdl, surface);
        renderer.load_fonts();
        present::Renderer::FitScene(scene, 540, 960);
        auto draw = [&] {
            if (part == Part::Frame) {
                renderer.draw(scene);
            } else {
                renderer.drawArena(scene);
            }
            SDL_RenderFlush(sdl);  // what SDL batched is drawn inside the measured time
        };
        for (int i = 0; i < 10; ++i) {  // warm: layouts, text textures, containers
            scene.Step();
            draw();
        }
        std::vector<double> ms;
        ms.reserve(4096);
        for (auto _ : state) {
            scene.Step();
            auto t0 = std::chrono::steady_clock::now();
            draw();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        auto pct = [&](double p) {
            return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))];
        };
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p95_ms"] = pct(0.95);
        state.counters["budget_ms"] = 11.0;
        state.counters["triangles"] = renderer.stats().triangles;
        state.counters["visuals"] = renderer.stats().objects;
        state.counters["overdraw"] = static_cast<double>(renderer.stats().pixels) / (540.0 * 960.0);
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

BENCHMARK(BM_DrawBusyFrame)->Arg(160)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusyArena)->Arg(160)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
