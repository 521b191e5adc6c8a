#pragma once
// A lock-guarded queue of actions that any thread may post to and the main thread runs every frame.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
public:
    using Action = std::function<void()>;
    Dispatcher() {
        queue_.reserve(64);
        running_.reserve(64);
    }
    // Adds an action; safe from any thread.
    void Enqueue(Action action) {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(action));
        queued_.store(true, std::memory_order_release);
    }
    // Runs the actions queued so far, in order, on the calling (main) thread. Actions queued while
    // running wait for the next call.
    void RunPending() {
        // Most frames nothing was queued: a look at the flag instead of taking the lock. An action
        // queued just after the look waits for the next frame, as it would behind the lock.
        if (!queued_.load(std::memory_order_acquire)) return;
        {
            std::lock_guard lock(mu_);
            queued_.store(false, std::memory_order_relaxed);
            if (queue_.empty()) return;
            running_.swap(queue_);
        }
        for (auto& a : running_) {
            if (a) a();
        }
        running_.clear();
    }
    size_t pending() const {
        std::lock_guard lock(mu_);
        return queue_.size();
    }

private:
    mutable std::mutex mu_;
    std::vector<Action> queue_;
    std::atomic<bool> queued_{false};  // set with every Enqueue, cleared under the lock when taken
    std::vector<Action> running_;
};

}  // namespace engine
