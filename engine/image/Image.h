#pragma once
// An RGBA8 picture in memory (rows top to bottom), decoded from PNG bytes and written as PNG.
// A failed decode or write logs a line and yields an empty image / false; nothing throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

class Image {
public:
    // One pixel, 8 bits per channel.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };

    // Largest width or height accepted.
    static constexpr int kMaxSide = 8192;
    // Largest pixel count accepted (width x height).
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    // An empty image (0 x 0).
    Image() = default;
    // A `width` x `height` image of transparent black; empty when the size is out of range.
    Image(int width, int height);
    // A `width` x `height` image filled with `fill`; empty when the size is out of range.
    Image(int width, int height, Pixel fill);

    // Decodes PNG bytes to RGBA8; empty (and a log line) on JPEG or bad, truncated or oversized data.
    static Image Decode(std::span<const uint8_t> bytes);
    // Reads and decodes a file; empty (and a log line) when it cannot be read or decoded.
    static Image Load(const std::filesystem::path& path);

    // PNG encoding of the image; empty when the image is empty or encoding fails.
    std::vector<uint8_t> EncodePng() const;
    // Writes the image as PNG, replacing the file only once fully written; false (and a log line) on failure.
    bool SavePng(const std::filesystem::path& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // RGBA bytes, row after row, width() * 4 bytes per row.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The pixel at column x, row y (from the top); a blank pixel outside the image.
    Pixel pixel(int x, int y) const;
    // Sets the pixel at column x, row y; ignored outside the image.
    void set_pixel(int x, int y, Pixel p);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
