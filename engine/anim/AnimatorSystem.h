#pragma once
// Steps every active and enabled Animator of the scene in post_update, in the order they were enabled.

#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class Animator;

class AnimatorSystem final : public SceneSystem {
public:
    AnimatorSystem();

    // Advances the animators by the frame's game time.
    void post_update(Scene& scene) override;
    // Forgets every animator.
    void on_scene_closing(Scene& scene) override;
    // Number of animators being stepped.
    size_t count() const;

private:
    friend class Animator;
    void add(Animator* a);
    void remove(Animator* a);

    std::vector<Animator*> animators_;
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace engine
