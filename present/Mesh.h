#pragma once
// A low-poly mesh built in code: flat triangles in the object's local space (origin at the feet,
// y up, z forward), each with its own colour. Faces share corners: indexCorners() lists each
// distinct corner once, so a drawing moves and projects it once for all the faces that meet there.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"

namespace present {

struct Mesh {
    // One flat triangle, wound so that its normal (b - a) x (c - a) points outward.
    struct Triangle {
        engine::Vec3 a, b, c;
        // Colour of the face; multiplied by the Visual's colour when `tinted`.
        engine::Color color;
        bool tinted = true;
    };

    // The faces of the mesh.
    std::vector<Triangle> triangles;
    // Radius of a sphere about the origin that holds every vertex (for culling).
    float radius = 0.0f;
    // Radius of the dark ellipse drawn on the ground under the object (0: no shadow).
    float shadowRadius = 0.0f;
    // Lies on the ground: drawn before every standing mesh and never sorted among them.
    bool ground = false;
    // Drawn with both faces (thin cards and effects seen from either side).
    bool doubleSided = false;

    // The distinct corners of the faces (alike only when bit for bit alike), filled by indexCorners().
    std::vector<engine::Vec3> corners;
    // Per face, where its corners a, b and c are in `corners`; empty until indexCorners().
    std::vector<std::array<uint32_t, 3>> faceCorners;

    // Fills `corners` and `faceCorners` from the faces (again after the faces change).
    void indexCorners();
};

}  // namespace present
