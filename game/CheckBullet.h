#pragma once
// On a skill projectile: when it reaches the ground it plays its burst sound, spawns its burst
// effect where it is and goes back to the pool.

#include <string>

#include "engine/core/Component.h"

namespace Quelvane {

class CheckBullet final : public engine::Component {
public:
    // Sound played when the projectile reaches the ground (empty: none).
    std::string nameaudio;
    // Pool template spawned where it reaches the ground (empty: none).
    std::string nameFx;

    // Ground contact (tag "Ground"): sound, effect, return to the pool. Anything else is ignored.
    void OnTriggerEnter(engine::Collider& other) override;
    // No per-frame work.
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
