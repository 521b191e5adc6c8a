#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

WorldShape BoxCollider::world_shape() const {
    const Transform& t = transform();
    Quat q = t.rotation();
    Vec3 half = Vec3::Scale(size, t.lossyScale()) * 0.5f;
    return WorldShape::box(t.TransformPoint(center), q * Vec3::right(), q * Vec3::up(), q * Vec3::forward(),
                           half);
}

}  // namespace engine
