/*
 * Keeps a list of named states, moves one current state through normalised time and calls the
 * object's components when a step crosses an event. States are referred to by index into states_,
 * with -1 for none, so a reallocation of the vector does not upset them. Advance turns seconds
 * into passes and hands over to step_state, which calls fire. A callback may call back into the
 * animator, so the time is stored before fire runs, and generation_ tells fire that the state or
 * the list changed under it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr float kMinLength = 0.001f;
constexpr double kMaxPassesPerStep = 64.0;

}  // namespace

// system_ is null once OnDisable ran or the scene closed, so the destructor does not reach for a
// system that has already let go.
Animator::~Animator() {
    if (system_) system_->remove(this);
}

void Animator::OnEnable() {
    scene().system<AnimatorSystem>().add(this);
}

void Animator::OnDisable() {
    if (system_) system_->remove(this);
}

int Animator::find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Animator::HasState(std::string_view name) const {
    return find(name) >= 0;
}

void Animator::AddState(AnimatorState state) {
    if (!std::isfinite(state.length) || state.length <= 0.0f) {
        log::warning("animator: state \"" + state.name + "\" has length " + std::to_string(state.length) +
                     "; using 1 ms");
        state.length = kMinLength;
    }
    for (auto& e : state.events) e.time = std::isfinite(e.time) ? mathf::Clamp01(e.time) : 0.0f;
    // Stable insertion sort by time (a state has a handful of events; events at the same time keep
    // the order they were given in).
    auto& ev = state.events;
    for (size_t i = 1; i < ev.size(); ++i) {
        for (size_t j = i; j > 0 && ev[j].time < ev[j - 1].time; --j) std::swap(ev[j], ev[j - 1]);
    }
    // Any change of the state list ends an event pass that is running.
    ++generation_;
    int existing = find(state.name);
    if (existing >= 0) {
        states_[static_cast<size_t>(existing)] = std::move(state);
        // The replaced state is the one playing: refresh the copies Advance reads, and pull the
        // time back to 1 if the new entry does not loop, since a loop may have counted up to, say,
        // 3.4 passes.
        if (existing == current_) {
            note_current();
            if (!current_loop_) time_ = std::min(time_, 1.0);
        }
        return;
    }
    states_.push_back(std::move(state));
    int index = static_cast<int>(states_.size()) - 1;
    if (default_ < 0) default_ = index;
    if (current_ < 0) enter(default_, 0.0f);
}

bool Animator::SetDefaultState(std::string_view name) {
    int s = find(name);
    if (s < 0) {
        log::warning("animator: no state \"" + std::string(name) + "\" to make the default");
        return false;
    }
    default_ = s;
    return true;
}

void Animator::note_current() {
    const AnimatorState& s = states_[static_cast<size_t>(current_)];
    current_length_ = s.length;
    current_loop_ = s.loop;
    current_has_events_ = !s.events.empty();
}

// Needs a valid index. previous_ is left alone, so a caller that wants no fade clears it first.
// note_current() has to precede the clamp, which depends on the new state's looping: a start time
// of 2.5 stays 2.5 in a loop and becomes 1 otherwise.
void Animator::enter(int state, float normalizedTime) {
    current_ = state;
    note_current();
    float t = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
    if (!current_loop_) t = std::min(t, 1.0f);
    time_ = t;
    fresh_ = true;
    finished_ = false;
    ++generation_;
}

void Animator::Play(std::string_view name, float normalizedTime) {
    int s = find(name);
    if (s < 0) {
        log::warning("animator: no state \"" + std::string(name) + "\" on " + gameObject().name);
        return;
    }
    previous_ = -1;
    enter(s, normalizedTime);
}

void Animator::CrossFade(std::string_view name, float normalizedDuration, float normalizedTime) {
    int s = find(name);
    if (s < 0) {
        log::warning("animator: no state \"" + std::string(name) + "\" on " + gameObject().name);
        return;
    }
    float d = std::isfinite(normalizedDuration) ? std::max(normalizedDuration, 0.0f) : 0.0f;
    previous_ = -1;
    if (current_ >= 0 && d > 0.0f) {
        previous_ = current_;
        // The duration comes in passes of the state being left and is kept in seconds: 0.1 of a 2
        // s state gives 0.2 s. This must be worked out before enter() overwrites current_.
        fade_length_ = d * states_[static_cast<size_t>(current_)].length;
        fade_elapsed_ = 0.0f;
    }
    enter(s, normalizedTime);
}

void Animator::Rebind() {
    previous_ = -1;
    if (default_ >= 0) enter(default_, 0.0f);
}

std::string_view Animator::current_state() const {
    return current_ >= 0 ? std::string_view(states_[static_cast<size_t>(current_)].name) : std::string_view();
}

std::string_view Animator::previous_state() const {
    return previous_ >= 0 ? std::string_view(states_[static_cast<size_t>(previous_)].name)
                          : std::string_view();
}

float Animator::fade_weight() const {
    if (previous_ < 0 || fade_length_ <= 0.0f) return 1.0f;
    return mathf::Clamp01(fade_elapsed_ / fade_length_);
}

void Animator::Advance(float dt) {
    if (current_ < 0) return;
    const float rate = (std::isfinite(speed) && speed > 0.0f) ? speed : 0.0f;
    const float d = dt * rate;
    if (!std::isfinite(d) || !(d > 0.0f)) return;
    // The fade moves on before the finished_ check, so a fade into a state that already holds at
    // its end still completes.
    if (previous_ >= 0) {
        fade_elapsed_ += d;
        if (fade_elapsed_ >= fade_length_) previous_ = -1;
    }
    if (finished_) return;

    const double from = time_;
    // Seconds become passes: 0.5 s at speed 1 in a 2 s state adds 0.25. The divisor is positive
    // because AddState replaces any other length.
    const double to = from + static_cast<double>(d) / static_cast<double>(current_length_);
    const bool inclusive = fresh_;
    fresh_ = false;
    if (current_loop_ && !current_has_events_) {
        time_ = to;  // a looping state without events only counts its time
        return;
    }
    step_state(from, to, inclusive);
}

void Animator::step_state(double from, double to, bool inclusive) {
    if (!current_loop_) {
        const bool ends = to >= 1.0;
        if (ends) to = 1.0;
        time_ = to;
        const int state = current_;
        // A state without events has nothing to fire (and no callback that could stop the rest).
        if ((current_has_events_ && !fire(from, to, inclusive)) || !ends) return;
        // Reached when no callback interfered, so the flag lands on the state that ended and not
        // on one a callback chose. If a next state follows, enter() clears the flag and starts it
        // at 0; time past the end is not carried over.
        finished_ = true;
        const std::string& next = states_[static_cast<size_t>(state)].next;
        if (!next.empty()) {
            int n = find(next);
            if (n >= 0) {
                enter(n, 0.0f);
            } else {
                log::warning("animator: next state \"" + next + "\" of \"" +
                             states_[static_cast<size_t>(state)].name + "\" does not exist");
            }
        }
        return;
    }
    if (std::floor(to) - std::floor(from) >= kMaxPassesPerStep) {
        // Keeps the newest 64 passes. A step from 0.5 to 100.25 starts again at 100 - 63 = 37 and
        // covers passes 37 to 100; inclusive lets the events at 0 of pass 37 fire.
        from = std::floor(to) - (kMaxPassesPerStep - 1.0);
        inclusive = true;
    }
    time_ = to;
    fire(from, to, inclusive);
}

bool Animator::fire(double from, double to, bool inclusive) {
    const uint64_t gen = generation_;
    const size_t state = static_cast<size_t>(current_);
    const bool loop = states_[state].loop;
    const double firstPass = std::floor(from);
    // Without looping there is just pass 0, and its event at 1 is matched by to = 1; floor(1)
    // would add a second pass.
    const double lastPass = loop ? std::floor(to) : 0.0;
    GameObject& go = gameObject();
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        const size_t count = states_[state].events.size();
        for (size_t k = 0; k < count; ++k) {
            // Event times are laid on the running time line. For a loop stepping from 0.75 to
            // 1.25, an event at 1 fires in pass 0 and an event at 0 in pass 1, both at 1.0, while
            // one at 0.5 falls at 0.5 and 1.5 and is left out. The break relies on the order
            // AddState sorted the events into.
            const double at = pass + static_cast<double>(states_[state].events[k].time);
            if (at > to) break;
            if (at < from || (!inclusive && at <= from)) continue;
            for (size_t i = 0;; ++i) {
                // Tested before the bounds check, so a change made by the last component's
                // callback is noticed too. The component list is fetched anew each turn because a
                // callback may alter it.
                if (generation_ != gen || !system_ || !alive() || !go.activeInHierarchy()) return false;
                const auto& comps = go.components();
                if (i >= comps.size()) break;
                Component* c = comps[i].get();
                if (!c->alive() || !c->enabled()) continue;
                c->OnAnimationEvent(states_[state].events[k].name);
            }
        }
    }
    return true;
}

}  // namespace engine
