#pragma once
// A coin pickup: a show only (its value was credited at the enemy's death). It spins, and after a
// random delay of 1.1 to 1.9 s flies straight at the archer's model at 50 units per second; touching
// the archer returns it to the pool with the sound "money_pickup_1".

#include "engine/core/Component.h"

namespace Quelvane {

class Coin final : public engine::Component {
public:
    // Spin about the vertical axis, degrees per second.
    static constexpr float kSpinSpeed = 20.0f;
    // Homing speed, units per second.
    static constexpr float kFlySpeed = 50.0f;

    // False while the coin only spins; true once it homes in on the archer.
    bool isRot = false;

    // Starts homing in on the archer.
    void ActiveRot();
    // Seconds until ActiveRot runs (negative once it ran).
    float pendingActiveRot() const { return m_TimeActiveRot; }

    // Activation reset: isRot false, a new delay drawn, tweens of an earlier life dropped.
    void OnEnable() override;
    // Spin, the pending delay, and the flight to the archer.
    void Update() override;
    // Touching the archer (tag "Player"): back to the pool, "money_pickup_1".
    void OnTriggerEnter(engine::Collider& other) override;

private:
    float m_TimeActiveRot = -1.0f;
};

}  // namespace Quelvane
