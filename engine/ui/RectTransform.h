#pragma once
// The layout rectangle of a widget object. Its rectangle is placed inside the rectangle of the
// nearest parent object that has one (or the whole canvas under a root Canvas): the anchors mark
// fractions of the parent rectangle, anchoredPosition moves the pivot from the anchor point and
// sizeDelta is the size beyond the anchors' span. The object's Transform localScale (x, y) scales
// the rectangle about its pivot, and its children with it. Transform localPosition is not used.

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectFrame.h"

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
public:
    // Lower-left anchor, as fractions of the parent rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    // Upper-right anchor, as fractions of the parent rectangle.
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of the rectangle that anchoredPosition places, as fractions of its own size.
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor reference point, in canvas units.
    Vec2 anchoredPosition{0, 0};
    // Size added to the span of the anchors, in canvas units.
    Vec2 sizeDelta{100, 100};

    // This rectangle inside a parent rectangle (both in the same layout space), without scale.
    Rect LocalRectIn(const Rect& parent) const;
    // This transform's frame given the frame of the space it is laid out in.
    RectFrame FrameIn(const RectFrame& parent) const;
    // The frame resolved through the parent chain.
    RectFrame frame() const;
    // The rectangle in canvas space (origin bottom-left, y up), scales applied.
    Rect canvasRect() const;
    // The rectangle in screen pixels (origin top-left, y down); empty without a root canvas.
    Rect screenRect() const;
    // The unscaled size of the rectangle.
    Vec2 size() const;
    // The root canvas this rectangle belongs to, or null.
    Canvas* canvas() const;

    // Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    // Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;
    // Moves the lower-left corner, keeping the upper-right one.
    void setOffsetMin(Vec2 value);
    // Moves the upper-right corner, keeping the lower-left one.
    void setOffsetMax(Vec2 value);
    // Stretches over the whole parent with margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchors and pivot at one point of the parent (fractions), with a size and an offset.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});

    // The frame that the children of `object` are laid out in (the object's own frame, or its
    // parent's when it has no rectangle).
    static RectFrame FrameOfObject(const GameObject& object);
    // The frame of `object` laid out in `parent`: its rectangle's frame, or `parent` unchanged
    // when it has no rectangle.
    static RectFrame ChildFrame(const GameObject& object, const RectFrame& parent);

    // Pure data.
    bool wants_update() const override { return false; }
};

}  // namespace engine::ui
