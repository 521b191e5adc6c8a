#pragma once
// Base of the archer and the enemies: the animator, the character body, the movement direction
// and the movement speed.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"

namespace Quelvane {

// Common fields of every character that walks and plays animation states.
class BaseCharacter : public engine::Component {
public:
    // Plays the character's animation states by name (on its model, a child object).
    engine::Handle<engine::Animator> anim;
    // The capsule body that is moved with collision and that other objects hit.
    engine::Handle<engine::CharacterController> controller;
    // Current movement direction.
    engine::Vec3 dir{};
    // Movement speed in units per second.
    float speedMove = 2.0f;

    // Cross-fades the animator (when present) into `state` over `normalizedDuration`.
    void CrossFadeAnim(std::string_view state, float normalizedDuration = 0.1f);
};

}  // namespace Quelvane
