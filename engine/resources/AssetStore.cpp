/*
 * Turns a relative asset name into a file under one root and reads its text. A load resolves the
 * name first: the name is checked purely as text, candidate files are tried on disk, and the first
 * match must still lie under the root once links are followed. The root is shared by the whole
 * process behind a mutex and worked out on first need. Failures come back as an empty optional
 * after a warning.
 */
#include "engine/resources/AssetStore.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/resources/FileText.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxAssetBytes = FileText::kDefaultMaxBytes;

// Function-local statics are built on first call, so the mutex and the root below are usable even
// from another file's static initialiser.
std::mutex& root_mutex() {
    static std::mutex m;
    return m;
}

fs::path& chosen_root() {
    static fs::path p;
    return p;
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Whether `p` (made canonical) lies inside `base` (made canonical); follows symbolic links.
bool inside(const fs::path& base, const fs::path& p) {
    std::error_code ec;
    fs::path b = fs::weakly_canonical(base, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) return false;
    auto bi = b.begin(), ci = c.begin();
    // Compares whole components, not characters: "/a/assets2" differs from "/a/assets" at the
    // second component and is not inside it.
    for (; bi != b.end(); ++bi, ++ci) {
        if (bi->empty() && std::next(bi) == b.end()) break;  // trailing separator of the base
        if (ci == c.end() || *bi != *ci) return false;
    }
    return true;
}

}  // namespace

fs::path AssetStore::default_root() {
#ifdef QV_ASSETS_DIR
    return fs::path(QV_ASSETS_DIR);
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return fs::current_path(ec) / "assets";
#endif
}

fs::path AssetStore::root() {
    std::lock_guard lock(root_mutex());
    // The default is stored once found, so a later change of working directory doesn't move the
    // root. Storing an empty path through set_root() makes the next call work it out again.
    if (chosen_root().empty()) chosen_root() = default_root();
    return chosen_root();
}

void AssetStore::set_root(const fs::path& dir) {
    std::lock_guard lock(root_mutex());
    chosen_root() = dir;
}

bool AssetStore::is_safe_path(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos) {
        return false;
    }
    fs::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Depth may not drop below zero at any point: "a/../b" ends at 1 and passes, "a/../../b"
    // reaches -1 and is refused, and "a/.." ends at 0, which names the root itself, and is refused
    // too.
    int depth = 0;
    for (const fs::path& part : p) {
        const std::string s = part.string();
        if (s.empty() || s == ".") continue;
        if (s == "..") {
            if (--depth < 0) return false;
        } else {
            ++depth;
        }
    }
    return depth > 0;
}

std::optional<fs::path> AssetStore::resolve(std::string_view path) {
    if (!is_safe_path(path)) {
        log::warning("assets: refused unsafe path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    const fs::path base = root();
    const fs::path rel = fs::path(std::string(path)).lexically_normal();
    // "levels/one" tries that exact name, then one.json, then one.txt. A name with an extension
    // leaves the last two slots empty, and the loop skips them.
    fs::path candidates[3] = {base / rel, {}, {}};
    if (!rel.has_extension()) {
        candidates[1] = base / fs::path(rel.string() + ".json");
        candidates[2] = base / fs::path(rel.string() + ".txt");
    }
    for (const fs::path& c : candidates) {
        if (c.empty() || !is_regular(c)) continue;
        // A match that leads outside ends the search; later candidates are not tried in its place.
        if (!inside(base, c)) {
            log::warning("assets: \"" + std::string(path) + "\" leads outside the asset folder; refused");
            return std::nullopt;
        }
        return c;
    }
    log::warning("assets: no asset at \"" + std::string(path) + "\" under " + base.string());
    return std::nullopt;
}

std::optional<std::string> AssetStore::load_text(std::string_view path) {
    std::optional<fs::path> file = resolve(path);
    if (!file) return std::nullopt;
    std::string error;
    std::optional<std::string> text = FileText::read(*file, error, kMaxAssetBytes);
    if (!text) log::warning("assets: \"" + std::string(path) + "\": " + error);
    return text;
}

}  // namespace engine
