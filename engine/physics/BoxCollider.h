#pragma once
// A box collider: `center` and `size` in local space. In world space it is an oriented box that turns
// with the object's rotation and is scaled by its lossy scale (shear from rotated, non-uniformly
// scaled parents is ignored).

#include "engine/physics/Collider.h"
#include "engine/physics/PoseKey.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    // Full extents in local units.
    Vec3 size{1, 1, 1};

    // The oriented box in world space (kept from the last call while the poses of the object and
    // its parents, the centre and the size keep their bits).
    WorldShape world_shape() const override;

private:
    mutable PoseKey memo_key_;
    mutable WorldShape memo_shape_;
};

}  // namespace engine
