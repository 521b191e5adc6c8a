/*
 * Holds one process-wide folder path behind a mutex, starting from the environment's default and
 * replaced once a new folder is known to exist.
 */
#include "engine/device/DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {
std::mutex g_mu;
std::filesystem::path& current() {
    static std::filesystem::path p = default_data_folder();
    return p;
}
}  // namespace

std::filesystem::path default_data_folder() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quelvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quelvane";
    return std::filesystem::path("quelvane-data");
}

const std::filesystem::path& data_folder() {
    std::lock_guard lock(g_mu);
    return current();
}

bool set_data_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An error alone is not a refusal: a directory that is there anyway is still accepted.
    if (ec && !std::filesystem::is_directory(dir)) {
        log::error("data folder " + dir.string() + " cannot be created: " + ec.message());
        return false;
    }
    std::lock_guard lock(g_mu);
    current() = dir;
    return true;
}

}  // namespace engine
