#pragma once
// The event log's queue file: one entry a line, "logId;s;tryCount;s;url;s;jsonData". The file is
// never rewritten in place: a new file is written beside it, synced and renamed over it, so a
// crash at any moment leaves either the old queue or the new one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/ObjectLog.h"

namespace Myapi {

class LogQueueFile {
public:
    // Separator of the four pieces of a line.
    static constexpr std::string_view kSeparator = ";s;";

    // Steps of a rewrite, reported to the write hook.
    enum class Step { Begin, HalfWritten, Written, Synced, Renamed };
    // Called at each step of every rewrite (a crash test stops the process there); normally empty.
    static inline std::function<void(Step)> WriteHook;

    // The entry of one line, or none unless it has exactly four pieces, a decimal int64 first and a
    // decimal int32 second.
    static std::optional<ObjectLog> ParseLine(std::string_view line);
    // The line of an entry (without the line end).
    static std::string FormatLine(const ObjectLog& entry);
    // Whether `text` can stand as the url or body piece of a line (no separator, no line end).
    static bool FitsInLine(std::string_view text);

    // The valid entries of `path` in file order; `skipped` counts the unreadable non-empty lines.
    // False when the file exists but cannot be read.
    static bool Load(const std::filesystem::path& path, std::vector<ObjectLog>& entries, size_t& skipped);
    // Replaces `path` with the entries, one line each, through a synced temporary file and a rename.
    // False (and `error` set) when it cannot be written; `path` is then unchanged.
    static bool Save(const std::filesystem::path& path, const std::vector<ObjectLog>& entries,
                     std::string& error);
};

}  // namespace Myapi
