// The desktop's audio callback: mixing one 1,024-frame stereo buffer with all 32 voices playing
// (looping clips at another sample rate, so every voice resamples). Reports the
// median and 99th percentile per buffer (mix_p50_us, mix_p99_us; goal: p99 under 500 us) and the
// allocations per buffer. A second benchmark mixes on its own thread, as the device does, while
// the main thread keeps sending requests, and reports how long a request waited for the lock
// (submit_p99_us, submit_max_us): the mixer holds it only to copy the voices in and out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSink.h"
#include "present/AudioDevice.h"
#include "tests/support/AllocCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

void fill_voices(present::AudioDevice& dev) {
    for (int i = 0; i < present::AudioDevice::kVoices; ++i) {
        std::vector<float> samples(22050 * 20);  // 20 s at 22.05 kHz
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = 0.3f * std::sin(0.01f * static_cast<float>(k) * (1 + i));
        engine::AudioEvent e;
        // Every source's looping clip: all 32 voices keep playing however long the benchmark runs.
        e.kind = engine::AudioEventKind::Play;
        e.source_id = static_cast<uint32_t>(i);
        e.clip = engine::AudioClip::create("voice" + std::to_string(i), 22050, std::move(samples));
        e.volume = 0.7f;
        e.loop = true;
        dev.submit(e);
    }
}

double pct(std::vector<double>& v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0
                     : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_MixBuffer32Voices(benchmark::State& state) {
    present::AudioDevice dev;
    fill_voices(dev);
    std::vector<float> out(1024 * 2);
    std::vector<double> us;
    us.reserve(1 << 16);
    dev.mix(out.data(), 1024, 2);
    const uint64_t allocs0 = qvtest::allocation_count();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        dev.mix(out.data(), 1024, 2);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(out.data());
        if (us.size() < us.capacity())
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const uint64_t allocs = qvtest::allocation_count() - allocs0;
    state.counters["voices"] = dev.activeVoices();
    state.counters["allocs_per_buffer"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["mix_p50_us"] = pct(us, 0.50);
    state.counters["mix_p99_us"] = pct(us, 0.99);
}
BENCHMARK(BM_MixBuffer32Voices)->Unit(benchmark::kMicrosecond);

void BM_RequestsWhileMixing(benchmark::State& state) {
    present::AudioDevice dev;
    fill_voices(dev);
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        std::vector<float> out(1024 * 2);
        while (!stop.load(std::memory_order_relaxed)) dev.mix(out.data(), 1024, 2);
    });
    std::vector<double> us;
    us.reserve(1 << 16);
    engine::AudioEvent e;
    e.kind = engine::AudioEventKind::Volume;
    e.source_id = 0;
    for (auto _ : state) {
        e.volume = e.volume > 0.5f ? 0.4f : 0.6f;
        const auto t0 = Clock::now();
        dev.submit(e);
        const auto t1 = Clock::now();
        if (us.size() < us.capacity())
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    stop.store(true);
    mixer.join();
    state.counters["submit_p99_us"] = pct(us, 0.99);
    state.counters["submit_max_us"] = us.empty() ? 0.0 : us.back();
}
BENCHMARK(BM_RequestsWhileMixing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
