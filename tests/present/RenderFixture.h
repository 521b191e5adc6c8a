#pragma once
// A scene with an offscreen software renderer of a given size, and pixel helpers for checking
// what was drawn.

#include <SDL.h>

#include <memory>
#include <set>

#include "engine/image/Image.h"
#include "present/Renderer.h"
#include "present/Screenshot.h"
#include "tests/support/SceneFixture.h"

namespace qvtest {

class RenderFixture : public SceneFixture {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    RenderFixture() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        renderer = std::make_unique<present::Renderer>();
        renderer->set_target(sdl, surface);
        renderer->load_fonts();
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        surface = nullptr;
        SceneFixture::TearDown();
    }

    // Fits the scene to the surface, steps one frame and draws it; returns the picture.
    engine::Image frame() {
        present::Renderer::FitScene(*scene, kWidth, kHeight);
        step();
        renderer->draw(*scene);
        return present::Screenshot::Capture(sdl);
    }

    // Number of distinct colours in the picture (sampled every few pixels).
    static size_t colours(const engine::Image& img) {
        std::set<uint32_t> seen;
        for (int y = 0; y < img.height(); y += 3) {
            for (int x = 0; x < img.width(); x += 3) {
                auto p = img.pixel(x, y);
                seen.insert((uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b);
            }
        }
        return seen.size();
    }
    // Share of pixels that differ between two pictures of the same size.
    static double difference(const engine::Image& a, const engine::Image& b) {
        if (a.width() != b.width() || a.height() != b.height() || a.empty()) return 1.0;
        size_t diff = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) diff += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
        }
        return static_cast<double>(diff) / (static_cast<double>(a.width()) * a.height());
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<present::Renderer> renderer;
};

}  // namespace qvtest
