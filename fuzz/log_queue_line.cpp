// Lines of the event queue file as they may be found on disk after anything happened to it, and
// server answers read for acceptance.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/LogQueueFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto entry = Myapi::LogQueueFile::ParseLine(text)) {
        // A line that reads back must write the same entry again.
        const std::string line = Myapi::LogQueueFile::FormatLine(*entry);
        const auto again = Myapi::LogQueueFile::ParseLine(line);
        if (!again || again->logId != entry->logId || again->tryCount != entry->tryCount ||
            again->url != entry->url || again->jsonData != entry->jsonData)
            __builtin_trap();
    }
    Myapi::LogEventApi::IsAccepted(text);
    return 0;
}
