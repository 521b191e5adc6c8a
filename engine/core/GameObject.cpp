/*
 * Keeps each object's cached activity and turns changes of it into Awake, OnEnable and OnDisable
 * calls. A change takes two passes: refresh_active_tree first rewrites the cached flags down the
 * tree, then propagate_activation walks the same objects and runs the callbacks, which therefore
 * read the new state. Start is left to the scene, for which the component is only queued here.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

// Works from the flags alone, so that activeInHierarchy can assert the cache against it.
bool GameObject::walk_active() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (!g.active_self_ || g.destroy_requested_) return false;
    }
    return true;
}

void GameObject::refresh_active_tree() {
    const Transform* p = transform_.parent();
    const bool now = active_self_ && !destroy_requested_ && (!p || p->gameObject().active_in_hierarchy_);
    if (now == active_in_hierarchy_) return;  // nothing below depends on anything else that changed
    // Set before the loops, because note_update_state and the children's own refresh read it.
    active_in_hierarchy_ = now;
    for (const auto& c : components_) {
        scene_.note_update_state(*c);
        if (now && c->start_queued_) scene_.note_start_candidate();
    }
    for (Transform* ch : transform_.children_) ch->gameObject().refresh_active_tree();
}

void GameObject::SetActive(bool active) {
    if (active_self_ == active || destroy_requested_) return;
    // Taken before the flag changes; under an inactive parent both readings are false and no
    // callback runs.
    bool was = activeInHierarchy();
    active_self_ = active;
    refresh_active_tree();
    hierarchy_changed(was);
}

void GameObject::hierarchy_changed(bool wasActiveInHierarchy) {
    bool now = activeInHierarchy();
    if (now != wasActiveInHierarchy) propagate_activation(now);
}

void GameObject::propagate_activation(bool nowActive) {
    // Components may add components or children while we walk: iterate by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.alive()) continue;
        if (nowActive) {
            if (!activeInHierarchy()) return;  // a callback deactivated us again
            component_activate(c);
        } else {
            component_deactivate(c);
        }
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        GameObject& child = transform_.children_[i]->gameObject();
        if (child.active_self_ && !child.destroy_requested_) child.propagate_activation(nowActive);
    }
}

void GameObject::component_activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or switched its object off; OnEnable must not
        // follow then.
        if (!c.alive() || !activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enable_called_) {
        c.enable_called_ = true;
        c.OnEnable();
    }
    // Queued even while disabled, since Step keeps such a component waiting; start_queued_ stops a
    // second entry when the object is toggled before its Start.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        scene_.pending_start_.push_back(&c);
    }
    if (!c.started_) scene_.note_start_candidate();
}

void GameObject::component_deactivate(Component& c) {
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.OnDisable();
    }
    // Id 0 ends all of its routines; delayed calls are left running.
    scene_.stop_routines(&c, 0);
}

void GameObject::attach(std::unique_ptr<Component> c, uint8_t hooks) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->transform_ = &transform_;
    raw->scene_ = &scene_;
    raw->time_ = &scene_.time();
    components_.push_back(std::move(c));
    scene_.register_component(raw, hooks);
    if (activeInHierarchy()) component_activate(*raw);
}

}  // namespace engine
