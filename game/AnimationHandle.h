#pragma once
// Sits on an enemy's model (a child of the enemy object) and turns the attack animation's strike
// event into a landed strike of the enemy.

#include <string_view>

#include "engine/core/Component.h"

namespace Quelvane {

// Receives the enemy model's animation events.
class AnimationHandle final : public engine::Component {
public:
    // Name of the strike event of the attack animation.
    static constexpr std::string_view kHitEvent = "OnHitPlayer";

    // The strike: finds the enemy on the parent object and calls its InteractWithPlayer().
    void OnHitPlayer();

    // Routes the strike event to OnHitPlayer.
    void OnAnimationEvent(std::string_view event) override;
    // No per-frame work.
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
