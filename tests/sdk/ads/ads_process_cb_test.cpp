// The ad callback queue: delays on the SDK clock, order, actions queued from actions, registration.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "sdk/ads/AdsProcessCB.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::AdsProcessCB;

// Queues small actions into the ad callback queue, walks it one step at a time on a test clock,
// and compares the numbers the actions leave in ran with the expected order. Queueing and counting
// are static calls, while the walk needs a queue component in the scene, so tests can destroy the
// component from SetUp and still queue. A plain step walks at the current time; advance moves the
// clock first, so that walk already sees the new time.
class AdsProcessCBTest : public qvtest::SceneFixture {
protected:
    void SetUp() override { queue = scene->CreateObject("AdsProcessCB")->AddComponent<AdsProcessCB>(); }
    void advance(int64_t ms) {
        clock.advance_ms(ms);
        step();
    }
    AdsProcessCB* queue = nullptr;
    std::vector<int> ran;
};

TEST_F(AdsProcessCBTest, DelayedActionRunsInTheFirstWalkAtOrAfterItsTime) {
    AdsProcessCB::Enqueue([this] { ran.push_back(1); }, 2.0f);
    // One millisecond short of the 2 s delay; the later advance(1) lands exactly on 2000 ms, so an
    // entry whose time equals the clock already counts as due.
    advance(1999);
    EXPECT_TRUE(ran.empty());
    scene->time().timeScale = 0;  // game time stopped: the queue does not care
    advance(1);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(AdsProcessCB::pending(), 0u);
}

TEST_F(AdsProcessCBTest, ZeroDelayQueuedFromAnActionRunsInTheSameWalkAndDelayedOnesWait) {
    AdsProcessCB::Enqueue([this] {
        ran.push_back(1);
        AdsProcessCB::Enqueue([this] { ran.push_back(2); });
        // 0.1 ms is still more than zero, so this action misses the walk that queued it and runs
        // once the clock has moved.
        AdsProcessCB::Enqueue([this] { ran.push_back(3); }, 0.0001f);
    });
    step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    advance(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(AdsProcessCBTest, DueEntriesRunInQueueOrderAndAWaitingOneKeepsItsPlace) {
    AdsProcessCB::Enqueue([this] { ran.push_back(1); });
    AdsProcessCB::Enqueue([this] { ran.push_back(9); }, 5.0f);
    AdsProcessCB::Enqueue([this] { ran.push_back(2); });
    AdsProcessCB::Enqueue([this] { ran.push_back(3); });
    step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AdsProcessCB::pending(), 1u);
    clock.advance_ms(1000);
    AdsProcessCB::Enqueue([this] { ran.push_back(4); }, 5.0f);
    // The clock now stands 5000 ms after the start: 9 is due exactly then, while 4, queued at 1000
    // ms, waits until 6000 ms and stays pending.
    advance(4000);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(AdsProcessCB::pending(), 1u);
}

TEST_F(AdsProcessCBTest, ASecondQueueObjectLeavesTheFirstRegisteredAndWalksTheSameQueue) {
    auto* second = scene->CreateObject("AdsProcessCB2")->AddComponent<AdsProcessCB>();
    EXPECT_EQ(AdsProcessCB::Instance(), queue);
    scene->Destroy(&queue->gameObject());
    step();
    // The second object does not take over the registration, although it goes on walking the
    // queue.
    EXPECT_EQ(AdsProcessCB::Exists(), false);
    AdsProcessCB::Enqueue([this] { ran.push_back(1); });
    step();
    EXPECT_EQ(ran, (std::vector<int>{1})) << "the second object walks the shared queue";
    (void)second;
}

TEST_F(AdsProcessCBTest, MissingQueueObjectIsLoggedByNameAndQueueingStillWorks) {
    scene->Destroy(&queue->gameObject());
    step();
    engine::log::Capture capture;
    EXPECT_EQ(AdsProcessCB::Instance(), nullptr);
    EXPECT_TRUE(capture.contains("AdsProcessCB could not be found"));
    AdsProcessCB::Enqueue([this] { ran.push_back(1); });
    EXPECT_EQ(AdsProcessCB::pending(), 1u);
    scene->CreateObject("AdsProcessCB")->AddComponent<AdsProcessCB>();
    step();
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

}  // namespace
