/*
 * Builds the renderer's low-poly meshes from simple solids and hands them out by name. Each maker
 * function fills a local Mesh through a Builder, which winds the faces, and returns it; the
 * constructor stores the results under their names and then runs finish() on each for its culling
 * radius and shared corners. A lookup in find() goes from the exact name to the remembered
 * aliases, then to the prefix rules of resolve(), and last to a cube. The aliases are pointers
 * into the stored meshes and the fallback, so those must stay in place once find() has been used.
 */
#include "present/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log/Log.h"

namespace present {

using engine::Color;
using engine::Vec3;

namespace {

// Fixed colours of untinted parts.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSkin{0.93f, 0.76f, 0.6f, 1};
constexpr Color kWood{0.55f, 0.36f, 0.2f, 1};
constexpr Color kDarkWood{0.38f, 0.24f, 0.13f, 1};
constexpr Color kSteel{0.78f, 0.8f, 0.85f, 1};
constexpr Color kBone{0.92f, 0.9f, 0.8f, 1};
constexpr Color kDark{0.12f, 0.1f, 0.1f, 1};
constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};
constexpr Color kRed{0.85f, 0.18f, 0.15f, 1};
// Used as pine foliage, which is tinted, so here the colour is multiplied by the Visual's; the
// same goes for kGold on the star.
constexpr Color kLeaf{0.25f, 0.62f, 0.25f, 1};
constexpr Color kGlow{0.55f, 1.0f, 0.95f, 1};

// Shade of a tinted part: the Visual's colour times this grey.
constexpr Color shade(float g) {
    return {g, g, g, 1};
}

// Adds faces to a mesh, each turned to face away from a given inside point.
class Builder {
public:
    // Keeps a reference, so the mesh must outlive the builder; the makers declare the mesh first
    // for that reason.
    explicit Builder(Mesh& m) : m_(m) {}

    // Callers may give the corners in either order, since the winding is worked out here. The
    // inside point must lie off the face's plane: on it the dot product is 0 and the order stays
    // as given.
    void face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color col, bool tinted) {
        Vec3 n = Vec3::Cross(b - a, c - a);
        Vec3 centre = (a + b + c) / 3.0f;
        // Swapping two corners reverses the normal. With a (0,0,0), b (1,0,0), c (0,1,0) the
        // normal is (0,0,1); for an inside point at (0,0,1) the dot product is -1, so the swap
        // turns the face to -z.
        if (Vec3::Dot(n, centre - inside) < 0) std::swap(b, c);
        m_.triangles.push_back({a, b, c, col, tinted});
    }
    // A face with a given outward direction (for flat cards and ground tiles).
    void faceToward(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color col, bool tinted) {
        Vec3 n = Vec3::Cross(b - a, c - a);
        // Only the sign counts, so outward need not be of unit length nor exactly along the
        // normal, just clearly on the wanted side.
        if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
        m_.triangles.push_back({a, b, c, col, tinted});
    }
    // The corners must follow each other round the edge, because the quad is cut along a to c; a
    // zigzag order would give two overlapping triangles. Each half is wound on its own.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Color col, bool tinted) {
        face(a, b, c, inside, col, tinted);
        face(a, c, d, inside, col, tinted);
    }
    // An axis-aligned box.
    void box(Vec3 centre, Vec3 half, Color col, bool tinted = true) {
        // half is half the size on each axis: a centre of y 0.7 with a half height of 0.7 stands
        // on y 0 and ends at 1.4. A box adds 12 triangles.
        Vec3 p[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
            // (binary 101) is at +x, -y, +z.
            p[i] = centre +
                   Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        }
        // The index order 0, 1, 3, 2 changes one bit at a time, which walks round the side as
        // quad() needs; the other five sides follow the same pattern.
        quad(p[0], p[1], p[3], p[2], centre, col, tinted);  // z-
        quad(p[4], p[5], p[7], p[6], centre, col, tinted);  // z+
        quad(p[0], p[1], p[5], p[4], centre, col, tinted);  // y-
        quad(p[2], p[3], p[7], p[6], centre, col, tinted);  // y+
        quad(p[0], p[2], p[6], p[4], centre, col, tinted);  // x-
        quad(p[1], p[3], p[7], p[5], centre, col, tinted);  // x+
    }
    // A tapered prism from `base` to `top` (radius 0 at an end makes a cone), with end caps.
    void frustum(Vec3 base, Vec3 top, float rBase, float rTop, int sides, Color col, bool tinted = true,
                 float twist = 0.0f) {
        // base and top must differ, since their difference gives the axis.
        Vec3 axis = (top - base).normalized();
        // The cross product below needs a reference that is not nearly parallel to the axis.
        // Within about 26 degrees of vertical (cosine 0.9) up would give a tiny vector, so right
        // is used instead.
        Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
        Vec3 u = Vec3::Cross(axis, ref).normalized();
        // u and v are perpendicular unit vectors across the axis, so u * cos + v * sin runs round
        // a circle in the plane of the caps.
        Vec3 v = Vec3::Cross(axis, u).normalized();
        // The middle of the axis lies inside the solid, tapered or not, so face() can turn both
        // the sides and the caps outward from it.
        Vec3 inside = (base + top) * 0.5f;
        for (int i = 0; i < sides; ++i) {
            float a0 = twist + 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
            float a1 = twist + 2.0f * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            Vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
            Vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
            Vec3 b0 = base + d0 * rBase, b1 = base + d1 * rBase;
            Vec3 t0 = top + d0 * rTop, t1 = top + d1 * rTop;
            // At a pointed end the two ring points fall together, so a side is one triangle there;
            // a quad would add one without area.
            if (rTop <= 0.0f) {
                face(b0, b1, top, inside, col, tinted);
            } else if (rBase <= 0.0f) {
                face(base, t0, t1, inside, col, tinted);
            } else {
                quad(b0, b1, t1, t0, inside, col, tinted);
            }
            // Caps are fans round the end's centre and are left out at a pointed end. A prism with
            // two open radii thus costs 4 triangles per side (40 for 10 sides), a cone 2.
            if (rBase > 0.0f) face(base, b0, b1, inside, col, tinted);
            if (rTop > 0.0f) face(top, t0, t1, inside, col, tinted);
        }
    }
    // A faceted ball: an octahedron with per-axis radii.
    void gem(Vec3 c, Vec3 r, Color col, bool tinted = true) {
        Vec3 px = c + Vec3{r.x, 0, 0}, nx = c - Vec3{r.x, 0, 0};
        Vec3 py = c + Vec3{0, r.y, 0}, ny = c - Vec3{0, r.y, 0};
        Vec3 pz = c + Vec3{0, 0, r.z}, nz = c - Vec3{0, 0, r.z};
        // The order goes round the middle, so neighbours in the list share an edge of the gem.
        // Each pair makes one face to the top and one to the bottom, 8 in all.
        const Vec3 ring[4] = {px, pz, nx, nz};
        for (int i = 0; i < 4; ++i) {
            face(ring[i], ring[(i + 1) % 4], py, c, col, tinted);
            face(ring[i], ring[(i + 1) % 4], ny, c, col, tinted);
        }
    }
    // A rounder ball: a prism ring capped by two cones (8 sides).
    void ball(Vec3 c, float r, Color col, bool tinted = true) {
        frustum(c - Vec3{0, r * 0.4f, 0}, c + Vec3{0, r * 0.4f, 0}, r, r, 8, col, tinted);
        frustum(c + Vec3{0, r * 0.4f, 0}, c + Vec3{0, r, 0}, r, 0.0f, 8, col, tinted);
        frustum(c - Vec3{0, r * 0.4f, 0}, c - Vec3{0, r, 0}, r, 0.0f, 8, col, tinted);
    }
    // A flat ring on the ground between two radii.
    void ring(float inner, float outer, int segments, float y, Color col, bool tinted = true) {
        // The ring is centred on the origin. Its edge is made of straight pieces that dip inside
        // the true circle: with 48 segments by about 0.2 percent of the radius, with 20 by about
        // 1.2 percent.
        for (int i = 0; i < segments; ++i) {
            float a0 = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
            float a1 = 2.0f * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
            Vec3 i0{inner * std::cos(a0), y, inner * std::sin(a0)},
                i1{inner * std::cos(a1), y, inner * std::sin(a1)};
            Vec3 o0{outer * std::cos(a0), y, outer * std::sin(a0)},
                o1{outer * std::cos(a1), y, outer * std::sin(a1)};
            faceToward(i0, o0, o1, Vec3::up(), col, tinted);
            faceToward(i0, o1, i1, Vec3::up(), col, tinted);
        }
    }

