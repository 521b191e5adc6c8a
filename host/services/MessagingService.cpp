/*
 * Delivers registration tokens and push messages to two sinks from one worker thread.
 * EnableRegistration, Push and RotateToken each queue an item through post, and run hands it over
 * once due. mu_ guards the queue, the current token and the count, sinkMu_ the sinks; run releases
 * the first before taking the second. Items that fall due with no sink set are dropped, so
 * Subscribe has to come before them.
 */
#include "host/services/MessagingService.h"

#include <algorithm>
#include <random>

namespace host::services {

namespace {

// Makes 152 characters: 22 random ones, a colon, then 129 more. The alphabet has 64 characters, so
// picking 0 to 63 never reaches the closing null.
std::string randomToken() {
    std::random_device rd;
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    std::uniform_int_distribution<int> pick(0, 63);
    std::string token;
    for (int i = 0; i < 152; ++i) {
        if (i == 22) {
            token.push_back(':');
            continue;
        }
        token.push_back(kChars[pick(rd)]);
    }
    return token;
}

}  // namespace

MessagingService::MessagingService(Settings settings) : settings_(std::move(settings)) {
    if (settings_.token.empty()) settings_.token = randomToken();
    worker_ = std::thread([this] { run(); });
}

MessagingService::~MessagingService() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void MessagingService::Subscribe(TokenSink onToken, MessageSink onMessage) {
    std::lock_guard lock(sinkMu_);
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
}

void MessagingService::Unsubscribe() {
    std::lock_guard lock(sinkMu_);
    onToken_ = nullptr;
    onMessage_ = nullptr;
}

void MessagingService::EnableRegistration() {
    // Only registration goes unanswered; Push and RotateToken still deliver.
    if (settings_.neverAnswer) return;
    std::string token;
    {
        std::lock_guard lock(mu_);
        token = settings_.token;
    }
    post(Item{std::chrono::steady_clock::now() + settings_.tokenDelay, 0, true, std::move(token), {}});
}

void MessagingService::Push(PushMessage message, std::chrono::milliseconds delay) {
    post(Item{std::chrono::steady_clock::now() + delay, 0, false, {}, std::move(message)});
}

void MessagingService::RotateToken(std::string token) {
    {
        std::lock_guard lock(mu_);
        settings_.token = token;
    }
    post(Item{std::chrono::steady_clock::now(), 0, true, std::move(token), {}});
}

void MessagingService::post(Item item) {
    {
        std::lock_guard lock(mu_);
        // Numbered under the lock, so the sequence follows the queue order and run can settle
        // equal due times by it.
        item.seq = seq_++;
        items_.push_back(std::move(item));
    }
    cv_.notify_all();
}

int MessagingService::deliveries() const {
    std::lock_guard lock(mu_);
    return delivered_;
}

void MessagingService::run() {
    std::unique_lock lock(mu_);
    while (!stop_) {
        if (items_.empty()) {
            cv_.wait(lock);
            continue;
        }
        auto next = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next->due > std::chrono::steady_clock::now()) {
            cv_.wait_until(lock, next->due);
            continue;
        }
        // Moved out before unlocking, since a post during delivery may reallocate the list. A sink
        // may therefore call Push, but not Subscribe or Unsubscribe, which need the sinkMu_ held
        // around it.
        Item item = std::move(*next);
        items_.erase(next);
        lock.unlock();
        {
            std::lock_guard sinkLock(sinkMu_);
            if (item.isToken && onToken_) onToken_(item.token);
            if (!item.isToken && onMessage_) onMessage_(item.message);
        }
        lock.lock();
        ++delivered_;
    }
}

}  // namespace host::services
