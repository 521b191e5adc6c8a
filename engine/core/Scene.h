#pragma once
// A scene: owns its objects and systems and steps one frame at a time.
//
// Frame order: time advances; the main-thread dispatcher runs; systems' pre-update (physics
// contacts); pending Start calls; Update; timed routines and delayed calls; LateUpdate; systems'
// post-update (animators, tweens); destroyed objects are freed.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/dispatch/Dispatcher.h"
#include "engine/random/Random.h"
#include "engine/routine/Routine.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

class Scene;

// A per-scene service stepped by the frame loop (physics, tweens, animators, pools, audio...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
    virtual void pre_update(Scene&) {}
    virtual void post_update(Scene&) {}
    // An object is about to be freed (drop any reference to it or its components).
    virtual void on_object_destroyed(GameObject&) {}
    // The scene is closing: release what the system holds before the objects are freed.
    virtual void on_scene_closing(Scene&) {}
};

struct SceneOptions {
    // Wall clock for the SDK (UTC ms, local dates); null means the machine's clock.
    Clock* clock = nullptr;
    uint64_t seed = 0x5eed;
};

class Scene {
public:
    explicit Scene(SceneOptions options = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates an empty active object (under `parent` when given).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks an object (and its children) destroyed: handles answer "gone" at once, OnDisable and
    // OnDestroy run and memory is freed at the end of the frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // Destroys at once (not from inside that object's own callbacks).
    void DestroyImmediate(GameObject* obj);

    // Steps one frame of `dt` seconds of real time.
    void Step(float dt = kFixedStep);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    Random& random() { return random_; }
    Dispatcher& dispatcher() { return dispatcher_; }

    // Root objects in sibling order.
    const std::vector<Transform*>& roots() const { return roots_; }
    // Finds an object by path from the roots ("Canvas/HUD/Pause"); active or not.
    GameObject* Find(std::string_view path) const;
    // Every live object with this tag, in creation order.
    void FindWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    size_t object_count() const { return objects_.size(); }

    // The system of type T, created on first use.
    template <class T>
    T& system() {
        if (auto* s = find_system<T>()) return *s;
        auto sys = std::make_unique<T>();
        T* raw = sys.get();
        add_system(std::type_index(typeid(T)), std::move(sys));
        return *raw;
    }
    template <class T>
    T* find_system() const {
        for (const auto& e : systems_) {
            if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.system.get());
        }
        for (const auto& e : new_systems_) {
            if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.system.get());
        }
        return nullptr;
    }

    // Changes whenever an object is created, re-parented or freed: a result worked out from the
    // hierarchy's parent links holds while this stays the same.
    uint64_t hierarchy_version() const { return hierarchy_version_; }

    // Number of routines alive (for tests and leak checks).
    size_t routine_count() const { return routines_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::handle_type handle;
        uint64_t id;
        bool cancelled;
    };
    struct InvokeEntry {
        Component* owner;
        std::string name;
        float remaining;
        float repeat;  // < 0: once
        std::shared_ptr<std::function<void()>> fn;
        bool cancelled;
    };

    void add_system(std::type_index type, std::unique_ptr<SceneSystem> sys);
    void register_component(Component* c, uint8_t hooks);
    // Whether the frame loop would call this component's Update now.
    static bool update_due(const Component& c);
    // Keeps the component's entry in `update_due_` equal to update_due(); called wherever one of its
    // inputs (started, enabled, alive, active in the hierarchy) changes.
    void note_update_state(const Component& c) {
        if (c.update_slot_ != Component::kNoUpdateSlot) update_due_[c.update_slot_] = update_due(c);
    }
    // A component waiting for its Start may be ready for it now (queued, enabled or activated).
    void note_start_candidate() { start_scan_needed_ = true; }
    // Numbers the update list again after removals.
    void renumber_update_slots();
    uint64_t start_routine(Component* owner, Routine r);
    void stop_routines(Component* owner, uint64_t id /* 0 = all */);
    void add_invoke(Component* owner, std::string name, float delay, float repeat, std::function<void()> fn);
    void cancel_invokes(Component* owner, std::string_view name, bool all);
    bool is_invoking(const Component* owner, std::string_view name) const;
    void tick_routines();
    void reap_routines();
    void tick_invokes();
    void mark_destroy(GameObject* obj);
    void flush_destroyed();
    void collect_tree(GameObject* obj, std::vector<GameObject*>& out);

    std::unique_ptr<Clock> own_clock_;
    Clock* clock_;
    Time time_;
    Random random_;
    Dispatcher dispatcher_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // every registered component, creation order
    std::vector<Component*> updating_;    // those whose class has an Update, same order
    // One entry per `updating_` entry: whether its Update is due (kept up to date as the inputs
    // change, so the frame loop reads one byte per component instead of three objects).
    std::vector<uint8_t> update_due_;
    std::vector<Component*> late_updating_;  // those whose class has a LateUpdate, same order
    std::vector<Component*> pending_start_;  // awoken, not yet started
    // Something in `pending_start_` may have become ready since the last pass over it; without
    // that, a pass would start nothing and leave the list as it is.
    bool start_scan_needed_ = false;
    std::vector<Component*> starting_;
    std::vector<GameObject*> destroy_queue_;
    std::vector<Component*> component_destroy_queue_;
    std::vector<SystemEntry> systems_;
    // Systems created while the systems were being stepped; they join at the next phase boundary.
    std::vector<SystemEntry> new_systems_;
    int system_walk_depth_ = 0;
    void merge_new_systems();
    template <class F>
    void for_each_system(F&& f) {
        ++system_walk_depth_;
        for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
        --system_walk_depth_;
        merge_new_systems();
    }
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t next_routine_id_ = 1;
    int routine_depth_ = 0;
    bool closing_ = false;
    uint64_t hierarchy_version_ = 0;
};

}  // namespace engine
