#pragma once
// Base of every behaviour attached to a GameObject, with the life cycle game code relies on:
// Awake (when first active), OnEnable, Start (before its first Update), Update, LateUpdate,
// OnDisable, OnDestroy.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Time;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    const Time& time() const { return *time_; }

    // The component's own enabled flag (disabled components get no Update, OnEnable or OnDisable).
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component. It runs at once until its first wait. Returns an
    // id for StopCoroutine. A routine stops when its object is deactivated or destroyed.
    uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    // Calls `fn` after `delay` seconds of game time under `name`; CancelInvoke(name) drops it.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    // Calls `fn` after `delay` seconds and then every `repeat` seconds.
    void InvokeRepeating(std::string name, float delay, float repeat, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Life-cycle hooks. Called by the scene only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger collider of this object started overlapping `other` (or the reverse).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // An animation event of an animator on this object.
    virtual void OnAnimationEvent(std::string_view /*event*/) {}

    // Whether Update does any work; components that answer false are skipped by the frame loop.
    // Asked once, when the component is added: the answer is a property of the class.
    virtual bool wants_update() const { return true; }

private:
    friend class GameObject;
    friend class Scene;

    // No place in the scene's update list.
    static constexpr uint32_t kNoUpdateSlot = UINT32_MAX;

    GameObject* owner_ = nullptr;
    // The owner's transform, scene and the scene's time, set with the owner (they never change).
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    const Time* time_ = nullptr;
    uint32_t update_slot_ = kNoUpdateSlot;  // place in the scene's update list
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool enable_called_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroy_requested_ = false;
};

}  // namespace engine
