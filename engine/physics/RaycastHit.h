#pragma once
// What a ray cast found: the nearest collider, the point and surface normal there, and the distance.

#include "engine/math/Vec.h"

namespace engine {

class Collider;

struct RaycastHit {
    // The collider hit (null when nothing was hit).
    Collider* collider = nullptr;
    // World point where the ray entered the collider.
    Vec3 point{};
    // Outward surface normal at `point` (unit length).
    Vec3 normal{};
    // Distance from the ray's origin to `point`.
    float distance = 0.0f;
};

}  // namespace engine
