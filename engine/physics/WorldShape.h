#pragma once
// A collider's shape in world space, with the exact overlap, ray and contact tests between shapes.
//
// Spheres and capsules are a core segment (a point for a sphere) swollen by a radius; boxes are
// oriented boxes (centre, three unit axes, half extents). Every test is closed-form except the
// distance between a segment and a box, which minimises the (convex) distance along the segment
// to float precision.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Vec.h"

namespace engine {
namespace shape_math {

// Closest points between segments p1-q1 and p2-q2 (parameters s, t in [0, 1]). Inline so that the
// character move's loop runs it without a call; every caller gets the same operations.
inline void closest_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    constexpr float kEps = 1e-6f;
    Vec3 d1 = q1 - p1;
    Vec3 d2 = q2 - p2;
    Vec3 r = p1 - p2;
    float a = Vec3::Dot(d1, d1);
    float e = Vec3::Dot(d2, d2);
    float f = Vec3::Dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
    } else if (a <= kEps) {
        t = mathf::Clamp01(f / e);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kEps) {
            s = mathf::Clamp01(-c / a);
        } else {
            float b = Vec3::Dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > kEps * a * e ? mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = mathf::Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = mathf::Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

}  // namespace shape_math

struct WorldShape {
    // Which kind of core the shape has.
    enum class Kind : uint8_t { Segment, Box };

    // How a capsule stands against this shape: signed gap (negative when they overlap) and the
    // unit direction that pushes the capsule away from this shape.
    struct Contact {
        float separation = 0.0f;
        Vec3 normal{};
    };
    // Below this a length or a squared length counts as zero.
    static constexpr float kEps = 1e-6f;

