#include "present/Screenshot.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"

namespace present {

engine::Image Screenshot::Capture(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        engine::log::error("screenshot: no picture to read");
        return {};
    }
    engine::Image img(w, h);
    if (img.empty()) {
        engine::log::error("screenshot: the picture is too large");
        return {};
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, buffer.data(), w * 4) != 0) {
        engine::log::error(std::string("screenshot: cannot read the picture: ") + SDL_GetError());
        return {};
    }
    const uint8_t* p = buffer.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) img.set_pixel(x, y, {p[0], p[1], p[2], 255});
    }
    return img;
}

bool Screenshot::Save(SDL_Renderer* renderer, const std::filesystem::path& path) {
    engine::Image img = Capture(renderer);
    if (img.empty()) return false;
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (!img.SavePng(path)) {
        engine::log::error("screenshot: cannot write " + path.string());
        return false;
    }
    engine::log::info("screenshot: wrote " + path.string());
    return true;
}

}  // namespace present
