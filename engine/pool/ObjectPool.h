#pragma once
// The scene's object pool: templates registered by name as factories, instances spawned and
// returned without being created or destroyed once the pool is warm.
//
// A scene system; reach it with ObjectPool::of(scene).
//
//   pool.add_template("Coin", [](Scene& s) { return BuildCoin(s); });
//   GameObject* coin = pool.spawn("Coin", pos);   // reuses an idle coin, else builds one
//   pool.despawn(coin);                           // deactivates it; a second despawn does nothing
//
// Reuse. spawn() places an idle instance (parent, world position, world rotation) while it is
// still inactive and then activates it, so every OnEnable of the instance sees its new pose and is
// where it resets itself. A factory that builds its object inactive gets the same treatment on
// its first spawn; one that builds it active has already run OnEnable before the pose was set.
//
// Identity. An instance is the same GameObject through all its lives, so a Handle to it stays
// valid while it is idle and after a later spawn. Code that keeps such a handle must check
// activeInHierarchy() (or PoolMember::generation()) before acting on it.
//
// Idle instances wait, inactive, under one root object named "[Pool]". Destroying an instance
// (or that root) removes it from the pool's books; nothing dangles.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Vec.h"

namespace engine {

class PoolMember;

class ObjectPool final : public SceneSystem {
public:
    // Builds one new instance of a template (its components, children and fields).
    using Factory = std::function<GameObject*(Scene&)>;

    // The pool of `scene`, created on first use.
    static ObjectPool& of(Scene& scene);

    // Registers (or replaces) the template `name`. Returns false for an empty name or factory.
    bool add_template(std::string name, Factory factory);
    // Whether a template of this name is registered.
    bool has_template(std::string_view name) const;

    // Takes an idle instance of `name` (or builds one), places it and activates it. Null (and a
    // log line) when the template is unknown or its factory made nothing.
    GameObject* spawn(std::string_view name, Vec3 position, Quat rotation = Quat::identity(),
                      Transform* parent = nullptr);
    // Deactivates a live instance and keeps it for reuse. An instance already back, an object that
    // is not from this pool, null or a destroyed object: nothing happens. Returns true if returned.
    bool despawn(GameObject* obj);
    // Builds idle instances until `name` has at least `count` of them (live ones do not count).
    void preload(std::string_view name, int count);

    // Instances of `name` currently spawned.
    int live_count(std::string_view name) const;
    // Instances of `name` waiting for reuse.
    int idle_count(std::string_view name) const;
    // Instances of `name` built so far (by spawn or preload), destroyed ones included.
    int created_count(std::string_view name) const;
    // Instances of every template built so far.
    int64_t total_created() const { return total_created_; }

    void on_object_destroyed(GameObject& obj) override;
    void on_scene_closing(Scene& scene) override;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Template {
        std::string name;
        Factory factory;
        std::vector<GameObject*> idle;  // most recently returned last
        int live = 0;
        int created = 0;
    };

    const Template* find(std::string_view name) const;
    int index_of(std::string_view name) const;
    // Builds one instance of template `index`, inactive under the pool root. Null on failure.
    GameObject* create(int index);
    Transform* root();

    Scene* scene_ = nullptr;
    GameObject* root_ = nullptr;
    std::vector<Template> templates_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> by_name_;
    int64_t total_created_ = 0;
    bool closing_ = false;
};

}  // namespace engine
