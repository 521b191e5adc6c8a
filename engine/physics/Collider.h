#pragma once
// Base of the physics shapes attached to objects. An active and enabled collider is registered with
// the scene's PhysicsWorld (from OnEnable to OnDisable or destruction); its layer is the object's
// layer, read live, and its world shape follows the object's transform.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    // Trigger colliders report contacts (OnTriggerEnter) and do not block character bodies.
    bool isTrigger = false;
    // Centre of the shape in the object's local space.
    Vec3 center{};

    // The shape in world space now.
    virtual WorldShape world_shape() const = 0;
    // The shape as of this frame: computed on the first ask of a frame and kept for the rest of
    // it (a body refreshes its own after each move). Lets bodies test many neighbours cheaply.
    const WorldShape& frame_shape() const;
    // Drops the kept shape (the object moved).
    void refresh_frame_shape() const;
    // The physics layer (the object's layer).
    int layer() const;
    // Whether the collider is registered with the physics world (active and enabled).
    bool registered() const { return world_ != nullptr; }
    // Registration sequence number: later registrations have larger numbers. Query results are
    // ordered by it.
    uint64_t registration() const { return registration_; }

    void OnEnable() final;
    void OnDisable() final;
    bool wants_update() const override { return false; }

protected:
    // The world the collider is registered with, or null.
    PhysicsWorld* physics_world() const { return world_; }
    // Whether world_shape() would now give, bit for bit, the shape it gave when note_placed() was
    // last called right after it (false when unsure; a collider that keeps no record says false).
    virtual bool unchanged_since_placed() const { return false; }
    // Records what the world_shape() just computed was computed from.
    virtual void note_placed() const {}

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    uint64_t registration_ = 0;
    uint32_t slot_ = 0;          // the world's slot while registered
    int32_t unindexed_at_ = -1;  // position in the world's list of colliders the grid lacks, or -1
    mutable WorldShape shape_{};
    mutable int64_t shape_frame_ = -1;
    // shape_ is what the world placed in its grid last, computed by world_shape() right before.
    mutable bool shape_placed_ = false;
};

}  // namespace engine
