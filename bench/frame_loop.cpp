// Cost of one frame of the core loop with 1,000 live components whose Update is empty, or with
// mostly idle ones as in a run, and the number of heap allocations a warm frame makes (must be 0).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/AllocCounter.h"

namespace {

struct Empty final : engine::Component {
    void Update() override {}
};

// Warms the scene up, then times its frames; reports the component count and the allocations
// per timed frame. Answers the number of timed frames.
int64_t time_frames(benchmark::State& state, engine::Scene& scene, int count) {
    for (int i = 0; i < 10; ++i) scene.Step();
    const uint64_t before = qvtest::allocation_count();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Step();
        ++frames;
    }
    const uint64_t allocs = qvtest::allocation_count() - before;
    state.counters["components"] = count;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    return frames;
}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Scene scene;
    for (int i = 0; i < count; ++i) scene.CreateObject("Obj")->AddComponent<Empty>();
    const int64_t frames = time_frames(state, scene, count);
    state.counters["s_per_component"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The shape of a run's scene: most components with an Update sit on pooled objects that are put
// away (one in 16 is out), and a couple of hundred wait disabled for their Start.
void BM_FrameMostlyIdle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Scene scene;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* g = scene.CreateObject("Pooled");
        g->AddComponent<Empty>();
        if (i % 16 != 0) g->SetActive(false);
    }
    for (int i = 0; i < count / 5; ++i)
        scene.CreateObject("Waiting")->AddComponent<Empty>()->set_enabled(false);
    time_frames(state, scene, count);
}
BENCHMARK(BM_FrameMostlyIdle)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
