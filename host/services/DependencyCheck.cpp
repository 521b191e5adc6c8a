/*
 * Gives one status to a receiver from a worker thread after a delay, unless it is cancelled or
 * destroyed first.
 */
#include "host/services/DependencyCheck.h"

#include <condition_variable>

namespace host::services {

DependencyCheck::~DependencyCheck() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
        done_ = nullptr;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DependencyCheck::CheckAndFixAsync(Completion done) {
    std::lock_guard lock(mu_);
    done_ = std::move(done);
    if (worker_.joinable() || settings_.neverAnswer) return;
    worker_ = std::thread([this] {
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, settings_.delay, [this] { return stop_; });
        if (stop_) return;
        Completion done = std::move(done_);
        done_ = nullptr;
        // Runs with mu_ held, which makes Cancel and the destructor wait for it. The receiver must
        // therefore not call Cancel or CheckAndFixAsync itself.
        if (done) done(settings_.status);
    });
}

void DependencyCheck::Cancel() {
    std::lock_guard lock(mu_);
    done_ = nullptr;
}

}  // namespace host::services
