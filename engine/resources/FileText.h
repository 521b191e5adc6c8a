#pragma once
// Reading a whole file into memory, for the small text and data files the programs take from the
// command line, caches and settings. Large files are refused rather than read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FileText {
public:
    // Files above this many bytes are refused unless a caller asks for another limit.
    static constexpr std::uintmax_t kDefaultMaxBytes = std::uintmax_t{64} * 1024 * 1024;

    // The whole content of `path`, or none with `error` saying why (missing, not a regular file,
    // larger than `max_bytes`, or a read that failed part-way). Logs nothing: callers log `error`
    // with their own prefix.
    static std::optional<std::string> read(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes = kDefaultMaxBytes);
};

}  // namespace engine
