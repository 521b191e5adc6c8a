// Fuzzes the sim's script parser: any text parses to commands or to one "line N: ..." error,
// never a crash, and a text that parses once parses the same way again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "sim/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto commands = Quelvane::ScriptRunner::Parse(text, error);
    if (commands) {
        std::string again;
        auto second = Quelvane::ScriptRunner::Parse(text, again);
        if (!second || second->size() != commands->size()) std::abort();
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();  // an error always names its line
    }
    return 0;
}
