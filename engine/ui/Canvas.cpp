/*
 * Converts between screen pixels, with y running down, and canvas units, with y running up. The
 * conversions rest on screenSize() and scaleFactor(), which fall back to usable values, so the
 * divisions here never meet a zero scale. Awake() fetches the UI system that supplies the screen
 * and safe area; before that, the reference resolution stands in.
 */
#include "engine/ui/Canvas.h"

#include <bit>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

bool usable(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0;
}

}  // namespace

// Blends the two ratios as logarithms, so that doubling and halving balance out. A 2160x1920
// screen with a 1080x1920 reference has logs 1 and 0; match 0.5 gives 2^0.5, about 1.41.
float Canvas::ComputeScaleFactor(Vec2 screenSize, Vec2 reference, float match) {
    if (!usable(screenSize) || !usable(reference)) return 1.0f;
    float m = std::isfinite(match) ? mathf::Clamp01(match) : 0.0f;
    float logW = std::log2(screenSize.x / reference.x);
    float logH = std::log2(screenSize.y / reference.y);
    float s = std::exp2(logW + (logH - logW) * m);
    return (std::isfinite(s) && s > 0) ? s : 1.0f;
}

Vec2 Canvas::screenSize() const {
    if (system_ && system_->hasScreen()) return system_->screenSize();
    return usable(referenceResolution) ? referenceResolution : Vec2{1080, 1920};
}

float Canvas::scaleFactor() const {
    if (!usable(referenceResolution) && !warned_reference_) {
        warned_reference_ = true;
        log::warning("ui: canvas '" + gameObject().name + "' has an unusable reference resolution; scale 1");
    }
    const Vec2 screen = screenSize();
    // Comparing bits rather than floats lets a NaN input equal itself, so it does not force a new
    // calculation on every call.
    const std::array<uint32_t, 5> inputs{std::bit_cast<uint32_t>(screen.x), std::bit_cast<uint32_t>(screen.y),
                                         std::bit_cast<uint32_t>(referenceResolution.x),
                                         std::bit_cast<uint32_t>(referenceResolution.y),
                                         std::bit_cast<uint32_t>(matchWidthOrHeight)};
    if (!scale_known_ || inputs != scale_inputs_) {
        scale_ = ComputeScaleFactor(screen, referenceResolution, matchWidthOrHeight);
        scale_inputs_ = inputs;
        scale_known_ = true;
    }
    return scale_;
}

Vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

// Without a reported safe area the whole screen is returned.
Rect Canvas::safeArea() const {
    Vec2 screen = screenSize();
    Rect full{0, 0, screen.x, screen.y};
    if (!system_ || !system_->hasSafeArea()) return full;
    Rect s = system_->safeAreaPixels();
    float x0 = std::max(s.xMin(), 0.0f);
    float y0 = std::max(s.yMin(), 0.0f);
    float x1 = std::min(s.xMax(), screen.x);
    float y1 = std::min(s.yMax(), screen.y);
    if (x1 <= x0 || y1 <= y0) return full;  // nothing of it on this screen: use the whole screen
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Canvas::safeAreaCanvas() const {
    Rect s = safeArea();
    float k = scaleFactor();
    float h = screenSize().y;
    // The lower edge on screen, yMax, becomes the canvas rectangle's y: at height 1920 and scale
    // 1, an area from 100 to 1800 starts at 120.
    return {s.x / k, (h - s.yMax()) / k, s.width / k, s.height / k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    float k = scaleFactor();
    return {p.x / k, (screenSize().y - p.y) / k};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    float k = scaleFactor();
    return {p.x * k, screenSize().y - p.y * k};
}

Rect Canvas::CanvasToScreen(const Rect& r) const {
    float k = scaleFactor();
    return {r.x * k, screenSize().y - r.yMax() * k, r.width * k, r.height * k};
}

bool Canvas::isRootCanvas() const {
    return alive() && gameObject().transform().parent() == nullptr;
}

// Registers even when the object has a parent; isRootCanvas() checks the parent afresh on each
// call.
void Canvas::Awake() {
    system_ = &UiSystem::Of(scene());
    if (gameObject().transform().parent() != nullptr) {
        log::warning("ui: canvas '" + gameObject().name + "' is not on a root object; it is ignored");
    }
    system_->Register(this);
}

void Canvas::OnDestroy() {
    if (system_) system_->Unregister(this);
}

}  // namespace engine::ui
