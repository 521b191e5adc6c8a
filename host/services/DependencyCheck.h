#pragma once
// The services' dependency check as the phone runs it: asked once at start, answered from its own
// thread with a status (0 = available). A fault switch answers another status or never answers.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace host::services {

class DependencyCheck {
public:
    struct Settings {
        // Status answered (0 = available; other values as the services report them).
        int status = 0;
        std::chrono::milliseconds delay{50};
        // Never answers.
        bool neverAnswer = false;
    };
    using Completion = std::function<void(int status)>;

    explicit DependencyCheck(Settings settings) : settings_(settings) {}
    // Joins the answering thread; an answer not yet given is dropped.
    ~DependencyCheck();
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;

    // Starts the check; `done` runs on the check's thread. A second call replaces the receiver.
    void CheckAndFixAsync(Completion done);
    // Drops the receiver; after it returns it is never called.
    void Cancel();

private:
    Settings settings_;
    std::mutex mu_;  // guards done_ and stop_, held while done_ runs
    std::condition_variable cv_;
    Completion done_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace host::services
