// quelvane-devserver: the development backend on loopback (event log, remote configuration,
// promotion pictures, a Date header). See app/devserver/README.md.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/devserver/DevServer.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang announces ThreadSanitizer through __has_feature, GCC through __SANITIZE_THREAD__. The two
// #if lines stay nested because a compiler without __has_feature could not parse the call in a
// joined condition.
#define QV_DEVSERVER_TSAN 1
#endif
#endif
#if defined(QV_DEVSERVER_TSAN) || defined(__SANITIZE_THREAD__)
// The HTTP library is a prebuilt shared object: ThreadSanitizer cannot see its locks, so it would
// report races inside it that are not there. Our own code stays checked.
extern "C" const char* __tsan_default_suppressions() {
    // The sanitizer's runtime calls this hook by its fixed name and reads one suppression per
    // line.
    return "called_from_lib:libcpp-httplib.so\nrace:libcpp-httplib.so\n";
}
#endif

namespace {

// The type a signal handler may write; volatile makes the wait loop in main read it afresh on each
// turn.
volatile std::sig_atomic_t g_stop = 0;

// Only raises the flag: printing or stopping the server is not allowed inside a signal handler, so
// main does that once its loop ends.
void on_signal(int) {
    g_stop = 1;
}

const char* kUsage =
    "usage: quelvane-devserver [--host ADDR] [--port N] [--db FILE] [--config FILE] [--promo-dir DIR]\n"
    "                          [--hang-ms N] [--fault PATH=MODE]...\n"
    "  MODE: status0 | http500 | drop | hang | malformed  (PATH may end in '*')\n";

// Takes the text only if strtol used all of it: "12x" stops at the x and is refused. The upper
// bound keeps the cast to int exact and also catches overflow, which strtol reports as LONG_MAX.
// `out` is untouched on failure.
bool parse_int(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || v < 0 || v > 1'000'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServer::Options options;
    std::vector<std::pair<std::string, devserver::FaultMode>> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's own `i` onto the value, so the next turn starts at the option after it.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (a == "--host") {
            if (!value(options.host)) return 2;
        } else if (a == "--port" || a == "--hang-ms") {
            if (!value(v)) return 2;
            int n = 0;
            if (!parse_int(v, n) || (a == "--port" && n > 65535)) {
                std::fprintf(stderr, "%s wants a whole number, not '%s'\n", a.c_str(), v.c_str());
                return 2;
            }
            (a == "--port" ? options.port : options.hangMs) = n;
        } else if (a == "--db") {
            if (!value(options.dbPath)) return 2;
        } else if (a == "--config") {
            if (!value(options.configPath)) return 2;
        } else if (a == "--promo-dir") {
            if (!value(options.promoDir)) return 2;
        } else if (a == "--fault") {
            if (!value(v)) return 2;
            // The first '=' splits, so "login=drop" gives path "login" and mode "drop". The npos
            // test must come first, since npos + 1 wraps round to 0.
            const size_t eq = v.find('=');
            devserver::FaultMode mode{};
            if (eq == std::string::npos || !devserver::ParseFaultMode(v.substr(eq + 1), mode)) {
                std::fprintf(stderr, "--fault wants PATH=MODE, not '%s'\n%s", v.c_str(), kUsage);
                return 2;
            }
            faults.emplace_back(v.substr(0, eq), mode);
        } else {
            std::fprintf(stderr, "unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    devserver::DevServer server(options);
    // Faults go in before Start, so even the first request meets them.
    for (const auto& [path, mode] : faults) server.SetFault(path, mode);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "quelvane-devserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("quelvane-devserver listening on %s (event log base %s/api)\n", server.origin().c_str(),
                server.origin().c_str());
    // Into a pipe stdout is buffered in blocks; without the flush a waiting script would not see
    // this line.
    std::fflush(stdout);
    while (!g_stop) {
        struct timespec ts {
            0, 100'000'000
        };
        // A signal cuts the sleep short or is noticed within about 0.1 s.
        nanosleep(&ts, nullptr);
    }
    server.Stop();
    return 0;
}
