#pragma once
// A scene object: name, tag, layer, active flag, transform and components.

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/ComponentHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return active_self_; }
    // Active itself and every parent active (kept up to date as flags and parents change).
    bool activeInHierarchy() const {
        assert(active_in_hierarchy_ == walk_active() && "cached hierarchy activity is stale");
        return active_in_hierarchy_;
    }
    // Activates or deactivates; OnEnable / OnDisable run down the hierarchy where it changes.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component; Awake and OnEnable run now when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), component_hooks<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->alive()) {
                if (auto* t = component_cast<T>(c.get())) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children()) {
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_) {
            if (c->alive()) {
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
            }
        }
        for (Transform* ch : transform_.children())
            ch->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void attach(std::unique_ptr<Component> c, uint8_t hooks);
    // Runs Awake/OnEnable or OnDisable below this object where the hierarchy state changed.
    void hierarchy_changed(bool wasActiveInHierarchy);
    void propagate_activation(bool nowActive);
    void component_activate(Component& c);
    void component_deactivate(Component& c);
    // Recomputes the cached activity here and, where it changed, below.
    void refresh_active_tree();
    bool walk_active() const;

    Scene& scene_;
    Transform transform_;
    bool active_self_ = true;
    bool destroy_requested_ = false;
    bool active_in_hierarchy_ = true;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
