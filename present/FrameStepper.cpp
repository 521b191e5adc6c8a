#include "present/FrameStepper.h"

#include <cmath>

namespace present {

FrameStepper::FrameStepper(float step, int maxSteps)
    : step_(step > 0 && std::isfinite(step) ? step : engine::kFixedStep), max_(maxSteps > 0 ? maxSteps : 1) {}

int FrameStepper::advance(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
    pending_ += realSeconds;
    // A small tolerance so 1/60 s of real time always makes one step despite rounding.
    double steps = std::floor(pending_ / step_ + 1e-6);
    if (steps <= max_) {
        pending_ = std::max(0.0, pending_ - steps * step_);
        return static_cast<int>(steps);
    }
    dropped_ += static_cast<uint64_t>(steps) - static_cast<uint64_t>(max_);
    pending_ = std::fmod(pending_, static_cast<double>(step_));
    return max_;
}

}  // namespace present
