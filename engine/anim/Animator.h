#pragma once
// Plays named states and fires their events. The logic is a single current state: Play and
// CrossFade switch at once and restart the state from `normalizedTime`; a cross-fade only keeps the
// previous state and a fade weight for drawing.
//
// Stepping. The AnimatorSystem advances every active and enabled animator in its post_update (after
// Update and LateUpdate) by the frame's game time × `speed`, so a time scale of 0 stops it. A state
// keeps its time while its object is inactive.
//
// Events. An event fires once for every pass over its time: on the first step after the state was
// entered, events from the entry time on (an event at 0 included); after that, events whose time
// the step passed or reached. A looping state fires its events again on every pass, both the event
// at 1 of the pass that ends and the event at 0 of the next; a step that covers several passes fires
// each of them, at most 64 passes in one step (older passes of a longer step are skipped). A state
// that does not loop fires up to and including 1, then holds (finished) or plays its `next` state.
// Events go to OnAnimationEvent of every enabled component of this object, in component order; a
// callback that switches the state, disables the animator or deactivates the object stops the rest.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorSystem;

class Animator final : public Component {
public:
    // Playback rate (1 normal; negative or non-finite values count as 0).
    float speed = 1.0f;

    // Adds a state, or replaces the one of the same name. The first state added is the default.
    // A length that is not positive and finite is set to 1 ms with a log line; event times are
    // clamped to 0..1.
    void AddState(AnimatorState state);
    // Makes a registered state the default; false (and a log line) for an unknown name.
    bool SetDefaultState(std::string_view name);
    // Whether a state of that name exists.
    bool HasState(std::string_view name) const;

    // Switches to a state now, from `normalizedTime`; an unknown name logs a line and changes nothing.
    void Play(std::string_view name, float normalizedTime = 0.0f);
    // Switches to a state now, like Play, and fades the drawing over `normalizedDuration` passes of
    // the state that is left (0.1 = a tenth of its length).
    void CrossFade(std::string_view name, float normalizedDuration, float normalizedTime = 0.0f);
    // Back to the default state from its start; the fade is dropped, `speed` kept.
    void Rebind();

    // Name of the current state (empty before any state exists).
    std::string_view current_state() const;
    // Whether the current state has that name.
    bool IsInState(std::string_view name) const { return !name.empty() && current_state() == name; }
    // Time in the current state in passes: for a looping state the integer part counts the passes
    // done; a state that does not loop stops at 1.
    float normalizedTime() const { return static_cast<float>(time_); }
    // A state that does not loop reached its end and holds.
    bool finished() const { return finished_; }

    // The state being faded out (empty when no fade runs).
    std::string_view previous_state() const;
    // Weight of the current state in the drawing: 0 at the start of a fade, 1 when it ends.
    float fade_weight() const;

    // Advances by `dt` seconds of game time (× speed) and fires events. Called by the AnimatorSystem.
    void Advance(float dt);

    ~Animator() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wants_update() const override { return false; }

private:
    friend class AnimatorSystem;
    int find(std::string_view name) const;
    void enter(int state, float normalizedTime);
    // The part of Advance past the time step: a state that does not loop ends (and may play its
    // next state), a looping one with events fires them; `to` is the time reached.
    [[gnu::noinline]] void step_state(double from, double to, bool inclusive);
    // Fires the events of the current state in (from, to] (or [from, to] when `inclusive`); false
    // when a callback changed the state or stopped the animator.
    bool fire(double from, double to, bool inclusive);

    // Copies the current state's length, looping and whether it has events into the fields
    // Advance reads (called wherever the current state or its entry changes).
    void note_current();

    // What Advance reads every frame, side by side: the current state and its time, the fade and,
    // copied from the current state's entry, its length, looping and whether it has events.
    int current_ = -1;
    int previous_ = -1;
    double time_ = 0.0;
    float fade_length_ = 0.0f;  // seconds
    float fade_elapsed_ = 0.0f;
    float current_length_ = 1.0f;
    bool current_loop_ = false;
    bool current_has_events_ = false;
    bool fresh_ = true;  // no step since the state was entered
    bool finished_ = false;

    std::vector<AnimatorState> states_;
    int default_ = -1;
    uint64_t generation_ = 0;
    AnimatorSystem* system_ = nullptr;
};

}  // namespace engine
