/*
 * Turns simple shapes into triangles and hands them on in batches. Each shape appends its points
 * to one shared vertex list and index triples to another, counting its indices from the list's
 * size before it began. flush() then fills the triangles through the rasteriser when pixels are
 * set, or else passes both lists to SDL, and empties them. Changing the renderer, the pixels or
 * the row limit flushes first, so gathered shapes are drawn under the settings they were gathered
 * with.
 */
#include "present/Painter.h"

#include <algorithm>
#include <cmath>

namespace present {

Painter::Painter() {
    vertices_.reserve(16384);
    indices_.reserve(32768);
}

void Painter::set_renderer(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        flush();
        renderer_ = renderer;
    }
}

void Painter::set_pixels(uint32_t* pixels, int pitch, int width, int height) {
    flush();
    raster_.attach(pixels, pitch, width, height);
    // When the rasteriser reports no width after attaching, this stays null and flush() takes the
    // SDL path instead.
    pixels_ = raster_.width() > 0 ? pixels : nullptr;
}

void Painter::vertex(float x, float y, SDL_Color c) {
    vertices_.push_back({{x, y}, c, {0, 0}});
}

void Painter::roundedRect(SDL_FRect r, float radius, SDL_Color top, SDL_Color bottom) {
    if (r.w <= 0 || r.h <= 0) return;
    // At most half the shorter side, so corner arcs never overlap: a 100x20 rectangle asked for
    // radius 30 gets 10.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    auto colourAt = [&](float y) { return mix(top, bottom, (y - r.y) / r.h); };
    int base = static_cast<int>(vertices_.size());
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    vertex(cx, cy, colourAt(cy));
    // Corners of radius 1.5 or less get a single vertex, larger ones five, so the ring around the
    // centre has 4 or 20 vertices.
    const int steps = radius > 1.5f ? 4 : 0;
    // Corner centres, clockwise from the top-right (screen y down).
    const float cxs[4] = {r.x + r.w - radius, r.x + r.w - radius, r.x + radius, r.x + radius};
    const float cys[4] = {r.y + radius, r.y + r.h - radius, r.y + r.h - radius, r.y + radius};
    const float startAngle[4] = {-engine::kPi * 0.5f, 0.0f, engine::kPi * 0.5f, engine::kPi};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= steps; ++s) {
            // With no steps the angle is the middle of the quarter turn, which also avoids
            // dividing by zero; at radius 0 the vertex lands exactly on the corner.
            float a = startAngle[c] + (engine::kPi * 0.5f) * (steps ? static_cast<float>(s) / steps : 0.5f);
            float x = cxs[c] + std::cos(a) * radius, y = cys[c] + std::sin(a) * radius;
            vertex(x, y, colourAt(y));
        }
    }
    int ring = static_cast<int>(vertices_.size()) - base - 1;
    for (int i = 0; i < ring; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        // The modulo joins the last ring vertex back to the first and closes the outline.
        indices_.push_back(base + 1 + (i + 1) % ring);
    }
}

void Painter::ellipse(SDL_FRect r, SDL_Color centre, SDL_Color edge, int segments) {
    if (r.w <= 0 || r.h <= 0) return;
    segments = std::clamp(segments, 6, 96);
    int base = static_cast<int>(vertices_.size());
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    vertex(cx, cy, centre);
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
        vertex(cx + std::cos(a) * r.w * 0.5f, cy + std::sin(a) * r.h * 0.5f, edge);
    }
    for (int i = 0; i < segments; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % segments);
    }
}

void Painter::pie(SDL_FRect r, float start, float sweep, SDL_Color color, int segments) {
    if (r.w <= 0 || r.h <= 0 || std::fabs(sweep) < 1e-4f) return;
    // `segments` is the count for a full turn, and the slice takes its share rounded up: 32
    // segments over 1 radian give 5.09, so 6.
    int n = std::max(1, static_cast<int>(std::ceil(static_cast<float>(segments) * std::fabs(sweep) /
                                                   (2.0f * engine::kPi))));
    int base = static_cast<int>(vertices_.size());
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    vertex(cx, cy, color);
    // One more rim vertex than triangles, because the two ends of a slice don't meet. A negative
    // sweep just runs the other way.
    for (int i = 0; i <= n; ++i) {
        float a = start + sweep * static_cast<float>(i) / static_cast<float>(n);
        vertex(cx + std::cos(a) * r.w * 0.5f, cy + std::sin(a) * r.h * 0.5f, color);
    }
    for (int i = 0; i < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 2 + i);
    }
}

