// The host's test store: answers on its own thread, each outcome of its fault switch, repeated
// answers, owned non-consumables, a listener taken away, and its profile text.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/services/TestStore.h"

namespace {

using host::StoreAnswer;
using host::StoreProductKind;
using host::StoreResult;
using host::TestStore;
using host::TestStoreProfile;
using Outcome = TestStoreProfile::Outcome;

// The store's thread writes here while the test's thread reads, so the listener and take() both
// lock `mu`. take() hands out a copy that can be examined without the lock.
struct Received {
    std::mutex mu;
    std::vector<StoreAnswer> answers;
    std::set<std::thread::id> threads;
    std::vector<StoreAnswer> take() {
        std::lock_guard l(mu);
        return answers;
    }
};

TestStoreProfile instant(Outcome o = Outcome::Approve) {
    TestStoreProfile p;
    // No delay, so WaitIdle returns quickly; the one test that needs a waiting request sets its
    // own latency.
    p.latencyMs = 0;
    p.outcome = o;
    return p;
}

uint64_t listen(TestStore& store, Received& r) {
    // The listener keeps a reference to `r`, which must stay alive for as long as an answer can
    // still arrive. The returned token is what ClearListener needs to remove exactly this
    // listener.
    return store.SetListener([&r](const StoreAnswer& a) {
        std::lock_guard l(r.mu);
        r.answers.push_back(a);
        r.threads.insert(std::this_thread::get_id());
    });
}

TEST(TestStoreThreads, EachOutcomeAnswersOnceFromTheStoresThread) {
    const std::pair<Outcome, StoreResult> cases[] = {
        {Outcome::Approve, StoreResult::Purchased},
        {Outcome::Cancel, StoreResult::Cancelled},
        {Outcome::Fail, StoreResult::Failed},
    };
    for (const auto& [outcome, result] : cases) {
        TestStore store(instant(outcome));
        Received r;
        listen(store, r);
        // The return value only says that the request was taken. The outcome arrives later through
        // the listener, so a purchase that will be cancelled or fail returns true here as well.
        ASSERT_TRUE(store.Purchase({"com.quelvane.app.gems", StoreProductKind::Consumable}));
        ASSERT_TRUE(store.Purchase({"com.quelvane.app.gems", StoreProductKind::Consumable}));
        ASSERT_TRUE(store.WaitIdle());
        auto got = r.take();
        ASSERT_EQ(got.size(), 2u);
        for (const auto& a : got) {
            EXPECT_EQ(a.result, result);
            EXPECT_EQ(a.productId, "com.quelvane.app.gems");
        }
        // The same consumable was bought twice, and each purchase must get an order id of its own.
        EXPECT_NE(got[0].orderId, got[1].orderId);
        // A single id in the set means that both answers came from one thread, and the next check
        // shows it is not the test's.
        ASSERT_EQ(r.threads.size(), 1u);
        EXPECT_NE(*r.threads.begin(), std::this_thread::get_id());
    }
}

TEST(TestStoreThreads, ANonConsumableSellsOnceAndIsThenOwned) {
    TestStore store(instant());
    Received r;
    listen(store, r);
    store.Purchase({"com.quelvane.app.remove_ads", StoreProductKind::NonConsumable});
    // The second purchase is taken like the first but answered with AlreadyOwned. No wait is
    // needed between the two, because the answers come in request order.
    store.Purchase({"com.quelvane.app.remove_ads", StoreProductKind::NonConsumable});
    store.Purchase({"com.quelvane.app.weekly_pass", StoreProductKind::Subscription});
    ASSERT_TRUE(store.WaitIdle());
    auto got = r.take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].result, StoreResult::Purchased);
    EXPECT_EQ(got[1].result, StoreResult::AlreadyOwned);
    EXPECT_EQ(got[2].result, StoreResult::Purchased);
}

