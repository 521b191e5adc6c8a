// A warm frame of the core loop allocates nothing on the heap.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

// Checks that frames allocate nothing once the scene is warm. Each object carries this component,
// whose single tick counter is driven by both an endless coroutine and a repeating invoke, so
// timers stay pending throughout. Both tests create and step their objects before opening the
// AllocScope, which keeps setup allocations out of the count.
struct Busy final : engine::Component {
    int updates = 0;
    int ticks = 0;
    void Update() override { ++updates; }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::wait(0.1f);
            ++ticks;
        }
    }
    void Start() override {
        // Calling Loop creates its coroutine frame, so this has to fall in the warm-up; later
        // waits resume that same frame.
        StartCoroutine(Loop());
        InvokeRepeating("Tick", 0.05f, 0.05f, [this] { ++ticks; });
    }
};

class FrameAllocTest : public qvtest::SceneFixture {};

TEST_F(FrameAllocTest, WarmFramesWithRoutinesAndInvokesAllocateNothing) {
    std::vector<Busy*> all;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = scene->CreateObject("Obj");
        all.push_back(go->AddComponent<Busy>());
    }
    step(5);  // warm: Start ran, routines and invokes are queued
    qvtest::AllocScope scope;
    step(300);
    EXPECT_EQ(scope.count(), 0u);
    // 5 warm-up frames plus 300 measured ones: Update ran in each, so the zero count does not come
    // from an idle scene.
    EXPECT_EQ(all.front()->updates, 305);
    EXPECT_GT(all.back()->ticks, 100);
}

TEST_F(FrameAllocTest, DeactivateAndReactivateOfWarmObjectsAllocatesNothing) {
    std::vector<engine::GameObject*> objs;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* go = scene->CreateObject("Obj");
        go->AddComponent<Busy>();
        objs.push_back(go);
    }
    step(2);
    // Toggling all 100 once lets storage on this path grow before counting starts; the measured
    // rounds toggle only 50.
    for (auto* o : objs) o->SetActive(false);
    for (auto* o : objs) o->SetActive(true);
    step(2);
    qvtest::AllocScope scope;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 50; ++i) objs[static_cast<size_t>(i)]->SetActive(false);
        step();
        for (int i = 0; i < 50; ++i) objs[static_cast<size_t>(i)]->SetActive(true);
        step();
    }
    // Start does not run again on reactivation, so no routine frame is made either.
    EXPECT_EQ(scope.count(), 0u) << "the reactivation path of pooled objects must not allocate";
}

}  // namespace
