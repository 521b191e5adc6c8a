/*
 * Builds the world sphere afresh on each call; absolute values keep mirrored scales usable, so
 * scale (-2, 1, 1) doubles the radius.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

WorldShape SphereCollider::world_shape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return WorldShape::sphere(t.TransformPoint(center), std::fabs(radius) * scale);
}

}  // namespace engine