TEST(TestStoreThreads, FaultSwitchesRepeatOrSwallowAnswers) {
    TestStore store(instant());
    Received r;
    listen(store, r);
    store.SetDuplicateAnswers(true);
    store.Purchase({"a", StoreProductKind::Consumable});
    // The first request must be answered before the switches change; otherwise "a" could be
    // handled under the settings meant for "b".
    ASSERT_TRUE(store.WaitIdle());
    store.SetDuplicateAnswers(false);
    store.SetOutcome(Outcome::Hang);
    EXPECT_TRUE(store.Purchase({"b", StoreProductKind::Consumable})) << "taken, never answered";
    // A hung request does not count as waiting, so the store still becomes idle.
    ASSERT_TRUE(store.WaitIdle());
    auto got = r.take();
    ASSERT_EQ(got.size(), 2u);
    // The single purchase of "a" was answered twice with one order id, so a receiver can recognise
    // the repeat. "b" adds nothing to the list and shows up only in hungRequests.
    EXPECT_EQ(got[0].orderId, got[1].orderId);
    EXPECT_EQ(store.hungRequests(), 1);
    EXPECT_EQ(store.answersDelivered(), 2);
    // An empty product id is refused at once and never becomes a request.
    EXPECT_FALSE(store.Purchase({"", StoreProductKind::Consumable}));
}

TEST(TestStoreThreads, NoAnswerReachesAListenerThatWasTakenAwayOrReplaced) {
    TestStore store(instant());
    Received first, second;
    uint64_t firstToken = listen(store, first);
    store.ClearListener(firstToken);
    store.Purchase({"a", StoreProductKind::Consumable});
    ASSERT_TRUE(store.WaitIdle());
    EXPECT_TRUE(first.take().empty());
    // The request is still carried out and counted with no listener set, so this counter does not
    // prove that anyone received the answer.
    EXPECT_EQ(store.answersDelivered(), 1);

    firstToken = listen(store, first);
    // Setting a listener replaces the earlier one, whose token then no longer matches the current
    // listener.
    listen(store, second);
    store.ClearListener(firstToken);  // the replaced listener's owner leaving keeps the newer one
    store.Purchase({"b", StoreProductKind::Consumable});
    ASSERT_TRUE(store.WaitIdle());
    EXPECT_TRUE(first.take().empty());
    EXPECT_EQ(second.take().size(), 1u);
}

TEST(TestStoreThreads, ClosingDropsRequestsStillWaiting) {
    // Declared outside the block so that it outlives the store, which still has a request waiting
    // when it closes.
    Received r;
    {
        TestStoreProfile slow;
        // At ten minutes, the request is certain to be waiting when the block ends. Closing the
        // store must drop it rather than sit out the delay.
        slow.latencyMs = 600000;
        TestStore store(slow);
        listen(store, r);
        store.Purchase({"a", StoreProductKind::Consumable});
        EXPECT_FALSE(store.WaitIdle(std::chrono::milliseconds(1)));
    }
    EXPECT_TRUE(r.take().empty());
}

TEST(TestStoreProfile, ReadsItsJsonAndRefusesWhatDoesNotFit) {
    auto p =
        TestStoreProfile::FromJson(R"({"latency_ms": 25, "outcome": "cancel", "duplicate_answers": true})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->latencyMs, 25);
    EXPECT_EQ(p->outcome, Outcome::Cancel);
    EXPECT_TRUE(p->duplicateAnswers);
    // Missing fields keep their defaults, so an empty object is a valid profile that approves.
    auto d = TestStoreProfile::FromJson("{}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->outcome, Outcome::Approve);
    // Types are strict: a number written as text or a 1 in place of true refuses the whole profile
    // and is not converted.
    for (const char* bad : {"", "[]", R"({"latency_ms": -1})", R"({"latency_ms": "5"})",
                            R"({"outcome": "maybe"})", R"({"duplicate_answers": 1})"}) {
        EXPECT_FALSE(TestStoreProfile::FromJson(bad)) << bad;
    }
}

}  // namespace
