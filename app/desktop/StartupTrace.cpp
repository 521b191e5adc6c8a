#include "app/desktop/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qvapp {

namespace {

double clock_ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// When the process began, on the boot clock (the kernel counts it in clock ticks, often 10 ms);
// -1 when it cannot be read.
double process_start_ms() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return -1.0;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // starttime is field 22; the state after the name is field 3.
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(rest >> ticks)) return -1.0;
    const long hz = sysconf(_SC_CLK_TCK);
    return hz > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(hz) : -1.0;
}

}  // namespace

bool StartupTrace::enabled() {
    static const bool on = [] {
        const char* v = std::getenv("QV_STARTUP_TRACE");
        return v && *v && std::string_view(v) != "0";
    }();
    return on;
}

void StartupTrace::mark(std::string_view what) {
    if (!enabled()) return;
    static const double start = process_start_ms();
    static double last = start;
    const double t = clock_ms(CLOCK_BOOTTIME);
    // CPU time of this thread and of the whole process: the rest of the wall time was waiting.
    std::fprintf(stderr, "startup: %7.1f ms (+%6.1f) cpu main %6.1f all %6.1f  %.*s\n",
                 start >= 0 ? t - start : 0.0, start >= 0 ? t - last : 0.0, clock_ms(CLOCK_THREAD_CPUTIME_ID),
                 clock_ms(CLOCK_PROCESS_CPUTIME_ID), static_cast<int>(what.size()), what.data());
    last = t;
}

}  // namespace qvapp
