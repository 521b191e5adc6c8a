/*
 * Moves a panel's upper anchor to the safe area once, in Start, with the arithmetic kept in a
 * static function that needs no scene.
 */
#include "ui/CanvasPropertyOverrider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace zephra::sdk {

// A safe top 120 pixels down a 2400 pixel screen gives (2400 - 120) / 2400 = 0.95. The negated
// comparison also rejects a NaN height.
float CanvasPropertyOverrider::topAnchorFor(float safeTopFromTop, float screenHeight) {
    if (!(screenHeight >= 1.0f) || !std::isfinite(screenHeight) || !std::isfinite(safeTopFromTop))
        return 1.0f;
    // In anchor terms y grows upwards: the safe area's top is that far from the bottom.
    return std::clamp((screenHeight - safeTopFromTop) / screenHeight, 0.0f, 1.0f);
}

void CanvasPropertyOverrider::Start() {
    if (!isSafeCanvas) return;
    auto* rect = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    auto& ui = engine::ui::UiSystem::Of(scene());
    const engine::Vec2 screen = ui.screenSize();
    if (!ui.hasScreen() || screen.y < 1.0f) {
        engine::log::warning("quillo: safe area not applied: no screen size yet");
        return;
    }
    // Without a safe area the offset is 0, so the anchor becomes 1 and the panel reaches the top.
    const float top = ui.hasSafeArea() ? ui.safeAreaPixels().y : 0.0f;
    rect->anchorMax = engine::Vec2{1.0f, topAnchorFor(top, screen.y)};
}

}  // namespace zephra::sdk
