/*
 * Supplies a device identifier that outlives the run, and checks reported screen sizes. The first
 * device_id call reads the stored file or, failing that, makes a new identifier and writes it
 * through a temporary file. Later calls return the cached string, so changing the data folder
 * after the first call has no effect on it.
 */
#include "engine/device/DeviceInfo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "device_id";

bool valid_id(std::string_view s) {
    return s.size() == DeviceInfo::kIdLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// 16 random bytes as 32 lowercase hex digits.
std::string new_id() {
    std::array<uint32_t, 4> words{};
    try {
        std::random_device rd;
        for (auto& w : words) w = rd();
    } catch (const std::exception& e) {
        log::warning(std::string("device: no system randomness (") + e.what() +
                     "); identifier made from clocks");
        // Two clocks and a stack address are combined, so the seed does not rest on one source
        // alone.
        uint64_t seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        reinterpret_cast<uintptr_t>(&seed);
        // Each result is fed back as the next seed, so the four words differ although they come
        // from one value; the low 32 bits of each are kept.
        for (auto& w : words) w = static_cast<uint32_t>(seed = mix(seed));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(DeviceInfo::kIdLength);
    for (uint32_t w : words) {
        // Highest four bits first, with leading zeros kept: 0x1A2B gives "00001a2b". Four words of
        // eight digits make up kIdLength.
        for (int shift = 28; shift >= 0; shift -= 4) id.push_back(kHex[(w >> shift) & 0xF]);
    }
    return id;
}

}  // namespace

DeviceInfo::DeviceInfo(std::filesystem::path folder) : folder_(std::move(folder)) {}

const std::string& DeviceInfo::device_id() const {
    // Empty means not loaded yet. The result is cached even when it could not be stored, which
    // keeps it constant for the run.
    if (id_.empty()) id_ = load_or_create_id();
    return id_;
}

void DeviceInfo::set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warning("device: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " ignored");
        return;
    }
    screen_width_ = width;
    screen_height_ = height;
}

std::string DeviceInfo::load_or_create_id() const {
    const std::filesystem::path folder = folder_ ? *folder_ : data_folder();
    const std::filesystem::path file = folder / kFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        // A stored identifier takes 33 bytes with its newline, so 64 leave room for trailing
        // blanks while bounding what is read from an oversized file.
        std::string text(64, '\0');
        if (in) {
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            // Reading fewer than 64 bytes sets the stream's fail state, so the count decides how
            // much text there is.
            text.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
        } else {
            text.clear();
        }
        std::string_view view(text);
        while (!view.empty() && (view.back() == '\n' || view.back() == '\r' || view.back() == ' '))
            view.remove_suffix(1);
        if (valid_id(view)) return std::string(view);
        log::warning("device: " + file.string() +
                     " is unreadable or garbled; a new device identifier replaces it");
    }

    std::string id = new_id();
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    bool written = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Closed before the check because buffered bytes may only fail to reach the disk at this
        // point.
        out.close();
        written = static_cast<bool>(out);
    }
    if (written) {
        // The temporary file sits in the same folder, so the rename swaps in a complete file and a
        // failed write leaves the old one untouched.
        std::filesystem::rename(tmp, file, ec);
        written = !ec;
    }
    if (!written) {
        log::error("device: cannot store the device identifier in " + file.string() +
                   "; it holds for this run only");
        std::filesystem::remove(tmp, ec);
    }
    return id;
}

}  // namespace engine
