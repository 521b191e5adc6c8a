// The animator: events at the right frames with speed, once per pass (loops, large steps, 0 and 1),
// cross-fade as an immediate state switch, time scale 0, states that end, reset, and callbacks
// that change the animator.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Animator;
using engine::AnimatorState;
using engine::GameObject;

// Records "<event>@<frame>" and can act on an event.
struct EventLog final : engine::Component {
    std::vector<std::string>* out;
    std::function<void(std::string_view)> action;
    explicit EventLog(std::vector<std::string>* o) : out(o) {}
    void OnAnimationEvent(std::string_view e) override {
        out->push_back(std::string(e) + "@" + std::to_string(time().frameCount));
        if (action) action(e);
    }
};

class AnimatorTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        model = scene->CreateObject("model");
        anim = model->AddComponent<Animator>();
        listener = model->AddComponent<EventLog>(&log);
        anim->AddState({"Idle", 1.0f, true, {}, ""});
        // One second long; "shoot" at 0.46 is reached during frame 28 at speed 1 (27.6 frames).
        anim->AddState({"Attack", 1.0f, true, {{0.0f, "begin"}, {0.46f, "shoot"}, {1.0f, "end"}}, ""});
        anim->AddState({"Death", 0.5f, false, {{0.0f, "fall"}, {1.0f, "still"}}, ""});
    }
    // Events fired, without frames.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const std::string& s : log) n.push_back(s.substr(0, s.find('@')));
        return n;
    }
    int count(const std::string& event) const {
        int c = 0;
        for (const std::string& n : names()) c += n == event;
        return c;
    }

    GameObject* model = nullptr;
    Animator* anim = nullptr;
    EventLog* listener = nullptr;
    std::vector<std::string> log;
};

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReachedScaledBySpeed) {
    struct Case {
        float speed;
        int shootFrame;  // first frame whose end time passes 0.46 / speed seconds
    };
    const Case cases[] = {{1.0f, 28}, {2.0f, 14}, {0.5f, 56}};
    for (const Case& c : cases) {
        log.clear();
        anim->speed = c.speed;
        int64_t start = scene->time().frameCount;
        anim->Play("Attack");
        step(60);
        ASSERT_GE(log.size(), 2u) << c.speed;
        EXPECT_EQ(log[0], "begin@" + std::to_string(start + 1)) << c.speed;
        EXPECT_EQ(log[1], "shoot@" + std::to_string(start + c.shootFrame)) << c.speed;
    }
}

TEST_F(AnimatorTest, LoopingStateFiresEveryEventOncePerPass) {
    anim->AddState({"Loop", 0.4f, true, {{0.0f, "zero"}, {0.25f, "quarter"}, {1.0f, "one"}}, ""});
    anim->Play("Loop");
    step(60);  // 1 s = 2.5 passes
    EXPECT_EQ(count("zero"), 3);
    EXPECT_EQ(count("quarter"), 3);
    EXPECT_EQ(count("one"), 2);
    EXPECT_NEAR(anim->normalizedTime(), 2.5f, 1e-3f);
    // At a pass boundary the end of the old pass comes before the start of the new one.
    std::vector<std::string> n = names();
    auto one = std::find(n.begin(), n.end(), "one");
    ASSERT_NE(one, n.end());
    EXPECT_EQ(*(one + 1), "zero");
}

TEST_F(AnimatorTest, ALargeStepFiresEachPassItCoversUpToABound) {
    anim->AddState({"Loop", 0.1f, true, {{0.5f, "mid"}}, ""});
    anim->Play("Loop");
    anim->Advance(0.55f);  // 5.5 passes
    EXPECT_EQ(count("mid"), 6);
    log.clear();
    anim->Advance(1000.03f);  // 10000 passes: only the last 64 fire
    EXPECT_EQ(count("mid"), 64);
}

TEST_F(AnimatorTest, CrossFadeSwitchesTheLogicAtOnceAndRestartsTheState) {
    anim->Play("Attack");
    step(20);  // past "begin", before "shoot"
    anim->CrossFade("Death", 0.1f);
    EXPECT_EQ(anim->current_state(), "Death");
    EXPECT_EQ(anim->previous_state(), "Attack");
    EXPECT_FLOAT_EQ(anim->fade_weight(), 0.0f);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
    step(3);  // fade of 0.1 s (a tenth of Attack) half done after three frames
    EXPECT_NEAR(anim->fade_weight(), 0.5f, 0.01f);
    step(10);
    EXPECT_FLOAT_EQ(anim->fade_weight(), 1.0f);
    EXPECT_EQ(anim->previous_state(), "");
    // The state left fires nothing more; the new one fires from its start.
    EXPECT_EQ(count("shoot"), 0);
    EXPECT_EQ(count("fall"), 1);

    // Fading into the state that is playing restarts it (the archer's re-aim restarts its attack).
    anim->Play("Attack");
    step(40);
    ASSERT_EQ(count("shoot"), 1);
    const int begins = count("begin");
    anim->CrossFade("Attack", 0.1f);
    EXPECT_LT(anim->normalizedTime(), 0.01f);
    step(40);
    EXPECT_EQ(count("shoot"), 2);
    EXPECT_EQ(count("begin"), begins + 1);
}

