#pragma once
// A sphere collider: `center` and `radius` in local space; the radius grows with the largest axis of
// the object's lossy scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    // Radius in local units.
    float radius = 0.5f;

    // The sphere in world space.
    WorldShape world_shape() const override;
};

}  // namespace engine
