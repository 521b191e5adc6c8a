/*
 * Worker threads take clips from the front of queue_ and prepare them outside the lock, so callers
 * can queue and reorder meanwhile. mutex_ guards the queue, making_ and both flags. changed_
 * serves the workers and wait_idle() alike, hence notify_all. Clips may be queued before start(),
 * but stopping_ is never reset, so a stopped preparer takes no more clips and cannot start again.
 */
#include "engine/audio/ClipPreparer.h"

#include <algorithm>
#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

ClipPreparer::ClipPreparer(int threads) : threads_(std::max(1, threads)) {}

ClipPreparer::~ClipPreparer() {
    stop();
}

void ClipPreparer::add(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (const auto& clip : clips) {
            if (!clip || clip->ready()) continue;
            if (std::find(queue_.begin(), queue_.end(), clip) != queue_.end()) continue;
            queue_.push_back(clip);
        }
    }
    changed_.notify_all();
}

void ClipPreparer::hurry(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->ready()) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // A clip a worker is making already is on its way.
        if (std::find(making_.begin(), making_.end(), clip.get()) != making_.end()) return;
        auto it = std::find(queue_.begin(), queue_.end(), clip);
        // In an empty queue begin() equals end(), so the second test keeps a missing clip from
        // passing for the front one.
        if (it == queue_.begin() && it != queue_.end()) return;
        if (it != queue_.end()) queue_.erase(it);
        queue_.push_front(clip);
    }
    changed_.notify_all();
}

void ClipPreparer::start() {
    std::lock_guard lock(mutex_);
    if (started_ || stopping_) return;
    started_ = true;
    workers_.reserve(static_cast<size_t>(threads_));
    for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
}

bool ClipPreparer::started() const {
    std::lock_guard lock(mutex_);
    return started_ && !stopping_;
}

void ClipPreparer::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker cannot miss it between testing its wait condition and
        // going to sleep.
        stopping_ = true;
        queue_.clear();
    }
    // Reaches a worker that is inside prepare(), which was handed this flag; the join below waits
    // for that call to return.
    cancel_.store(true);
    changed_.notify_all();
    for (std::thread& t : workers_) {
        if (t.joinable()) t.join();
    }
    workers_.clear();
}

size_t ClipPreparer::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + making_.size();
}

void ClipPreparer::wait_idle() const {
    std::unique_lock lock(mutex_);
    // Without workers the queue would never drain, so a preparer that was not started must not
    // wait here.
    changed_.wait(lock, [this] { return !started_ || stopping_ || (queue_.empty() && making_.empty()); });
}

void ClipPreparer::work() {
    for (;;) {
        std::shared_ptr<const AudioClip> clip;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            clip = std::move(queue_.front());
            queue_.pop_front();
            // Noted under the same lock as the pop, so pending() and wait_idle() never find the
            // clip in neither list.
            making_.push_back(clip.get());
        }
        // Another thread (a player that could not wait) may be making it already: then this
        // waits for it, which is as good.
        clip->prepare(&cancel_);
        {
            std::lock_guard lock(mutex_);
            making_.erase(std::find(making_.begin(), making_.end(), clip.get()));
        }
        clip.reset();
        changed_.notify_all();
    }
}

int ClipPreparer::usable_cpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency() may answer 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace engine
