#include "engine/audio/ClipCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

// "QVCLIP", format 1, and a byte order mark: a file from a machine of the other byte order fails
// the magic check instead of giving noise.
constexpr char kMagic[8] = {'Q', 'V', 'C', 'L', 'I', 'P', '\x01', '\x00'};
constexpr uint32_t kByteOrder = 0x01020304u;

struct Header {
    char magic[8];
    uint32_t byte_order;
    uint32_t sample_rate;
    uint64_t key;
    uint64_t frames;
};
static_assert(sizeof(Header) == 32, "the cache header has no padding");

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}

// Checksum of header and samples: FNV-1a over 64-bit words (bytewise for the tail), quick enough
// for a few megabytes at start-up and enough to catch torn or flipped data.
uint64_t checksum(const Header& header, const std::vector<float>& samples) {
    uint64_t h = fnv1a(kFnvOffset, &header, sizeof header);
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    const size_t n = samples.size() * sizeof(float);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * kFnvPrime;
        h ^= h >> 29;
    }
    return fnv1a(h, bytes + i, n - i);
}

std::string safe_name(std::string_view name) {
    // Plain names stand for themselves; any other gets its odd characters replaced and a hash of
    // the whole name added, so two names never share a file.
    std::string s(name.empty() ? std::string_view("_") : name);
    bool plain = !name.empty();
    for (char& c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-')
            continue;
        c = '_';
        plain = false;
    }
    if (plain) return s;
    char hex[24];
    std::snprintf(hex, sizeof hex, "-%016llx",
                  static_cast<unsigned long long>(fnv1a(kFnvOffset, name.data(), name.size())));
    return s.append(hex);
}

}  // namespace

ClipCache::ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

uint64_t ClipCache::Key(std::string_view version, std::string_view recipe, int sample_rate) {
    uint64_t h = fnv1a(kFnvOffset, version.data(), version.size());
    h = fnv1a(h, "\0", 1);
    h = fnv1a(h, recipe.data(), recipe.size());
    h = fnv1a(h, "\0", 1);
    return fnv1a(h, &sample_rate, sizeof sample_rate);
}

std::filesystem::path ClipCache::file_for(std::string_view name) const {
    return folder_ / (safe_name(name) + ".clip");
}

std::optional<std::vector<float>> ClipCache::load(std::string_view name, uint64_t key, int sample_rate,
                                                  size_t frames) const {
    const std::filesystem::path path = file_for(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // not made yet: no fault
    const std::string label = "audio: cached clip " + path.filename().string();
    auto damaged = [&](const char* why) {
        log::warning(label + " " + why + "; making it again");
        return std::nullopt;
    };
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    Header header{};
    if (ec || size < sizeof(Header) || !in.read(reinterpret_cast<char*>(&header), sizeof header))
        return damaged("is cut short");
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byte_order != kByteOrder)
        return damaged("is not a clip file");
    // A clip of another recipe, rate or synthesiser: stale, not damaged.
    if (header.key != key || header.sample_rate != static_cast<uint32_t>(sample_rate) ||
        header.frames != frames) {
        log::debug(label + " is of an older recipe; making it again");
        return std::nullopt;
    }
    // Header, samples and checksum, compared without multiplying the count (it may be huge).
    const uintmax_t framing = sizeof(Header) + sizeof(uint64_t);
    if (size < framing || (size - framing) % sizeof(float) != 0 || (size - framing) / sizeof(float) != frames)
        return damaged("has the wrong size");
    std::vector<float> samples(frames);
    uint64_t stored = 0;
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(frames * sizeof(float))) ||
        !in.read(reinterpret_cast<char*>(&stored), sizeof stored))
        return damaged("is cut short");
    if (stored != checksum(header, samples)) return damaged("fails its checksum");
    return samples;
}

bool ClipCache::store(std::string_view name, uint64_t key, int sample_rate,
                      const std::vector<float>& samples) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path path = file_for(name);
    // A name of this process and call: another thread or a second copy of the game writing the
    // same clip never shares the temporary file.
    static std::atomic<unsigned> serial{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byte_order = kByteOrder;
    header.sample_rate = static_cast<uint32_t>(sample_rate);
    header.key = key;
    header.frames = samples.size();
    const uint64_t sum = checksum(header, samples);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        out.close();
        if (!out) {
            log::warning("audio: cannot write the clip cache file " + tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        log::warning("audio: cannot write the clip cache file " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
