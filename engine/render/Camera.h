#pragma once
// A perspective camera: vertical field of view, clip planes and the screen it draws to.
// Converts between screen points and world rays / points, headless (the tap-to-target ray
// and the renderer use the same maths).

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

// A ray in world space.
struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera final : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Screen size in pixels the camera renders to (set by the front end; default portrait).
    int pixelWidth = 540;
    int pixelHeight = 960;
    // Background colour.
    Color backgroundColor{0.53f, 0.74f, 0.92f, 1.0f};

    float aspect() const {
        return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
    }
    // Ray from the camera through a screen point (pixels, origin top-left, y down).
    Ray ScreenPointToRay(Vec2 screen) const;
    // Screen point (pixels, top-left origin) and depth along the view axis of a world point.
    // Answers false when the point is behind the camera.
    bool WorldToScreenPoint(Vec3 world, Vec2& screen, float& depth) const;
    // The point in camera space (x right, y up, z forward) of a world point.
    Vec3 WorldToCamera(Vec3 world) const;

    // The first enabled camera tagged "MainCamera" in the scene (null when none).
    static Camera* main(Scene& scene);

    bool wants_update() const override { return false; }
};

}  // namespace engine
