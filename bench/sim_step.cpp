// Cost of one simulation step of a run with 50, 150 and 300 live enemies (with the arrows, hits,
// coins and pop-ups they cause), and of a whole seeded sim run played by the bot.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BusyRun.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sim/SimRunner.h"
#include "tests/support/AllocCounter.h"

namespace {

void BM_SimulationStep(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    {
        qvbench::BusyRun run(qvbench::bench_folder("sim"), 540, 960);
        // Warm up: the crowd reaches the tower and the pools fill.
        for (int i = 0; i < 600; ++i) {
            run.top_up(target);
            run.scene().Step();
        }
        const uint64_t allocs0 = qvtest::allocation_count();
        int64_t frames = 0;
        for (auto _ : state) {
            run.top_up(target);
            run.scene().Step();
            ++frames;
        }
        state.counters["live_enemies"] = run.live();
        state.counters["allocs_per_step"] =
            frames ? static_cast<double>(qvtest::allocation_count() - allocs0) / static_cast<double>(frames)
                   : 0.0;
    }
}
BENCHMARK(BM_SimulationStep)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_WholeSeededRun(benchmark::State& state) {
    engine::log::set_min_level(engine::log::Level::Warning);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = qvbench::bench_folder("sim-run");
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(folder);
        state.ResumeTiming();
        Quelvane::SimConfig config;
        config.seed = 7;
        config.runs = 1;
        config.bot = "tapper";
        config.maxMinutes = 10.0;
        std::string last;
        Quelvane::RunSimulation(config, [&last](const std::string& line) { last = line; });
        state.PauseTiming();
        auto at = last.find("\"game_seconds\":");
        if (at != std::string::npos) gameSeconds += std::stod(last.substr(at + 15));
        engine::install_prefs(nullptr);
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["game_seconds_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_seconds_per_wall_second"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeSeededRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
