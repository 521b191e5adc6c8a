#pragma once
// Where a rect transform sits: its rectangle in layout space (the unscaled space its parent lays it
// out in) and the mapping of that space to canvas space (offset + scale * p, per axis), which
// carries the scales of the transform and its parents.

#include <cmath>

#include "engine/math/Vec.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

struct RectFrame {
    Rect local;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};

    // The frame of a canvas of this size: its rectangle from the origin, no scaling.
    static RectFrame CanvasRoot(Vec2 canvasSize) {
        return {Rect{0, 0, canvasSize.x, canvasSize.y}, {0, 0}, {1, 1}};
    }

    // A layout-space point in canvas space.
    Vec2 ToCanvas(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    // A layout-space rectangle in canvas space (a negative scale flips it; the result stays normalised).
    Rect ToCanvas(const Rect& r) const {
        Vec2 a = ToCanvas(r.min());
        Vec2 b = ToCanvas(r.max());
        return Rect::MinMax(a.x, a.y, b.x, b.y);
    }
    // This frame's own rectangle in canvas space.
    Rect canvasRect() const { return ToCanvas(local); }
    // A canvas-space point in layout space; an axis scaled to nothing maps to the rectangle's centre.
    Vec2 ToLayout(Vec2 canvasPoint) const {
        Vec2 c = local.center();
        float lx = std::fabs(scale.x) > 1e-12f ? (canvasPoint.x - offset.x) / scale.x : c.x;
        float ly = std::fabs(scale.y) > 1e-12f ? (canvasPoint.y - offset.y) / scale.y : c.y;
        return {lx, ly};
    }
};

}  // namespace engine::ui
