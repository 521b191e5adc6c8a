/*
 * Derives a bar's offset and its backing's height afresh from the canvas's safe area, so repeated
 * calls never accumulate.
 */
#include "scene/SafeBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Quelvane::screens {

void SafeBar::Apply() {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    engine::ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    const engine::ui::Rect safe = canvas->safeAreaCanvas();
    const engine::Vec2 size = canvas->size();
    // Canvas height 2340 with the safe top at 2240 gives strip 100, so y becomes -100.
    const float strip = std::max(0.0f, edge == Edge::Top ? size.y - safe.yMax() : safe.y);
    rt->anchoredPosition.y = edge == Edge::Top ? -strip : strip;
    if (engine::ui::RectTransform* b = backing.get()) b->sizeDelta.y = strip;
}

}  // namespace Quelvane::screens
