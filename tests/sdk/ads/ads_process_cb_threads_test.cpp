// Network threads queue into the ad callback queue while the main thread walks it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sdk/ads/AdsProcessCB.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::AdsProcessCB;

class AdsProcessCBThreadsTest : public qvtest::SceneFixture {};

TEST_F(AdsProcessCBThreadsTest, EveryActionQueuedByManyThreadsRunsOnceOnTheMainThreadInEachThreadsOrder) {
    scene->CreateObject("AdsProcessCB")->AddComponent<AdsProcessCB>();
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    const std::thread::id mainId = std::this_thread::get_id();
    // Written only on the main thread, by the actions.
    std::vector<std::vector<int>> seen(kThreads);
    int offMain = 0;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            while (started.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                AdsProcessCB::Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
            }
            ++finished;
        });
    }
    // The main thread walks while the others fill; each walk also queues from inside an action.
    int walks = 0;
    while (finished.load() < kThreads || AdsProcessCB::pending() > 0) {
        step();
        ++walks;
    }
    for (auto& th : threads) th.join();
    step();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][static_cast<size_t>(i)], i) << t;
    }
    EXPECT_GT(walks, 0);
}

}  // namespace
