#pragma once
// Sits on the archer's model and turns the attack animation's shoot event into a shot of the
// session's archer.

#include <string_view>

#include "engine/core/Component.h"

namespace Quelvane {

class EventAnim final : public engine::Component {
public:
    // Name of the animation event that releases an arrow.
    static constexpr std::string_view kShootEvent = "Shoot";

    // The release: calls PlayerShoot on the session's archer.
    void Shoot();
    // Routes the shoot event to Shoot().
    void OnAnimationEvent(std::string_view event) override;
    // No per-frame work.
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
