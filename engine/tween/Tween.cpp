/*
 * Forwards calls on a handle to the record it names. Setters look the record up anew by index and
 * serial on each call, so a handle stores no pointer to the record, and a failed lookup simply
 * skips the write.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include "engine/tween/TweenSystem.h"

namespace engine {

Tween& Tween::set_ease(Ease ease) {
    if (auto* r = system_ ? system_->record(index_, serial_) : nullptr) r->ease = ease;
    return *this;
}

// Zero, negative and NaN delays all fail the comparison and become 0.
Tween& Tween::set_delay(float seconds) {
    if (auto* r = system_ ? system_->record(index_, serial_) : nullptr) {
        r->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

// Stores -1 for any negative count and 1 for zero: -3 becomes -1, 0 becomes 1, 3 stays 3.
Tween& Tween::set_loops(int loops, LoopType type) {
    if (auto* r = system_ ? system_->record(index_, serial_) : nullptr) {
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loop_type = type;
    }
    return *this;
}

Tween& Tween::set_unscaled(bool unscaled) {
    if (auto* r = system_ ? system_->record(index_, serial_) : nullptr) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
    if (auto* r = system_ ? system_->record(index_, serial_) : nullptr) r->complete = std::move(fn);
    return *this;
}

void Tween::kill(bool complete) {
    if (system_) system_->kill(index_, serial_, complete);
}

// Turns false as soon as the tween is marked killed, even if its record is freed a little later.
bool Tween::active() const {
    return system_ && system_->record(index_, serial_) != nullptr;
}

}  // namespace engine
