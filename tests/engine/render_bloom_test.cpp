// A blooming effect grows from part of its size to all of it, fades out over the end of its
// life, freezes while game time stands still, and is back to its own look when it is put away.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Visual.h"
#include "engine/render/VisualBloom.h"
#include "engine/time/Time.h"
#include "tests/support/SceneFixture.h"

namespace {

class VisualBloomTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        fx = scene->CreateObject("Fx");
        visual = fx->AddComponent<engine::Visual>("fx_explosion", engine::Color{1, 0.5f, 0.1f, 0.8f},
                                                  engine::Vec3{4, 4, 4});
        bloom = fx->AddComponent<engine::VisualBloom>();
        bloom->lifeSeconds = 2.0f;
        bloom->growSeconds = 0.25f;
        bloom->startScale = 0.3f;
        bloom->fadeShare = 0.5f;
    }
    engine::GameObject* fx = nullptr;
    engine::Visual* visual = nullptr;
    engine::VisualBloom* bloom = nullptr;
};

TEST_F(VisualBloomTest, GrowsHoldsAndFadesOverItsLife) {
    step();
    EXPECT_LT(visual->scale.x, 2.0f) << "starts small";
    EXPECT_GE(visual->scale.x, 1.2f - 1e-3f);
    step_seconds(0.5f);
    EXPECT_FLOAT_EQ(visual->scale.x, 4.0f) << "full size once grown";
    EXPECT_FLOAT_EQ(visual->color.a, 0.8f) << "opaque as made until the fade";
    step_seconds(1.0f);  // 1.5 s: half way through the fade
    EXPECT_NEAR(visual->color.a, 0.4f, 0.05f);
    step_seconds(0.6f);
    EXPECT_FLOAT_EQ(visual->color.a, 0.0f) << "gone by the end of its life";
}

TEST_F(VisualBloomTest, StandsStillWithGameTimeAndRestartsFromItsOwnLook) {
    step_seconds(1.6f);
    const float fading = visual->color.a;
    ASSERT_LT(fading, 0.8f);
    scene->time().timeScale = 0.0f;
    step_seconds(1.0f);
    EXPECT_FLOAT_EQ(visual->color.a, fading) << "a paused run freezes the effect";
    scene->time().timeScale = 1.0f;

    fx->SetActive(false);
    EXPECT_FLOAT_EQ(visual->scale.x, 4.0f);
    EXPECT_FLOAT_EQ(visual->color.a, 0.8f) << "put away with its own look";
    fx->SetActive(true);
    EXPECT_FLOAT_EQ(bloom->age(), 0.0f);
    EXPECT_LT(visual->scale.x, 2.0f) << "the next use blooms again";
}

}  // namespace
