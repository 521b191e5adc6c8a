#include "engine/physics/CharacterController.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kMaxSteps = 128;
constexpr int kResolveIterations = 4;

// Whether two values have the same bits (a NaN matches itself, -0 does not match 0).
template <typename T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

WorldShape CharacterController::world_shape() const {
    const Transform& t = transform();
    if (!t.parent()) {
        // A root's centre is its rotated, scaled local centre plus its position; everything but
        // the position is kept from the last call while its inputs keep their bits.
        const bool same = memo_.known && same_bits(memo_.rotation, t.localRotation) &&
                          same_bits(memo_.scale, t.localScale) && same_bits(memo_.center, center) &&
                          same_bits(memo_.radiusIn, radius) && same_bits(memo_.heightIn, height);
        if (!same) {
            const Vec3 s = t.localScale;
            memo_.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
            memo_.halfSegment = std::max(0.0f, std::fabs(height) * std::fabs(s.y) * 0.5f - memo_.radius);
            memo_.offset = t.localRotation * Vec3::Scale(s, center);
            memo_.rotation = t.localRotation;
            memo_.scale = t.localScale;
            memo_.center = center;
            memo_.radiusIn = radius;
            memo_.heightIn = height;
            memo_.known = true;
        }
        const Vec3 c = memo_.offset + t.localPosition;
        return WorldShape::capsule(c - Vec3::up() * memo_.halfSegment, c + Vec3::up() * memo_.halfSegment,
                                   memo_.radius);
    }
    Vec3 s = t.lossyScale();
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    float halfSeg = std::max(0.0f, std::fabs(height) * std::fabs(s.y) * 0.5f - r);
    Vec3 c = t.TransformPoint(center);
    return WorldShape::capsule(c - Vec3::up() * halfSeg, c + Vec3::up() * halfSeg, r);
}

CharacterController::PlacedKey CharacterController::placed_key() const {
    const Transform& t = transform();
    PlacedKey k;
    k.position = t.localPosition;
    k.rotation = t.localRotation;
    k.scale = t.localScale;
    k.center = center;
    k.radius = radius;
    k.height = height;
    k.known = t.parent() == nullptr;  // a child's shape also follows its parents
    return k;
}

bool CharacterController::unchanged_since_placed() const {
    if (!placed_.known || transform().parent()) return false;
    const PlacedKey now = placed_key();
    return same_bits(now.position, placed_.position) && same_bits(now.rotation, placed_.rotation) &&
           same_bits(now.scale, placed_.scale) && same_bits(now.center, placed_.center) &&
           same_bits(now.radius, placed_.radius) && same_bits(now.height, placed_.height);
}

