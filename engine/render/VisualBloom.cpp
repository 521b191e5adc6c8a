/*
 * Drives the scale and alpha of a Visual on the same object from one number, the age since the
 * last enable. Awake records the look to return to, and apply() works from that record rather than
 * the current values, so frames and repeated enables don't compound. Without a Visual only the age
 * moves.
 */
#include "engine/render/VisualBloom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Visual.h"
#include "engine/time/Time.h"

namespace engine {

void VisualBloom::Awake() {
    visual_ = gameObject().GetComponent<Visual>();
    if (visual_) {
        baseScale_ = visual_->scale;
        baseAlpha_ = visual_->color.a;
    }
}

void VisualBloom::OnEnable() {
    age_ = 0.0f;
    apply();
}

void VisualBloom::Update() {
    age_ += time().deltaTime;
    apply();
}

void VisualBloom::OnDisable() {
    // Back to its own look, so the next use (or anything reading it) starts from the real size.
    if (!visual_) return;
    visual_->scale = baseScale_;
    visual_->color.a = baseAlpha_;
}

void VisualBloom::apply() {
    if (!visual_) return;
    const float life = std::isfinite(lifeSeconds) && lifeSeconds > 0.0f ? lifeSeconds : 1.0f;
    float grow = 1.0f;
    if (std::isfinite(growSeconds) && growSeconds > 0.0f) {
        const float t = std::clamp(age_ / growSeconds, 0.0f, 1.0f);
        // Quadratic ease-out: halfway through the growth eased is 0.75, so a startScale of 0.3
        // gives 0.3 + 0.7 * 0.75 = 0.825.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        const float from = std::clamp(std::isfinite(startScale) ? startScale : 1.0f, 0.0f, 1.0f);
        grow = from + (1.0f - from) * eased;
    }
    visual_->scale = baseScale_ * grow;
    const float share = std::clamp(std::isfinite(fadeShare) ? fadeShare : 0.0f, 0.0f, 1.0f);
    const float fadeFrom = life * (1.0f - share);
    float opacity = 1.0f;
    // With life 1 and share 0.6 the fade starts at 0.4, and age 0.7 gives opacity 0.5. A share of
    // 0 makes fadeFrom equal life, so the test also prevents a division by zero.
    if (share > 0.0f && age_ > fadeFrom)
        opacity = std::clamp(1.0f - (age_ - fadeFrom) / (life - fadeFrom), 0.0f, 1.0f);
    visual_->color.a = baseAlpha_ * opacity;
}

}  // namespace engine
