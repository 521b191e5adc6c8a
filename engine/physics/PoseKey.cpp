/*
 * Flattens a transform chain and a collider's own floats into one run of bits, the object's pose
 * first and its parents after it.
 */
#include "engine/physics/PoseKey.h"

#include "engine/core/Transform.h"

namespace engine {

bool PoseKey::assign(const Transform& t, const float* values, int count) {
    // Emptied first and counted last, so an early return leaves a key that equals nothing.
    count_ = 0;
    if (count < 0 || count > kMaxValues) return false;
    int n = 0;
    int depth = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        // The object itself is depth 0, so four transforms pass and a fifth fails before it is
        // copied.
        if (depth++ > kMaxParents) return false;
        const float pose[kPoseFloats] = {p->localPosition.x, p->localPosition.y, p->localPosition.z,
                                         p->localRotation.x, p->localRotation.y, p->localRotation.z,
                                         p->localRotation.w, p->localScale.x,    p->localScale.y,
                                         p->localScale.z};
        std::memcpy(bits_ + n, pose, sizeof pose);
        n += kPoseFloats;
    }
    std::memcpy(bits_ + n, values, static_cast<size_t>(count) * sizeof(float));
    count_ = n + count;
    return true;
}

}  // namespace engine
