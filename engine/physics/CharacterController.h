#pragma once
// A character body: an upright capsule (world Y, whatever the object's rotation) that is moved with
// collision. It is itself a collider, so queries find it and triggers touch it.
//
// Move(motion) moves the object in steps of at most half the radius and, after each step, pushes
// the capsule out of every non-trigger collider on `collisionMask` whose layer interacts with its
// own (colliders of its own object excepted). Pushing out removes the part of the motion that goes
// into a surface, so the body slides along walls. There is no gravity and no step climbing; motions
// longer than 128 steps may pass through thin colliders.

#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class CharacterController final : public Collider {
public:
    // Where the last Move touched something.
    enum CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    // Radius in local units (scaled by the larger of the lossy x and z scales).
    float radius = 0.5f;
    // Total height in local units, end caps included (scaled by the lossy y scale).
    float height = 2.0f;
    // Gap within which a surface counts as touched (for the flags and isGrounded).
    float skinWidth = 0.01f;
    // Layers that block the body.
    LayerMask collisionMask = LayerMask::everything();

    // Moves by `motion` (world units) with collision; returns where it touched. Does nothing while
    // the controller is disabled or its object inactive, or for a non-finite motion.
    uint8_t Move(Vec3 motion);
    // Moves by `speed` × the frame's game time.
    uint8_t SimpleMove(Vec3 speed);
    // Whether the last Move ended touching something below.
    bool isGrounded() const { return (flags_ & Below) != 0; }
    // Flags of the last Move.
    uint8_t collisionFlags() const { return flags_; }

    // The capsule in world space.
    WorldShape world_shape() const override;

private:
    // The parts of the world shape of a root object that do not depend on its position, with the
    // inputs they were computed from (compared bit for bit).
    struct ShapeMemo {
        Quat rotation{};  // the inputs
        Vec3 scale{};
        Vec3 center{};
        float radiusIn = 0.0f;
        float heightIn = 0.0f;
        Vec3 offset{};  // the rotated, scaled centre
        float radius = 0.0f;
        float halfSegment = 0.0f;
        bool known = false;
    };
    // What the world shape last placed in the world's grid was computed from (a root's pose,
    // compared bit for bit).
    struct PlacedKey {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{};
        Vec3 center{};
        float radius = 0.0f;
        float height = 0.0f;
        bool known = false;
    };
    bool unchanged_since_placed() const override;
    void note_placed() const override;
    PlacedKey placed_key() const;

    uint8_t flags_ = None;
    mutable ShapeMemo memo_;
    mutable PlacedKey placed_;
};

}  // namespace engine
