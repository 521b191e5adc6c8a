#pragma once
// An axis-aligned rectangle: a corner (x, y) and a size. In canvas space the corner is the
// bottom-left one (y grows upward); in screen space it is the top-left one (y grows downward).

#include <algorithm>

#include "engine/math/Vec.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // The rectangle spanning two corners given in any order.
    static Rect MinMax(float x0, float y0, float x1, float y1) {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1),
                std::max(y0, y1) - std::min(y0, y1)};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Whether the point lies inside or on the border; an empty rectangle contains nothing.
    constexpr bool Contains(Vec2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
