#include "present/Screenshot.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "present/PngWriter.h"

namespace present {

namespace {

// The renderer's picture as rows of 4-byte pixels in `format` (the alpha bytes as the renderer
// left them); false (and a log line) when it cannot be read.
bool read_pixels(SDL_Renderer* renderer, Uint32 format, std::vector<uint8_t>& rgba, int& w, int& h) {
    w = h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        engine::log::error("screenshot: no picture to read");
        return false;
    }
    if (w > engine::Image::kMaxSide || h > engine::Image::kMaxSide ||
        int64_t{w} * h > engine::Image::kMaxPixels) {
        engine::log::error("screenshot: the picture is too large");
        return false;
    }
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, format, rgba.data(), w * 4) != 0) {
        engine::log::error(std::string("screenshot: cannot read the picture: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

engine::Image Screenshot::Capture(SDL_Renderer* renderer) {
    std::vector<uint8_t> buffer;
    int w = 0, h = 0;
    if (!read_pixels(renderer, SDL_PIXELFORMAT_RGBA32, buffer, w, h)) return {};
    engine::Image img(w, h);
    const uint8_t* p = buffer.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) img.set_pixel(x, y, {p[0], p[1], p[2], 255});
    }
    return img;
}

bool Screenshot::Save(SDL_Renderer* renderer, const std::filesystem::path& path) {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> buffer;
    int w = 0, h = 0;
    // Read in the byte order of the renderer's own 32-bit pixels (B, G, R, A): no conversion.
    if (!read_pixels(renderer, SDL_PIXELFORMAT_BGRA32, buffer, w, h)) return false;
    const auto t1 = std::chrono::steady_clock::now();
    // The picture is opaque (as Capture gives it): RGB only, which decodes to alpha 255.
    const std::vector<uint8_t> png =
        PngWriter::Encode(buffer, w, h, static_cast<size_t>(w) * 4, true, PngWriter::Order::Bgra);
    const auto t2 = std::chrono::steady_clock::now();
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (png.empty() || !PngWriter::Write(png, path)) {
        engine::log::error("screenshot: cannot write " + path.string());
        return false;
    }
    const auto t3 = std::chrono::steady_clock::now();
    char times[96];
    std::snprintf(times, sizeof times, " (%zu KB; read %.1f ms, encoded %.1f ms, written %.1f ms)",
                  png.size() / 1024, Ms(t1 - t0).count(), Ms(t2 - t1).count(), Ms(t3 - t2).count());
    engine::log::info("screenshot: wrote " + path.string() + times);
    return true;
}

}  // namespace present
