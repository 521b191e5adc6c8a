// Cost of one simulation step of a run with 50, 150 and 300 live enemies (with the arrows, hits,
// coins and pop-ups they cause), and of a whole seeded sim run played by the bot.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"
#include "game/BaseEnemy.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sim/SimBot.h"
#include "sim/SimRunner.h"
#include "tests/support/AllocCounter.h"

namespace {

std::filesystem::path bench_folder() {
    auto p = std::filesystem::temp_directory_path() / ("qv-bench-sim-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Live enemies of the run right now.
int live_enemies(Quelvane::EnemyController& ec) {
    int n = 0;
    for (const auto& h : ec.m_ListEnemy) {
        const Quelvane::BaseEnemy* e = h.get();
        if (e && e->gameObject().activeInHierarchy() && !e->isDead()) ++n;
    }
    return n;
}

void ec_reserve(Quelvane::EnemyController& ec) {
    ec.m_ListEnemy.reserve(1 << 16);
}

void BM_SimulationStep(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    engine::log::set_min_level(engine::log::Level::Warning);
    auto folder = bench_folder();
    engine::install_prefs(nullptr);
    zephra::sdk::GameRes::ResetForTests();
    engine::open_prefs(folder);
    engine::FakeClock clock;
    engine::SceneOptions opts;
    opts.clock = &clock;
    opts.seed = 42;
    {
        engine::Scene scene(opts);
        engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
        Quelvane::GameSceneRefs refs = Quelvane::BuildGameScene(scene);
        scene.Step();
        Quelvane::SimBot bot(scene, refs, "idle");
        bot.PressPlay();
        auto* gc = Quelvane::GameController::Instance;
        Quelvane::Player* player = gc->player.get();
        // The bench keeps the crowd at its size itself; the run's own spawner stays quiet.
        refs.enemies->set_enabled(false);
        ec_reserve(*refs.enemies);
        // The archer holds out, so the crowd stays in the arena.
        player->HealthPlayer = 1000000;
        player->currHealthPlayer = 1000000.0f;
        auto& pool = engine::ObjectPool::of(scene);
        auto& ec = *refs.enemies;
        int next = 0;
        auto top_up = [&] {
            for (int n = live_enemies(ec); n < target; ++n) {
                const std::string& name =
                    ec.m_NamesEnemy[static_cast<size_t>(next % static_cast<int>(ec.m_NamesEnemy.size()))];
                engine::Vec3 at =
                    ec.m_PonitsGen[static_cast<size_t>(next % static_cast<int>(ec.m_PonitsGen.size()))]
                        ->transform()
                        .position();
                if (engine::GameObject* g = pool.spawn(name, at, engine::Quat::identity())) {
                    if (auto* e = g->GetComponent<Quelvane::BaseEnemy>()) ec.m_ListEnemy.emplace_back(e);
                }
                ++next;
            }
        };
        // Warm up: the crowd reaches the tower and the pools fill.
        for (int i = 0; i < 600; ++i) {
            top_up();
            scene.Step();
        }
        const uint64_t allocs0 = qvtest::allocation_count();
        int64_t frames = 0;
        for (auto _ : state) {
            top_up();
            scene.Step();
            ++frames;
        }
        state.counters["live_enemies"] = live_enemies(ec);
        state.counters["allocs_per_step"] =
            frames ? static_cast<double>(qvtest::allocation_count() - allocs0) / static_cast<double>(frames)
                   : 0.0;
    }
    engine::install_prefs(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SimulationStep)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_WholeSeededRun(benchmark::State& state) {
    engine::log::set_min_level(engine::log::Level::Warning);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = bench_folder();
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
