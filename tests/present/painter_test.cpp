// The painter fills its shapes straight into the renderer's pixels; the picture matches what
// SDL's own triangle rendering makes of the same batch, and whatever SDL still holds in its queue
// is drawn first, so the widget order stays.

#include "present/Painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using present::Painter;

class PainterTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    uint32_t at(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    }
    void clear(SDL_Color c) {
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 255);
        SDL_RenderClear(sdl);
        SDL_RenderFlush(sdl);
    }
    // A few shapes of the kinds the widgets use, with gradients and translucency.
    static void shapes(Painter& p) {
        p.roundedRect({10, 8, 90, 40}, 10, {240, 200, 40, 255}, {120, 60, 10, 255});
        p.ellipse({100, 10, 50, 50}, {255, 255, 255, 255}, {20, 90, 200, 255});
        p.star({20, 55, 60, 60}, {250, 220, 30, 200});
        p.pie({90, 62, 56, 56}, -1.57f, 4.0f, {30, 200, 90, 150});
        p.roundedRect({0, 100, 160, 20}, 0, {0, 0, 0, 120}, {0, 0, 0, 60});
    }
    void copyPixels(std::vector<uint32_t>& out) const {
        out.resize(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) out[static_cast<size_t>(y) * kW + x] = at(x, y);
        }
    }
    static int channelDiff(uint32_t a, uint32_t b) {
        int worst = 0;
        for (int shift : {16, 8, 0}) {
            worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                             static_cast<int>((b >> shift) & 0xff)));
        }
        return worst;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
};

TEST_F(PainterTest, DirectFillMatchesSdlsTriangleRendering) {
    const SDL_Color bg{40, 60, 80, 255};
    Painter painter;
    painter.set_renderer(sdl);

    clear(bg);
    shapes(painter);
    painter.flush();
    SDL_RenderFlush(sdl);
    std::vector<uint32_t> bySdl;
    copyPixels(bySdl);

    clear(bg);
    painter.set_pixels(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, kW, kH);
    shapes(painter);
    painter.flush();
    std::vector<uint32_t> direct;
    copyPixels(direct);

    const uint32_t bgPixel = 0xff000000u | (uint32_t{bg.r} << 16) | (uint32_t{bg.g} << 8) | bg.b;
    int painted = 0, far = 0;
    for (size_t i = 0; i < direct.size(); ++i) {
        if (bySdl[i] != bgPixel || direct[i] != bgPixel) ++painted;
        // Edges may fall to the other side of a pixel centre; inside, colours agree closely.
        if (channelDiff(bySdl[i], direct[i]) > 12) ++far;
    }
    EXPECT_GT(painted, 6000) << "the shapes were drawn";
    EXPECT_LT(far, painted / 25) << "the two pictures differ only along edges";
    // Spot checks away from edges: gradient top and bottom of the panel, the ellipse's centre.
    for (auto [x, y] : {std::pair{55, 12}, std::pair{55, 44}, std::pair{125, 35}, std::pair{80, 110}}) {
        const size_t i = static_cast<size_t>(y) * kW + static_cast<size_t>(x);
        EXPECT_LE(channelDiff(bySdl[i], direct[i]), 4) << x << "," << y;
    }
}

TEST_F(PainterTest, WhatSdlHoldsIsDrawnBeforeTheShapes) {
    clear({0, 0, 0, 255});
    Painter painter;
    painter.set_renderer(sdl);
    painter.set_pixels(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, kW, kH);
    // Queued in SDL (as a text copy would be), then a shape over part of it.
    SDL_SetRenderDrawColor(sdl, 255, 0, 0, 255);
    SDL_Rect all{0, 0, kW, kH};
    SDL_RenderFillRect(sdl, &all);
    painter.roundedRect({40, 30, 80, 60}, 0, {0, 0, 255, 255}, {0, 0, 255, 255});
    painter.flush();
    SDL_RenderFlush(sdl);
    EXPECT_EQ(at(80, 60), 0xff0000ffu) << "the shape lies on top";
    EXPECT_EQ(at(5, 5), 0xffff0000u) << "SDL's rectangle is under it";

    // Detached from the pixels, shapes go through SDL again.
    painter.set_pixels(nullptr, 0, 0, 0);
    painter.roundedRect({0, 0, 20, 20}, 0, {0, 255, 0, 255}, {0, 255, 0, 255});
    painter.flush();
    SDL_RenderFlush(sdl);
    EXPECT_EQ(at(10, 10), 0xff00ff00u);
}

}  // namespace
