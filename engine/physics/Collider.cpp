/*
 * Registers a collider with its scene's physics world while enabled and keeps its world shape for
 * one frame.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const WorldShape& Collider::frame_shape() const {
    const int64_t frame = scene().time().frameCount;
    if (shape_frame_ != frame) {
        shape_ = world_shape();
        shape_frame_ = frame;
        // The grid has not been given this shape, so index() may not reuse the old placement.
        shape_placed_ = false;
    }
    return shape_;
}

void Collider::refresh_frame_shape() const {
    // Makes the next ask recompute even within the same frame.
    shape_frame_ = -1;
    if (world_) world_->unindex(this);
}

Collider::~Collider() {
    if (world_) world_->remove(this);
}

int Collider::layer() const {
    return gameObject().layer;
}

void Collider::OnEnable() {
    scene().system<PhysicsWorld>().add(this);
}

void Collider::OnDisable() {
    if (world_) world_->remove(this);
}

}  // namespace engine
