#pragma once
// The perspective projection of the game camera: world points to camera space and to screen
// pixels (origin top-left, y down), clipping against the near plane and culling of bounding
// spheres. The same maths as engine::Camera, held flat for the per-vertex loop.

#include "engine/math/Vec.h"

namespace engine {
class Camera;
}

namespace present {

class ViewProjection {
public:
    // Takes the camera's world pose, field of view, near plane and pixel size.
    void set(const engine::Camera& camera);
    // Sets every value directly (vertical field of view in degrees; a size below 1 counts as 1).
    void set(engine::Vec3 position, engine::Quat rotation, float fieldOfView, float nearClip, int width,
             int height);

    // A world point in camera space (x right, y up, z forward).
    engine::Vec3 toCamera(engine::Vec3 world) const { return inverse_ * (world - position_); }
    // A camera-space point in front of the near plane to screen pixels.
    engine::Vec2 toScreen(engine::Vec3 cam) const {
        float inv = 1.0f / cam.z;
        return {centreX_ + cam.x * inv * scaleX_, centreY_ - cam.y * inv * scaleY_};
    }
    // A world point to screen pixels and its depth; false when it lies before the near plane.
    bool project(engine::Vec3 world, engine::Vec2& screen, float& depth) const;

    // Clips a camera-space triangle to the near plane: writes 0, 3 or 4 points of the visible
    // polygon (in order) into `out` and returns how many.
    int clipNear(const engine::Vec3 in[3], engine::Vec3 out[4]) const;
    // Whether a camera-space sphere can touch the view.
    bool sphereVisible(engine::Vec3 centre, float radius) const;

    // The rotation from world space to camera space.
    engine::Quat worldToCamera() const { return inverse_; }
    // Pixels per unit of x / z and y / z.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The camera's world position.
    engine::Vec3 position() const { return position_; }
    float nearClip() const { return near_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    engine::Vec3 position_{};
    engine::Quat inverse_{};
    float near_ = 0.3f;
    float tanHalf_ = 0.577f;
    float aspect_ = 1.0f;
    float centreX_ = 0, centreY_ = 0, scaleX_ = 1, scaleY_ = 1;
    // Unit normals of the side planes' inward half-spaces, for sphere culling.
    float sideX_ = 0, sideZx_ = 1, sideY_ = 0, sideZy_ = 1;
    int width_ = 1, height_ = 1;
};

}  // namespace present
