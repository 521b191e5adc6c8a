#pragma once
// Flat 2D shapes: rectangles with a vertical gradient and round corners, circles, stars and
// polygons. Shapes gather into one batch and go out with flush(). Given the pixels the renderer
// draws into, the batch is filled by our own rasteriser straight into them (after whatever SDL
// still holds in its queue, so the drawing order stays); otherwise it goes to SDL's triangle
// rendering. Nothing is allocated once warm.

#include <SDL.h>

#include <vector>

#include "engine/math/Vec.h"
#include "present/Rasterizer.h"

namespace present {

class Painter {
public:
    Painter();

    // The renderer the batch goes to (flushes what was gathered for the previous one).
    void set_renderer(SDL_Renderer* renderer);
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer's own ARGB8888 pixels (`pitch` in pixels) to fill directly, or null to hand
    // the shapes to SDL. Flushes what was gathered first.
    void set_pixels(uint32_t* pixels, int pitch, int width, int height);

    // A rectangle (pixels, top-left origin) from `top` colour to `bottom` colour with corners of `radius`.
    void roundedRect(SDL_FRect r, float radius, SDL_Color top, SDL_Color bottom);
    // A filled ellipse in a rectangle.
    void ellipse(SDL_FRect r, SDL_Color centre, SDL_Color edge, int segments = 24);
    // A pie slice of the ellipse in `r` from angle `start` over `sweep` radians (screen angles, y down).
    void pie(SDL_FRect r, float start, float sweep, SDL_Color color, int segments = 32);
    // A five-pointed star centred in `r`.
    void star(SDL_FRect r, SDL_Color color, float innerRatio = 0.45f);
    // A convex polygon given by its points, one colour.
    void convex(const SDL_FPoint* points, int count, SDL_Color color);
    // A single triangle.
    void triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
    // Draws what was gathered.
    void flush();
    // Limits the shapes gathered from now on to rows [y0, y1) when they are filled by our
    // rasteriser (flushes what was gathered first); setRows(0, INT_MAX) lifts the limit.
    void setRows(int y0, int y1);

    // Colour helpers: a float colour to 8-bit, scaled in brightness and alpha.
    static SDL_Color toSdl(engine::Color c, float brightness = 1.0f, float alpha = 1.0f);
    // Multiplies two colours.
    static SDL_Color multiply(SDL_Color a, SDL_Color b);
    // Blends from `a` toward `b` by t.
    static SDL_Color mix(SDL_Color a, SDL_Color b, float t);

private:
    void vertex(float x, float y, SDL_Color c);

    SDL_Renderer* renderer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    Rasterizer raster_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace present
