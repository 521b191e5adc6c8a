#pragma once
// A store for tests and for the programs' --test-store option: it answers each purchase request on
// its own thread after a latency, the way its profile or fault switch says (approve, cancel, fail,
// never answer, answer twice). It remembers the non-consumables it sold and answers "already
// owned" when one is bought again.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "host/services/PurchaseStore.h"

namespace host {

// What the test store does with the requests it takes.
struct TestStoreProfile {
    enum class Outcome { Approve, Cancel, Fail, Hang };
    // How long a request waits before it is answered, in ms of real time.
    int latencyMs = 400;
    Outcome outcome = Outcome::Approve;
    // Every answer is delivered twice (as a store that repeats an unacknowledged order).
    bool duplicateAnswers = false;

    // Reads a profile from JSON ({"latency_ms": 400, "outcome": "approve|cancel|fail|hang",
    // "duplicate_answers": false}); none, with a log line, when the text does not fit.
    static std::optional<TestStoreProfile> FromJson(std::string_view text);
    // Reads a profile file (at most 64 KiB); none, with a log line, when it cannot be read or does not fit.
    static std::optional<TestStoreProfile> FromFile(const std::string& path);
};

class TestStore final : public PurchaseStore {
public:
    explicit TestStore(TestStoreProfile profile = {});
    // Stops the thread; requests still waiting are dropped unanswered.
    ~TestStore() override;
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // See PurchaseStore.
    uint64_t SetListener(Listener listener) override;
    // See PurchaseStore.
    void ClearListener(uint64_t token) override;
    // Takes the request; it is answered after the latency, as the outcome in force now says.
    bool Purchase(const StoreRequest& request) override;
    // "test store".
    std::string Name() const override { return "test store"; }

    // Fault switch: what happens to requests taken from now on.
    void SetOutcome(TestStoreProfile::Outcome outcome);
    // Fault switch: deliver every answer twice from now on.
    void SetDuplicateAnswers(bool on);
    // Blocks until every request taken so far has been answered (hung ones excepted) or `timeout`
    // passed; false on time-out.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Requests that will never be answered (Hang).
    int hungRequests() const;
    // Answers delivered so far.
    int answersDelivered() const;

private:
    struct Pending {
        StoreRequest request;
        TestStoreProfile::Outcome outcome;
        bool duplicate;
        std::chrono::steady_clock::time_point due;
    };

    void run();
    StoreAnswer answer(const Pending& p);

    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Pending> queue_;
    TestStoreProfile profile_;
    std::set<std::string> owned_;
    int hung_ = 0;
    int delivered_ = 0;
    int inFlight_ = 0;
    uint64_t nextOrder_ = 1;
    bool stop_ = false;

    std::mutex listenerMu_;
    Listener listener_;
    uint64_t listenerToken_ = 0;

    std::thread worker_;
};

}  // namespace host
