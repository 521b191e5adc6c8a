// The messaging stand-in: the token comes from the service's thread only after registration is
// enabled, messages follow in order, and nothing reaches a receiver once it has unsubscribed.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "host/services/MessagingService.h"

namespace {

using host::services::MessagingService;
using host::services::PushMessage;

// Filled by callbacks on the service's thread and read by the test's thread, so `got` is touched
// only under `mu`.
struct Inbox {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::string> got;

    void add(std::string s) {
        {
            // The inner block releases the lock before notify_all, so a woken waiter does not run
            // straight into a mutex that is still held.
            std::lock_guard lock(mu);
            got.push_back(std::move(s));
        }
        cv.notify_all();
    }
    // Waits until `n` items arrived (a hang guard: false when they never do).
    bool wait_for(size_t n) {
        std::unique_lock lock(mu);
        // `n` is the total since the start, not the number of new items. The predicate is tested
        // before sleeping, so an item that arrived before the call still counts.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return got.size() >= n; });
    }
    std::vector<std::string> items() {
        // The copy is made under the lock, so the caller can compare it while the service's thread
        // goes on adding.
        std::lock_guard lock(mu);
        return got;
    }
};

TEST(MessagingServiceTest, TokenAfterRegistrationThenMessagesInOrderFromTheServiceThread) {
    Inbox inbox;
    const std::thread::id main = std::this_thread::get_id();
    // Atomic because the token callback writes it on another thread. It starts true and a callback
    // on the main thread clears it for good.
    std::atomic<bool> offMainThread{true};
    // Declared after the inbox and the flag, so it is destroyed before them; its callbacks hold
    // references to both.
    MessagingService service({.token = "tok-1", .tokenDelay = std::chrono::milliseconds(0)});
    service.Subscribe(
        [&](const std::string& t) {
            if (std::this_thread::get_id() == main) offMainThread = false;
            inbox.add("token:" + t);
        },
        [&](const PushMessage& m) { inbox.add("msg:" + m.title); });
    // Both messages are pushed before registration is enabled, so messages do not depend on the
    // token. The exact list below would also fail if a token had come early.
    service.Push(PushMessage{.from = "server", .title = "a"});
    service.Push(PushMessage{.from = "server", .title = "b"});
    ASSERT_TRUE(inbox.wait_for(2));
    EXPECT_EQ(inbox.items(), (std::vector<std::string>{"msg:a", "msg:b"}));
    service.EnableRegistration();
    ASSERT_TRUE(inbox.wait_for(3));
    EXPECT_EQ(inbox.items().back(), "token:tok-1");
    EXPECT_TRUE(offMainThread);
    service.RotateToken("tok-2");
    ASSERT_TRUE(inbox.wait_for(4));
    EXPECT_EQ(inbox.items().back(), "token:tok-2");
}

TEST(MessagingServiceTest, NothingArrivesAfterUnsubscribing) {
    Inbox inbox;
    MessagingService service({.tokenDelay = std::chrono::milliseconds(0)});
    service.Subscribe([&](const std::string&) { inbox.add("token"); },
                      [&](const PushMessage&) { inbox.add("msg"); });
    service.EnableRegistration();
    // Waiting for the token first makes it delivery number one, so the late message has to be
    // number two.
    ASSERT_TRUE(inbox.wait_for(1));
    service.Unsubscribe();
    service.Push(PushMessage{.title = "late"});
    // The service still handles the message; the receiver is simply not called.
    for (int i = 0; i < 5000 && service.deliveries() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(service.deliveries(), 2);
    EXPECT_EQ(inbox.items(), std::vector<std::string>{"token"});
}

TEST(MessagingServiceTest, ARandomTokenIsMadeWhenNoneIsSet) {
    Inbox inbox;
    MessagingService service({.tokenDelay = std::chrono::milliseconds(0)});
    service.Subscribe([&](const std::string& t) { inbox.add(t); }, nullptr);
    service.EnableRegistration();
    ASSERT_TRUE(inbox.wait_for(1));
    // The value is random, so only its length can be checked.
    EXPECT_GT(inbox.items()[0].size(), 100u);
}

}  // namespace
