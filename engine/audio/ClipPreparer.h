#pragma once
// Makes deferred clips (AudioClip::create_deferred) ahead of need on background threads, in queue
// order; a clip somebody is waiting for can be moved to the front. Nothing is made before
// start(). Stopping gives up the clip being made (it stays to be made on demand) and joins.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipPreparer {
public:
    // Uses `threads` worker threads (at least 1) once started.
    explicit ClipPreparer(int threads = 1);
    ~ClipPreparer();
    ClipPreparer(const ClipPreparer&) = delete;
    ClipPreparer& operator=(const ClipPreparer&) = delete;

    // Queues clips after those already queued; clips that are ready or queued already are left out.
    void add(const std::vector<std::shared_ptr<const AudioClip>>& clips);
    // Moves `clip` to the front of the queue (queues it if missing); nothing for a ready clip or
    // one a worker is making.
    void hurry(const std::shared_ptr<const AudioClip>& clip);
    // Starts the worker threads; again is a no-op.
    void start();
    // Whether start() was called (and stop() not yet).
    bool started() const;
    // Gives up the clip being made, drops the queue and joins the threads.
    void stop();
    // Clips queued or being made.
    size_t pending() const;
    // Blocks until nothing is queued or being made; answers at once when not started.
    void wait_idle() const;

    // Processors this process may run on (its affinity mask), at least 1.
    static int usable_cpus();

private:
    void work();

    const int threads_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;
    // The clips the workers are making now.
    std::vector<const AudioClip*> making_;
    bool started_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> workers_;
};

}  // namespace engine
