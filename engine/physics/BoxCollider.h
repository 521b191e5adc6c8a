#pragma once
// A box collider: `center` and `size` in local space. In world space it is an oriented box that turns
// with the object's rotation and is scaled by its lossy scale (shear from rotated, non-uniformly
// scaled parents is ignored).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    // Full extents in local units.
    Vec3 size{1, 1, 1};

    // The oriented box in world space.
    WorldShape world_shape() const override;
};

}  // namespace engine
