#pragma once
// Turns real frame times into fixed simulation steps: time accumulates and each drawn frame runs
// the whole steps it holds, at most a few; after a stall the rest is dropped, so the game slows
// down for a moment instead of spiralling into ever longer catch-up frames.

#include <cstdint>

#include "engine/time/Time.h"

namespace present {

class FrameStepper {
public:
    // Most steps run for one drawn frame.
    static constexpr int kMaxSteps = 4;

    explicit FrameStepper(float step = engine::kFixedStep, int maxSteps = kMaxSteps);

    // Adds `realSeconds` (a negative or non-number time counts as 0) and answers how many steps to
    // run now.
    int advance(double realSeconds);
    // Time waiting for the next step, in seconds (always below one step).
    double pending() const { return pending_; }
    // Steps dropped so far after stalls.
    uint64_t dropped() const { return dropped_; }
    float step() const { return step_; }

private:
    float step_;
    int max_;
    double pending_ = 0.0;
    uint64_t dropped_ = 0;
};

}  // namespace present
