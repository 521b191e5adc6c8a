// Start-up of the desktop game: from starting the process to its first drawn frame of the main
// menu, with SDL's dummy video and audio drivers. The game is asked for a picture of its first
// frame (--screenshot-at 0); the moment the picture's file appears in the data folder marks the
// frame drawn (its PNG encoding included, so the figure is an upper bound). Reports the median and
// the largest of the launches (first_frame_p50_ms, first_frame_max_ms), and the whole process
// with its shutdown (process_p50_ms).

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

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    // QV_STARTUP_BIN names another build of the game to time (a baseline, say).
    const char* other = std::getenv("QV_STARTUP_BIN");
    const std::string bin = other ? other : QV_DESKTOP_BIN;
    if (bin.empty() || !std::filesystem::exists(bin)) {
        state.SkipWithError("the desktop game was not built");
        return;
    }
    std::vector<double> first, whole;
    for (auto _ : state) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("qv-bench-startup-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO);
        const std::string data = dir.string(), shot = (dir / "first.png").string();
        std::vector<std::string> args = {bin, "--data-dir",   data, "--screenshot", shot, "--screenshot-at",
                                         "0", "--quit-after", "0"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        "QV_LOG_LEVEL=error"};
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "QV_LOG_LEVEL=", 13) != 0)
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
        if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            close(watch);
            state.SkipWithError("cannot start the game");
            return;
        }
        posix_spawn_file_actions_destroy(&actions);
        double seen = -1.0;
        alignas(inotify_event) char buf[4096];
        while (seen < 0) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            const ssize_t n = read(watch, buf, sizeof buf);
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                // The picture is written to a temporary name first: its creation marks the frame.
                if (ev->len > 0 && std::strncmp(ev->name, "first.png", 9) == 0) seen = ms_since(t0);
                off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        whole.push_back(ms_since(t0));
        close(watch);
        std::filesystem::remove_all(dir);
        if (seen < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game drew no first frame");
            return;
        }
        first.push_back(seen);
    }
    std::sort(first.begin(), first.end());
    std::sort(whole.begin(), whole.end());
    state.counters["first_frame_p50_ms"] = first[first.size() / 2];
    state.counters["first_frame_max_ms"] = first.back();
    state.counters["process_p50_ms"] = whole[whole.size() / 2];
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
