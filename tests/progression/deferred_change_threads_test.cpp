// The SDK's main-thread dispatcher and deferred resource changes: queued from any thread, run on
// the main thread, waiting scaled game time.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using zephra::sdk::AdjustHelper;
using zephra::sdk::GameRes;
using zephra::sdk::MainThreadDispatcher;
using zephra::sdk::RES_type;

// Runs work queued for the main thread and resource changes with a delay, one simulated frame at a
// time. Actions are handed to the dispatcher directly or through GameRes::AddRes with a positive
// delay, and they take effect when the test steps the scene. The dispatcher is reached through a
// static Instance, so several tests destroy it to see what becomes of pending and new work. The
// balance, the callback and the recorded events are checked together, because a pending change
// must leave them alone.
class MainThreadDispatcherTest : public qvtest::ProgressionFixture {};

TEST_F(MainThreadDispatcherTest, IsTheInstanceWhileItLives) {
    EXPECT_EQ(MainThreadDispatcher::Instance, dispatcher);
    auto* second = scene->CreateObject("Second")->AddComponent<MainThreadDispatcher>();
    EXPECT_EQ(MainThreadDispatcher::Instance, dispatcher) << "a second one does not take over";
    // Removing the second dispatcher must not clear Instance, which still points to the first one.
    scene->Destroy(&second->gameObject());
    step();
    EXPECT_EQ(MainThreadDispatcher::Instance, dispatcher);
    scene->Destroy(&dispatcher->gameObject());
    step();
    EXPECT_EQ(MainThreadDispatcher::Instance, nullptr);
}

TEST_F(MainThreadDispatcherTest, ActionsQueuedOnOtherThreadsRunInOrderOnTheMainThread) {
    const auto main_id = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> off_main{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // t and i are copied because the loop has moved on when the action runs. order and
                // main_id are captured by reference and must outlive the step that runs the
                // actions.
                dispatcher->Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != main_id) ++off_main;
                    // Packs thread and index into one number: thread 2, action 7 gives 207, and
                    // 207 / 100 = 2, 207 % 100 = 7. The index stays below 25, so the two parts
                    // cannot mix.
                    order.push_back(t * 100 + i);
                });
            }
        });
    }
    // Joining first guarantees that all 100 actions are queued before the step. It also means no
    // worker is running when order, a plain vector without a lock, is read here.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
    step();
    EXPECT_EQ(order.size(), 100u);
    EXPECT_EQ(off_main.load(), 0);
    // Each thread's actions keep their order.
    for (int t = 0; t < 4; ++t) {
        // Starts below index 0 so the first action of a thread passes. How actions of different
        // threads interleave is left open.
        int last = -1;
        for (int v : order) {
            if (v / 100 == t) {
                EXPECT_GT(v % 100, last);
                last = v % 100;
            }
        }
    }
}

class DeferredChangeTest : public qvtest::ProgressionFixture {
protected:
    std::vector<std::pair<int, int>> calls;
    GameRes::CbAddRes record() {
        return [this](int before, int after) { calls.emplace_back(before, after); };
    }
    // The default of -1 tells a balance that was never written from one that is zero.
    int gold() { return store().GetInt("game_res_gold", -1); }
};

TEST_F(DeferredChangeTest, WaitsTheDelayInScaledGameTimeAndNotWhilePaused) {
    store().SetInt("game_res_gold", 20);
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 10, "open_chest", true, 1.0f, record()));
    EXPECT_EQ(gold(), 20) << "true at once, without touching the balance";
    EXPECT_TRUE(calls.empty());

    // Game time adds up to 0.5 s, then 5 s at scale 0 add nothing, then 0.4 s gives 0.9 s and 0.2
    // s gives 1.1 s, past the delay of 1 s.
    step_seconds(0.5f);
    scene->time().timeScale = 0.0f;
    step_seconds(5.0f);
    EXPECT_EQ(gold(), 20) << "paused time does not count";
    EXPECT_TRUE(AdjustHelper::RecordedEvents().empty());

    scene->time().timeScale = 1.0f;
    step_seconds(0.4f);
    EXPECT_EQ(gold(), 20) << "0.9 s of game time so far";
    step_seconds(0.2f);
    EXPECT_EQ(gold(), 30);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{20, 30}}));
    EXPECT_EQ(AdjustHelper::RecordedEvents().size(), 1u);
    step_seconds(2.0f);
    EXPECT_EQ(calls.size(), 1u) << "made once";
}

TEST_F(DeferredChangeTest, HalfTimeScaleTakesTwiceAsLong) {
    scene->time().timeScale = 0.5f;
    GameRes::AddRes(RES_type::GEM, 3, "watch_ads", false, 1.0f, record());
    // At half scale 1.9 s count as 0.95 s, just short of the delay; the next 0.2 s bring it to
    // 1.05 s.
    step_seconds(1.9f);
    EXPECT_TRUE(calls.empty());
    step_seconds(0.2f);
    EXPECT_EQ(store().GetInt("game_res_gem", -1), 3);
}

TEST_F(DeferredChangeTest, ReadsTheBalanceWhenItRunsNotWhenAsked) {
    store().SetInt("game_res_gold", 5);
    // The result is true although the spend later falls short, since a deferred call answers
    // before the balance is read. The undelayed gain below makes it 5 + 2 = 7, so the callback
    // gets 7 and 7 - 8 = -1.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, -8, "buy_gold", true, 0.5f, record()));
    GameRes::AddRes(RES_type::GOLD, 2, "daily_quest", false, 0.0f);
    step_seconds(0.6f);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, -1}}));
    EXPECT_EQ(gold(), 0) << "the overspend empties the balance; only the callback shows it";
}

TEST_F(DeferredChangeTest, IsLostWhenTheDispatcherGoesAwayFirst) {
    GameRes::AddRes(RES_type::GOLD, 10, "open_chest", true, 1.0f, record());
    step();
    scene->Destroy(&dispatcher->gameObject());
    step_seconds(2.0f);
    EXPECT_TRUE(calls.empty());
    // The key was never written, so the pending change left no trace in the store.
    EXPECT_EQ(gold(), -1);
}

TEST_F(DeferredChangeTest, WithoutADispatcherItFailsLoudlyAndChangesNothing) {
    scene->Destroy(&dispatcher->gameObject());
    step();
    ASSERT_EQ(MainThreadDispatcher::Instance, nullptr);
    engine::log::Capture capture;
    EXPECT_FALSE(GameRes::AddRes(RES_type::GOLD, 10, "open_chest", true, 1.0f, record()));
    EXPECT_TRUE(capture.contains("no main-thread dispatcher")) << capture.text();
    step_seconds(2.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(store().size(), 0u);
    EXPECT_TRUE(AdjustHelper::RecordedEvents().empty());
}

}  // namespace
