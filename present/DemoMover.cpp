/*
 * Moves, spins and lifts its object a step per update, scaled by the frame's deltaTime, with the
 * position recorded in Start() to return to.
 */
#include "present/DemoMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace present {

using engine::Vec3;

void DemoMover::Start() {
    start_ = transform().position();
}

void DemoMover::Update() {
    float dt = time().deltaTime;
    engine::Transform& t = transform();
    if (speed > 0.0f) {
        Vec3 p = Vec3::MoveTowards(t.position(), target, speed * dt);
        // 1e-4 is a squared distance, so within 0.01 units of the target the object jumps back.
        t.setPosition((p - target).sqrMagnitude() < 1e-4f ? start_ : p);
    }
    if (spin != 0.0f) t.Rotate({0, spin * dt, 0});
    if (rise != 0.0f) {
        risen_ += dt;
        if (risen_ >= riseFor) {
            risen_ = 0.0f;
            t.setPosition(start_);
        } else {
            t.Translate({0, rise * dt, 0});
        }
    }
}

}  // namespace present
