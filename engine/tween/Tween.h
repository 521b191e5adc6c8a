#pragma once
// A handle to one running tween of a TweenSystem. Setters chain and return the handle:
//
//   tweens.move(arrow.transform(), target, 0.1f).set_ease(Ease::Linear).on_complete([this] { Hit(); });
//
// A handle outlives its tween safely: once the tween has finished or was killed the handle is
// inactive and every call on it does nothing. A handle is only good while its scene lives.

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

// How a tween with several loops runs each loop after the first.
enum class LoopType : uint8_t {
    Restart,  // from the start value again
    Yoyo,     // back and forth
};

class Tween {
public:
    // An inactive handle.
    Tween() = default;

    // The curve of the tween's progress (default kDefaultEase).
    Tween& set_ease(Ease ease);
    // Waits `seconds` (in the tween's own time) before the tween starts and reads its start value.
    Tween& set_delay(float seconds);
    // Runs `loops` loops (-1: for ever; 1: once, the default). Completion comes after the last.
    Tween& set_loops(int loops, LoopType type = LoopType::Restart);
    // Runs in real time, unaffected by the time scale (pausing), instead of game time.
    Tween& set_unscaled(bool unscaled = true);
    // Called once when the tween completes (not when it is killed without completing, nor when its
    // target is destroyed).
    Tween& on_complete(std::function<void()> fn);

    // Stops the tween. With `complete`, it first jumps to its end value and runs its completion.
    void kill(bool complete = false);
    // Whether the tween is still running (or waiting out its delay).
    bool active() const;

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint32_t index, uint32_t serial)
        : system_(system), index_(index), serial_(serial) {}

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t serial_ = 0;
};

}  // namespace engine
