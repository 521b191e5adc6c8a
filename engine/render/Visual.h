#pragma once
// What the presentation layer draws for an object: a named mesh built in code, its colour and a
// local scale. Headless code only sets these; the desktop front end turns the mesh name into geometry.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Visual final : public Component {
public:
    Visual() = default;
    Visual(std::string mesh_, Color color_, Vec3 scale_ = Vec3::one())
        : mesh(std::move(mesh_)), color(color_), scale(scale_) {}

    // Mesh name known to the renderer ("tower", "enemy_grunt", "arrow", ...).
    std::string mesh;
    // Base colour of the mesh (lit and flat-shaded by the renderer).
    Color color{1, 1, 1, 1};
    // Extra scale applied on top of the transform.
    Vec3 scale{1, 1, 1};
    // Optional offset of the mesh from the object's origin, in local space.
    Vec3 offset{};
    // Light emitted colour added to lighting (effects, fire); 0 for none.
    float emissive = 0.0f;
    // Text drawn above the object (star pop-ups); empty for none.
    std::string label;

    bool wants_update() const override { return false; }
};

}  // namespace engine