private:
    Mesh& m_;
};

// A deterministic 0..1 hash of two integers (tile shading).
float hash01(int a, int b) {
    // Unsigned arithmetic wraps on overflow, so large or negative inputs are well defined. The
    // pair (0, 0) gives exactly 0.
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
    // The shifts mix high bits into the low ones, which matters because only the low 16 bits make
    // the result. Dividing by 65535 lets it reach both 0 and 1.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Two legs of a standing figure (feet at y 0, hips at `hip`).
void legs(Builder& b, float hip, float spread, float thick, Color col, bool tinted = true) {
    // Centre and half height are both hip / 2, so a leg runs from the ground to the hip: for 0.8
    // it is centred at 0.4 and spans 0 to 0.8.
    b.box({-spread, hip * 0.5f, 0}, {thick, hip * 0.5f, thick}, col, tinted);
    b.box({spread, hip * 0.5f, 0}, {thick, hip * 0.5f, thick}, col, tinted);
}

Mesh makeTower() {
    Mesh m;
    Builder b(m);
    // Stone shaft in three courses, a ledge, the platform and its battlements.
    b.frustum({0, 0, 0}, {0, 1.8f, 0}, 1.9f, 1.75f, 10, shade(0.85f));
    // Each course starts at the height and radius where the one below ends (1.75 at 1.8, then 1.6
    // at 3.6). Change both ends of a joint together or a step appears.
    b.frustum({0, 1.8f, 0}, {0, 3.6f, 0}, 1.75f, 1.6f, 10, shade(0.95f));
    b.frustum({0, 3.6f, 0}, {0, 5.2f, 0}, 1.6f, 1.5f, 10, shade(0.85f));
    b.frustum({0, 5.2f, 0}, {0, 5.6f, 0}, 2.1f, 2.1f, 10, shade(0.7f));
    for (int i = 0; i < 10; ++i) {
        // The half step puts the blocks at 18, 54, 90 degrees and so on, so that one stands over
        // the door on +z. They reach from 5.6, the top of the ledge, to 6.2.
        float a = 2.0f * engine::kPi * (static_cast<float>(i) + 0.5f) / 10.0f;
        b.box({1.85f * std::cos(a), 5.9f, 1.85f * std::sin(a)}, {0.22f, 0.3f, 0.22f}, shade(0.9f));
    }
    // Door facing the arena and two arrow slits.
    b.box({0, 0.75f, 1.8f}, {0.45f, 0.75f, 0.12f}, kDarkWood, false);
    // The depth has to follow the taper. At height 3.0 the shaft's radius is 1.65, so at x 0.9 the
    // wall is near z 1.38, and the slit shows because its front is at 1.57.
    b.box({0.9f, 3.0f, 1.45f}, {0.12f, 0.35f, 0.12f}, kDark, false);
    b.box({-0.9f, 4.2f, 1.3f}, {0.12f, 0.35f, 0.12f}, kDark, false);
    // Banner pole.
    b.frustum({0, 5.6f, -1.2f}, {0, 7.4f, -1.2f}, 0.06f, 0.06f, 4, kWood, false);
    b.box({0.35f, 7.05f, -1.2f}, {0.35f, 0.25f, 0.02f}, kRed, false);
    m.shadowRadius = 2.4f;
    return m;
}

Mesh makeWall() {
    Mesh m;
    Builder b(m);
    b.box({0, 0.7f, 0}, {2.0f, 0.7f, 0.4f}, shade(0.9f));
    for (int i = 0; i < 4; ++i) {
        // Blocks 0.5 wide at x -1.5, -0.5, 0.5 and 1.5 leave gaps of 0.5 between them and 0.25 at
        // each end, so walls placed 4 apart continue the pattern.
        b.box({-1.5f + static_cast<float>(i), 1.6f, 0}, {0.25f, 0.2f, 0.4f}, shade(0.8f));
    }
    m.shadowRadius = 0.0f;
    return m;
}

Mesh makeGround() {
    Mesh m;
    Builder b(m);
    const int n = 14;
    const float tile = 5.0f;
    // Half the total width: 14 tiles of 5 make 70, so the ground runs from -35 to 35 on both axes.
    const float start = -tile * static_cast<float>(n) * 0.5f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float x0 = start + static_cast<float>(i) * tile, z0 = start + static_cast<float>(j) * tile;
            float x1 = x0 + tile, z1 = z0 + tile;
            // The hash varies the tile and the parity of i + j adds a faint checkerboard. The
            // result lies between 0.83 and 1.03; tile (0, 0) hashes to 0 and is even, which gives
            // 0.83.
            float g = 0.86f + 0.14f * hash01(i, j) + (((i + j) & 1) ? 0.03f : -0.03f);
            Vec3 a{x0, 0, z0}, bb{x1, 0, z0}, c{x1, 0, z1}, d{x0, 0, z1};
            b.faceToward(a, bb, c, Vec3::up(), shade(g), true);
            // The second triangle is 3 percent darker, so the two halves of a tile can be told
            // apart.
            b.faceToward(a, c, d, Vec3::up(), shade(g * 0.97f), true);
        }
    }
    // A trodden path from the far side to the tower.
    for (int j = 0; j < n / 2; ++j) {
        float z0 = static_cast<float>(j) * tile, z1 = z0 + tile;
        // The second arguments 99 and 7 give width and colour separate hash values, so they vary
        // independently. The half width is 1.6 to 2.0 and steps from one piece to the next, while
        // the pieces cover z 0 to 35.
        float w = 1.6f + 0.4f * hash01(j, 99);
        Color dirt{0.62f + 0.05f * hash01(j, 7), 0.52f, 0.36f, 1};
        b.faceToward({-w, 0.01f, z0}, {w, 0.01f, z0}, {w, 0.01f, z1}, Vec3::up(), dirt, false);
        b.faceToward({-w, 0.01f, z0}, {w, 0.01f, z1}, {-w, 0.01f, z1}, Vec3::up(), dirt, false);
    }
    m.ground = true;
    return m;
}