void Painter::star(SDL_FRect r, SDL_Color color, float innerRatio) {
    int base = static_cast<int>(vertices_.size());
    // The centre sits a little below the middle because the lower tips reach down only about 0.81
    // of the outer radius. In a 100x100 box the top tip is at y 4 and the lower ones near 94.5.
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.54f;
    float outer = std::min(r.w, r.h) * 0.5f;
    vertex(cx, cy, color);
    for (int i = 0; i < 10; ++i) {
        float a = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(i) / 5.0f;
        // Even vertices are tips and odd ones the notches between them, starting with the tip
        // pointing straight up.
        float rad = (i % 2 == 0) ? outer : outer * innerRatio;
        vertex(cx + std::cos(a) * rad, cy + std::sin(a) * rad, color);
    }
    for (int i = 0; i < 10; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % 10);
    }
}

void Painter::convex(const SDL_FPoint* points, int count, SDL_Color color) {
    if (count < 3) return;
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) vertex(points[i].x, points[i].y, color);
    // A fan from the first point: four points give triangles 0-1-2 and 0-2-3. This covers the
    // outline correctly only if it is convex.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void Painter::triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
    const SDL_FPoint p[3] = {a, b, c};
    convex(p, 3, color);
}

void Painter::flush() {
    if (pixels_ && !indices_.empty()) {
        // Texts and pictures SDL still holds were drawn before these shapes.
        if (renderer_) SDL_RenderFlush(renderer_);
        auto argb = [](const SDL_Color& c) { return Rasterizer::Pack(c.r, c.g, c.b, c.a); };
        const size_t count = vertices_.size();
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const auto ia = static_cast<size_t>(indices_[i]), ib = static_cast<size_t>(indices_[i + 1]),
                       ic = static_cast<size_t>(indices_[i + 2]);
            // A triangle with an index outside the vertex list is skipped; a negative index
            // becomes a huge size_t and is caught by the same test.
            if (ia >= count || ib >= count || ic >= count) continue;
            const SDL_Vertex &a = vertices_[ia], &b = vertices_[ib], &c = vertices_[ic];
            raster_.shaded(a.position.x, a.position.y, argb(a.color), b.position.x, b.position.y,
                           argb(b.color), c.position.x, c.position.y, argb(c.color));
        }
    } else if (renderer_ && !indices_.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    }
    // Emptied even when there was no target to draw to, so such shapes are dropped. clear() keeps
    // the capacity for the next batch.
    vertices_.clear();
    indices_.clear();
}

void Painter::setRows(int y0, int y1) {
    flush();
    raster_.setRows(y0, y1);
}

SDL_Color Painter::toSdl(engine::Color c, float brightness, float alpha) {
    auto ch = [](float v) {
        // NaN would pass through the clamp, so it becomes 0 here; infinity becomes 0 too, not 255.
        if (!std::isfinite(v)) return Uint8{0};
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {ch(c.r * brightness), ch(c.g * brightness), ch(c.b * brightness), ch(c.a * alpha)};
}

SDL_Color Painter::multiply(SDL_Color a, SDL_Color b) {
    // Dividing by 255 makes white with full alpha leave the other colour unchanged. The result is
    // rounded down: 128 times 128 gives 64.
    return {static_cast<Uint8>(a.r * b.r / 255), static_cast<Uint8>(a.g * b.g / 255),
            static_cast<Uint8>(a.b * b.b / 255), static_cast<Uint8>(a.a * b.a / 255)};
}

SDL_Color Painter::mix(SDL_Color a, SDL_Color b, float t) {
    // A `t` that is not finite counts as 0 and yields `a`.
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
    auto l = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

}  // namespace present
