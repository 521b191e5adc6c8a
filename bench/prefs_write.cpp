// Latency of single committed preference writes: our store (SQLite WAL, one UPSERT per change)
// against a baseline that rewrites the whole key-value file and fsyncs it on every change, the way
// common platform preference stores commit. Same keys, same changes, same run.
//
// The files go to $QV_BENCH_DIR (default: the current directory), which should be on a real disk:
// on a memory file system an fsync costs nothing and the baseline looks far better than it is.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Changes cycle through the keys, so kChanges / kKeys = 50 timed writes fall on each key in an
// iteration.
constexpr int kKeys = 200;
constexpr int kChanges = 10000;

struct Latencies {
    double p50_us = 0;
    double p99_us = 0;
    double max_us = 0;
};

// Filled by the two benchmarks and read by main() once both have run. A benchmark that is filtered
// out or returns early leaves its zeros, which main() takes as "no result".
Latencies g_store;
Latencies g_baseline;

// The process id keeps concurrent runs apart. Callers delete the parent of the returned folder, so
// the whole bench-prefs-<pid> tree goes; this works because the benchmarks run one after another
// and each makes its own folder anew. An empty QV_BENCH_DIR counts as unset.
fs::path bench_dir(const char* name) {
    const char* env = std::getenv("QV_BENCH_DIR");
    fs::path dir = fs::path(env && *env ? env : ".") / ("bench-prefs-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Wraps at kKeys, so 207 gives "key_007".
std::string key_of(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "key_%03d", i % kKeys);
    return buf;
}

// Sorts the caller's samples in place, losing their time order, and needs at least one. With
// 10,000 samples the median is index 5000 and p99 index 9900.
Latencies summarise(std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    Latencies l;
    l.p50_us = us[us.size() / 2];
    l.p99_us = us[static_cast<size_t>(static_cast<double>(us.size()) * 0.99)];
    l.max_us = us.back();
    return l;
}

void report(benchmark::State& state, const Latencies& l) {
    state.counters["p50_us"] = l.p50_us;
    state.counters["p99_us"] = l.p99_us;
    state.counters["max_us"] = l.max_us;
    // Items are single changes, but the rate divides by the whole iteration's time, seeding
    // included, so it is not the inverse of the mean latency.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChanges);
}

void BM_PreferencesStoreWrite(benchmark::State& state) {
    const fs::path dir = bench_dir("store");
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(key_of(i));
    std::vector<double> us;
    us.reserve(kChanges);
    for (auto _ : state) {
        auto store = engine::PreferencesStore::open(dir);
        if (!store->persistent()) {
            state.SkipWithError("the store fell back to memory");
            return;
        }
        // Seeding makes the timed writes change existing keys rather than add new ones; it and the
        // checkpoint finish before the first sample.
        for (int i = 0; i < kKeys; ++i) store->SetInt(keys[i], 0);
        store->checkpoint();
        us.clear();
        for (int i = 0; i < kChanges; ++i) {
            const auto t0 = Clock::now();
            // Values start at 1 and keep growing, so no write repeats the value its key holds: key
            // 0 gets 1, 201, 401 and so on.
            store->SetInt(keys[i % kKeys], i + 1);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        if (store->failed_writes() != 0) state.SkipWithError("writes failed");
    }
    g_store = summarise(us);
    report(state, g_store);
    // The store lives inside the loop body, so it is destroyed before its files are removed.
    fs::remove_all(dir.parent_path());
}

// Rewrites every key into a new file, fsyncs it and renames it over the old one.
bool rewrite_file(const fs::path& target, const fs::path& temp, const std::map<std::string, int>& values,
                  std::string& text) {
    text.clear();
    text += "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (const auto& [k, v] : values) {
        text += "    <int name=\"";
        text += k;
        text += "\" value=\"";
        text += std::to_string(v);
        text += "\" />\n";
    }
    text += "</map>\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure and is not retried.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync and close stand left of the && so that they run even after an earlier failure;
    // swapping the operands could leak the descriptor.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Renaming only after a successful fsync means the old file is replaced by contents already
    // flushed, and stays as it was on failure.
    return ok && std::rename(temp.c_str(), target.c_str()) == 0;
}

void BM_RewriteFileWrite(benchmark::State& state) {
    const fs::path dir = bench_dir("file");
    const fs::path target = dir / "prefs.xml";
    const fs::path temp = dir / "prefs.xml.tmp";
    std::map<std::string, int> values;
    for (int i = 0; i < kKeys; ++i) values[key_of(i)] = 0;
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(key_of(i));
    std::string text;
    // An entry takes at most 41 bytes (7 for the key, 5 for the value), so 200 need about 8 KB and
    // the buffer never grows while timed.
    text.reserve(16384);
    std::vector<double> us;
    us.reserve(kChanges);
    for (auto _ : state) {
        rewrite_file(target, temp, values, text);
        us.clear();
        for (int i = 0; i < kChanges; ++i) {
            const auto t0 = Clock::now();
            // The in-memory update is timed too, along with building the text.
            values[keys[i % kKeys]] = i + 1;
            if (!rewrite_file(target, temp, values, text)) {
                state.SkipWithError("cannot write the baseline file");
                return;
            }
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    g_baseline = summarise(us);
    report(state, g_baseline);
    fs::remove_all(dir.parent_path());
}

// One iteration already holds 10,000 samples. Real time is used because waiting for the disk
// barely shows in CPU time.
BENCHMARK(BM_PreferencesStoreWrite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteFileWrite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::log::set_min_level(engine::log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Needs both results, which also keeps the ratios below from dividing by a zero median.
    if (g_store.p50_us > 0 && g_baseline.p50_us > 0) {
        std::printf("\nsingle committed write, %d changes over %d keys (microseconds)\n", kChanges, kKeys);
        std::printf("  %-28s p50 %9.1f  p99 %9.1f  max %10.1f\n", "store (SQLite WAL)", g_store.p50_us,
                    g_store.p99_us, g_store.max_us);
        std::printf("  %-28s p50 %9.1f  p99 %9.1f  max %10.1f\n", "rewrite file + fsync", g_baseline.p50_us,
                    g_baseline.p99_us, g_baseline.max_us);
        // Above 1 the store is faster: 500 us against 50 us prints x10.0.
        std::printf("  baseline / store: p50 x%.1f  p99 x%.1f  max x%.1f\n",
                    g_baseline.p50_us / g_store.p50_us, g_baseline.p99_us / g_store.p99_us,
                    g_baseline.max_us / g_store.max_us);
    }
    return 0;
}
