/*
 * Holds the enabled animators as plain pointers and advances them once per post_update. Each
 * animator's system_ mirrors its membership, which makes repeated add and remove calls harmless.
 * Animators may come and go from event callbacks while the list is being walked, so removal then
 * leaves a null slot that is erased after the loop.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem() {
    animators_.reserve(512);
}

void AnimatorSystem::add(Animator* a) {
    if (a->system_) return;
    a->system_ = this;
    animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
    if (a->system_ != this) return;
    a->system_ = nullptr;
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    if (stepping_) {
        *it = nullptr;  // compacted after the pass
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::post_update(Scene& scene) {
    const float dt = scene.time().deltaTime;
    stepping_ = true;
    // Animators enabled during the pass start stepping next frame.
    const size_t n = animators_.size();
    // Walks by index because add() may reallocate the vector during Advance, which would
    // invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        if (Animator* a = animators_[i]) a->Advance(dt);
    }
    stepping_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

void AnimatorSystem::on_scene_closing(Scene&) {
    // Clearing the back pointers keeps a later OnDisable or destructor from calling into this
    // system.
    for (Animator* a : animators_) {
        if (a) a->system_ = nullptr;
    }
    animators_.clear();
}

}  // namespace engine
