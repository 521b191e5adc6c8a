/*
 * Plays an app store on one worker thread, answering as a JSON profile says. Purchase queues a
 * request with its due time and the profile's outcome at that moment; run takes requests in order,
 * builds each answer and calls the listener. mu_ guards the queue, profile and counters, and
 * listenerMu_ guards the listener. The worker lets go of mu_ before it takes listenerMu_, so a
 * listener may call Purchase itself.
 */
#include "host/services/TestStore.h"

#include <fstream>
#include <string>
#include <utility>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace host {

// Missing keys keep the profile's defaults, so "{}" gives a default profile, and unknown keys are
// ignored. One bad value refuses the whole text.
std::optional<TestStoreProfile> TestStoreProfile::FromJson(std::string_view text) {
    auto doc = engine::parse_json(text, "test store profile");
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        engine::log::warning("test store profile: not a JSON object");
        return std::nullopt;
    }
    TestStoreProfile p;
    if (auto it = doc->find("latency_ms"); it != doc->end()) {
        // 0 and 600000 (ten minutes) pass; -1, 600001 and 1.5 do not.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 600000) {
            engine::log::warning("test store profile: latency_ms wants whole milliseconds up to 600000");
            return std::nullopt;
        }
        p.latencyMs = static_cast<int>(it->get<int64_t>());
    }
    if (auto it = doc->find("outcome"); it != doc->end()) {
        // A value that is not text becomes "", which matches no name and is refused below.
        const std::string o = it->is_string() ? it->get<std::string>() : std::string();
        if (o == "approve") {
            p.outcome = Outcome::Approve;
        } else if (o == "cancel") {
            p.outcome = Outcome::Cancel;
        } else if (o == "fail") {
            p.outcome = Outcome::Fail;
        } else if (o == "hang") {
            p.outcome = Outcome::Hang;
        } else {
            engine::log::warning("test store profile: outcome wants approve, cancel, fail or hang");
            return std::nullopt;
        }
    }
    if (auto it = doc->find("duplicate_answers"); it != doc->end()) {
        if (!it->is_boolean()) {
            engine::log::warning("test store profile: duplicate_answers wants true or false");
            return std::nullopt;
        }
        p.duplicateAnswers = it->get<bool>();
    }
    return p;
}

std::optional<TestStoreProfile> TestStoreProfile::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log::warning("test store profile: cannot open " + path);
        return std::nullopt;
    }
    constexpr std::streamsize kMaxBytes = std::streamsize{64} * 1024;
    // Room for one byte over the limit tells a full file from one too large: 65536 bytes pass,
    // 65537 do not. A shorter file sets the stream's fail bit at its end, which is why only bad()
    // is tested below.
    std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || in.gcount() > kMaxBytes) {
        engine::log::warning("test store profile: " + path + " is unreadable or larger than 64 KiB");
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    return FromJson(text);
}

// The worker uses the other members as soon as it starts, so they must be initialised before
// worker_.
TestStore::TestStore(TestStoreProfile profile) : profile_(profile), worker_([this] { run(); }) {}

// Requests still queued are dropped unanswered, while join waits for a listener call in progress.
// The listener must not destroy the store, as the worker would then join itself.
TestStore::~TestStore() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// run holds listenerMu_ during its calls, so this waits for one in progress. The new token makes
// earlier ones useless to ClearListener.
uint64_t TestStore::SetListener(Listener listener) {
    std::lock_guard lock(listenerMu_);
    listener_ = std::move(listener);
    return ++listenerToken_;
}

void TestStore::ClearListener(uint64_t token) {
    std::lock_guard lock(listenerMu_);
    if (token == listenerToken_) listener_ = nullptr;
}

bool TestStore::Purchase(const StoreRequest& request) {
    if (request.productId.empty()) return false;
    {
        std::lock_guard lock(mu_);
        if (stop_) return false;
        // A hung request is not queued or counted in inFlight_, so WaitIdle does not wait for it.
        if (profile_.outcome == TestStoreProfile::Outcome::Hang) {
            ++hung_;
            engine::log::info("test store: " + request.productId + " taken, will never be answered");
            return true;
        }
        // Outcome and duplication are copied now, so SetOutcome and SetDuplicateAnswers affect
        // later requests only.
        queue_.push_back(
            Pending{request, profile_.outcome, profile_.duplicateAnswers,
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(profile_.latencyMs)});
        ++inFlight_;
    }
    wake_.notify_all();
    return true;
}

void TestStore::SetOutcome(TestStoreProfile::Outcome outcome) {
    std::lock_guard lock(mu_);
    profile_.outcome = outcome;
}

void TestStore::SetDuplicateAnswers(bool on) {
    std::lock_guard lock(mu_);
    profile_.duplicateAnswers = on;
}

// A request stays in flight until its listener calls have returned; false means the timeout came
// first.
bool TestStore::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu_);
    return idle_.wait_for(lock, timeout, [this] { return inFlight_ == 0; });
}

int TestStore::hungRequests() const {
    std::lock_guard lock(mu_);
    return hung_;
}

int TestStore::answersDelivered() const {
    std::lock_guard lock(mu_);
    return delivered_;
}

StoreAnswer TestStore::answer(const Pending& p) {
    // Called with mu_ held.
    StoreAnswer a;
    a.productId = p.request.productId;
    // Cancelled and failed answers use up a number too.
    a.orderId = "TEST." + std::to_string(nextOrder_++);
    switch (p.outcome) {
        case TestStoreProfile::Outcome::Cancel:
            a.result = StoreResult::Cancelled;
            break;
        case TestStoreProfile::Outcome::Fail:
        case TestStoreProfile::Outcome::Hang:
            a.result = StoreResult::Failed;
            break;
        case TestStoreProfile::Outcome::Approve:
            if (p.request.kind == StoreProductKind::NonConsumable) {
                // insert reports true only for a new entry: the first approved purchase gives
                // Purchased, the next AlreadyOwned. Cancelled or failed ones do not make a product
                // owned.
                a.result = owned_.insert(p.request.productId).second ? StoreResult::Purchased
                                                                     : StoreResult::AlreadyOwned;
            } else {
                a.result = StoreResult::Purchased;
            }
            break;
    }
    return a;
}

void TestStore::run() {
    std::unique_lock lock(mu_);
    while (!stop_) {
        if (queue_.empty()) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            continue;
        }
        auto due = queue_.front().due;
        if (std::chrono::steady_clock::now() < due) {
            // Only stop_ ends this wait early; a new request goes behind the front one and can
            // wait.
            wake_.wait_until(lock, due, [this] { return stop_; });
            continue;
        }
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        StoreAnswer a = answer(p);
        lock.unlock();
        {
            std::lock_guard l(listenerMu_);
            if (listener_) {
                // A duplicate is the same answer passed twice, order number included, under one
                // hold of listenerMu_, so the listener cannot be swapped by another thread in
                // between.
                listener_(a);
                if (p.duplicate) listener_(a);
            }
        }
        lock.lock();
        delivered_ += p.duplicate ? 2 : 1;
        if (--inFlight_ == 0) idle_.notify_all();
    }
}

}  // namespace host
