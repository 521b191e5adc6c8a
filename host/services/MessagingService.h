#pragma once
// The push-messaging service as the phone would provide it. Once registration is enabled it hands
// the app a registration token from its own thread (after a short delay, as the real service does
// after initialisation), and delivers pushed messages from that thread too. Sinks are called on
// the service's thread: a receiver must move the work to its main thread itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::services {

// One pushed message.
struct PushMessage {
    std::string from{};
    std::string title{};
    std::string body{};
    std::map<std::string, std::string> data{};
};

class MessagingService {
public:
    struct Settings {
        // Token handed out; empty makes a random one.
        std::string token{};
        // Delay between enabling registration and the token.
        std::chrono::milliseconds tokenDelay{300};
        // The service never answers with a token (a device without the services).
        bool neverAnswer = false;
    };
    using TokenSink = std::function<void(const std::string& token)>;
    using MessageSink = std::function<void(const PushMessage& message)>;

    explicit MessagingService(Settings settings);
    // Joins the service's thread; undelivered tokens and messages are dropped.
    ~MessagingService();
    MessagingService(const MessagingService&) = delete;
    MessagingService& operator=(const MessagingService&) = delete;

    // Subscribes the two receivers (replacing earlier ones). Waits for a delivery in progress.
    void Subscribe(TokenSink onToken, MessageSink onMessage);
    // Drops both receivers; after it returns neither is called again.
    void Unsubscribe();
    // Enables registration: the token follows from the service's thread.
    void EnableRegistration();
    // Pushes a message to the app (delivered from the service's thread after `delay`).
    void Push(PushMessage message, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Hands out a new token (as when the old one was revoked).
    void RotateToken(std::string token);
    // Deliveries made so far (tokens and messages).
    int deliveries() const;

private:
    struct Item {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        bool isToken;
        std::string token{};
        PushMessage message;
    };
    void post(Item item);
    void run();

    Settings settings_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Item> items_;
    uint64_t seq_ = 0;
    bool stop_ = false;
    int delivered_ = 0;
    std::mutex sinkMu_;  // held while a sink runs
    TokenSink onToken_;
    MessageSink onMessage_;
    std::thread worker_;
};

}  // namespace host::services
