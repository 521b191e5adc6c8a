// Cost of one simulation step of a run with 50, 150, 300 and 1,000 live enemies (with the arrows,
// hits, coins and pop-ups they cause), and of a whole seeded sim run played by the bot. The step
// benchmark also reports the median and 99th percentile of the single steps (p50_us, p99_us) and
// its cost per live enemy, so the growth with the crowd can be read off directly. The same
// percentiles of the thread's CPU time per step (cpu_p50_us, cpu_p99_us) leave out the time the
// thread was not running, which on a shared machine otherwise dominates the tail.
//
// QV_BENCH_STEPS=<n> in the environment fixes the number of timed steps of each crowd size, so
// that an instruction-counting profiler sees the same work from two builds; the timed steps run
// in timed_step(), which such a profiler can be told to count alone (for example callgrind's
// --toggle-collect='*timed_step*'). QV_BENCH_REPEATS=<n> plays those steps n times over and also
// reports the percentiles of each step's fastest play (see bench_repeats()).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BusyRun.h"
#include "bench/TimeLog.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sim/SimRunner.h"
#include "tests/support/AllocCounter.h"

namespace {

// One timed step (kept out of line so that a profiler can count these steps alone).
[[gnu::noinline]] void timed_step(engine::Scene& scene) {
    scene.Step();
}

double thread_cpu_us() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

// Warm-up: the crowd reaches the tower and the pools fill.
void warm_up(qvbench::BusyRun& run, int target) {
    for (int i = 0; i < 600; ++i) {
        run.top_up(target);
        run.scene().Step();
    }
}

// Tops the crowd up and times one step: its wall time in microseconds, and its thread CPU time
// into `cpu`.
double time_one_step(qvbench::BusyRun& run, int target, double& cpu) {
    run.top_up(target);
    const double c0 = thread_cpu_us();
    const auto t0 = std::chrono::steady_clock::now();
    timed_step(run.scene());
    const auto t1 = std::chrono::steady_clock::now();
    cpu = thread_cpu_us() - c0;
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// The value below which the fraction `p` of the (sorted) values lies.
double percentile(const std::vector<double>& sorted, double p) {
    return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
}

// QV_BENCH_REPEATS=<n> (2 or more) plays the same timed steps n times, each time in a fresh run
// (the runs are seeded, so each play is the same run). The slowest steps of one play are mostly
// steps that the machine slowed down (another tenant's work, caches flushed under it), not costlier
// steps: two plays' step times hardly correlate. The minimum of each step over the plays leaves
// that out; its percentiles are reported as min_p50_us and min_p99_us.
int bench_repeats() {
    const char* v = std::getenv("QV_BENCH_REPEATS");
    if (!v) return 1;
    const long n = std::strtol(v, nullptr, 10);
    return n >= 2 && n <= 100 ? static_cast<int>(n) : 1;
}

// QV_BENCH_STEP_LOG=<file> writes the timed steps' wall times (microseconds) after a line
// "# enemies <n> steps <m> digest <d>", so that plays run as separate processes, taking turns with
// another build's, can be compared step by step.
void write_step_log(int target, const std::vector<double>& steps, uint64_t digest) {
    char digestHex[17];
    std::snprintf(digestHex, sizeof digestHex, "%016llx", static_cast<unsigned long long>(digest));
    qvbench::write_time_log("QV_BENCH_STEP_LOG",
                            "enemies " + std::to_string(target) + " steps " + std::to_string(steps.size()) +
                                " digest " + digestHex,
                            steps);
}

void BM_SimulationStep(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    std::vector<double> steps;
    steps.reserve(1 << 20);
    std::vector<double> cpuSteps;
    cpuSteps.reserve(1 << 20);
    uint64_t digest = 0;
    int live = 0;
    {
        qvbench::BusyRun run(qvbench::bench_folder("sim"), 540, 960);
        warm_up(run, target);
        const uint64_t allocs0 = qvtest::allocation_count();
        int64_t frames = 0;
        for (auto _ : state) {
            double cpu = 0.0;
            const double wall = time_one_step(run, target, cpu);
            if (steps.size() < steps.capacity()) steps.push_back(wall);
            if (cpuSteps.size() < cpuSteps.capacity()) cpuSteps.push_back(cpu);
            ++frames;
        }
        state.counters["allocs_per_step"] =
            frames ? static_cast<double>(qvtest::allocation_count() - allocs0) / static_cast<double>(frames)
                   : 0.0;
        live = run.live();
        digest = run.fingerprint();
    }
    if (steps.empty()) return;
    state.counters["live_enemies"] = live;
    write_step_log(target, steps, digest);

    const int repeats = bench_repeats();
    if (repeats > 1) {
        // Each further play times as many steps as the first; a play that ends elsewhere than the
        // first is not the same run, and the minima are then not reported.
        std::vector<double> fastest = steps;
        bool alike = true;
        for (int r = 1; r < repeats && alike; ++r) {
            qvbench::BusyRun run(qvbench::bench_folder("sim"), 540, 960);
            warm_up(run, target);
            for (double& best : fastest) {
                double cpu = 0.0;
                best = std::min(best, time_one_step(run, target, cpu));
            }
            alike = run.fingerprint() == digest;
        }
        state.counters["plays_alike"] = alike ? 1.0 : 0.0;
        if (alike) {
            std::sort(fastest.begin(), fastest.end());
            state.counters["min_p50_us"] = percentile(fastest, 0.50);
            state.counters["min_p99_us"] = percentile(fastest, 0.99);
        }
    }

    std::sort(steps.begin(), steps.end());
    state.counters["p50_us"] = percentile(steps, 0.50);
    state.counters["p99_us"] = percentile(steps, 0.99);
    state.counters["us_per_enemy"] = percentile(steps, 0.50) / static_cast<double>(std::max(1, live));
    std::sort(cpuSteps.begin(), cpuSteps.end());
    state.counters["cpu_p50_us"] = percentile(cpuSteps, 0.50);
    state.counters["cpu_p99_us"] = percentile(cpuSteps, 0.99);
}

void BM_WholeSeededRun(benchmark::State& state) {
    engine::log::set_min_level(engine::log::Level::Warning);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = qvbench::bench_folder("sim-run");
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        engine::set_data_folder(folder);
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

}  // namespace

int main(int argc, char** argv) {
    auto* steps = benchmark::RegisterBenchmark("BM_SimulationStep", BM_SimulationStep);
    steps->Arg(50)->Arg(150)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
    if (const char* fixed = std::getenv("QV_BENCH_STEPS")) {
        const long n = std::strtol(fixed, nullptr, 10);
        if (n > 0) steps->Iterations(n);
    }
    benchmark::RegisterBenchmark("BM_WholeSeededRun", BM_WholeSeededRun)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