Mesh makeStrip() {
    // A flat unit square (centred, 1 x 1) in a grid of tiles, for paths and patches on the ground.
    Mesh m;
    Builder b(m);
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float x0 = -0.5f + static_cast<float>(i) / n, z0 = -0.5f + static_cast<float>(j) / n;
            float x1 = x0 + 1.0f / n, z1 = z0 + 1.0f / n;
            // The offset of 31 takes other hash values than makeGround() does for the same
            // indices. Shades lie between 0.92 and 1.
            float g = 0.92f + 0.08f * hash01(i + 31, j);
            b.faceToward({x0, 0.01f, z0}, {x1, 0.01f, z0}, {x1, 0.01f, z1}, Vec3::up(), shade(g), true);
            b.faceToward({x0, 0.01f, z0}, {x1, 0.01f, z1}, {x0, 0.01f, z1}, Vec3::up(), shade(g), true);
        }
    }
    m.ground = true;
    return m;
}

Mesh makePine(Color foliage, bool snow) {
    Mesh m;
    Builder b(m);
    b.frustum({0, 0, 0}, {0, 1.0f, 0}, 0.22f, 0.16f, 6, kWood, false);
    b.frustum({0, 0.8f, 0}, {0, 2.4f, 0}, 1.1f, 0.0f, 7, foliage, true);
    // The upper cone starts at 1.7, below the lower one's tip at 2.4, so no gap shows; the twist
    // of 0.3 radians keeps their edges from lining up.
    b.frustum({0, 1.7f, 0}, {0, 3.3f, 0}, 0.85f, 0.0f, 7, foliage, true, 0.3f);
    // The cap shares the upper cone's twist so that their facets agree, and is slightly larger so
    // that it covers it: the cone's radius at 2.8 is about 0.27 against 0.32, and its tip is at
    // 3.3 against 3.35.
    if (snow) b.frustum({0, 2.8f, 0}, {0, 3.35f, 0}, 0.32f, 0.0f, 7, kWhite, false, 0.3f);
    m.shadowRadius = 1.0f;
    return m;
}

Mesh makeRoundTree() {
    Mesh m;
    Builder b(m);
    b.frustum({0, 0, 0}, {0, 1.3f, 0}, 0.25f, 0.18f, 6, kWood, false);
    b.gem({0, 2.1f, 0}, {1.1f, 0.95f, 1.1f}, shade(1.0f));
    b.gem({0.5f, 1.7f, 0.3f}, {0.6f, 0.55f, 0.6f}, shade(0.85f));
    m.shadowRadius = 1.1f;
    return m;
}

