#pragma once
// A capsule collider: `center`, `radius`, total `height` (end caps included) along the local axis
// `direction` (0 X, 1 Y, 2 Z). It turns with the object's rotation; the height scales with the
// lossy scale along its axis, the radius with the larger of the other two axes.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    // Radius in local units.
    float radius = 0.5f;
    // Total length in local units, end caps included.
    float height = 2.0f;
    // Local axis the capsule lies along: 0 X, 1 Y, 2 Z.
    int direction = 1;

    // The capsule in world space.
    WorldShape world_shape() const override;
};

}  // namespace engine
