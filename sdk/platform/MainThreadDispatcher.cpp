/*
 * Work queued through either Enqueue form waits in the one queue_ until Update runs it in the
 * frame loop.
 */
#include "sdk/platform/MainThreadDispatcher.h"

#include <memory>
#include <utility>

namespace zephra::sdk {

MainThreadDispatcher* MainThreadDispatcher::Instance = nullptr;

void MainThreadDispatcher::Awake() {
    if (!Instance) Instance = this;
}

void MainThreadDispatcher::Update() {
    queue_.RunPending();
}

void MainThreadDispatcher::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    queue_.Enqueue(std::move(action));
}

void MainThreadDispatcher::Enqueue(engine::Routine task) {
    // A queued action must be copyable; the routine itself is move-only.
    auto holder = std::make_shared<engine::Routine>(std::move(task));
    // The captured this stays valid while the action waits, since queue_ is a member of the
    // component. The routine is moved out of the holder, so the action can start it once.
    queue_.Enqueue([this, holder] {
        if (holder->valid()) StartCoroutine(std::move(*holder));
    });
}

}  // namespace zephra::sdk