Mesh makeRock(float squash) {
    Mesh m;
    Builder b(m);
    // squash scales heights only. The centre is lower than the vertical radius, so the rock is
    // sunk into the ground: from -0.15 to 1.05 at squash 1, from -0.09 to 0.63 at 0.6.
    b.gem({0, 0.45f * squash, 0}, {0.9f, 0.6f * squash, 0.75f}, shade(1.0f));
    b.gem({0.55f, 0.3f * squash, 0.35f}, {0.5f, 0.4f * squash, 0.45f}, shade(0.85f));
    m.shadowRadius = 0.9f;
    return m;
}

Mesh makeBush() {
    Mesh m;
    Builder b(m);
    b.gem({0, 0.4f, 0}, {0.7f, 0.45f, 0.6f}, shade(1.0f));
    b.gem({0.45f, 0.3f, 0.2f}, {0.45f, 0.35f, 0.4f}, shade(0.85f));
    b.gem({-0.4f, 0.3f, -0.15f}, {0.4f, 0.3f, 0.4f}, shade(0.9f));
    m.shadowRadius = 0.7f;
    return m;
}

Mesh makeCactus() {
    Mesh m;
    Builder b(m);
    b.frustum({0, 0, 0}, {0, 2.2f, 0}, 0.3f, 0.26f, 6, shade(1.0f));
    b.frustum({0, 0.9f, 0}, {0.7f, 1.0f, 0}, 0.15f, 0.15f, 5, shade(0.9f));
    // An arm is two pieces, and the upright one must start exactly where the sideways one ends,
    // here (0.7, 1.0, 0).
    b.frustum({0.7f, 1.0f, 0}, {0.7f, 1.7f, 0}, 0.15f, 0.13f, 5, shade(0.9f));
    b.frustum({0, 1.3f, 0}, {-0.6f, 1.4f, 0}, 0.13f, 0.13f, 5, shade(0.9f));
    b.frustum({-0.6f, 1.4f, 0}, {-0.6f, 1.9f, 0}, 0.13f, 0.11f, 5, shade(0.9f));
    m.shadowRadius = 0.5f;
    return m;
}

Mesh makeCrystal() {
    Mesh m;
    Builder b(m);
    b.frustum({0, 0, 0}, {0.1f, 1.6f, 0}, 0.35f, 0.0f, 5, shade(1.0f));
    b.frustum({0.35f, 0, 0.1f}, {0.7f, 1.0f, 0.2f}, 0.22f, 0.0f, 5, shade(0.85f));
    b.frustum({-0.3f, 0, -0.1f}, {-0.55f, 0.8f, -0.2f}, 0.18f, 0.0f, 5, shade(0.9f));
    m.shadowRadius = 0.6f;
    return m;
}

Mesh makeArcher() {
    Mesh m;
    Builder b(m);
    // The legs, belt, skin, bow and quiver keep their own colours; the tunic, hood and arms take
    // the Visual's.
    legs(b, 0.8f, 0.16f, 0.11f, kDarkWood, false);
    b.frustum({0, 0.75f, 0}, {0, 1.45f, 0}, 0.32f, 0.26f, 6, shade(1.0f));          // tunic
    b.box({0, 0.85f, 0}, {0.34f, 0.05f, 0.3f}, kDarkWood, false);                   // belt
    b.gem({0, 1.68f, 0}, {0.2f, 0.23f, 0.2f}, kSkin, false);                        // head
    b.frustum({0, 1.7f, -0.02f}, {0, 2.15f, -0.12f}, 0.25f, 0.0f, 6, shade(0.8f));  // hood
    b.box({0.36f, 1.2f, 0.1f}, {0.07f, 0.28f, 0.07f}, shade(0.9f));                 // arms
    b.box({-0.36f, 1.2f, 0.1f}, {0.07f, 0.28f, 0.07f}, shade(0.9f));
    // Bow held in front on the left: three bent limbs and a string.
    b.frustum({-0.45f, 1.25f, 0.45f}, {-0.45f, 1.85f, 0.3f}, 0.035f, 0.03f, 4, kWood, false);
    b.frustum({-0.45f, 1.25f, 0.45f}, {-0.45f, 0.65f, 0.3f}, 0.035f, 0.03f, 4, kWood, false);
    // The string spans y 0.65 to 1.85, the heights of the two limb tips, and sits close to their z
    // of 0.3; move it together with the limbs.
    b.box({-0.45f, 1.25f, 0.28f}, {0.01f, 0.6f, 0.01f}, kWhite, false);
    // Quiver on the back.
    b.frustum({0.1f, 1.0f, -0.3f}, {0.2f, 1.7f, -0.32f}, 0.09f, 0.1f, 5, kDarkWood, false);
    m.shadowRadius = 0.45f;
    return m;
}

Mesh makeGrunt() {
    Mesh m;
    Builder b(m);
    legs(b, 0.65f, 0.2f, 0.13f, shade(0.55f));
    b.box({0, 1.05f, 0}, {0.42f, 0.42f, 0.3f}, shade(1.0f));            // stocky torso
    b.gem({0, 1.72f, 0.05f}, {0.26f, 0.26f, 0.26f}, shade(0.9f));       // head
    b.box({0.15f, 1.78f, 0.24f}, {0.05f, 0.04f, 0.03f}, kDark, false);  // eyes
    b.box({-0.15f, 1.78f, 0.24f}, {0.05f, 0.04f, 0.03f}, kDark, false);
    b.box({0.52f, 1.0f, 0.1f}, {0.1f, 0.32f, 0.1f}, shade(0.8f));  // arms
    b.box({-0.52f, 1.0f, 0.1f}, {0.1f, 0.32f, 0.1f}, shade(0.8f));
    b.frustum({0.55f, 0.7f, 0.15f}, {0.55f, 1.35f, 0.6f}, 0.06f, 0.14f, 5, kWood, false);  // club
    m.shadowRadius = 0.6f;
    return m;
}

