#pragma once
// The timed task queue under the simulated ad SDKs. Tasks fall due on the SDK's clock and run with
// the SDK's lock held; the listener events they queue are handed out with that lock released, in
// order, from the loop's own worker thread (threaded mode) or from pump() (deterministic mode).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

#include "engine/time/Clock.h"

namespace host::adnet {

template <class Event>
class SimEventLoop {
public:
    using Deliver = std::function<void(std::vector<Event>&)>;

    // `mu` is the SDK's lock (tasks run under it); `deliver` hands a batch of events out.
    SimEventLoop(std::mutex& mu, const engine::Clock& clock, Deliver deliver)
        : mu_(mu), clock_(clock), deliver_(std::move(deliver)) {}
    ~SimEventLoop() { stop(); }
    SimEventLoop(const SimEventLoop&) = delete;
    SimEventLoop& operator=(const SimEventLoop&) = delete;

    // Starts the worker thread that runs tasks as they fall due (threaded mode).
    void start() {
        worker_ = std::thread([this] { workerLoop(); });
    }
    // Stops and joins the worker; no task runs afterwards. Safe to call more than once.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    // Queues `run` for the clock time `dueMs`; the caller holds the lock.
    void schedule(int64_t dueMs, std::function<void()> run) {
        tasks_.push(Task{dueMs, seq_++, std::move(run)});
        nextDue_.store(tasks_.top().due, std::memory_order_release);
        wake_.notify_all();
    }
    // Queues an event for the listeners; the caller holds the lock.
    void emit(Event e) { emits_.push_back(std::move(e)); }
    // Runs the tasks now due and hands out their events; answers how many events went out.
    int pump() {
        // Called every frame: when the earliest task is not due yet, nothing would run (no lock).
        if (clock_.now_utc_ms() < nextDue_.load(std::memory_order_acquire)) return 0;
        std::unique_lock<std::mutex> lock(mu_);
        return runDue(lock);
    }

private:
    // The worker looks at the clock at least this often (a clock may jump forward).
    static constexpr int64_t kWorkerMaxWaitMs = 100;
    static constexpr int64_t kNoTask = INT64_MAX;

    struct Task {
        int64_t due;
        uint64_t seq;
        std::function<void()> run;  // runs with the lock held; queues its events through emit()
        bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };

    int runDue(std::unique_lock<std::mutex>& lock) {
        int delivered = 0;
        while (!tasks_.empty() && tasks_.top().due <= clock_.now_utc_ms() && !stop_) {
            std::function<void()> run = std::move(const_cast<Task&>(tasks_.top()).run);
            tasks_.pop();
            nextDue_.store(tasks_.empty() ? kNoTask : tasks_.top().due, std::memory_order_release);
            run();
            if (emits_.empty()) continue;
            std::vector<Event> batch;
            batch.swap(emits_);
            lock.unlock();
            deliver_(batch);
            delivered += static_cast<int>(batch.size());
            lock.lock();
        }
        return delivered;
    }

    void workerLoop() {
        std::unique_lock<std::mutex> lock(mu_);
        while (!stop_) {
            runDue(lock);
            if (stop_) break;
            if (tasks_.empty()) {
                wake_.wait(lock);
            } else {
                const int64_t wait =
                    std::clamp<int64_t>(tasks_.top().due - clock_.now_utc_ms(), 1, kWorkerMaxWaitMs);
                wake_.wait_for(lock, std::chrono::milliseconds(wait));
            }
        }
    }

    std::mutex& mu_;
    const engine::Clock& clock_;
    Deliver deliver_;
    std::condition_variable wake_;
    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> tasks_;
    uint64_t seq_ = 0;
    // Due time of the earliest task (kNoTask when none), written under the lock.
    std::atomic<int64_t> nextDue_{kNoTask};
    std::vector<Event> emits_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace host::adnet
