#pragma once
// The queue that moves ad-network callbacks onto the main thread and runs delayed ad actions.
// Any thread may queue; the registered instance walks the shared queue once a frame on the main
// thread. Delays count on the SDK clock (UTC ms, never scaled game time).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

namespace zephra::sdk {

// One queued action.
struct AdsCBPro {
    std::function<void()> cb;
    int64_t timeDelay = 0;  // ms; 0 runs in the next walk
    int64_t tAddCb = 0;     // SDK time (ms) when queued
};

class AdsProcessCB final : public engine::Component {
public:
    // The registered instance, or null with an error line naming the missing queue object.
    static AdsProcessCB* Instance();
    // Whether an instance is registered.
    static bool Exists();
    // Queues `action` for the next walk; safe from any thread.
    static void Enqueue(std::function<void()> action);
    // Queues `action` to run `time` seconds of SDK time from now; main thread.
    static void Enqueue(std::function<void()> action, float time);
    // Entries waiting (for tests and diagnostics).
    static size_t pending();

    // SDK time in ms used for delays (the registered scene's clock).
    static int64_t nowMs();

    // Registers this object when none is registered yet.
    void Awake() override;
    // Walks the shared queue (every instance walks the same queue).
    void Update() override;
    // The registered instance drops every queued entry with it (the scene is ending).
    void OnDestroy() override;

    // Time taken at the start of the current walk.
    int64_t tcurr = 0;

private:
    static std::vector<AdsCBPro>& queue();
    static std::mutex& queueLock();
    // Entries in the queue, written under the lock: the frame's walk looks here first.
    static inline std::atomic<size_t> _queued{0};
    static inline AdsProcessCB* _instance = nullptr;
};

}  // namespace zephra::sdk
