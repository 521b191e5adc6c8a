#pragma once
// Writes a benchmark's single times to the file named by an environment variable, one per line in
// the order timed, after a header line: runs of two builds that take turns can then be compared
// time by time (tools/bench-turns.py).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvbench {

// Does nothing unless `variable` names a file; a file that cannot be written is reported.
inline void write_time_log(const char* variable, const std::string& header, const std::vector<double>& times) {
    const char* path = std::getenv(variable);
    if (!path || !*path) return;
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "benchmark: cannot write the time log %s (%s)\n", path, variable);
        return;
    }
    std::fprintf(f, "# %s\n", header.c_str());
    for (double t : times) std::fprintf(f, "%.4f\n", t);
    std::fclose(f);
}

}  // namespace qvbench
