// Tweens: eased positions at known times, completion, kill, delays, loops, time scale and
// targets that are destroyed under a running tween.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::TweenSystem;
using engine::Vec3;

// Steps a scene by frames of 1/60 s and compares tweened transforms and values with results worked
// out by hand. The fixture takes the scene's TweenSystem and makes one target; tests create
// tweens, chain settings onto them, step, then read x() or counters raised by callbacks. The base
// fixture is built first, so the scene already exists when the constructor uses it. Callbacks
// capture locals by reference, so those locals must outlive the frames in which the tweens run.
class TweenTest : public qvtest::SceneFixture {
protected:
    TweenTest() : tweens(TweenSystem::of(*scene)), obj(scene->CreateObject("Target")) {}
    float x() const { return obj->transform().position().x; }

    TweenSystem& tweens;
    GameObject* obj;
};

// Both values are fractions of the way to the target. They may leave the range 0 to 1: InBack's
// -0.0641366 puts a move from 0 to 60 at about -3.85.
struct EaseCase {
    Ease ease;
    float at_quarter;  // eased progress at t = 0.25
    float at_half;     // eased progress at t = 0.5
};

// Reference values of the standard easing curves.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},
    {Ease::InOutSine, 0.1464466f, 0.5f},
    {Ease::InBack, -0.0641366f, -0.0876975f},
    {Ease::OutBack, 0.8174108f, 1.0876975f},
    {Ease::OutBounce, 0.4726563f, 0.765625f},
};

TEST_F(TweenTest, MovePositionsFollowEachEaseAtKnownTimes) {
    for (const EaseCase& c : kEaseCases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The previous case ended at 60, and a move starts from the current position, so without
        // this reset later cases would have no distance to cover.
        obj->transform().setPosition({0, 0, 0});
        tweens.move(obj->transform(), {60, 0, 0}, 1.0f).set_ease(c.ease);
        // 15 of 60 frames make t = 0.25; for OutQuad that is 60 * 0.4375 = 26.25.
        step(15);
        EXPECT_NEAR(x(), 60 * c.at_quarter, 1e-3f);
        step(15);
        EXPECT_NEAR(x(), 60 * c.at_half, 1e-3f);
        step(30);
        EXPECT_FLOAT_EQ(x(), 60.0f);
        EXPECT_EQ(tweens.active_count(), 0);
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The loop relies on the enum running from 0 without gaps and on OutElastic being last. An
    // ease added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(engine::ease_value(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(engine::ease_value(static_cast<Ease>(e), 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(engine::ease_value(static_cast<Ease>(e), 2.0f), 1.0f) << "progress is clamped";
    }
}

TEST_F(TweenTest, CompletesExactlyAtItsDurationAndCallsBackOnce) {
    int done = 0;
    engine::Tween t =
        tweens.move(obj->transform(), {3, 0, 0}, 0.1f).set_ease(Ease::Linear).on_complete([&] { ++done; });
    // Five frames are 0.083 s of the 0.1 s. The sixth must end the tween although the summed frame
    // times and 0.1f need not be equal as floats.
    step(5);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.active());
    step();  // six frames of 1/60 s
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_FALSE(t.active());
    step(10);
    t.kill(true);  // a stale handle does nothing
    EXPECT_EQ(done, 1);
}