Mesh makeRunner() {
    Mesh m;
    Builder b(m);
    // Long legs, a thin body leaning forward and a pointed head: a quick, lean shape.
    b.box({-0.14f, 0.5f, -0.05f}, {0.07f, 0.5f, 0.07f}, shade(0.6f));
    // One leg is set forward and the other back, which gives a running stride without animation.
    b.box({0.14f, 0.5f, 0.1f}, {0.07f, 0.5f, 0.07f}, shade(0.6f));
    b.frustum({0, 0.95f, 0}, {0, 1.55f, 0.35f}, 0.22f, 0.16f, 5, shade(1.0f));
    b.frustum({0, 1.5f, 0.35f}, {0, 1.7f, 0.85f}, 0.17f, 0.0f, 5, shade(0.9f));       // snout
    b.frustum({0.1f, 1.6f, 0.3f}, {0.25f, 2.0f, 0.2f}, 0.06f, 0.0f, 3, shade(0.8f));  // ears
    b.frustum({-0.1f, 1.6f, 0.3f}, {-0.25f, 2.0f, 0.2f}, 0.06f, 0.0f, 3, shade(0.8f));
    b.frustum({0.25f, 1.3f, 0.3f}, {0.3f, 1.2f, 0.8f}, 0.03f, 0.0f, 3, kSteel, false);  // dagger
    b.frustum({0, 1.0f, -0.15f}, {0, 0.9f, -0.8f}, 0.07f, 0.0f, 4, shade(0.7f));        // tail
    m.shadowRadius = 0.45f;
    return m;
}

Mesh makeBrute() {
    Mesh m;
    Builder b(m);
    // Short legs, huge shoulders, a small head with horns and fists near the ground.
    legs(b, 0.55f, 0.28f, 0.18f, shade(0.5f));
    b.frustum({0, 0.55f, 0}, {0, 1.55f, 0}, 0.42f, 0.7f, 6, shade(1.0f));
    b.box({0.78f, 1.35f, 0}, {0.24f, 0.24f, 0.24f}, shade(0.8f));
    b.box({-0.78f, 1.35f, 0}, {0.24f, 0.24f, 0.24f}, shade(0.8f));
    b.box({0.82f, 0.75f, 0.1f}, {0.16f, 0.38f, 0.16f}, shade(0.85f));
    b.box({-0.82f, 0.75f, 0.1f}, {0.16f, 0.38f, 0.16f}, shade(0.85f));
    b.gem({0.82f, 0.3f, 0.15f}, {0.22f, 0.2f, 0.22f}, shade(0.7f));
    b.gem({-0.82f, 0.3f, 0.15f}, {0.22f, 0.2f, 0.22f}, shade(0.7f));
    b.gem({0, 1.75f, 0.2f}, {0.2f, 0.2f, 0.2f}, shade(0.9f));
    b.frustum({0.15f, 1.85f, 0.2f}, {0.4f, 2.15f, 0.25f}, 0.07f, 0.0f, 4, kBone, false);
    b.frustum({-0.15f, 1.85f, 0.2f}, {-0.4f, 2.15f, 0.25f}, 0.07f, 0.0f, 4, kBone, false);
    m.shadowRadius = 0.85f;
    return m;
}

Mesh makeShaman() {
    Mesh m;
    Builder b(m);
    // A long robe to the ground, a tall pointed hat and a staff with a glowing stone.
    b.frustum({0, 0, 0}, {0, 1.35f, 0}, 0.5f, 0.22f, 8, shade(1.0f));
    b.gem({0, 1.55f, 0}, {0.2f, 0.22f, 0.2f}, kSkin, false);
    b.frustum({0, 1.65f, 0}, {0, 1.72f, 0}, 0.42f, 0.42f, 8, shade(0.7f));
    b.frustum({0, 1.7f, 0}, {0.1f, 2.5f, -0.1f}, 0.26f, 0.0f, 8, shade(0.7f));
    b.box({0.32f, 1.1f, 0.1f}, {0.08f, 0.25f, 0.08f}, shade(0.85f));
    b.frustum({0.45f, 0, 0.2f}, {0.45f, 2.0f, 0.2f}, 0.04f, 0.04f, 4, kWood, false);
    b.gem({0.45f, 2.12f, 0.2f}, {0.14f, 0.16f, 0.14f}, kGlow, false);
    m.shadowRadius = 0.55f;
    return m;
}

Mesh makeGiant() {
    Mesh m;
    Builder b(m);
    // A pot belly, one big eye and a spiked club over the shoulder.
    legs(b, 0.6f, 0.25f, 0.16f, shade(0.55f));
    b.gem({0, 1.05f, 0.05f}, {0.55f, 0.55f, 0.5f}, shade(1.0f));
    b.frustum({0, 1.4f, 0}, {0, 1.7f, 0}, 0.45f, 0.3f, 6, shade(0.9f));
    b.gem({0, 1.85f, 0.05f}, {0.24f, 0.22f, 0.22f}, shade(0.95f));
    b.gem({0, 1.9f, 0.26f}, {0.09f, 0.09f, 0.04f}, kWhite, false);
    b.gem({0, 1.9f, 0.3f}, {0.04f, 0.04f, 0.02f}, kDark, false);
    b.box({-0.6f, 1.2f, 0}, {0.13f, 0.35f, 0.13f}, shade(0.85f));
    b.box({0.6f, 1.45f, 0}, {0.13f, 0.3f, 0.13f}, shade(0.85f));
    b.frustum({0.65f, 1.5f, 0}, {0.35f, 2.4f, -0.5f}, 0.08f, 0.2f, 6, kWood, false);
    b.frustum({0.35f, 2.4f, -0.5f}, {0.25f, 2.65f, -0.6f}, 0.1f, 0.0f, 4, kBone, false);
    m.shadowRadius = 0.8f;
    return m;
}