    Kind kind = Kind::Segment;
    // Segment: its two ends (equal for a sphere). Box: `a` is the centre.
    Vec3 a{};
    Vec3 b{};
    // Radius around the segment; 0 for a box.
    float radius = 0.0f;
    // Box axes (unit, orthogonal) and half extents along them.
    Vec3 axis[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    Vec3 half{};
    // World axis-aligned bounds.
    Vec3 lo{};
    Vec3 hi{};

    // A sphere around `center`.
    static WorldShape sphere(Vec3 center, float radius);
    // A capsule: the segment `from`-`to` swollen by `radius`.
    static WorldShape capsule(Vec3 from, Vec3 to, float radius);
    // An oriented box.
    static WorldShape box(Vec3 center, Vec3 axisX, Vec3 axisY, Vec3 axisZ, Vec3 halfExtents);

    // Whether the world bounds of the two shapes overlap.
    bool bounds_overlap(const WorldShape& o) const;
    // Whether the two shapes touch or overlap (exact).
    bool overlaps(const WorldShape& o) const;
    // Whether a world point lies inside or on the shape.
    bool contains(Vec3 p) const;
    // Entry of a ray from `origin` along the unit `dir` within `maxDist`. A ray that starts inside
    // the shape does not hit it.
    bool raycast(Vec3 origin, Vec3 dir, float maxDist, float& dist, Vec3& normal) const;
    // Gap and push-out direction of the capsule `from`-`to` of radius `r` against this shape;
    // `fallback` is the push direction when the cores coincide.
    Contact contact(Vec3 from, Vec3 to, float r, Vec3 fallback) const;
    // contact() of the segment shape `a`-`b` of radius `radius` (for callers that keep the
    // segment's data apart from the shape).
    static Contact segment_contact(Vec3 from, Vec3 to, float r, Vec3 fallback, Vec3 a, Vec3 b, float radius);
    // segment_contact() for cores that stand upright side by side, the same result bit for bit
    // whatever the cores (see its definition); quicker to reach in a chain of push-outs.
    static Contact level_contact(Vec3 from, Vec3 to, float r, Vec3 fallback, Vec3 a, Vec3 b, float radius);
    // A cheap bounds test: true only when the capsule `from`-`to` of radius `r` is certainly more
    // than `gap` (>= 0) away from this shape, with room for rounding, so that contact() would
    // report a separation of at least `gap`. False when unsure.
    bool apart(Vec3 from, Vec3 to, float r, float gap) const;
    // The same shape moved by `delta`.
    WorldShape moved(Vec3 delta) const;

private:
    // segment_contact() as a call of its own (the rare way out of level_contact()).
    static Contact segment_contact_call(Vec3 from, Vec3 to, float r, Vec3 fallback, Vec3 a, Vec3 b,
                                        float radius);
    // overlaps() past the bounds test when either shape is a box.
    bool box_overlaps(const WorldShape& o) const;
    // contact() against a box (never needs the fallback: a core inside leaves through a face).
    Contact box_contact(Vec3 from, Vec3 to, float r) const;
    void update_bounds();
    void segment_bounds();
    Vec3 to_local(Vec3 p) const;
    Vec3 clamp_local(Vec3 local) const;
    Vec3 to_world(Vec3 local) const;
    // Distance between the segment `p`-`q` and this box's core; the parameter along the segment
    // and the closest points on each.
    float segment_distance(Vec3 p, Vec3 q, float& t, Vec3& onSegment, Vec3& onBox) const;
    bool box_box(const WorldShape& o) const;
};

inline void WorldShape::segment_bounds() {
    Vec3 r{radius, radius, radius};
    lo = Vec3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - r;
    hi = Vec3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + r;
}

inline WorldShape WorldShape::capsule(Vec3 from, Vec3 to, float radius) {
    WorldShape s;
    s.kind = Kind::Segment;
    s.a = from;
    s.b = to;
    s.radius = std::max(radius, 0.0f);
    s.segment_bounds();
    return s;
}

inline WorldShape WorldShape::sphere(Vec3 center, float radius) {
    return capsule(center, center, radius);
}

inline bool WorldShape::bounds_overlap(const WorldShape& o) const {
    return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z &&
           o.lo.z <= hi.z;
}

// Inline: the contact pass tests many pairs of spheres and capsules.
inline bool WorldShape::overlaps(const WorldShape& o) const {
    if (!bounds_overlap(o)) return false;
    if (kind == Kind::Segment && o.kind == Kind::Segment) {
        Vec3 c1;
        Vec3 c2;
        shape_math::closest_segments(a, b, o.a, o.b, c1, c2);
        float r = radius + o.radius;
        return (c1 - c2).sqrMagnitude() <= r * r;
    }
    return box_overlaps(o);
}

inline WorldShape::Contact WorldShape::segment_contact(Vec3 from, Vec3 to, float r, Vec3 fallback, Vec3 a,
                                                       Vec3 b, float radius) {
    Contact c;
    Vec3 onCapsule;
    Vec3 onMine;
    shape_math::closest_segments(from, to, a, b, onCapsule, onMine);
    const float d = (onCapsule - onMine).magnitude();
    if (d > kEps) {
        c.normal = (onCapsule - onMine) / d;
    } else {
        Vec3 f = fallback.normalized();
        c.normal = f.sqrMagnitude() > 0.5f ? f : Vec3::up();
    }
    c.separation = d - r - radius;
    return c;
}

// Two upright cores side by side have level closest points: the offset between those points is
// the offset of the cores on the ground, with a height difference of exactly zero. The distance,
// normal and gap are then taken from the ground offset `from` - `a`, which is known as soon as the
// capsule stands where it stands: the square root does not wait for the division that finds where
// along the cores the closest points lie. The answer is segment_contact()'s own, bit for bit:
// - Cores of the same length whose lower ends have the same height: closest_segments() then
//   computes s = t = +0 exactly (the squared lengths and their product cancel to 0 or are both too
//   small to count, the height offset is a zero), so its points differ by exactly (ex, +0, ez) when every
//   value is finite and the two cores do not both stand on a zero ground coordinate (a zero plus a product of
//   zero can change its sign; against a non-zero coordinate that does not show in the difference).
// - Otherwise the closest points are found as segment_contact() finds them and compared bit for bit
//   with what is assumed.
// Whenever neither holds (cores one above the other, not upright, signed zeros, NaNs, infinities)
// segment_contact() answers. Both checks are branches rather than data dependencies, so a
// push-out that follows does not wait for them either.
inline WorldShape::Contact WorldShape::level_contact(Vec3 from, Vec3 to, float r, Vec3 fallback, Vec3 a,
                                                     Vec3 b, float radius) {
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    const float ex = from.x - a.x;
    const float ez = from.z - a.z;
    // (ex² + 0) + ez² is ex² + ez² for every ex² (a square is never -0).
    const float d = std::sqrt(ex * ex + ez * ez);
    const float h = to.y - from.y;
    const float hh = h * h;
    const bool level = from.y == a.y && h == b.y - a.y && h > 0.0f &&
                       hh <= std::numeric_limits<float>::max() && to.x - from.x == 0.0f &&
                       to.z - from.z == 0.0f && b.x - a.x == 0.0f && b.z - a.z == 0.0f &&
                       (from.x != 0.0f || a.x != 0.0f) && (from.z != 0.0f || a.z != 0.0f);
    if (!level) {
        Vec3 onCapsule;
        Vec3 onMine;
        shape_math::closest_segments(from, to, a, b, onCapsule, onMine);
        const Vec3 diff = onCapsule - onMine;
        if (bits(diff.x) != bits(ex) || bits(diff.z) != bits(ez) || bits(diff.y) != 0u) [[unlikely]] {
            return segment_contact_call(from, to, r, fallback, a, b, radius);
        }
    }
    if (!(d > kEps) || !(d <= std::numeric_limits<float>::max())) [[unlikely]] {
        return segment_contact_call(from, to, r, fallback, a, b, radius);
    }
    Contact c;
    c.normal = Vec3{ex / d, 0.0f, ez / d};  // +0 / d is +0
    c.separation = d - r - radius;
    return c;
}

inline WorldShape::Contact WorldShape::contact(Vec3 from, Vec3 to, float r, Vec3 fallback) const {
    if (kind == Kind::Box) return box_contact(from, to, r);
    return segment_contact(from, to, r, fallback, a, b, radius);
}

inline bool WorldShape::apart(Vec3 from, Vec3 to, float r, float gap) const {
    // The gap between the two axis-aligned bounds is a lower bound of the distance between the
    // shapes; contact() computes that distance to within a few units in the last place of the
    // coordinates, far inside the tolerance below.
    const Vec3 clo{std::min(from.x, to.x) - r, std::min(from.y, to.y) - r, std::min(from.z, to.z) - r};
    const Vec3 chi{std::max(from.x, to.x) + r, std::max(from.y, to.y) + r, std::max(from.z, to.z) + r};
    const float gx = std::max(std::max(lo.x - chi.x, clo.x - hi.x), 0.0f);
    const float gy = std::max(std::max(lo.y - chi.y, clo.y - hi.y), 0.0f);
    const float gz = std::max(std::max(lo.z - chi.z, clo.z - hi.z), 0.0f);
    auto big = [](Vec3 l, Vec3 h) {
        return std::max(
            std::max(std::max(std::fabs(l.x), std::fabs(l.y)), std::max(std::fabs(l.z), std::fabs(h.x))),
            std::max(std::fabs(h.y), std::fabs(h.z)));
    };
    const float scale = std::max(big(clo, chi), big(lo, hi));
    const float limit = gap + 1e-4f * (1.0f + scale);
    return gx * gx + gy * gy + gz * gz > limit * limit;
}

}  // namespace engine
