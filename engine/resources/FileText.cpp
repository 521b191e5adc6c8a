/*
 * Reads a regular file in a single pass, with the size measured up front serving as the limit
 * check, the buffer length and the test that the read was complete.
 */
#include "engine/resources/FileText.h"

#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> FileText::read(const fs::path& path, std::string& error,
                                          std::uintmax_t max_bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "cannot read " + path.string() + (ec ? ": " + ec.message() : ": no such file");
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read the size of " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly max_bytes is accepted.
    if (size > max_bytes) {
        error = path.string() + " is too large (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored; translated line endings could make the count read
    // differ from the measured size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank while it was read is short; one that grew keeps the size it had.
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "reading " + path.string() + " failed";
        return std::nullopt;
    }
    return text;
}

}  // namespace engine