Mesh makeSkeleton() {
    Mesh m;
    Builder b(m);
    // Thin bones, a rib cage of bars, a skull, a round shield and a sword.
    b.box({-0.15f, 0.45f, 0}, {0.05f, 0.45f, 0.05f}, kBone, false);
    b.box({0.15f, 0.45f, 0}, {0.05f, 0.45f, 0.05f}, kBone, false);
    // Only the hips and the shield are tinted, so the Visual's colour shows there while the bones
    // stay pale.
    b.frustum({0, 0.9f, 0}, {0, 1.0f, 0}, 0.2f, 0.2f, 6, shade(0.8f));
    for (int i = 0; i < 3; ++i) {
        b.box({0, 1.1f + 0.14f * static_cast<float>(i), 0}, {0.25f, 0.04f, 0.16f}, kBone, false);
    }
    // The spine runs from 1.0, the top of the hips, to 1.5 and ties together the ribs at 1.1, 1.24
    // and 1.38.
    b.box({0, 1.25f, 0}, {0.04f, 0.25f, 0.04f}, kBone, false);
    b.gem({0, 1.7f, 0}, {0.2f, 0.22f, 0.2f}, kBone, false);
    b.box({0.08f, 1.72f, 0.17f}, {0.05f, 0.05f, 0.03f}, kDark, false);
    b.box({-0.08f, 1.72f, 0.17f}, {0.05f, 0.05f, 0.03f}, kDark, false);
    b.frustum({-0.4f, 1.2f, 0.15f}, {-0.4f, 1.2f, 0.25f}, 0.3f, 0.3f, 8, shade(1.0f));  // shield
    b.box({0.35f, 1.3f, 0.35f}, {0.03f, 0.03f, 0.4f}, kSteel, false);
    m.shadowRadius = 0.45f;
    return m;
}

Mesh makeBat() {
    Mesh m;
    Builder b(m);
    // A flyer: body above the ground with wide pointed wings.
    b.gem({0, 1.4f, 0}, {0.25f, 0.3f, 0.35f}, shade(1.0f));
    b.frustum({0.1f, 1.6f, 0.15f}, {0.18f, 1.9f, 0.1f}, 0.06f, 0.0f, 3, shade(0.8f));
    b.frustum({-0.1f, 1.6f, 0.15f}, {-0.18f, 1.9f, 0.1f}, 0.06f, 0.0f, 3, shade(0.8f));
    // The loop runs for -1 and 1, and s mirrors the x values. Mirroring reverses the winding,
    // which face() then corrects.
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        Vec3 root{0.2f * s, 1.45f, 0}, tip{1.3f * s, 1.75f, -0.1f}, back{0.9f * s, 1.2f, -0.35f};
        // Boxes do not turn, so this bar lies level at the wing's middle height of 1.6 while the
        // wing's front edge rises from 1.45 to 1.75.
        b.box(root + (tip - root) * 0.5f, {0.55f, 0.03f, 0.03f}, shade(0.6f));
        // The wing is added twice with inside points on opposite sides of its plane, so one copy
        // faces up and back and the other down and forward.
        b.face(root, tip, back, {0.5f * s, 1.2f, 0.2f}, shade(0.75f), true);
        b.face(root, back, tip, {0.5f * s, 1.6f, -0.4f}, shade(0.75f), true);
    }
    b.gem({0.08f, 1.5f, 0.32f}, {0.04f, 0.04f, 0.03f}, kRed, false);
    b.gem({-0.08f, 1.5f, 0.32f}, {0.04f, 0.04f, 0.03f}, kRed, false);
    m.shadowRadius = 0.5f;
    m.doubleSided = true;
    return m;
}

Mesh makeSpider() {
    Mesh m;
    Builder b(m);
    // Low and wide: a big abdomen, a small head and eight bent legs.
    b.gem({0, 0.6f, -0.35f}, {0.5f, 0.4f, 0.55f}, shade(1.0f));
    b.gem({0, 0.5f, 0.3f}, {0.25f, 0.22f, 0.25f}, shade(0.8f));
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        for (int i = 0; i < 4; ++i) {
            // The four legs of a side start at z 0.35, 0.1, -0.15 and -0.4.
            float z = 0.35f - 0.25f * static_cast<float>(i);
            Vec3 hip{0.2f * s, 0.55f, z}, knee{0.75f * s, 0.85f, z + 0.1f}, foot{1.0f * s, 0.0f, z + 0.15f};
            b.frustum(hip, knee, 0.05f, 0.04f, 3, shade(0.6f));
            // Starts at the same knee point and with the radius 0.04 the upper piece ends with, so
            // the leg bends without a gap; the foot is on y 0.
            b.frustum(knee, foot, 0.04f, 0.02f, 3, shade(0.6f));
        }
    }
    b.gem({0.08f, 0.58f, 0.53f}, {0.04f, 0.04f, 0.03f}, kRed, false);
    b.gem({-0.08f, 0.58f, 0.53f}, {0.04f, 0.04f, 0.03f}, kRed, false);
    m.shadowRadius = 0.9f;
    return m;
}

Mesh makeGenericEnemy() {
    Mesh m;
    Builder b(m);
    // A hunched blob with spikes on its back.
    legs(b, 0.5f, 0.2f, 0.12f, shade(0.6f));
    b.gem({0, 1.0f, 0}, {0.5f, 0.55f, 0.45f}, shade(1.0f));
    b.gem({0, 1.5f, 0.3f}, {0.22f, 0.2f, 0.22f}, shade(0.9f));
    for (int i = 0; i < 3; ++i) {
        // The spikes start at 1.2, 1.35 and 1.5 and point back and slightly up, away from the +z
        // front.
        float y = 1.2f + 0.15f * static_cast<float>(i);
        b.frustum({0, y, -0.3f}, {0, y + 0.2f, -0.7f}, 0.09f, 0.0f, 4, kBone, false);
    }
    m.shadowRadius = 0.55f;
    return m;
}

