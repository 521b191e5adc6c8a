#pragma once
// The demo arena's animation: walks an object toward a point and back to its start (enemies,
// arrows), spins it about y (coins) or floats it up (pop-ups), in game time.

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace present {

class DemoMover final : public engine::Component {
public:
    // Where the object walks to; it starts again from where it began once there.
    engine::Vec3 target{};
    // Units per second toward the target (0: stays).
    float speed = 0.0f;
    // Degrees per second about the y axis.
    float spin = 0.0f;
    // Units per second upward, back down after `riseFor` seconds.
    float rise = 0.0f;
    float riseFor = 1.0f;

    void Start() override;
    void Update() override;

private:
    engine::Vec3 start_{};
    float risen_ = 0.0f;
};

}  // namespace present
