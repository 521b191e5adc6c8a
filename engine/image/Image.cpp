#include "engine/image/Image.h"

// The system's stb_image library is built with its internal consistency asserts on, and its JPEG
// decoder reads and writes past its tables on crafted data (found by fuzzing: an abort, and under
// the sanitizers an out-of-bounds index in its Huffman table builder). Pictures come from the
// network, so the decoder is compiled here, private to this file, with the asserts off as release
// builds of it run, for PNG only; the sanitizer builds and the fuzz target see inside it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ASSERT(x) ((void)0)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

bool size_ok(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= Image::kMaxPixels;
}

bool is_png(std::span<const uint8_t> b) {
    static constexpr uint8_t kSig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= sizeof kSig && std::equal(std::begin(kSig), std::end(kSig), b.begin());
}

uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           uint32_t{b[at + 3]};
}

bool chunk_is(std::span<const uint8_t> b, size_t at, const char (&type)[5]) {
    return std::memcmp(&b[at + 4], type, 4) == 0;
}

struct PngChunks {
    // Every chunk lies within the bytes, up to the end chunk.
    bool fit = false;
    // Some picture-data chunk is empty.
    bool emptyData = false;
};

// Walks the chunks of a PNG. The decoder sizes its buffers from the lengths chunks declare before
// it reads them, so a few bytes declaring a huge chunk would have it allocate gigabytes: such data
// is refused. An empty picture-data chunk first in line has the decoder copy zero bytes to a
// buffer it has not allocated yet (undefined behaviour, found by fuzzing); empty ones add nothing
// to the picture, so they are left out before decoding.
PngChunks scan_png_chunks(std::span<const uint8_t> b) {
    PngChunks out;
    size_t at = 8;  // after the signature
    while (at + 12 <= b.size()) {
        const uint32_t length = be32(b, at);
        if (length > 0x7FFFFFFFu || length > b.size() - at - 12) return out;
        if (length == 0 && chunk_is(b, at, "IDAT")) out.emptyData = true;
        const bool end = chunk_is(b, at, "IEND");
        at += 12 + static_cast<size_t>(length);
        if (end) {
            out.fit = true;
            return out;
        }
    }
    return out;  // cut off before the end chunk
}

// The PNG without its empty picture-data chunks (the chunks are known to fit).
std::vector<uint8_t> without_empty_data_chunks(std::span<const uint8_t> b) {
    std::vector<uint8_t> out(b.begin(), b.begin() + 8);
    out.reserve(b.size());
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const size_t whole = 12 + static_cast<size_t>(be32(b, at));
        const bool end = chunk_is(b, at, "IEND");
        if (!(whole == 12 && chunk_is(b, at, "IDAT")))
            out.insert(out.end(), b.begin() + at, b.begin() + at + whole);
        at += whole;
        if (end) break;
    }
    return out;
}

const char* stb_reason() {
    const char* r = stbi_failure_reason();
    return r ? r : "unknown error";
}

bool is_jpeg(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    if (size <= 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Image::Image(int width, int height) : Image(width, height, Pixel{}) {}

Image::Image(int width, int height, Pixel fill) {
    if (!size_ok(width, height)) {
        log::warning("image: size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Image Image::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        log::warning("image: no bytes to decode");
        return {};
    }
    if (is_jpeg(bytes)) {
        log::warning(
            "image: JPEG pictures are not decoded (the decoder is unsafe on damaged data); "
            "serve PNG (" +
            std::to_string(bytes.size()) + " bytes refused)");
        return {};
    }
    if (!is_png(bytes)) {
        log::warning("image: not a PNG or JPEG picture (" + std::to_string(bytes.size()) + " bytes)");
        return {};
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        log::warning("image: picture data too large");
        return {};
    }
    const PngChunks chunks = scan_png_chunks(bytes);
    if (!chunks.fit) {
        log::warning("image: PNG chunks run past the end of the data (" + std::to_string(bytes.size()) +
                     " bytes)");
        return {};
    }
    std::vector<uint8_t> cleaned;
    if (chunks.emptyData) {
        cleaned = without_empty_data_chunks(bytes);
        bytes = cleaned;
    }
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
        log::warning(std::string("image: cannot read the picture header: ") + stb_reason());
        return {};
    }
    if (!size_ok(w, h)) {
        log::warning("image: picture size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
        return {};
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (!data) {
        log::warning(std::string("image: cannot decode the picture: ") + stb_reason());
        return {};
    }
    Image img;
    if (size_ok(w, h)) {
        img.width_ = w;
        img.height_ = h;
        img.pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    } else {
        log::warning("image: decoded size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
    }
    stbi_image_free(data);
    return img;
}

Image Image::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warning("image: cannot open " + path.string());
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log::warning("image: cannot read " + path.string());
        return {};
    }
    Image img = Decode(bytes);
    if (img.empty()) log::warning("image: " + path.string() + " holds no usable picture");
    return img;
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    if (empty()) {
        log::warning("image: nothing to encode");
        return out;
    }
    out.reserve(pixels_.size() / 2 + 64);
    if (!stbi_write_png_to_func(&append_bytes, &out, width_, height_, 4, pixels_.data(), width_ * 4)) {
        log::warning("image: PNG encoding failed");
        out.clear();
    }
    return out;
}

bool Image::SavePng(const std::filesystem::path& path) const {
    const std::vector<uint8_t> png = EncodePng();
    if (png.empty()) return false;
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) {
            log::warning("image: cannot write " + path.string());
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        log::warning("image: cannot write " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

Image::Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Image::set_pixel(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = p.r;
    pixels_[i + 1] = p.g;
    pixels_[i + 2] = p.b;
    pixels_[i + 3] = p.a;
}

}  // namespace engine
