#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kMaxSteps = 128;
constexpr int kResolveIterations = 4;

}  // namespace

WorldShape CharacterController::world_shape() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    float halfSeg = std::max(0.0f, std::fabs(height) * std::fabs(s.y) * 0.5f - r);
    Vec3 c = t.TransformPoint(center);
    return WorldShape::capsule(c - Vec3::up() * halfSeg, c + Vec3::up() * halfSeg, r);
}

uint8_t CharacterController::SimpleMove(Vec3 speed) {
    return Move(speed * time().deltaTime);
}

uint8_t CharacterController::Move(Vec3 motion) {
    flags_ = None;
    if (!isActiveAndEnabled() || !std::isfinite(motion.x) || !std::isfinite(motion.y) ||
        !std::isfinite(motion.z)) {
        return flags_;
    }
    PhysicsWorld& world = scene().system<PhysicsWorld>();
    const WorldShape self = world_shape();
    const float r = self.radius;
    const float len = motion.magnitude();
    const float maxStep = std::max(r * 0.5f, 1e-3f);
    const int steps = std::clamp(static_cast<int>(std::ceil(len / maxStep)), 1, kMaxSteps);
    const Vec3 step = motion / static_cast<float>(steps);

    // Candidates: blocking colliders near the swept capsule (with room for sliding and push-out).
    const float margin = r + skinWidth + len;
    WorldShape swept = self;
    swept.lo = Vec3{std::min(self.lo.x, self.lo.x + motion.x), std::min(self.lo.y, self.lo.y + motion.y),
                    std::min(self.lo.z, self.lo.z + motion.z)} -
               Vec3{margin, margin, margin};
    swept.hi = Vec3{std::max(self.hi.x, self.hi.x + motion.x), std::max(self.hi.y, self.hi.y + motion.y),
                    std::max(self.hi.z, self.hi.z + motion.z)} +
               Vec3{margin, margin, margin};
    std::vector<const WorldShape*>& candidates = world.scratch_;
    world.gather_blockers(*this, swept, candidates);

    const float touchGap = std::max(skinWidth, 0.0f);
    const bool quick = world.broad_phase();
    Vec3 offset{};
    uint8_t flags = None;
    for (int i = 0; i < steps; ++i) {
        offset += step;
        for (int it = 0; it < kResolveIterations; ++it) {
            bool pushed = false;
            for (const WorldShape* shape : candidates) {
                const WorldShape& other = *shape;
                Vec3 from = self.a + offset;
                Vec3 to = self.b + offset;
                // Far from this one: the exact test would find no touch either.
                if (quick && other.apart(from, to, r, touchGap)) continue;
                WorldShape::Contact ct = other.contact(from, to, r, -step);
                if (ct.separation >= skinWidth) continue;
                if (ct.normal.y > 0.7f) {
                    flags |= Below;
                } else if (ct.normal.y < -0.7f) {
                    flags |= Above;
                } else {
                    flags |= Sides;
                }
                if (ct.separation < 0.0f) {
                    offset += ct.normal * (-ct.separation);
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
    }
    transform().setPosition(transform().position() + offset);
    refresh_frame_shape();
    flags_ = flags;
    return flags_;
}

}  // namespace engine
