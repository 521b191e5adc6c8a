#pragma once
// Start-up timeline for tuning: with QV_STARTUP_TRACE set, each mark writes one line to stderr
// with the milliseconds since the process began (its start time from the kernel) and since the
// previous mark. Without the variable a mark costs one branch.

#include <string_view>

namespace qvapp {

class StartupTrace {
public:
    // Notes that the step `what` of start-up has just finished.
    static void mark(std::string_view what);
    // Whether marks are written.
    static bool enabled();
};

}  // namespace qvapp