void CharacterController::note_placed() const {
    placed_ = placed_key();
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
    PhysicsWorld& world = physics_world() ? *physics_world() : scene().system<PhysicsWorld>();
    world.prefetch_kept(*this);
    const WorldShape self = world_shape();
    const float r = self.radius;
    const float len = motion.magnitude();
    const float maxStep = std::max(r * 0.5f, 1e-3f);
    const int steps = std::clamp(static_cast<int>(std::ceil(len / maxStep)), 1, kMaxSteps);
    const Vec3 step = motion / static_cast<float>(steps);
    const Vec3 back = -step;  // where a body whose core meets another's is pushed

    // Candidates: blocking colliders near the swept capsule (with room for sliding and push-out).
    const float margin = r + skinWidth + len;
    WorldShape swept = self;
    swept.lo = Vec3{std::min(self.lo.x, self.lo.x + motion.x), std::min(self.lo.y, self.lo.y + motion.y),
                    std::min(self.lo.z, self.lo.z + motion.z)} -
               Vec3{margin, margin, margin};
    swept.hi = Vec3{std::max(self.hi.x, self.hi.x + motion.x), std::max(self.hi.y, self.hi.y + motion.y),
                    std::max(self.hi.z, self.hi.z + motion.z)} +
               Vec3{margin, margin, margin};
    std::vector<PhysicsWorld::Blocker>& found = world.scratch_;
    world.gather_blockers(*this, swept, found);
    // The list stays as it is for the rest of the move (only its entries' clearances change).
    PhysicsWorld::Blocker* const candidates = found.data();
    const size_t count = found.size();

    const float touchGap = std::max(skinWidth, 0.0f);
    const bool quick = world.broad_phase();
    // Skipping. A candidate is skipped where the exact test would certainly find no touch:
    // - its bounds are apart from the capsule's by more than the touch gap, with room for rounding
    //   (the distance between the bounds is a lower bound of the distance between the shapes, and
    //   the contact test computes that distance to within a few units in the last place of the
    //   coordinates, far inside the tolerance);
    // - once found clear by some distance, it stays clear until the capsule has travelled that far
    //   (the sum of the absolute components of every change of the offset bounds its length).
    //   Upright capsules and spheres are at least as far apart as their axes are on the ground.
    const float shrink = 1.0f - 1e-3f;  // each found clearance is trusted a little less than found
    const bool selfUpright = self.a.x == self.b.x && self.a.z == self.b.z;
    Vec3 offset{};
    Vec3 from = self.a;
    Vec3 to = self.b;
    Vec3 clo{};
    Vec3 chi{};
    float cscale = 0.0f;
    auto place = [&] {
        from = self.a + offset;
        to = self.b + offset;
        clo = Vec3{std::min(from.x, to.x) - r, std::min(from.y, to.y) - r, std::min(from.z, to.z) - r};
        chi = Vec3{std::max(from.x, to.x) + r, std::max(from.y, to.y) + r, std::max(from.z, to.z) + r};
        cscale = std::max(std::max(std::max(std::fabs(clo.x), std::fabs(clo.y)),
                                   std::max(std::fabs(clo.z), std::fabs(chi.x))),
                          std::max(std::fabs(chi.y), std::fabs(chi.z)));
    };
    // Whether the height ranges of the two upright cores overlap: the closest points of the
    // cores are then level to within rounding (or within the length of a core short enough to
    // count as a point), so a contact between them has a normal far from vertical.
    auto sideBySide = [&](const PhysicsWorld::Blocker& k) {
        const float lo1 = std::min(from.y, to.y);
        const float hi1 = std::max(from.y, to.y);
        const float lo2 = std::min(k.a.y, k.b.y);
        const float hi2 = std::max(k.a.y, k.b.y);
        return lo1 <= hi2 && lo2 <= hi1;
    };
    const float stepLength = std::fabs(step.x) + std::fabs(step.y) + std::fabs(step.z);
    float travelled = 0.0f;
    uint8_t flags = None;
    for (int i = 0; i < steps; ++i) {
        offset += step;
        travelled += stepLength;
        place();
        // A pass that has not pushed by the last candidate that pushed in the previous pass stands
        // where that pass ended: the candidates after it were tested there and would tell the same
        // (no push, flags already taken), so the pass ends without pushing.
        size_t lastPushed = count;
        for (int it = 0; it < kResolveIterations; ++it) {
            bool pushed = false;
            const size_t testUpTo = lastPushed;
            for (size_t n = 0; n < count; ++n) {
                if (quick && !pushed && n > testUpTo) break;
                PhysicsWorld::Blocker& k = candidates[n];
                float tolerance = 0.0f;
                if (quick) {
                    if (travelled < k.clear) continue;
                    tolerance = 1e-4f * (1.0f + std::max(cscale, k.scale));
                    const float limit = touchGap + tolerance;
                    if (k.upright && selfUpright) {
                        // Two upright cores are at least as far apart as their axes are on the
                        // ground (the contact's offset has these very x and z differences), and
                        // as far as their bounds are apart in height.
                        const float dx = from.x - k.a.x;
                        const float dz = from.z - k.a.z;
                        const float h2 = dx * dx + dz * dz;
                        const float reach = r + k.radius;
                        const float apart = reach + limit;
                        if (h2 > apart * apart) {
                            k.clear = travelled + (std::sqrt(h2) - apart) * shrink;
                            continue;
                        }
                        const float gy = std::max(std::max(k.lo.y - chi.y, clo.y - k.hi.y), 0.0f);
                        if (gy > limit) {
                            k.clear = travelled + (gy - limit - 0.1f * tolerance) * shrink;
                            continue;
                        }
                        // Within the gap but not overlapping, with the cores side by side in
                        // height: the contact would at most report a touch on the side, which
                        // is already reported.
                        const float clearOf = reach + tolerance;
                        if ((flags & Sides) && h2 > clearOf * clearOf && sideBySide(k) &&
                            tolerance + 2e-3f < 0.7f * reach) {
                            continue;
                        }
                    } else {
                        // The gap between the bounds is a lower bound of the distance.
                        const float gx = std::max(std::max(k.lo.x - chi.x, clo.x - k.hi.x), 0.0f);
                        const float gy = std::max(std::max(k.lo.y - chi.y, clo.y - k.hi.y), 0.0f);
                        const float gz = std::max(std::max(k.lo.z - chi.z, clo.z - k.hi.z), 0.0f);
                        const float g2 = gx * gx + gy * gy + gz * gz;
                        if (g2 > limit * limit) {
                            k.clear = travelled + (std::sqrt(g2) - limit - 0.1f * tolerance) * shrink;
                            continue;
                        }
                    }
                }
                const WorldShape::Contact ct =
                    !k.segment ? k.shape->contact(from, to, r, back)
                    : quick && k.upright && selfUpright
                        ? WorldShape::level_contact(from, to, r, back, k.a, k.b, k.radius)
                        : WorldShape::segment_contact(from, to, r, back, k.a, k.b, k.radius);
                if (ct.separation >= skinWidth) {
                    if (quick && k.upright && selfUpright) {
                        const float dx = from.x - k.a.x;
                        const float dz = from.z - k.a.z;
                        const float apartBy =
                            std::sqrt(dx * dx + dz * dz) - r - k.radius - touchGap - tolerance;
                        k.clear = travelled + apartBy * shrink;
                    }
                    continue;
                }
                if (ct.normal.y > 0.7f) {
                    flags |= Below;
                } else if (ct.normal.y < -0.7f) {
                    flags |= Above;
                } else {
                    flags |= Sides;
                }
                if (ct.separation < 0.0f) {
                    const Vec3 push = ct.normal * (-ct.separation);
                    offset += push;
                    travelled += std::fabs(push.x) + std::fabs(push.y) + std::fabs(push.z);
                    place();
                    pushed = true;
                    lastPushed = n;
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
