/*
 * Converts the canvas's safe area into the parent's layout space and writes it as anchor
 * fractions, so the rectangle matches that area whatever scales the parents carry.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void SafeArea::Awake() {
    UiSystem::Of(scene()).AddLayoutTarget(this);
}

void SafeArea::Apply(const RectFrame& parentFrame) {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Canvas* canvas = rt->canvas();
    if (!canvas) return;
    const Rect& p = parentFrame.local;
    // Both sizes are divisors below; the negated test also turns away NaN.
    if (!(p.width > 0) || !(p.height > 0)) return;
    Rect safe = canvas->safeAreaCanvas();
    Vec2 lo = parentFrame.ToLayout(safe.min());
    Vec2 hi = parentFrame.ToLayout(safe.max());
    // A negative parent scale swaps the corners, so they are sorted again.
    Rect s = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    // For a parent 400 wide from 0 and a safe span of 20 to 380, the anchors become 0.05 and 0.95.
    rt->anchorMin = {(s.xMin() - p.x) / p.width, (s.yMin() - p.y) / p.height};
    rt->anchorMax = {(s.xMax() - p.x) / p.width, (s.yMax() - p.y) / p.height};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

void SafeArea::ApplyNow() {
    const Transform* parent = gameObject().transform().parent();
    if (!parent) return;
    Apply(RectTransform::FrameOfObject(parent->gameObject()));
}

}  // namespace engine::ui
