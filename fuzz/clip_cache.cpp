// Fuzz target of the sound clip cache reader: the input is a cache file. It is loaded with the
// key, rate and length its own header claims (so well-formed files go all the way through the
// checksum) and with others. Beyond "never crash": a file that loads gives exactly the samples
// asked for, and storing them again and loading gives the same samples back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/ClipCache.h"
#include "engine/log/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

const std::filesystem::path& folder() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-fuzz-clip-cache-" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::log::set_stderr(false);
        std::filesystem::create_directories(folder());
        return true;
    }();
    (void)quiet;
    engine::ClipCache cache(folder());
    {
        std::ofstream out(cache.file_for("fuzz"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The header's own claims: rate at 12, key at 16, sample count at 24.
    uint32_t rate = 22050;
    uint64_t key = 0, frames = 0;
    if (size >= 32) {
        std::memcpy(&rate, data + 12, 4);
        std::memcpy(&key, data + 16, 8);
        std::memcpy(&frames, data + 24, 8);
    }
    const int sampleRate = static_cast<int>(rate & 0x7fffffff);
    for (const uint64_t n : {frames, frames + 1, uint64_t{0}}) {
        auto got = cache.load("fuzz", key, sampleRate, static_cast<size_t>(n));
        if (!got) continue;
        check(got->size() == n);
        check(cache.store("again", key, sampleRate, *got));
        auto back = cache.load("again", key, sampleRate, got->size());
        check(back && back->size() == got->size());
        if (!got->empty()) check(std::memcmp(back->data(), got->data(), got->size() * sizeof(float)) == 0);
    }
    return 0;
}
