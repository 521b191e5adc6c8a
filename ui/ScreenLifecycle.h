#pragma once
// Tells the screens when their scene is closing, so that the deactivation rule (show the
// previous panel) does not reopen screens that are being torn down with the scene.

#include "engine/core/Scene.h"

namespace Quelvane {

class ScreenLifecycle final : public engine::SceneSystem {
public:
    // The scene has begun closing: no screen may be shown any more.
    bool closing() const { return closing_; }

    void on_scene_closing(engine::Scene&) override { closing_ = true; }

private:
    bool closing_ = false;
};

}  // namespace Quelvane
