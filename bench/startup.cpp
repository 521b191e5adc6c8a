// Start-up of the desktop game: from starting the process to its first drawn frame of the main
// menu, with SDL's dummy video and audio drivers. The splash is skipped (--no-splash), so the
// first frame is the main menu itself, fully built and drawn; the game is asked for a picture of
// that frame (--screenshot-at 0), and the moment the picture's file appears in the data folder
// marks the frame drawn (its PNG encoding included, so the figure is an upper bound).
//
// Two cases: a first start (an empty data folder every launch: no preferences, no cached sound
// clips) and a later start (the data folder of an earlier run, as a player's second start finds
// it). Each reports the median and the largest of the launches (first_frame_p50_ms,
// first_frame_max_ms), and the whole process with its shutdown (process_p50_ms).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

#ifndef QV_DESKTOP_BIN
#define QV_DESKTOP_BIN ""
#endif

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// QV_STARTUP_BIN names another build of the game to time (a baseline, say).
std::string game_binary() {
    const char* other = std::getenv("QV_STARTUP_BIN");
    return other ? other : QV_DESKTOP_BIN;
}

struct Launch {
    bool ok = false;
    double firstFrameMs = -1;
    double wholeMs = -1;
};

// Starts the game once on `data` and times it; `quitAfter` seconds of (headless) play.
Launch launch(const std::string& bin, const fs::path& data, const char* quitAfter) {
    Launch r;
    std::error_code ec;
    fs::remove(data / "first.png", ec);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, data.c_str(), IN_CREATE | IN_MOVED_TO);
    const std::string dataDir = data.string(), shot = (data / "first.png").string();
    std::vector<std::string> args = {bin,  "--data-dir",      dataDir, "--no-splash",  "--screenshot",
                                     shot, "--screenshot-at", "0",     "--quit-after", quitAfter};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QV_LOG_LEVEL=error"};
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "QV_LOG_LEVEL=", 13) != 0 &&
            std::strncmp(*e, "QV_STARTUP_TRACE=", 17) != 0)
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(watch);
        return r;
    }
    alignas(inotify_event) char buf[4096];
    while (r.firstFrameMs < 0) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = read(watch, buf, sizeof buf);
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
            // The picture is written whole to a temporary name first, after its encoding: the
            // creation of that file marks the frame.
            if (ev->len > 0 && std::strncmp(ev->name, "first.png", 9) == 0) r.firstFrameMs = ms_since(t0);
            off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.wholeMs = ms_since(t0);
    close(watch);
    r.ok = r.firstFrameMs >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

fs::path bench_folder(const char* name) {
    return fs::temp_directory_path() / ("qv-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
}

void report(benchmark::State& state, std::vector<double> first, std::vector<double> whole) {
    std::sort(first.begin(), first.end());
    std::sort(whole.begin(), whole.end());
    state.counters["first_frame_p50_ms"] = first[first.size() / 2];
    state.counters["first_frame_max_ms"] = first.back();
    state.counters["process_p50_ms"] = whole[whole.size() / 2];
    state.counters["goal_ms"] = 100;
}

// One launch per iteration, each on a fresh data folder when `fresh`, else on `dir` as it is; the
// first-frame and whole-process times. False (the benchmark marked failed) when a launch drew no
// first frame.
bool time_launches(benchmark::State& state, const std::string& bin, const fs::path& dir, bool fresh,
                   std::vector<double>& first, std::vector<double>& whole) {
    for (auto _ : state) {
        if (fresh) {
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        const Launch r = launch(bin, dir, "0");
        if (!r.ok) {
            fs::remove_all(dir);
            state.SkipWithError("the game drew no first frame");
            return false;
        }
        first.push_back(r.firstFrameMs);
        whole.push_back(r.wholeMs);
    }
    return true;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    const std::string bin = game_binary();
    if (bin.empty() || !fs::exists(bin)) {
        state.SkipWithError("the desktop game was not built");
        return;
    }
    std::vector<double> first, whole;
    const fs::path dir = bench_folder("startup");
    if (!time_launches(state, bin, dir, true, first, whole)) return;
    fs::remove_all(dir);
    report(state, first, whole);
}
BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstMenuFrameLaterStart(benchmark::State& state) {
    const std::string bin = game_binary();
    if (bin.empty() || !fs::exists(bin)) {
        state.SkipWithError("the desktop game was not built");
        return;
    }
    const fs::path dir = bench_folder("startup-later");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // An earlier run that lasts long enough for its background work (the sound clips) to end;
    // a build without a clip cache simply leaves none.
    if (!launch(bin, dir, "600").ok) {
        fs::remove_all(dir);
        state.SkipWithError("the first run failed");
        return;
    }
    std::vector<double> first, whole;
    if (!time_launches(state, bin, dir, false, first, whole)) return;
    size_t cached = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "sound-cache", ec))
        cached += e.path().extension() == ".clip";
    state.counters["cached_clips"] = static_cast<double>(cached);
    fs::remove_all(dir);
    report(state, first, whole);
}
BENCHMARK(BM_StartToFirstMenuFrameLaterStart)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