TEST_F(AnimatorTest, TimeScaleZeroStopsTimeAndEvents) {
    anim->Play("Attack");
    step(10);
    float t = anim->normalizedTime();
    size_t fired = log.size();
    scene->time().timeScale = 0.0f;
    step(120);
    EXPECT_EQ(anim->normalizedTime(), t);
    EXPECT_EQ(log.size(), fired);
    scene->time().timeScale = 1.0f;
    step(30);
    EXPECT_EQ(count("shoot"), 1);
}

TEST_F(AnimatorTest, NonLoopingStateFiresItsEndOnceAndHoldsOrPlaysNext) {
    anim->Play("Death");
    step(120);
    EXPECT_EQ(names(), (std::vector<std::string>{"fall", "still"}));
    EXPECT_TRUE(anim->finished());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    EXPECT_EQ(anim->current_state(), "Death");

    anim->AddState({"Beaten", 0.25f, false, {}, "Idle"});
    anim->Play("Beaten");
    EXPECT_FALSE(anim->finished());
    step(20);
    EXPECT_EQ(anim->current_state(), "Idle");
}

TEST_F(AnimatorTest, ReplacingThePlayingStateTakesEffectAtTheNextStep) {
    // The state that plays is replaced by one of the same name: its length, looping and events
    // are those of the new entry from the next step on.
    struct Case {
        const char* what;
        AnimatorState playing;
        int before;  // frames played before the replacement
        AnimatorState replacement;
        int after;   // frames played after it
        int events;  // events fired after it
        float time;  // normalised time at the end
        bool finished;
    };
    const Case cases[] = {
        {"events added",
         {"S", 1.0f, true, {}, ""},
         6,
         {"S", 1.0f, true, {{0.5f, "half"}}, ""},
         30,
         1,
         0.6f,
         false},
        {"events removed",
         {"S", 1.0f, true, {{0.5f, "half"}}, ""},
         6,
         {"S", 1.0f, true, {}, ""},
         60,
         0,
         1.1f,
         false},
        {"shorter", {"S", 1.0f, true, {}, ""}, 6, {"S", 0.5f, true, {}, ""}, 12, 0, 0.5f, false},
        {"no longer loops", {"S", 1.0f, true, {}, ""}, 90, {"S", 1.0f, false, {}, ""}, 1, 0, 1.0f, true},
        {"loops now", {"S", 1.0f, false, {}, ""}, 6, {"S", 1.0f, true, {}, ""}, 60, 0, 1.1f, false},
    };
    for (const Case& c : cases) {
        anim->AddState(c.playing);
        anim->Play("S");
        step(c.before);
        log.clear();
        anim->AddState(c.replacement);
        step(c.after);
        EXPECT_EQ(static_cast<int>(log.size()), c.events) << c.what;
        EXPECT_NEAR(anim->normalizedTime(), c.time, 1e-3f) << c.what;
        EXPECT_EQ(anim->finished(), c.finished) << c.what;
    }
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateFromItsStart) {
    ASSERT_TRUE(anim->SetDefaultState("Attack"));
    anim->Play("Death");
    step(5);
    anim->Rebind();
    EXPECT_EQ(anim->current_state(), "Attack");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
    step();
    EXPECT_EQ(count("begin"), 1);

    engine::log::Capture capture;
    EXPECT_FALSE(anim->SetDefaultState("Nope"));
    anim->Play("Nope");
    EXPECT_TRUE(capture.contains("Nope"));
    EXPECT_EQ(anim->current_state(), "Attack");
}

TEST_F(AnimatorTest, EventsReachEveryEnabledComponentAndStopWhenACallbackChangesThings) {
    std::vector<std::string> second;
    EventLog* other = model->AddComponent<EventLog>(&second);
    EventLog* off = model->AddComponent<EventLog>(&second);
    off->set_enabled(false);
    anim->Play("Attack");
    step();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(second.size(), 1u);

    // A listener that switches state on "begin": the second listener and the old state's later
    // events in the same step are skipped.
    listener->action = [this](std::string_view e) {
        if (e == "begin") anim->Play("Death");
    };
    anim->Play("Attack", 0.0f);
    log.clear();
    second.clear();
    anim->Advance(0.6f);  // would cover "begin" and "shoot"
    EXPECT_EQ(names(), (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(anim->current_state(), "Death");

    // A listener that deactivates the object ends the pass; an inactive object's animator is not stepped.
    listener->action = [this](std::string_view) { model->SetActive(false); };
    anim->Play("Attack");
    log.clear();
    step(100);
    EXPECT_EQ(names(), (std::vector<std::string>{"begin"}));
    EXPECT_EQ(scene->system<engine::AnimatorSystem>().count(), 0u);
    (void)other;
}

}  // namespace
