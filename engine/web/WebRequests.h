#pragma once
// The scene's web client as a scene system: `scene.system<engine::WebRequests>().client()`.
// Results are delivered at the start of each frame (the system's pre-update, main thread); when the
// scene closes, requests still in flight are aborted and their callbacks dropped, so no callback
// ever reaches a component that is being freed.

#include "engine/core/Scene.h"
#include "engine/dispatch/Dispatcher.h"
#include "engine/web/WebClient.h"

namespace engine {

class WebRequests final : public SceneSystem {
public:
    WebRequests();
    ~WebRequests() override;

    // The client; its callbacks run during this system's pre-update.
    WebClient& client() { return client_; }

    // Runs first so results are in place before the frame's other systems and updates.
    int order() const override { return -1000; }
    // Delivers the results that arrived since the last frame.
    void pre_update(Scene& scene) override;
    // Aborts everything in flight and drops undelivered callbacks.
    void on_scene_closing(Scene& scene) override;

private:
    Dispatcher results_;  // declared before client_: outlives it
    WebClient client_;
};

}  // namespace engine
