#pragma once
// Makes a short-lived effect bloom and fade: each time its object is enabled the Visual beside it
// grows from `startScale` of its size to the full size over `growSeconds` (easing out), holds,
// and over the last `fadeShare` of `lifeSeconds` loses its opacity down to nothing. Game time, so
// a paused run freezes it. Only the look changes; what the effect does is elsewhere.

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Visual;

class VisualBloom final : public Component {
public:
    float lifeSeconds = 1.0f;
    float growSeconds = 0.25f;
    float startScale = 0.3f;
    float fadeShare = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Seconds since the last enable.
    float age() const { return age_; }

private:
    void apply();

    Visual* visual_ = nullptr;
    Vec3 baseScale_{1, 1, 1};
    float baseAlpha_ = 1.0f;
    float age_ = 0.0f;
};

}  // namespace engine
