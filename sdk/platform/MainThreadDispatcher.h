#pragma once
// The SDK's main-thread dispatcher: a scene component with a lock-guarded queue of actions that any
// thread may fill and that runs them on the main thread every frame.

#include <functional>

#include "engine/core/Component.h"
#include "engine/dispatch/Dispatcher.h"
#include "engine/routine/Routine.h"

namespace zephra::sdk {

class MainThreadDispatcher final : public engine::Component {
public:
    // The dispatcher of the running scene; null before its Awake and after its OnDestroy.
    static MainThreadDispatcher* Instance;

    // Becomes the Instance when there is none yet.
    void Awake() override;
    // Runs the actions queued before this frame, in order.
    void Update() override;
    // Gives up the Instance; queued actions and running tasks are dropped with it.
    void OnDestroy() override;

    // Queues an action for the next frame; safe from any thread.
    void Enqueue(std::function<void()> action);
    // Queues an action that starts `task` as a routine of this component; safe from any thread.
    void Enqueue(engine::Routine task);
    // Actions waiting for the next frame.
    size_t pending() const { return queue_.pending(); }

private:
    engine::Dispatcher queue_;
};

}  // namespace zephra::sdk
