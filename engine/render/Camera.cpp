/*
 * Maps between screen pixels and world space for a perspective camera facing its local +z, and
 * picks a scene's main camera. Screen y grows downward, so both directions flip it; they share the
 * same tangent and aspect scaling, which must stay matched.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Transform& t = transform();
    float w = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
    float h = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    // Normalised device coordinates, y up.
    float nx = (screen.x / w) * 2.0f - 1.0f;
    float ny = 1.0f - (screen.y / h) * 2.0f;
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // A point on the plane z = 1: with a 90 degree field of view, the top centre gives (0, 1, 1).
    Vec3 local{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    Vec3 dir = (t.rotation() * local).normalized();
    return Ray{t.position(), dir};
}

Vec3 Camera::WorldToCamera(Vec3 world) const {
    const Transform& t = transform();
    // Scale is left out, so depth stays in world units.
    return t.rotation().inverse() * (world - t.position());
}

bool Camera::WorldToScreenPoint(Vec3 world, Vec2& screen, float& depth) const {
    Vec3 c = WorldToCamera(world);
    depth = c.z;
    // Rejects points behind or almost level with the camera before dividing by z; depth is already
    // set, screen is untouched.
    if (c.z <= 1e-4f) return false;
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float nx = c.x / (c.z * tanHalf * aspect());
    float ny = c.y / (c.z * tanHalf);
    screen = {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
              (1.0f - ny) * 0.5f * static_cast<float>(pixelHeight)};
    return true;
}

Camera* Camera::main(Scene& scene) {
    // Asked every frame by some callers: the list keeps its room between calls.
    thread_local std::vector<GameObject*> found;
    found.clear();
    scene.FindWithTag("MainCamera", found);
    // The first active object with an enabled Camera wins; callers get null when none qualifies.
    for (GameObject* g : found) {
        if (!g->activeInHierarchy()) continue;
        if (auto* c = g->GetComponent<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace engine
