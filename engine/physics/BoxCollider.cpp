/*
 * Builds the collider's oriented box from its transform, reusing the last one while the key made
 * from the poses, centre and size compares equal.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

WorldShape BoxCollider::world_shape() const {
    const Transform& t = transform();
    const float own[6] = {center.x, center.y, center.z, size.x, size.y, size.z};
    PoseKey key;
    const bool keyed = key.assign(t, own, 6);
    if (keyed && key == memo_key_) return memo_shape_;
    Quat q = t.rotation();
    Vec3 half = Vec3::Scale(size, t.lossyScale()) * 0.5f;
    const WorldShape s = WorldShape::box(t.TransformPoint(center), q * Vec3::right(), q * Vec3::up(),
                                         q * Vec3::forward(), half);
    // Without a key nothing is stored, so the older shape stays paired with its own key.
    if (keyed) {
        memo_key_ = key;
        memo_shape_ = s;
    }
    return s;
}

}  // namespace engine
