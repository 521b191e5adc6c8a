/*
 * Does the geometry behind overlap, ray and contact queries for two kinds of shape: an oriented
 * box, and a segment with a radius, which is a sphere when its ends coincide. Box work happens in
 * the box's own frame: to_local brings points in, they are clipped or clamped against the half
 * extents, and to_world takes them back, which relies on unit, mutually perpendicular axes.
 * segment_distance is the shared core of box_overlaps and box_contact. The bounds are stored, so a
 * change of pose or size other than through moved needs update_bounds afterwards.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using shape_math::closest_segments;

// Entry of a ray into a sphere whose surface does not contain the origin.
bool ray_sphere(Vec3 o, Vec3 dir, Vec3 c, float r, float& t) {
    Vec3 m = o - c;
    float b = Vec3::Dot(m, dir);
    float cc = Vec3::Dot(m, m) - r * r;
    // Outside the sphere (cc > 0) and heading away from its centre (b > 0), the ray cannot enter.
    // The quadratic has no leading coefficient because dir must have unit length.
    if (cc > 0.0f && b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // The nearer root is the entry. From 5 units away, aimed at the centre of a unit sphere, b =
    // -5, cc = 24 and disc = 1, so t = 4.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

float component(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

// Kept out of line: level_contact() only comes here when its shortcut does not hold, and a call
// keeps the compiler from turning its branch into a selection that waits for both answers.
[[gnu::noinline]] WorldShape::Contact WorldShape::segment_contact_call(Vec3 from, Vec3 to, float r,
                                                                       Vec3 fallback, Vec3 a, Vec3 b,
                                                                       float radius) {
    return segment_contact(from, to, r, fallback, a, b, radius);
}

WorldShape WorldShape::box(Vec3 center, Vec3 axisX, Vec3 axisY, Vec3 axisZ, Vec3 halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.a = center;
    s.b = center;
    s.axis[0] = axisX;
    s.axis[1] = axisY;
    s.axis[2] = axisZ;
    // Negative extents would turn the -h to h ranges inside out and make the clamps and slab tests
    // fail, so only magnitudes are kept.
    s.half = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    s.update_bounds();
    return s;
}

void WorldShape::update_bounds() {
    if (kind == Kind::Segment) {
        segment_bounds();
        return;
    }
    // Each box axis adds its projection on the world axes. A unit half-extent cube turned 45
    // degrees about y reaches about 1.414 along x and z, and still 1 along y.
    Vec3 ext{};
    for (int i = 0; i < 3; ++i) {
        float h = component(half, i);
        ext.x += std::fabs(axis[i].x) * h;
        ext.y += std::fabs(axis[i].y) * h;
        ext.z += std::fabs(axis[i].z) * h;
    }
    lo = a - ext;
    hi = a + ext;
}

// A translation leaves axes and extents alone, so the bounds can shift along with the ends instead
// of being computed again.
WorldShape WorldShape::moved(Vec3 delta) const {
    WorldShape s = *this;
    s.a += delta;
    s.b += delta;
    s.lo += delta;
    s.hi += delta;
    return s;
}

Vec3 WorldShape::to_local(Vec3 p) const {
    Vec3 d = p - a;
    return {Vec3::Dot(d, axis[0]), Vec3::Dot(d, axis[1]), Vec3::Dot(d, axis[2])};
}

Vec3 WorldShape::clamp_local(Vec3 l) const {
    return {mathf::Clamp(l.x, -half.x, half.x), mathf::Clamp(l.y, -half.y, half.y),
            mathf::Clamp(l.z, -half.z, half.z)};
}

Vec3 WorldShape::to_world(Vec3 l) const {
    return a + axis[0] * l.x + axis[1] * l.y + axis[2] * l.z;
}

// Returns the distance between the segment p-q and the box, 0 when they meet. t is the position
// along the segment, from 0 at p to 1 at q, and the two points come back in world space.
float WorldShape::segment_distance(Vec3 p, Vec3 q, float& t, Vec3& onSegment, Vec3& onBox) const {
    Vec3 lp = to_local(p);
    Vec3 lq = to_local(q);
    Vec3 d = lq - lp;
    // Does the segment pass through the box? Clip it against the three slabs.
    float t0 = 0.0f;
    float t1 = 1.0f;
    bool through = true;
    for (int i = 0; i < 3 && through; ++i) {
        float o = component(lp, i);
        float di = component(d, i);
        float h = component(half, i);
        // Nearly parallel to this pair of faces: dividing by di would blow up, so the segment
        // either lies between them along its whole length or misses.
        if (std::fabs(di) < kEps) {
            if (o < -h || o > h) through = false;
        } else {
            float ta = (-h - o) / di;
            float tb = (h - o) / di;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) through = false;
        }
    }
    if (through) {
        // The middle of the stretch inside: entering at 0.2 and leaving at 0.6 gives 0.4.
        // box_contact measures its depth from this point.
        t = 0.5f * (t0 + t1);
        onSegment = p + (q - p) * t;
        onBox = onSegment;
        return 0.0f;
    }
    // Outside: the distance to the box along the segment is convex; golden-section search.
    auto dist2 = [&](float s) {
        // Clamping gives the box point nearest to l. Squared lengths have their minimum at the
        // same place, which saves a root per sample.
        Vec3 l = lp + d * s;
        return (clamp_local(l) - l).sqrMagnitude();
    };
    const float g = 0.6180339887f;
    float lo_t = 0.0f;
    float hi_t = 1.0f;
    float x1 = hi_t - g * (hi_t - lo_t);
    float x2 = lo_t + g * (hi_t - lo_t);
    float f1 = dist2(x1);
    float f2 = dist2(x2);
    // Each step keeps about 0.618 of the interval and reuses one of its two samples, so it costs
    // one new evaluation. After 48 steps the interval is around 1e-10 wide.
    for (int it = 0; it < 48; ++it) {
        if (f1 <= f2) {
            hi_t = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi_t - g * (hi_t - lo_t);
            f1 = dist2(x1);
        } else {
            lo_t = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo_t + g * (hi_t - lo_t);
            f2 = dist2(x2);
        }
    }
    t = 0.5f * (lo_t + hi_t);
    float best = dist2(t);
    // The search only closes in on an end of the segment, so both ends are tried exactly; this
    // matters when the nearest point is p or q itself.
    for (float end : {0.0f, 1.0f}) {
        float fe = dist2(end);
        if (fe < best) {
            best = fe;
            t = end;
        }
    }
    Vec3 l = lp + d * t;
    onSegment = to_world(l);
    onBox = to_world(clamp_local(l));
    return std::sqrt(best);
}

bool WorldShape::box_box(const WorldShape& o) const {
    // Separating axis test of two oriented boxes.
    float R[3][3];
    float AbsR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vec3::Dot(axis[i], o.axis[j]);
            // Two nearly parallel edges have a cross product close to zero, where rounding alone
            // could fake a separation; the small term biases those tests towards overlap.
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    }
    Vec3 tw = o.a - a;
    float t[3] = {Vec3::Dot(tw, axis[0]), Vec3::Dot(tw, axis[1]), Vec3::Dot(tw, axis[2])};
    float ea[3] = {half.x, half.y, half.z};
    float eb[3] = {o.half.x, o.half.y, o.half.z};
    // This box's three face normals. The comparison is strict here and below, so boxes that just
    // touch count as overlapping.
    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    // The other box's face normals, with the centre offset projected from this box's frame through
    // R.
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The nine cross products of an edge from each box, which catch boxes that are apart only edge
    // to edge.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3;
        int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3;
            int j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

bool WorldShape::box_overlaps(const WorldShape& o) const {
    if (kind == Kind::Box && o.kind == Kind::Box) return box_box(o);
    // At least one of the two shapes has to be a box; the segment's radius is then compared with
    // the distance from its core.
    const WorldShape& boxShape = kind == Kind::Box ? *this : o;
    const WorldShape& seg = kind == Kind::Box ? o : *this;
    float t = 0.0f;
    Vec3 ps;
    Vec3 pb;
    return boxShape.segment_distance(seg.a, seg.b, t, ps, pb) <= seg.radius;
}

bool WorldShape::contains(Vec3 p) const {
    if (kind == Kind::Box) {
        Vec3 l = to_local(p);
        return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
    }
    Vec3 c1;
    Vec3 c2;
    // A segment of zero length stands in for the point.
    closest_segments(p, p, a, b, c1, c2);
    return (c1 - c2).sqrMagnitude() <= radius * radius;
}

bool WorldShape::raycast(Vec3 origin, Vec3 dir, float maxDist, float& dist, Vec3& normal) const {
    // With the origin known to be outside, the first surface reached is the entry into the shape.
    if (contains(origin)) return false;
    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal{};
    if (kind == Kind::Box) {
        Vec3 lo_ = to_local(origin);
        Vec3 ld{Vec3::Dot(dir, axis[0]), Vec3::Dot(dir, axis[1]), Vec3::Dot(dir, axis[2])};
        float tmin = 0.0f;
        float tmax = maxDist;
        int enterAxis = -1;
        float enterSign = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float o = component(lo_, i);
            float di = component(ld, i);
            float h = component(half, i);
            if (std::fabs(di) < 1e-9f) {
                if (o < -h || o > h) return false;
                continue;
            }
            float ta = (-h - o) / di;
            float tb = (h - o) / di;
            float sign = -1.0f;  // entering through the -h face
            if (ta > tb) {
                std::swap(ta, tb);
                sign = 1.0f;
            }
            // The ray is inside the box only once it has passed the entry face of each axis, so
            // the latest entry wins and supplies the normal. With half extent 1, starting at x =
            // -3 along +x, ta = 2 and tb = 4: distance 2, normal -x.
            if (ta > tmin) {
                tmin = ta;
                enterAxis = i;
                enterSign = sign;
            }
            tmax = std::min(tmax, tb);
            if (tmin > tmax) return false;
        }
        if (enterAxis < 0) return false;
        dist = tmin;
        normal = axis[enterAxis] * enterSign;
        return true;
    }
    // Capsule (or sphere): the two end spheres and the side of the cylinder between them.
    float t = 0.0f;
    // The capsule is the union of three solids, so the smallest entry distance among them is its
    // own.
    if (ray_sphere(origin, dir, a, radius, t) && t < best) {
        best = t;
        bestNormal = (origin + dir * t - a).normalized();
    }
    if (ray_sphere(origin, dir, b, radius, t) && t < best) {
        best = t;
        bestNormal = (origin + dir * t - b).normalized();
    }
    Vec3 axisv = b - a;
    float len = axisv.magnitude();
    // A sphere has no side, and dividing by its zero length has to be avoided.
    if (len > kEps) {
        Vec3 u = axisv / len;
        Vec3 m = origin - a;
        // Removing the part along the axis reduces the cylinder to a circle in the plane across
        // it.
        Vec3 mp = m - u * Vec3::Dot(m, u);
        Vec3 np = dir - u * Vec3::Dot(dir, u);
        float A = Vec3::Dot(np, np);
        // A ray parallel to the axis can only enter through an end sphere.
        if (A > 1e-12f) {
            float B = 2.0f * Vec3::Dot(mp, np);
            float C = Vec3::Dot(mp, mp) - radius * radius;
            float disc = B * B - 4.0f * A * C;
            if (disc >= 0.0f) {
                float tc = (-B - std::sqrt(disc)) / (2.0f * A);
                if (tc >= 0.0f && tc < best) {
                    float s = Vec3::Dot(m + dir * tc, u);
                    // The circle test knows nothing of length; hits beyond either end belong to
                    // the end spheres.
                    if (s >= 0.0f && s <= len) {
                        best = tc;
                        bestNormal = (mp + np * tc).normalized();
                    }
                }
            }
        }
    }
    // best is still infinite when nothing was hit. Written as a negation, the test also refuses a
    // NaN maxDist.
    if (!(best <= maxDist)) return false;
    dist = best;
    normal = bestNormal;
    return true;
}

// Contact of a capsule, given by its core from-to and radius r, with this box. The normal points
// from the box towards the capsule, and a negative separation is penetration.
WorldShape::Contact WorldShape::box_contact(Vec3 from, Vec3 to, float r) const {
    Contact c;
    Vec3 onCapsule;
    Vec3 onMine;
    float t = 0.0f;
    const float d = segment_distance(from, to, t, onCapsule, onMine);
    if (d <= kEps) {
        // The capsule's core is inside the box: leave through the nearest face.
        Vec3 l = to_local(onCapsule);
        int best = 0;
        float bestDepth = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 3; ++i) {
            // Depth below the nearer of the two faces on this axis; the smallest of the three is
            // the shortest way out.
            float depth = component(half, i) - std::fabs(component(l, i));
            if (depth < bestDepth) {
                bestDepth = depth;
                best = i;
            }
        }
        float sign = component(l, best) < 0.0f ? -1.0f : 1.0f;
        c.normal = axis[best] * sign;
        // The whole capsule has to clear the face, so its radius adds to the depth: a core 0.25
        // inside with r = 0.5 gives -0.75.
        c.separation = -bestDepth - r;
        return c;
    }
    // Dividing is fine here because d is above kEps; the branch above took the distances too small
    // to give a direction.
    c.normal = (onCapsule - onMine) / d;
    c.separation = d - r - radius;
    return c;
}

}  // namespace engine
