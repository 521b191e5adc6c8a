/*
 * Turns the local capsule settings and the object's transform into a world-space segment and
 * radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

WorldShape CapsuleCollider::world_shape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float sc[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    int d = (direction >= 0 && direction <= 2) ? direction : 1;
    float along = sc[d];
    float across = std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]);
    float r = std::fabs(radius) * across;
    // The end caps come off the length: height 2 and radius 0.5 at scale 1 leave 0.5 each way, and
    // a height below the diameter gives a sphere.
    float halfSeg = std::max(0.0f, std::fabs(height) * along * 0.5f - r);
    Vec3 localAxis = d == 0 ? Vec3::right() : (d == 1 ? Vec3::up() : Vec3::forward());
    Vec3 axis = t.rotation() * localAxis;
    Vec3 c = t.TransformPoint(center);
    return WorldShape::capsule(c - axis * halfSeg, c + axis * halfSeg, r);
}

}  // namespace engine
