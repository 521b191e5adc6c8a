#pragma once
// What every fuzz target shares: a check that stops the run on a broken promise (the fuzzer keeps
// the input), and logs kept off the terminal so millions of runs do not print millions of lines.

#include "engine/log/Log.h"

namespace fuzzing {

// Stops the run when a property the reader promises does not hold.
inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Keeps log lines off standard error from the first call on; with `errors_only` the lower levels
// are not even formatted.
inline void quiet_logs(bool errors_only = false) {
    static const bool once = [errors_only] {
        engine::log::set_stderr(false);
        if (errors_only) engine::log::set_min_level(engine::log::Level::Error);
        return true;
    }();
    (void)once;
}

}  // namespace fuzzing
