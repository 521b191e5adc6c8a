#include "present/Screenshot.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "present/PngWriter.h"

namespace present {

namespace {

// The renderer's picture as RGBA rows (the alpha bytes as the renderer left them); false (and a
// log line) when it cannot be read.
bool read_pixels(SDL_Renderer* renderer, std::vector<uint8_t>& rgba, int& w, int& h) {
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
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        engine::log::error(std::string("screenshot: cannot read the picture: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

engine::Image Screenshot::Capture(SDL_Renderer* renderer) {
    std::vector<uint8_t> buffer;
    int w = 0, h = 0;
    if (!read_pixels(renderer, buffer, w, h)) return {};
    engine::Image img(w, h);
    const uint8_t* p = buffer.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) img.set_pixel(x, y, {p[0], p[1], p[2], 255});
    }
    return img;
}

bool Screenshot::Save(SDL_Renderer* renderer, const std::filesystem::path& path) {
    std::vector<uint8_t> buffer;
    int w = 0, h = 0;
    if (!read_pixels(renderer, buffer, w, h)) return false;
    // The picture is opaque (as Capture gives it): RGB only, which decodes to alpha 255.
    const std::vector<uint8_t> png = PngWriter::Encode(buffer, w, h, static_cast<size_t>(w) * 4, true);
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (png.empty() || !PngWriter::Write(png, path)) {
        engine::log::error("screenshot: cannot write " + path.string());
        return false;
    }
    engine::log::info("screenshot: wrote " + path.string());
    return true;
}

}  // namespace present
