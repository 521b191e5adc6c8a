// The background clip preparer: nothing is made before it starts, clips are made in queue order
// with hurried ones first, each exactly once even when a player asks for one while a worker makes
// it, and stopping gives up the clip being made so it can still be made on demand.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipPreparer.h"

namespace {

using engine::AudioClip;
using engine::ClipPreparer;
using Clips = std::vector<std::shared_ptr<const AudioClip>>;

// Notes the order in which clips were made.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> made;
    std::shared_ptr<const AudioClip> clip(const std::string& name, std::atomic<int>* calls = nullptr) {
        return AudioClip::create_deferred(name, 1000, 3, [this, name, calls](const std::atomic<bool>*) {
            if (calls) ++*calls;
            std::lock_guard lock(mutex);
            made.push_back(name);
            return std::optional<std::vector<float>>(std::vector<float>{0.1f, 0.2f, 0.3f});
        });
    }
};

// A one-way gate a maker waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false, reached = false;
    void arrive_and_wait() {
        std::unique_lock lock(mutex);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void wait_reached() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return reached; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

TEST(ClipPreparerThreads, NothingBeforeStartThenQueueOrderWithHurriedClipsFirst) {
    Journal j;
    Clips clips = {j.clip("a"), j.clip("b"), j.clip("c"), j.clip("d")};
    ClipPreparer prep(1);
    prep.add(clips);
    prep.add({clips[1]});  // already queued: not twice
    prep.hurry(clips[2]);
    prep.hurry(clips[3]);
    EXPECT_EQ(prep.pending(), 4u);
    EXPECT_FALSE(prep.started());
    prep.wait_idle();  // not started: answers at once
    EXPECT_TRUE(j.made.empty());
    prep.start();
    prep.wait_idle();
    EXPECT_EQ(j.made, (std::vector<std::string>{"d", "c", "a", "b"}));
    for (const auto& c : clips) EXPECT_TRUE(c->ready());
    EXPECT_EQ(prep.pending(), 0u);
    prep.add(clips);  // ready clips are left out
    EXPECT_EQ(prep.pending(), 0u);
}

TEST(ClipPreparerThreads, AClipAskedForWhileAWorkerMakesItIsMadeOnceAndSharedByBoth) {
    Gate gate;
    std::atomic<int> calls{0};
    auto clip = AudioClip::create_deferred("Menu", 1000, 2, [&](const std::atomic<bool>*) {
        ++calls;
        gate.arrive_and_wait();
        return std::optional<std::vector<float>>(std::vector<float>{0.5f, -0.5f});
    });
    ClipPreparer prep(1);
    prep.add({clip});
    prep.start();
    gate.wait_reached();  // the worker is inside the maker
    prep.hurry(clip);     // on its way already: not queued a second time
    EXPECT_EQ(prep.pending(), 1u);
    std::vector<float> seen;
    std::thread player([&] { seen = clip->samples(); });  // waits for the worker's samples
    gate.release();
    player.join();
    prep.wait_idle();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, -0.5f}));
}

TEST(ClipPreparerThreads, StoppingGivesUpTheClipBeingMadeWhichIsThenMadeOnDemand) {
    Gate gate;
    std::atomic<int> calls{0};
    // The first making runs until it is told to give up, as a long piece of music would.
    auto slow = AudioClip::create_deferred("InGames", 1000, 2, [&](const std::atomic<bool>* cancel) {
        if (++calls == 1) {
            {
                std::lock_guard lock(gate.mutex);
                gate.reached = true;
            }
            gate.cv.notify_all();
            while (!(cancel && cancel->load())) std::this_thread::yield();
            return std::optional<std::vector<float>>();
        }
        return std::optional<std::vector<float>>(std::vector<float>{0.25f, 0.25f});
    });
    Journal j;
    auto never = j.clip("never");
    ClipPreparer prep(1);
    prep.add({slow, never});
    prep.start();
    gate.wait_reached();
    prep.stop();
    EXPECT_FALSE(slow->ready());
    EXPECT_FALSE(never->ready()) << "the queue is dropped";
    EXPECT_TRUE(j.made.empty());
    EXPECT_EQ(slow->samples(), (std::vector<float>{0.25f, 0.25f}));
    EXPECT_EQ(calls.load(), 2);
    prep.add({never});  // a stopped preparer takes nothing more
    EXPECT_EQ(prep.pending(), 0u);
}

TEST(ClipPreparerThreads, SeveralWorkersMakeEveryClipExactlyOnce) {
    Journal j;
    std::atomic<int> calls{0};
    Clips clips;
    for (int i = 0; i < 40; ++i) clips.push_back(j.clip("clip" + std::to_string(i), &calls));
    ClipPreparer prep(3);
    prep.start();
    prep.add(clips);
    // A player takes some of them itself meanwhile.
    for (int i = 0; i < 40; i += 7) EXPECT_EQ(clips[static_cast<size_t>(i)]->samples().size(), 3u);
    prep.wait_idle();
    EXPECT_EQ(calls.load(), 40);
    for (const auto& c : clips) EXPECT_TRUE(c->ready());
    EXPECT_GE(ClipPreparer::usable_cpus(), 1);
}

}  // namespace