Mesh makeArrow() {
    Mesh m;
    Builder b(m);
    // Along +z, centred: shaft, steel head and red fletching.
    b.frustum({0, 0, -0.5f}, {0, 0, 0.38f}, 0.03f, 0.03f, 4, kWood, false);
    // The head starts at 0.36, a little before the shaft ends at 0.38, so there is no gap between
    // them.
    b.frustum({0, 0, 0.36f}, {0, 0, 0.56f}, 0.08f, 0.0f, 4, kSteel, false);
    b.box({0, 0, -0.42f}, {0.1f, 0.01f, 0.08f}, kRed, false);
    b.box({0, 0, -0.42f}, {0.01f, 0.1f, 0.08f}, kRed, false);
    return m;
}

Mesh makeCoin() {
    Mesh m;
    Builder b(m);
    // A standing gold disc with a raised square on each face.
    b.frustum({0, 0.35f, -0.05f}, {0, 0.35f, 0.05f}, 0.3f, 0.3f, 10, kGold, false);
    // The square is 0.07 deep each way against the disc's 0.05, so it stands out by 0.02 on both
    // faces.
    b.box({0, 0.35f, 0}, {0.1f, 0.1f, 0.07f}, Color{1.0f, 0.92f, 0.5f, 1}, false);
    m.shadowRadius = 0.25f;
    return m;
}

Mesh makeStar() {
    Mesh m;
    Builder b(m);
    // A thick five-pointed star facing the camera (the z axis).
    const float outer = 0.5f, inner = 0.22f, depth = 0.08f, cy = 0.5f;
    Vec3 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees, so point 0 is the top tip at y 1.0. Steps of 36 degrees alternate
        // tips (even i) and notches (odd i).
        float a = engine::kPi * 0.5f + engine::kPi * static_cast<float>(i) / 5.0f;
        float r = (i % 2 == 0) ? outer : inner;
        pts[i] = {r * std::cos(a), cy + r * std::sin(a), 0};
    }
    // Two fans rise from the shared outline at z 0 to these centre points, so the star is closed
    // without side walls.
    Vec3 front{0, cy, -depth}, back{0, cy, depth};
    for (int i = 0; i < 10; ++i) {
        Vec3 p0 = pts[i], p1 = pts[(i + 1) % 10];
        b.faceToward(front, p0, p1, Vec3{0, 0, -1}, kGold, true);
        b.faceToward(back, p0, p1, Vec3{0, 0, 1}, Color{0.9f, 0.7f, 0.15f, 1}, true);
    }
    return m;
}

Mesh makeBurst(int spikes, float radius, Color col) {
    Mesh m;
    Builder b(m);
    // The centre is 0.5 above the origin, so a burst of radius 1.4 reaches below y 0 with its
    // lower spikes. With no spikes only the gem in the middle is made.
    Vec3 c{0, 0.5f, 0};
    b.gem(c, {radius * 0.45f, radius * 0.45f, radius * 0.45f}, col, true);
    for (int i = 0; i < spikes; ++i) {
        // Spikes spread over a sphere (golden-angle spiral).
        float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(spikes);
        // Evenly spaced heights give evenly covered bands of the sphere. For 10 spikes the first
        // has t 0.05, y 0.9 and r about 0.44.
        float y = 1.0f - 2.0f * t;
        // The max keeps a rounding error from putting a negative number under the root.
        float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        float a = 2.39996f * static_cast<float>(i);
        Vec3 dir{r * std::cos(a), y, r * std::sin(a)};
        b.frustum(c + dir * (radius * 0.3f), c + dir * radius, radius * 0.14f, 0.0f, 3, shade(0.85f), true);
    }
    return m;
}

Mesh makeAura() {
    Mesh m;
    Builder b(m);
    b.ring(0.8f, 1.0f, 20, 0.03f, shade(1.0f));
    for (int i = 0; i < 8; ++i) {
        float a = 2.0f * engine::kPi * static_cast<float>(i) / 8.0f;
        Vec3 base{0.9f * std::cos(a), 0, 0.9f * std::sin(a)};
        // Spikes stand on the middle of the ring (0.8 to 1.0) and alternate between 1.2 and 1.5
        // high.
        b.frustum(base, base + Vec3{0, 1.2f + 0.3f * static_cast<float>(i % 2), 0}, 0.08f, 0.0f, 4,
                  shade(0.9f));
    }
    m.doubleSided = true;
    return m;
}

Mesh makeRangeMarker() {
    Mesh m;
    Builder b(m);
    // The outer edge is at radius 1, so scaling the object by r puts the line r away from its
    // centre.
    b.ring(0.94f, 1.0f, 48, 0.02f, shade(1.0f));
    m.ground = true;
    return m;
}

Mesh makeCube() {
    Mesh m;
    Builder b(m);
    b.box({0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, shade(1.0f));
    m.shadowRadius = 0.3f;
    return m;
}

// Must run after the last face is added, as later faces would be missing from both radius and
// corners. The radius is measured from the origin, not the mesh's middle: the cube's farthest
// corner (0.25, 0.5, 0.25) gives about 0.61. A mesh without faces gets 0.
void finish(Mesh& m) {
    float r2 = 0.0f;
    for (const auto& t : m.triangles) {
        r2 = std::max({r2, t.a.sqrMagnitude(), t.b.sqrMagnitude(), t.c.sqrMagnitude()});
    }
    m.radius = std::sqrt(r2);
    m.indexCorners();
}

bool starts_with(std::string_view s, std::string_view p) {
    // substr() stops at the end of the string, so a name shorter than the prefix simply compares
    // unequal.
    return s.substr(0, p.size()) == p;
}
bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

}  // namespace