// Shoots one linear move from its first Update and notes the game time it was made and completed.
struct Shooter final : engine::Component {
    // Negative means "not yet". made_at also keeps Update from making a second tween, and done_at
    // shows whether the callback ran.
    double made_at = -1, done_at = -1;
    void Update() override {
        if (made_at >= 0) return;
        made_at = time().time;
        // The callback holds a plain pointer to this component, so the component has to stay alive
        // while the tween can still complete.
        TweenSystem::of(scene())
            .move(transform(), {1, 0, 0}, 0.1f)
            .set_ease(Ease::Linear)
            .on_complete([this] { done_at = time().time; });
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameLastsItsFullDuration) {
    step(3);
    auto* shooter = obj->AddComponent<Shooter>();
    // This frame runs the Update that makes the tween. Were the frame's own time counted as well,
    // x would already be 1/6 and the tween would end a frame early.
    step(1);
    EXPECT_FLOAT_EQ(x(), 0.0f) << "no time has passed since the tween was made";
    step(10);
    ASSERT_GE(shooter->done_at, 0.0);
    EXPECT_NEAR(shooter->done_at - shooter->made_at, 0.1, 1e-6);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    int done = 0;
    engine::Tween a =
        tweens.move(obj->transform(), {60, 0, 0}, 1.0f).set_ease(Ease::Linear).on_complete([&] { ++done; });
    step(30);
    a.kill();
    step(60);
    // 30 of 60 linear frames reach 30, and the 60 frames after the kill must not move it on.
    EXPECT_NEAR(x(), 30.0f, 1e-3f);
    EXPECT_EQ(done, 0);

    engine::Tween b = tweens.local_move(obj->transform(), {0, 0, 9}, 1.0f).on_complete([&] { ++done; });
    step(3);
    // With true the end value is written and the callback runs. The second call finds the tween
    // already ended, so done is 1 and not 2.
    b.kill(true);
    b.kill(true);
    EXPECT_FLOAT_EQ(obj->transform().localPosition.z, 9.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.active_count(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    tweens.move(obj->transform(), {10, 0, 0}, 0.5f).set_ease(Ease::Linear).set_delay(0.5f);
    step(15);
    obj->transform().setPosition({4, 0, 0});  // moved while the tween waits
    // These frames use up the rest of the 0.5 s delay, so x still has the value set by hand.
    step(15);
    EXPECT_FLOAT_EQ(x(), 4.0f);
    step(15);
    // From 4 to 10 the middle is 7; a start value read when the tween was made, at 0, would give
    // 5.
    EXPECT_NEAR(x(), 7.0f, 1e-3f) << "halfway from where it was when it started";
    step(15);
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    GameObject* ui = scene->CreateObject("Popup");
    tweens.move(obj->transform(), {6, 0, 0}, 1.0f).set_ease(Ease::Linear);
    tweens.move(ui->transform(), {6, 0, 0}, 1.0f).set_ease(Ease::Linear).set_unscaled();
    scene->time().timeScale = 0.0f;
    step(30);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_NEAR(ui->transform().position().x, 3.0f, 1e-3f);
    scene->time().timeScale = 1.0f;
    // The paused move only now gets its first 30 frames, while the unscaled one has had all 60 and
    // is at its end.
    step(30);
    EXPECT_NEAR(x(), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ui->transform().position().x, 6.0f);
}

TEST_F(TweenTest, ATargetDestroyedMidTweenEndsItQuietly) {
    int done = 0, updates = 0;
    tweens.move(obj->transform(), {5, 5, 5}, 1.0f).on_complete([&] { ++done; });
    // A value tween only calls a setter and has no transform to follow. Passing obj ties it to
    // that object, so it ends when obj is destroyed.
    tweens
        .value(
            0, 1, 1.0f, [&](float) { ++updates; }, obj)
        .on_complete([&] { ++done; });
    step(10);
    const int seen = updates;
    // From here obj must not be used, and neither must x(), which reads through it.
    scene->Destroy(obj);
    step(120);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(updates, seen);
    EXPECT_EQ(tweens.active_count(), 0);
}

TEST_F(TweenTest, KillAllReachesOnlyTheTweensOfThatTarget) {
    GameObject* other = scene->CreateObject("Other");
    int done = 0;
    tweens.move(obj->transform(), {1, 0, 0}, 1.0f);
    tweens.local_rotate(obj->transform(), {0, 90, 0}, 1.0f).on_complete([&] { ++done; });
    tweens.move(other->transform(), {1, 0, 0}, 1.0f);
    // The result counts the tweens ended on this target: two of the three. Both are completed, but
    // only the rotation has a callback, so done is 1.
    EXPECT_EQ(tweens.kill_all(*obj, true), 2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(tweens.active_count(), 1);
}

TEST_F(TweenTest, JumpRisesByItsPowerBetweenLandingsAndLandsOnTheTarget) {
    obj->transform().setPosition({0, 0, 0});
    // The arguments after the target are the power (5), the number of hops (1) and the duration,
    // here 30 frames.
    tweens.jump(obj->transform(), {4, 0, 8}, 5.0f, 1, 0.5f).set_ease(Ease::Linear);
    step(15);  // halfway
    Vec3 p = obj->transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
    EXPECT_NEAR(p.y, 5.0f, 1e-3f);
    step(15);
    // The landing is compared exactly, so the last frame has to give the target itself and not a
    // nearly equal sum.
    EXPECT_EQ(obj->transform().position(), Vec3(4, 0, 8));

    // Start and target are the same point, so only the height changes. Each of the two hops takes
    // 30 frames, with its top at frame 15 and its landing at frame 30.
    tweens.jump(obj->transform(), {4, 0, 8}, 2.0f, 2, 1.0f).set_ease(Ease::Linear);
    step(15);  // top of the first of two hops
    EXPECT_NEAR(obj->transform().position().y, 2.0f, 1e-3f);
    step(15);  // between the hops
    EXPECT_NEAR(obj->transform().position().y, 0.0f, 1e-3f);
}

TEST_F(TweenTest, LocalRotateTurnsTheShortWayRound) {
    obj->transform().setLocalEulerAngles({0, 350, 0});
    tweens.local_rotate(obj->transform(), {0, 10, 0}, 1.0f).set_ease(Ease::Linear);
    // Going from 350 to 10 the short way is 20 degrees forward, so halfway is 360, the same as 0.
    // Blending the plain numbers would give 180.
    step(30);
    float y = obj->transform().localEulerAngles().y;
    // The angle may come back just below 360 or just above 0. Adding 180 before the remainder
    // brings both near 180: 359.999 becomes 179.999.
    EXPECT_NEAR(std::fmod(y + 180.0f, 360.0f), 180.0f, 1e-2f) << "expected 0 degrees, got " << y;
    step(30);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 10.0f, 1e-2f);
}

TEST_F(TweenTest, ValueAndPropertyTweensDriveTheirSetters) {
    std::vector<float> seen;
    seen.reserve(8);
    tweens.value(10, 20, 0.05f, [&](float v) { seen.push_back(v); }).set_ease(Ease::Linear);
    step(4);
    // 0.05 s is three frames, so the setter runs once in each of them, and neither at creation nor
    // in the fourth frame.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 10 + 10.0f / 3, 1e-3f);
    EXPECT_FLOAT_EQ(seen[2], 20.0f);

    engine::Vec2 anchored{100, -50};
    tweens.to([&] { return anchored; }, [&](engine::Vec2 v) { anchored = v; }, engine::Vec2{0, 0}, 0.5f)
        .set_ease(Ease::Linear);
    anchored = {200, 0};  // the start is read when the tween starts, not when it is made
    step(15);
    // Halfway from 200 to 0 is 100; the value of 100 held at creation would have given 50.
    EXPECT_NEAR(anchored.x, 100.0f, 1e-3f);
    step(15);
    EXPECT_EQ(anchored, engine::Vec2(0, 0));
}

TEST_F(TweenTest, YoyoLoopsGoBackAndCompleteAfterTheLastLoop) {
    int done = 0;
    tweens.local_move(obj->transform(), {0, 6, 0}, 0.5f)
        .set_ease(Ease::Linear)
        .set_loops(2, engine::LoopType::Yoyo)
        .on_complete([&] { ++done; });
    // The duration is that of one loop, so both take 60 frames: 6 at frame 30, back at 3 by frame
    // 45, and 0 at the end. The callback waits for the second loop.
    step(30);
    EXPECT_NEAR(obj->transform().localPosition.y, 6.0f, 1e-3f);
    step(15);
    EXPECT_NEAR(obj->transform().localPosition.y, 3.0f, 1e-3f);
    EXPECT_EQ(done, 0);
    step(15);
    EXPECT_NEAR(obj->transform().localPosition.y, 0.0f, 1e-3f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenOrStartTheNextOne) {
    engine::Tween self;
    int calls = 0;
    // The setter reads the handle through a reference, so self is declared first and assigned
    // before any step runs the setter. A count of one also shows that kill(true) from inside the
    // setter does not call it again.
    self = tweens.value(0, 1, 1.0f, [&](float) {
        ++calls;
        self.kill(true);  // from inside its own setter
    });
    int chained = 0;
    // The second move is added while the system is still handling the end of the first. 20 frames
    // leave room for two moves of six frames each.
    tweens.move(obj->transform(), {1, 0, 0}, 0.1f).on_complete([&] {
        tweens.move(obj->transform(), {2, 0, 0}, 0.1f).on_complete([&] { ++chained; });
    });
    step(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.active());
    EXPECT_EQ(chained, 1);
    EXPECT_FLOAT_EQ(x(), 2.0f);
}

TEST_F(TweenTest, WarmTweensAllocateNothing) {
    int done = 0;
    auto burst = [&] {
        for (int i = 0; i < 50; ++i) {
            tweens.move(obj->transform(), {static_cast<float>(i), 0, 0}, 0.1f)
                .set_ease(Ease::Linear)
                .on_complete([&done] { ++done; });
        }
        // Six frames finish a move of 0.1 s; the seventh is spare, so no tween is carried into the
        // next burst.
        step(7);
    };
    // This burst may allocate while storage grows. The counter starts after it, yet its 50
    // completions count in done, hence 21 bursts and not 20.
    burst();
    qvtest::AllocScope scope;
    for (int i = 0; i < 20; ++i) burst();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(done, 21 * 50);
}

}  // namespace
