// Timed routines, delayed calls and the time scale.

#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Component;
using engine::Routine;

// Runs routines and delayed calls on a component in a test scene, stepping it by frames of 1/60 s
// and reading back what the bodies recorded. Owner's routines push marks or raise finished around
// their suspension points, so a test can tell how far a body got. The tests start a routine or an
// Invoke, step some frames, then compare those records, often with the scene's routine_count.
struct Owner final : Component {
    std::vector<int> marks;
    int finished = 0;

    Routine Waits(float seconds) {
        marks.push_back(1);
        co_await engine::wait(seconds);
        marks.push_back(2);
        ++finished;
    }
    Routine Real(float seconds) {
        co_await engine::wait_realtime(seconds);
        ++finished;
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await engine::next_frame();
            marks.push_back(i);
        }
    }
    Routine Child() {
        co_await engine::wait(0.5f);
        marks.push_back(10);
    }
    Routine Parent() {
        marks.push_back(0);
        co_await Child();
        marks.push_back(20);
    }
    Routine StopsItself() {
        co_await engine::next_frame();
        StopAllCoroutines();
        marks.push_back(99);  // still runs to the next suspension point
        co_await engine::next_frame();
        marks.push_back(100);  // never reached
    }
};

class RoutineTest : public qvtest::SceneFixture {
protected:
    Owner* owner = nullptr;
    void SetUp() override { owner = scene->CreateObject("Owner")->AddComponent<Owner>(); }
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndResumesAfterGameTime) {
    owner->StartCoroutine(owner->Waits(1.0f));
    EXPECT_EQ(owner->marks, std::vector<int>{1});
    // 59 frames are about 0.983 s, just short of the wait, and the next two pass it. The spare
    // frame keeps rounding in the summed frame times from deciding the result.
    step(59);
    EXPECT_EQ(owner->finished, 0);
    step(2);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(scene->routine_count(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    owner->StartCoroutine(owner->Waits(0.5f));
    owner->StartCoroutine(owner->Real(0.5f));
    scene->time().timeScale = 0.0f;
    // 120 frames are two real seconds but add no game time, so Waits still has its whole 0.5 s
    // ahead. That takes 30 frames once the scale is back, plus one spare.
    step(120);
    EXPECT_EQ(owner->finished, 1) << "only the real-time wait ends while paused";
    EXPECT_DOUBLE_EQ(scene->time().time, 0.0);
    scene->time().timeScale = 1.0f;
    step(31);
    EXPECT_EQ(owner->finished, 2);
}

TEST_F(RoutineTest, NextFrameAdvancesOncePerFrame) {
    owner->StartCoroutine(owner->Frames(3));
    // Frames suspends before its first push, so starting it leaves no mark, unlike Waits.
    EXPECT_TRUE(owner->marks.empty());
    step();
    EXPECT_EQ(owner->marks, std::vector<int>{0});
    step(2);
    EXPECT_EQ(owner->marks, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndFirst) {
    owner->StartCoroutine(owner->Parent());
    EXPECT_EQ(owner->marks, std::vector<int>{0});
    // 29 frames are 0.483 s, short of the 0.5 s wait in Child, which holds back Parent's 20 as
    // well.
    step(29);
    EXPECT_EQ(owner->marks, std::vector<int>{0});
    step(2);
    EXPECT_EQ(owner->marks, (std::vector<int>{0, 10, 20}));
}

TEST_F(RoutineTest, DeactivationAndDestroyStopRoutines) {
    owner->StartCoroutine(owner->Waits(0.1f));
    owner->gameObject().SetActive(false);
    // Deactivation drops the routine at once: the count is zero before any frame runs.
    EXPECT_EQ(scene->routine_count(), 0u);
    owner->gameObject().SetActive(true);
    step(30);
    EXPECT_EQ(owner->finished, 0) << "a stopped routine does not come back";
    EXPECT_NE(owner->StartCoroutine(owner->Waits(0.1f)), 0u);
    scene->Destroy(&owner->gameObject());
    step();
    EXPECT_EQ(scene->routine_count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    owner->gameObject().SetActive(false);
    // Id 0 means nothing was started. Waits pushes a mark before its first wait, so empty marks
    // show that calling a routine function runs none of its body.
    EXPECT_EQ(owner->StartCoroutine(owner->Waits(0.1f)), 0u);
    EXPECT_TRUE(owner->marks.empty());
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnRoutinesSafely) {
    owner->StartCoroutine(owner->StopsItself());
    step(3);
    EXPECT_EQ(owner->marks, std::vector<int>{99});
    EXPECT_EQ(scene->routine_count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineById) {
    uint64_t a = owner->StartCoroutine(owner->Waits(0.2f));
    owner->StartCoroutine(owner->Real(0.2f));
    owner->StopCoroutine(a);
    // 20 frames are 0.333 s, past both waits. Only Real finishes; the stopped Waits keeps the mark
    // from its start and never adds 2.
    step(20);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(owner->marks, std::vector<int>{1});
}

TEST_F(RoutineTest, InvokeByNameWithCancelAndRepeat) {
    int once = 0, repeated = 0;
    owner->Invoke("Once", 0.5f, [&] { ++once; });
    owner->InvokeRepeating("Tick", 0.0f, 0.25f, [&] { ++repeated; });
    EXPECT_TRUE(owner->IsInvoking("Once"));
    // 15 frames are 0.25 s, half of the delay, so "Once" is still pending when it is cancelled.
    step(15);
    owner->CancelInvoke("Once");
    EXPECT_FALSE(owner->IsInvoking("Once"));
    step(60);
    EXPECT_EQ(once, 0);
    // 75 frames = 1.25 s: calls at 0, 0.25, ... 1.25 minus rounding of the frame grid.
    EXPECT_GE(repeated, 5);
    EXPECT_LE(repeated, 6);
    // Without a name this ends the repeating call too; 60 more frames would otherwise bring about
    // four more.
    owner->CancelInvoke();
    int before = repeated;
    step(60);
    EXPECT_EQ(repeated, before);
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayInGameTime) {
    int calls = 0;
    owner->Invoke("Later", 1.0f, [&] { ++calls; });
    scene->time().timeScale = 0.0f;
    step(120);
    EXPECT_EQ(calls, 0);
    scene->time().timeScale = 1.0f;
    step(61);
    EXPECT_EQ(calls, 1);
    step(120);
    EXPECT_EQ(calls, 1);
}

}  // namespace
