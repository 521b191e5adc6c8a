/*
 * Resolves anchors, pivot and scale into rectangles and frames. LocalRectIn does the unscaled
 * layout and FrameIn adds the scale about the pivot. FrameOfObject recurses to the root and
 * applies them on the way back down; frame(), size() and the canvas and screen rectangles build on
 * it. Nothing is cached, so each query walks the parent chain and sees the current field values.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

// The root canvas of an object tree, when the root object carries one.
Canvas* root_canvas(const GameObject& object) {
    const Transform* t = &object.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().GetComponent<Canvas>();
}

}  // namespace

Rect RectTransform::LocalRectIn(const Rect& parent) const {
    float ax0 = parent.x + parent.width * anchorMin.x;
    float ay0 = parent.y + parent.height * anchorMin.y;
    float ax1 = parent.x + parent.width * anchorMax.x;
    float ay1 = parent.y + parent.height * anchorMax.y;
    // With a parent 200 wide from 0, anchors at 0.25 and 0.75 and sizeDelta 20, the width is 120.
    // A centred pivot moved by 10 sits at 110, so the rectangle spans 50 to 170.
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    // The anchor reference point is where the pivot would sit inside the anchors' span.
    float refX = ax0 + (ax1 - ax0) * pivot.x;
    float refY = ay0 + (ay1 - ay0) * pivot.y;
    float px = refX + anchoredPosition.x;
    float py = refY + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectFrame RectTransform::FrameIn(const RectFrame& parent) const {
    RectFrame f;
    f.local = LocalRectIn(parent.local);
    const Vec3& ls = transform().localScale;
    Vec2 s{ls.x, ls.y};
    Vec2 p{f.local.x + f.local.width * pivot.x, f.local.y + f.local.height * pivot.y};
    // Scale about the pivot: q -> p + s (q - p), then the parent's mapping.
    f.offset = {parent.offset.x + parent.scale.x * p.x * (1 - s.x),
                parent.offset.y + parent.scale.y * p.y * (1 - s.y)};
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return f;
}

RectFrame RectTransform::ChildFrame(const GameObject& object, const RectFrame& parent) {
    if (const auto* rt = object.GetComponent<RectTransform>()) return rt->FrameIn(parent);
    return parent;
}

RectFrame RectTransform::FrameOfObject(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    if (!parent) {
        // A root Canvas defines the space by its own size, and a RectTransform on the same object
        // is ignored. Without a Canvas the root is laid out in an empty rectangle, so its size is
        // just sizeDelta.
        if (const auto* c = object.GetComponent<Canvas>()) return RectFrame::CanvasRoot(c->size());
        return ChildFrame(object, RectFrame{});
    }
    return ChildFrame(object, FrameOfObject(parent->gameObject()));
}

RectFrame RectTransform::frame() const {
    return FrameOfObject(gameObject());
}

Rect RectTransform::canvasRect() const {
    return frame().canvasRect();
}

Rect RectTransform::screenRect() const {
    Canvas* c = canvas();
    return c ? c->CanvasToScreen(canvasRect()) : Rect{};
}

Vec2 RectTransform::size() const {
    return frame().local.size();
}

Canvas* RectTransform::canvas() const {
    return root_canvas(gameObject());
}

Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 value) {
    // The size shrinks by the corner's move and the pivot shifts by the share that holds the other
    // corner. From position 10, size 40 and pivot 0.5, moving the minimum from -10 to -20 gives
    // size 50 and position 5; the maximum stays 30.
    Vec2 d = value - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMax(Vec2 value) {
    Vec2 d = value - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    setOffsetMin({left, bottom});
    // Offsets point right and up, so inward margins are negated here. Margins of 10 and 20 make
    // sizeDelta.x -30.
    setOffsetMax({-right, -top});
}

void RectTransform::Place(Vec2 anchor, Vec2 sz, Vec2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    // Sharing the point makes the offset run from the matching corner: anchor (1, 1) with position
    // (-5, -5) insets the upper-right corner by 5.
    pivot = anchor;
    sizeDelta = sz;
    anchoredPosition = position;
}

}  // namespace engine::ui
