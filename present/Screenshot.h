#pragma once
// Reads what a renderer has drawn into an engine::Image, or writes it as PNG (fast encoder).

#include <SDL.h>

#include <filesystem>

#include "engine/image/Image.h"

namespace present {

class Screenshot {
public:
    // The renderer's current picture (opaque RGBA); empty (and a log line) when it cannot be read.
    static engine::Image Capture(SDL_Renderer* renderer);
    // Captures and writes a PNG at `path` (folders are made); false (and a log line) on failure.
    static bool Save(SDL_Renderer* renderer, const std::filesystem::path& path);
};

}  // namespace present
