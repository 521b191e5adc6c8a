#pragma once
// The scene's tweens: timed moves, rotations, jumps and value changes stepped after LateUpdate.
//
// A scene system; reach it with TweenSystem::of(scene). Tweens run in game time (the scaled frame
// time, so pausing freezes them) unless set_unscaled() is asked for. A tween does not advance in
// the frame it was made: after n frames of dt it has run n * dt seconds.
//
// Start values (the position, rotation or getter value) are read when the tween starts, after its
// delay. A tween with a target stops silently (no completion) once that object is destroyed; it
// keeps running while the object is merely inactive (a pooled object that was returned), so code
// that reuses objects kills their tweens with kill_all(target) when it needs to.
//
// Tween records live in a pre-sized store and are reused, so a warm scene makes tweens without
// touching the heap (as long as the callbacks' captures fit a std::function's inline buffer).

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public SceneSystem {
public:
    TweenSystem();

    // The tweens of `scene`, created on first use.
    static TweenSystem& of(Scene& scene);

    // Moves the world position to `to` in `duration` seconds.
    Tween move(Transform& target, Vec3 to, float duration);
    // Moves the local position to `to`.
    Tween local_move(Transform& target, Vec3 to, float duration);
    // Turns the local rotation to the Euler angles `euler` (degrees), each axis the short way round.
    Tween local_rotate(Transform& target, Vec3 euler, float duration);
    // Moves the world position to `to` in `jumps` arcs that each rise `power` above the straight line.
    Tween jump(Transform& target, Vec3 to, float power, int jumps, float duration);
    // Runs a float from `from` to `to`, passing each value to `on_update`. With a target, the tween
    // dies with that object and kill_all(target) reaches it.
    Tween value(float from, float to, float duration, std::function<void(float)> on_update,
                GameObject* target = nullptr);
    // Runs a float property from its value at the start (read through `getter`) to `to`.
    Tween to(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
             GameObject* target = nullptr);
    // Runs a 2D property (an anchored UI position, say) from its value at the start to `to`.
    Tween to(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration,
             GameObject* target = nullptr);

    // Kills every tween whose target is `target` (optionally completing them). Returns how many.
    int kill_all(const GameObject& target, bool complete = false);
    // Kills every tween of the scene without completing them.
    void kill_all();
    // Tweens running or waiting out their delay.
    int active_count() const { return active_; }

    int order() const override { return 100; }
    void post_update(Scene& scene) override;
    void on_scene_closing(Scene& scene) override;

private:
    friend class Tween;

    enum class Kind : uint8_t { Move, LocalMove, LocalRotate, Jump, Value, Float, Vector2 };

    struct Record {
        uint32_t serial = 0;
        bool used = false;
        bool started = false;
        bool killed = false;
        bool unscaled = false;
        bool has_target = false;
        Kind kind = Kind::Value;
        Ease ease = kDefaultEase;
        LoopType loop_type = LoopType::Restart;
        int loops = 1;
        int loops_done = 0;
        int jumps = 1;
        int64_t born_frame = 0;
        double duration = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        float power = 0.0f;
        Handle<GameObject> target;
        Vec3 from3{}, to3{};
        Vec2 from2{}, to2{};
        float from1 = 0.0f, to1 = 0.0f;
        std::function<void(float)> set1;
        std::function<float()> get1;
        std::function<void(Vec2)> set2;
        std::function<Vec2()> get2;
        std::function<void()> complete;
    };

    Record* record(uint32_t index, uint32_t serial);
    void kill(uint32_t index, uint32_t serial, bool complete);
    // Takes a free record for a new tween of `kind`.
    Tween make(Kind kind, GameObject* target, float duration, Record*& out);
    Tween make_transform(Kind kind, Transform& target, Vec3 to, float duration);
    // Reads the start value of a tween that is starting now.
    void capture_start(Record& r);
    // Applies eased progress `e` to the tween's property.
    void apply(Record& r, float e);
    // Runs a finished tween's end: frees the record, then calls its completion.
    void finish(uint32_t index, bool run_complete);
    void release(Record& r);
    // Final eased progress of a tween (where its last loop ends).
    static float end_progress(const Record& r);

    Scene* scene_ = nullptr;
    std::deque<Record> records_;  // a deque: callbacks may add records while others are referenced
    // One byte per record: used and not killed. The frame loop and kill_all read these first and
    // touch only the records that are running.
    std::vector<uint8_t> live_;
    std::vector<uint32_t> free_;
    int active_ = 0;
    int64_t frame_ = 0;
    int64_t running_ = -1;  // record whose getter or setter is being called
};

}  // namespace engine