Meshes::Meshes() {
    meshes_.reserve(40);
    meshes_["tower"] = makeTower();
    meshes_["wall"] = makeWall();
    meshes_["ground"] = makeGround();
    meshes_["ground_path"] = makeStrip();
    // Environment 0: green meadow with pines, round trees, bushes and grey rocks.
    meshes_["env0_tree"] = makePine(kLeaf, false);
    // A separate copy of the env0_tree shape; env0_tree is also what resolve() falls back to for
    // env0_ names.
    meshes_["env0_pine"] = makePine(kLeaf, false);
    meshes_["env0_roundtree"] = makeRoundTree();
    meshes_["env0_bush"] = makeBush();
    meshes_["env0_rock"] = makeRock(1.0f);
    // Environment 1: dry canyon with cacti, flat sandstone rocks, crystals and snowy pines.
    meshes_["env1_tree"] = makeCactus();
    meshes_["env1_cactus"] = makeCactus();
    meshes_["env1_rock"] = makeRock(0.6f);
    meshes_["env1_crystal"] = makeCrystal();
    meshes_["env1_pine"] = makePine(Color{0.2f, 0.45f, 0.35f, 1}, true);
    meshes_["archer"] = makeArcher();
    meshes_["enemy_grunt"] = makeGrunt();
    meshes_["enemy_runner"] = makeRunner();
    meshes_["enemy_brute"] = makeBrute();
    meshes_["enemy_shaman"] = makeShaman();
    meshes_["enemy_giant"] = makeGiant();
    meshes_["enemy_skeleton"] = makeSkeleton();
    // The game's slinger is a bony thrower: the skeleton silhouette.
    meshes_["enemy_slinger"] = makeSkeleton();
    meshes_["enemy_bat"] = makeBat();
    meshes_["enemy_spider"] = makeSpider();
    meshes_["enemy_generic"] = makeGenericEnemy();
    meshes_["arrow"] = makeArrow();
    meshes_["coin"] = makeCoin();
    meshes_["star_popup"] = makeStar();
    meshes_["fx_impact"] = makeBurst(10, 0.5f, shade(1.0f));
    meshes_["fx_explosion"] = makeBurst(18, 1.4f, shade(1.0f));
    meshes_["fx_aura"] = makeAura();
    meshes_["range_marker"] = makeRangeMarker();
    // Covers the whole map at once, so a new mesh has to be added above this loop.
    for (auto& [name, mesh] : meshes_) finish(mesh);
    fallback_ = makeCube();
    // The cube is kept outside the map, so the loop misses it and has() and names() do not report
    // it.
    finish(fallback_);
    aliases_.reserve(64);
}

// Called for names without a mesh of their own; the first rule that matches wins, so "enemy_orc"
// becomes enemy_generic. Matching is case-sensitive, and nullptr means no rule applied.
const Mesh* Meshes::resolve(const std::string& name) const {
    auto get = [this](const char* n) -> const Mesh* {
        auto it = meshes_.find(n);
        // A target name that is not stored also gives nullptr, so a typing error in a rule ends in
        // the warning and cube of find().
        return it == meshes_.end() ? nullptr : &it->second;
    };
    std::string_view n = name;
    if (starts_with(n, "enemy_")) return get("enemy_generic");
    if (starts_with(n, "ground_")) return get("ground_path");
    if (starts_with(n, "env0_") || starts_with(n, "env1_")) {
        bool second = starts_with(n, "env1_");
        if (contains(n, "rock") || contains(n, "stone")) return get(second ? "env1_rock" : "env0_rock");
        // Bushes and crystals exist in one environment only and serve both: "env1_bush2" gets
        // env0_bush, and "env0_crystal" gets env1_crystal.
        if (contains(n, "bush") || contains(n, "grass")) return get("env0_bush");
        if (contains(n, "crystal")) return get("env1_crystal");
        return get(second ? "env1_tree" : "env0_tree");
    }
    if (starts_with(n, "fx_")) {
        // Explosion words are tested before the aura words, so "fx_ulti_explosion" draws as an
        // explosion.
        if (contains(n, "explo") || contains(n, "meteo") || contains(n, "burst")) return get("fx_explosion");
        if (contains(n, "aura") || contains(n, "wave") || contains(n, "ulti")) return get("fx_aura");
        return get("fx_impact");
    }
    return nullptr;
}

// The reference stays valid as long as this object and its stored meshes do. The call may add to
// aliases_, so it must not run on two threads at once.
const Mesh& Meshes::find(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second;
    // Remembers earlier answers, so the prefix rules run once per unknown name.
    auto al = aliases_.find(name);
    if (al != aliases_.end()) return *al->second;
    const Mesh* m = resolve(name);
    if (!m) {
        engine::log::warning("renderer: no mesh named \"" + name + "\"; drawing a cube");
        m = &fallback_;
    }
    // The fallback is remembered too, which keeps the warning to once per name instead of once per
    // lookup.
    aliases_.emplace(name, m);
    return *m;
}

// Tells only whether a mesh is stored under exactly this name: false for "enemy_orc", although
// find() would return a mesh for it. Compares every key in turn, so its cost grows with the number
// of meshes.
bool Meshes::has(std::string_view name) const {
    for (const auto& [n, m] : meshes_) {
        if (n == name) return true;
    }
    return false;
}

std::vector<std::string> Meshes::names() const {
    std::vector<std::string> out;
    out.reserve(meshes_.size());
    for (const auto& [n, m] : meshes_) out.push_back(n);
    // Sorting makes the list independent of the map's own order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace present
