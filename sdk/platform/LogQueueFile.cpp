/*
 * Stores the event queue as text, one entry per line with four fields: id, try count, address and
 * JSON body. Save joins the lines from FormatLine and swaps the new file in by a rename, so a
 * reader finds the old queue or the new one, not a half-written mix. Load takes the lines apart
 * with ParseLine and counts those it cannot read. Nothing is escaped here, so callers must first
 * check the address and body with FitsInLine.
 */
#include "sdk/platform/LogQueueFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Myapi {

namespace {

template <class T>
bool parse_decimal(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be the number: "12x" stops early at 'x', and a value too large for T
    // sets ec.
    return ec == std::errc() && ptr == end;
}

void hook(LogQueueFile::Step step) {
    if (LogQueueFile::WriteHook) LogQueueFile::WriteHook(step);
}

// Writes all of `data` to `fd`; false on an error.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the data, so the loop goes on from where it stopped.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<ObjectLog> LogQueueFile::ParseLine(std::string_view line) {
    std::string_view parts[4];
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(kSeparator, start);
        // Tested before the store, so a fifth field rejects the line instead of running past the
        // end of parts.
        if (count == 4) return std::nullopt;
        parts[count++] =
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (at == std::string_view::npos) break;
        start = at + kSeparator.size();
    }
    // Too few separators. An empty line ends up here with a count of 1.
    if (count != 4) return std::nullopt;
    ObjectLog entry;
    if (!parse_decimal(parts[0], entry.logId) || !parse_decimal(parts[1], entry.tryCount))
        return std::nullopt;
    entry.url.assign(parts[2]);
    entry.jsonData.assign(parts[3]);
    return entry;
}

std::string LogQueueFile::FormatLine(const ObjectLog& e) {
    std::string line = std::to_string(e.logId);
    line += kSeparator;
    line += std::to_string(e.tryCount);
    line += kSeparator;
    line += e.url;
    line += kSeparator;
    line += e.jsonData;
    return line;
}

bool LogQueueFile::FitsInLine(std::string_view text) {
    return text.find(kSeparator) == std::string_view::npos &&
           text.find_first_of("\r\n") == std::string_view::npos;
}

bool LogQueueFile::Load(const std::filesystem::path& path, std::vector<ObjectLog>& entries, size_t& skipped) {
    entries.clear();
    skipped = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // getline drops only '\n', so a file with Windows line ends would leave '\r' in the JSON
        // body.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto entry = ParseLine(line)) {
            entries.push_back(std::move(*entry));
        } else if (!line.empty()) {
            ++skipped;
        }
    }
    // The normal end of the file does not set bad, a read error does. Entries read before the
    // error stay in the list.
    return !in.bad();
}

bool LogQueueFile::Save(const std::filesystem::path& path, const std::vector<ObjectLog>& entries,
                        std::string& error) {
    std::string text;
    for (const ObjectLog& e : entries) {
        text += FormatLine(e);
        text += '\n';
    }
    hook(Step::Begin);
    // The temporary file lies beside the target, so the rename stays within one file system.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    // Written in two parts so that the hook can run with the file half done: 7 bytes go out as 3
    // and 4. An empty queue gives an empty file.
    const size_t half = text.size() / 2;
    bool ok = write_all(fd, text.data(), half);
    if (ok) hook(Step::HalfWritten);
    ok = ok && write_all(fd, text.data() + half, text.size() - half);
    if (ok) hook(Step::Written);
    // The data must be on disk before the rename, or a power cut could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Kept now because close and unlink may overwrite errno.
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        error = "cannot write " + tmp.string() + ": " + std::strerror(saved);
        ::unlink(tmp.c_str());
        return false;
    }
    hook(Step::Synced);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    hook(Step::Renamed);
    // The rename itself lasts once the folder is synced.
    const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure, as the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace Myapi
