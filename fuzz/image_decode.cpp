// Fuzzes the PNG / JPEG decoder: bad, truncated or huge pictures decode to an empty image, and a
// decoded one has a consistent size within the limits; what decodes also encodes and decodes back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    const engine::Image img = engine::Image::Decode(std::span<const uint8_t>(data, size));
    if (img.empty()) return 0;
    const int64_t pixels = int64_t{img.width()} * img.height();
    if (img.width() > engine::Image::kMaxSide || img.height() > engine::Image::kMaxSide ||
        pixels > engine::Image::kMaxPixels || img.pixels().size() != static_cast<size_t>(pixels) * 4) {
        std::abort();
    }
    if (pixels <= 64 * 64) {
        const std::vector<uint8_t> png = img.EncodePng();
        const engine::Image back = engine::Image::Decode(png);
        if (back.width() != img.width() || back.height() != img.height() || back.pixels() != img.pixels())
            std::abort();
    }
    return 0;
}
