/*
 * Passes actions to the main thread through one process-wide vector behind one mutex. Both Enqueue
 * forms append under the lock and refresh the atomic count. Update checks that count first, then
 * removes due entries one by one and calls each with the lock released. The first instance to wake
 * supplies the clock for the delays and empties the queue when it is destroyed.
 */
#include "sdk/ads/AdsProcessCB.h"

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "sdk/platform/SdkClock.h"

namespace zephra::sdk {

std::vector<AdsCBPro>& AdsProcessCB::queue() {
    static std::vector<AdsCBPro>* q = [] {
        auto* v = new std::vector<AdsCBPro>();  // lives for the whole process
        v->reserve(64);
        return v;
    }();
    return *q;
}

std::mutex& AdsProcessCB::queueLock() {
    static std::mutex* m = new std::mutex();
    return *m;
}

AdsProcessCB* AdsProcessCB::Instance() {
    if (!_instance) {
        engine::log::error(
            "quillo: AdsProcessCB could not be found: add an AdsProcessCB object to the scene");
    }
    return _instance;
}

bool AdsProcessCB::Exists() {
    return _instance != nullptr;
}

int64_t AdsProcessCB::nowMs() {
    if (_instance) return _instance->scene().clock().now_utc_ms();
    return SdkNowUtcMs();
}

void AdsProcessCB::Enqueue(std::function<void()> action) {
    // No clock is read here: network threads call this and a delay of 0 never looks at tAddCb.
    std::lock_guard lock(queueLock());
    queue().push_back(AdsCBPro{std::move(action), 0, 0});
    _queued.store(queue().size(), std::memory_order_release);
}

void AdsProcessCB::Enqueue(std::function<void()> action, float time) {
    int64_t delay = 0;
    // NaN, infinite, zero and negative times keep the delay at 0; 0.25 s becomes 250 ms.
    if (std::isfinite(time) && time > 0.0f) {
        const double ms = std::round(static_cast<double>(time) * 1000.0);
        // Capped before the cast, because converting a double beyond the int64_t range is
        // undefined.
        delay = ms >= 9.0e15 ? int64_t{9'000'000'000'000'000} : static_cast<int64_t>(ms);
        if (delay == 0) delay = 1;  // a positive delay never runs in the walk that is under way
    }
    const int64_t now = nowMs();
    std::lock_guard lock(queueLock());
    queue().push_back(AdsCBPro{std::move(action), delay, now});
    _queued.store(queue().size(), std::memory_order_release);
}

size_t AdsProcessCB::pending() {
    std::lock_guard lock(queueLock());
    return queue().size();
}

void AdsProcessCB::Awake() {
    if (!_instance) _instance = this;
}

void AdsProcessCB::OnDestroy() {
    // Another instance going away leaves the shared entries alone.
    if (_instance != this) return;
    _instance = nullptr;
    std::vector<AdsCBPro> dropped;
    {
        std::lock_guard lock(queueLock());
        dropped.swap(queue());
        queue().reserve(64);
        _queued.store(0, std::memory_order_release);
    }
    // Destroyed outside the lock: a captured object's destructor may queue again.
}

void AdsProcessCB::Update() {
    // Most frames nothing is queued: no lock for that.
    if (_queued.load(std::memory_order_acquire) == 0) return;
    {
        std::lock_guard lock(queueLock());
        if (queue().empty()) return;
    }
    tcurr = scene().clock().now_utc_ms();
    size_t i = 0;
    // The size is read afresh each round, so an action queued with delay 0 by a running action
    // still runs in this walk; one that repeats itself needs a positive delay.
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(queueLock());
            auto& q = queue();
            if (i >= q.size()) break;
            AdsCBPro& e = q[i];
            const bool due = e.timeDelay == 0 || tcurr - e.tAddCb >= e.timeDelay;
            if (!due) {
                ++i;
                continue;
            }
            action = std::move(e.cb);
            // The next entry slides into index i, so i is not advanced.
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
            _queued.store(q.size(), std::memory_order_release);
        }
        // Called without the lock, since an action may call Enqueue, which takes the same
        // non-recursive mutex.
        if (action) action();
    }
}

}  // namespace zephra::sdk
