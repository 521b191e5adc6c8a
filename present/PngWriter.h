#pragma once
// A fast PNG encoder for screenshots: each row takes the cheapest of the None, Sub and Up filters,
// and the data is deflated in one block of fixed Huffman codes with a greedy single-probe LZ77
// search. The files are somewhat larger than a thorough encoder's but are made several times
// faster, and they decode to exactly the pixels given.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/image/Image.h"

namespace present {

class PngWriter {
public:
    // Byte order of the 4-byte pixels given.
    enum class Order { Rgba, Bgra };

    // PNG bytes of `width` x `height` 4-byte pixels whose rows start `stride` bytes apart. With
    // `opaque` the file holds RGB only (the alpha bytes are not read; a decoder gives 255). Empty
    // (and a log line) for a size outside engine::Image's limits or a buffer too small for it.
    static std::vector<uint8_t> Encode(std::span<const uint8_t> pixels, int width, int height, size_t stride,
                                       bool opaque, Order order = Order::Rgba);
    // PNG bytes of an image: RGB when every pixel is opaque, RGBA otherwise; empty for an empty image.
    static std::vector<uint8_t> Encode(const engine::Image& image);
    // Writes `png` to `path` through a temporary file beside it ("<path>.tmp", renamed over `path`
    // once complete); false (and a log line) on failure or for empty bytes.
    static bool Write(const std::vector<uint8_t>& png, const std::filesystem::path& path);
};

}  // namespace present
