/*
 * Reduces a camera's pose and lens to flat numbers, then uses them to project points, cut
 * triangles at the near plane and reject spheres. The camera overload of set() hands over to the
 * one taking plain values, which derives the scales and side planes from one half-angle tangent.
 * project() takes a world point, while clipNear() and sphereVisible() expect camera-space input.
 */
#include "present/ViewProjection.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace present {

using engine::Vec2;
using engine::Vec3;

void ViewProjection::set(const engine::Camera& camera) {
    const engine::Transform& t = camera.transform();
    set(t.position(), t.rotation(), camera.fieldOfView, camera.nearClip, camera.pixelWidth,
        camera.pixelHeight);
}

void ViewProjection::set(Vec3 position, engine::Quat rotation, float fieldOfView, float nearClip, int width,
                         int height) {
    position_ = position;
    inverse_ = rotation.normalized().inverse();
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    float fov = std::isfinite(fieldOfView) ? engine::mathf::Clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
    near_ = (std::isfinite(nearClip) && nearClip > 1e-4f) ? nearClip : 0.01f;
    tanHalf_ = std::tan(fov * 0.5f * engine::kDeg2Rad);
    aspect_ = static_cast<float>(width_) / static_cast<float>(height_);
    centreX_ = static_cast<float>(width_) * 0.5f;
    centreY_ = static_cast<float>(height_) * 0.5f;
    // Both scales come to height / (2 * tanHalf), so pixels are square: 800 x 600 at 90 degrees
    // gives 400 / 1.333 = 300 and 300 / 1 = 300.
    scaleX_ = centreX_ / (tanHalf_ * aspect_);
    scaleY_ = centreY_ / tanHalf_;
    // Side planes through the eye: x = z * tanHalf * aspect and y = z * tanHalf, as unit normals.
    float tx = tanHalf_ * aspect_;
    float lx = std::sqrt(1.0f + tx * tx);
    sideX_ = 1.0f / lx;
    sideZx_ = tx / lx;
    float ly = std::sqrt(1.0f + tanHalf_ * tanHalf_);
    sideY_ = 1.0f / ly;
    sideZy_ = tanHalf_ / ly;
}

bool ViewProjection::project(Vec3 world, Vec2& screen, float& depth) const {
    Vec3 c = toCamera(world);
    depth = c.z;
    if (c.z < near_) return false;
    screen = toScreen(c);
    return true;
}

int ViewProjection::clipNear(const Vec3 in[3], Vec3 out[4]) const {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[(i + 1) % 3];
        bool aIn = a.z >= near_;
        bool bIn = b.z >= near_;
        if (aIn) out[n++] = a;
        // The two ends lie on different sides here, so b.z - a.z is not 0. One vertex inside
        // yields 3 points, two yield 4.
        if (aIn != bIn) {
            float t = (near_ - a.z) / (b.z - a.z);
            Vec3 p = a + (b - a) * t;
            // Set exactly, so that rounding cannot leave the new point short of the near plane.
            p.z = near_;
            out[n++] = p;
        }
    }
    return n;
}

bool ViewProjection::sphereVisible(Vec3 c, float r) const {
    if (c.z + r < near_) return false;
    // Distance outside each side plane (positive: outside).
    if (std::fabs(c.x) * sideX_ - c.z * sideZx_ > r) return false;
    if (std::fabs(c.y) * sideY_ - c.z * sideZy_ > r) return false;
    return true;
}

}  // namespace present
