/*
 * Keeps tweens as indexed records in a reusable store and steps them in post_update(). Creation
 * goes through make(), which takes a free slot and returns a handle holding its index and serial;
 * record() checks both on later calls. The frame loop counts down the delay, calls capture_start()
 * once, turns elapsed time into progress and passes the eased result to apply(). User callbacks
 * may call back into the system, so running_ marks the record whose getter or setter is executing,
 * and freeing that record waits until the call returns.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Initial size only; make() appends further records when no slot is free.
constexpr size_t kReserved = 256;
// Time (seconds) by which a tween may fall short of its duration or delay and still count as there.
constexpr double kSlack = 1e-6;

}  // namespace

TweenSystem::TweenSystem() {
    // Grow the record store once up front; records stay where they are when it grows later.
    records_.resize(kReserved);
    live_.assign(kReserved, 0);
    free_.reserve(kReserved);
    // Pushed from high to low, so that pop_back() hands out slot 0 first.
    for (size_t i = kReserved; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
}

TweenSystem& TweenSystem::of(Scene& scene) {
    TweenSystem& t = scene.system<TweenSystem>();
    // Set here so that make() can read the frame count for a tween without a target before the
    // first post_update().
    t.scene_ = &scene;
    return t;
}

// Returns null for an index out of range, a free or killed record, or a serial from an earlier use
// of the slot. The pointer stays valid when make() appends, because growing a deque at its end
// does not move its elements.
TweenSystem::Record* TweenSystem::record(uint32_t index, uint32_t serial) {
    if (index >= records_.size()) return nullptr;
    Record& r = records_[index];
    return (r.used && !r.killed && r.serial == serial) ? &r : nullptr;
}

Tween TweenSystem::make(Kind kind, GameObject* target, float duration, Record*& out) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        live_.push_back(0);
        // Leaves room for every index, so the push_back() in finish() need not allocate.
        free_.reserve(records_.size());
    }
    Record& r = records_[index];
    // The serial survives the reset below and goes up by one with each use of the slot. If a slot
    // last had serial 4, its next tween gets 5, and old handles carrying 4 no longer match.
    const uint32_t serial = r.serial + 1;
    r = Record{};
    r.serial = serial;
    r.used = true;
    live_[index] = 1;
    r.kind = kind;
    // A negative, NaN or infinite duration becomes 0, which post_update() treats as reaching the
    // end on the first step.
    r.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    r.has_target = target != nullptr;
    r.target = target;
    if (!scene_ && target) scene_ = &target->scene();
    r.born_frame = scene_ ? scene_->time().frameCount : frame_;
    ++active_;
    out = &r;
    return Tween(this, index, serial);
}

Tween TweenSystem::make_transform(Kind kind, Transform& target, Vec3 to, float duration) {
    if (!target.gameObject().alive()) {
        log::warning("tween: target object is destroyed; no tween made");
        return {};
    }
    Record* r = nullptr;
    Tween t = make(kind, &target.gameObject(), duration, r);
    r->to3 = to;
    return t;
}

Tween TweenSystem::move(Transform& target, Vec3 to, float duration) {
    return make_transform(Kind::Move, target, to, duration);
}

Tween TweenSystem::local_move(Transform& target, Vec3 to, float duration) {
    return make_transform(Kind::LocalMove, target, to, duration);
}

Tween TweenSystem::local_rotate(Transform& target, Vec3 euler, float duration) {
    return make_transform(Kind::LocalRotate, target, euler, duration);
}

Tween TweenSystem::jump(Transform& target, Vec3 to, float power, int jumps, float duration) {
    Tween t = make_transform(Kind::Jump, target, to, duration);
    // The lookup also covers the empty handle returned for a destroyed target: it carries serial
    // 0, while make() numbers the first use of a slot 1.
    if (Record* r = record(t.index_, t.serial_)) {
        r->power = power;
        r->jumps = jumps < 1 ? 1 : jumps;
    }
    return t;
}

Tween TweenSystem::value(float from, float to, float duration, std::function<void(float)> on_update,
                         GameObject* target) {
    if (target && !target->alive()) {
        log::warning("tween: target object is destroyed; no tween made");
        return {};
    }
    Record* r = nullptr;
    Tween t = make(Kind::Value, target, duration, r);
    r->from1 = from;
    r->to1 = to;
    r->set1 = std::move(on_update);
    return t;
}

Tween TweenSystem::to(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration, GameObject* target) {
    // Checked here because capture_start() calls the getter without testing it.
    if (!getter || !setter || (target && !target->alive())) {
        log::warning("tween: a property tween needs a getter, a setter and a live target; no tween made");
        return {};
    }
    Record* r = nullptr;
    Tween t = make(Kind::Float, target, duration, r);
    r->to1 = to;
    r->get1 = std::move(getter);
    r->set1 = std::move(setter);
    return t;
}

Tween TweenSystem::to(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration,
                      GameObject* target) {
    if (!getter || !setter || (target && !target->alive())) {
        log::warning("tween: a property tween needs a getter, a setter and a live target; no tween made");
        return {};
    }
    Record* r = nullptr;
    Tween t = make(Kind::Vector2, target, duration, r);
    r->to2 = to;
    r->get2 = std::move(getter);
    r->set2 = std::move(setter);
    return t;
}

// Callers make sure that a tween with a target still has it, since the transform kinds dereference
// it here.
void TweenSystem::capture_start(Record& r) {
    r.started = true;  // set before a getter runs, so a kill from inside it does not capture again
    GameObject* go = r.target.get();
    switch (r.kind) {
        case Kind::Move:
        case Kind::Jump:
            r.from3 = go->transform().position();
            break;
        case Kind::LocalMove:
            r.from3 = go->transform().localPosition;
            break;
        case Kind::LocalRotate: {
            r.from3 = go->transform().localEulerAngles();
            // Each axis takes the short way round.
            Vec3 d{mathf::DeltaAngle(r.from3.x, r.to3.x), mathf::DeltaAngle(r.from3.y, r.to3.y),
                   mathf::DeltaAngle(r.from3.z, r.to3.z)};
            // The end is rewritten relative to the start, so plain interpolation follows the short
            // way: from 350 to 10 the difference is 20, and the end becomes 370.
            r.to3 = r.from3 + d;
            break;
        }
        case Kind::Value:
            break;
        case Kind::Float:
            r.from1 = r.get1();
            break;
        case Kind::Vector2:
            r.from2 = r.get2();
            break;
    }
}

// Interpolates without clamping, so that eases which overshoot carry the property past its end
// value and back.
void TweenSystem::apply(Record& r, float e) {
    switch (r.kind) {
        case Kind::Move:
            r.target->transform().setPosition(Vec3::LerpUnclamped(r.from3, r.to3, e));
            break;
        case Kind::LocalMove:
            r.target->transform().localPosition = Vec3::LerpUnclamped(r.from3, r.to3, e);
            break;
        case Kind::LocalRotate:
            r.target->transform().setLocalEulerAngles(Vec3::LerpUnclamped(r.from3, r.to3, e));
            break;
        case Kind::Jump: {
            Vec3 p = Vec3::LerpUnclamped(r.from3, r.to3, e);
            float phase = e * static_cast<float>(r.jumps);
            // The fraction is the position within the current arc. With 2 jumps, e = 0.25 gives
            // phase 0.5 and f = 0.5, so the height below is 4 * power * 0.25 = power, the top of
            // the first arc.
            float f = phase - std::floor(phase);
            // Overshooting eases leave the 0..1 range; no arc is added there, only the straight
            // line continues.
            if (e >= 1.0f || e <= 0.0f) f = 0.0f;
            p.y += 4.0f * r.power * f * (1.0f - f);
            r.target->transform().setPosition(p);
            break;
        }
        case Kind::Value:
        case Kind::Float:
            if (r.set1) r.set1(mathf::LerpUnclamped(r.from1, r.to1, e));
            break;
        case Kind::Vector2:
            if (r.set2) r.set2(r.from2 + (r.to2 - r.from2) * e);
            break;
    }
}

// Used when a tween is completed early: a yoyo of 2 loops gives 0, one of 3 loops gives 1. An
// endless tween gives 1.
float TweenSystem::end_progress(const Record& r) {
    // A yoyo with an even number of loops ends where it began.
    if (r.loop_type == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) return 0.0f;
    return 1.0f;
}

// Clearing the functions also drops whatever they captured. The serial is left alone because
// make() counts on from it.
void TweenSystem::release(Record& r) {
    r.used = false;
    r.killed = false;
    r.target.reset();
    r.set1 = nullptr;
    r.get1 = nullptr;
    r.set2 = nullptr;
    r.get2 = nullptr;
    r.complete = nullptr;
}

void TweenSystem::finish(uint32_t index, bool run_complete) {
    Record& r = records_[index];
    // Moved out first, as release() clears the field and the callback must outlive the record's
    // use of the slot.
    std::function<void()> done = std::move(r.complete);
    release(r);
    live_[index] = 0;
    free_.push_back(index);
    --active_;
    // The record is free before the callback runs: it may start new tweens, even on this slot.
    if (run_complete && done) done();
}

// Does nothing for a stale handle. Otherwise the order matters: mark as killed, apply the end
// value, free the slot, then run the completion, which may therefore start a tween on the same
// slot.
void TweenSystem::kill(uint32_t index, uint32_t serial, bool complete) {
    Record* r = record(index, serial);
    if (!r) return;
    r->killed = true;  // a second kill from inside the callbacks below finds nothing
    live_[index] = 0;
    // Killed from inside its own getter or setter: the frame loop frees it once that call returns.
    const bool inside = static_cast<int64_t>(index) == running_;
    std::function<void()> done;
    // A tween whose target has been destroyed gets neither an end value nor a completion.
    if (complete && (!r->has_target || r->target)) {
        if (!inside) {
            // A tween still in its delay has no start value yet, and apply() interpolates from it.
            if (!r->started) capture_start(*r);
            apply(*r, ease_value(r->ease, end_progress(*r)));
        }
        done = std::move(r->complete);
    }
    if (!inside) finish(index, false);
    if (done) done();
}

int TweenSystem::kill_all(const GameObject& target, bool complete) {
    int n = 0;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (!live_[i]) continue;
        Record& r = records_[i];
        // Compares the stored address with the given object; tweens made without a target are left
        // out.
        if (r.has_target && r.target.raw() == &target) {
            kill(i, r.serial, complete);
            ++n;
        }
    }
    return n;
}

void TweenSystem::kill_all() {
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (live_[i]) kill(i, records_[i].serial, false);
    }
}

void TweenSystem::post_update(Scene& scene) {
    scene_ = &scene;
    const Time& time = scene.time();
    frame_ = time.frameCount;
    if (active_ == 0) return;
    // Records made during this loop (by callbacks) are appended and wait for the next frame.
    const uint32_t count = static_cast<uint32_t>(records_.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (!live_[i]) {
            assert(!(records_[i].used && !records_[i].killed) && "tween live flag is stale");
            continue;
        }
        Record& r = records_[i];
        assert(r.used && !r.killed && "tween live flag is stale");
        // Skips tweens made in this frame, including those that a callback put into a reused slot
        // further along in the loop.
        if (r.born_frame >= frame_) continue;
        if (r.has_target && !r.target) {
            finish(i, false);  // the target was destroyed: die quietly
            continue;
        }
        double dt = r.unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (r.delay > 0.0) {
            r.delay -= dt;
            if (r.delay > kSlack) continue;
            // Time beyond the end of the delay counts towards the tween: with 0.01 s left and a
            // frame of 0.016 s, it starts with 0.006 s elapsed.
            dt = r.delay < 0.0 ? -r.delay : 0.0;
            r.delay = 0.0;
        }
        // Kept so that the lookups after the callbacks can tell whether this tween was killed
        // meanwhile. The reference r stays usable, since kill() does not free the running record.
        const uint32_t serial = r.serial;
        running_ = i;
        if (!r.started) capture_start(r);
        if (!record(i, serial)) {  // killed from inside its getter
            running_ = -1;
            finish(i, false);
            continue;
        }
        Record& cur = r;
        cur.elapsed += dt;
        bool done = false;
        float p = 1.0f;
        if (cur.duration > 0.0f) {
            // Frame times summed in floating point land a hair short of a whole duration: allow slack.
            while (cur.elapsed + kSlack >= cur.duration &&
                   (cur.loops < 0 || cur.loops_done + 1 < cur.loops)) {
                // Carries the remainder into the next loop: 1.2 s elapsed at duration 0.5 with 3
                // loops leaves loops_done = 2 and 0.2 s, so progress is 0.4. The max() stops the
                // slack from leaving a negative time.
                cur.elapsed = std::max(0.0, cur.elapsed - cur.duration);
                ++cur.loops_done;
            }
            done = cur.loops > 0 && cur.loops_done + 1 >= cur.loops && cur.elapsed + kSlack >= cur.duration;
            p = done ? 1.0f : static_cast<float>(cur.elapsed / cur.duration);
        } else {
            // With no duration, progress stays 1; a finite tween ends on this step, while an
            // endless one applies its value every frame.
            done = cur.loops > 0;
        }
        // Odd loops of a yoyo run backwards. Reversing before the easing makes the way back
        // retrace the same curve.
        if (cur.loop_type == LoopType::Yoyo && cur.loops_done % 2 == 1) p = 1.0f - p;
        apply(cur, ease_value(cur.ease, p));
        // Reset before finish(), whose completion may start a tween on this slot; a kill of that
        // one must free it at once instead of waiting for the loop.
        running_ = -1;
        if (!record(i, serial)) {  // killed from inside its setter
            finish(i, false);
            continue;
        }
        if (done) finish(i, true);
    }
}

// Drops the tweens without running their completions. Handles left over then fail the range check
// in record().
void TweenSystem::on_scene_closing(Scene&) {
    for (Record& r : records_) {
        if (r.used) release(r);
    }
    records_.clear();
    live_.clear();
    free_.clear();
    active_ = 0;
}

}  // namespace engine
