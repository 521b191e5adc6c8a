// Combo skills on the game's scene: the gauge's gain per request, the free skill 3, the ad-gated
// skills 1 and 2 with no rewarded ad available, skill 2's blasts and the skill volleys.

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiProbe.h"
#include "tests/game/SessionFixture.h"

namespace {

using engine::Vec3;

class ComboTest : public qvtest::SessionFixture {
protected:
    void StartSettled() {
        StartRun();
        step(10);
    }
    // Fires arrows (the real shot, each left to land) at a far target until the gauge is full.
    int ArrowsUntilFull() {
        if (!target_) target_ = SpawnEnemy(0, Vec3{0, 0, 30.0f});
        player->m_Target = &target_->gameObject();
        int n = 0;
        while (comboFill() < 1.0f && n < 100) {
            player->PlayerShoot();
            step(7);
            ++n;
        }
        return n;
    }
    bool ButtonOn(int i) const {
        auto* b = hud()->comboBtns[static_cast<size_t>(i)].get();
        return b && b->interactable;
    }
    // Unscaled times of the one-shots of `clip`.
    std::vector<double> SoundTimes(const char* clip) const {
        std::vector<double> out;
        for (const auto& e : engine::AudioSystem::of(*scene).recording().events()) {
            if (e.kind == engine::AudioEventKind::OneShot && e.clip && e.clip->name() == clip)
                out.push_back(e.time);
        }
        return out;
    }
    int GiftRequests() const {
        auto it = refs.ads->giftRequests().find("bonus_money_game_completed");
        return it == refs.ads->giftRequests().end() ? 0 : it->second;
    }

    Quelvane::BaseEnemy* target_ = nullptr;
};

TEST_F(ComboTest, EachRequestMakesTheGaugeFillMoreSlowly) {
    StartSettled();
    EXPECT_EQ(ArrowsUntilFull(), 20);
    player->ComboSkill(3);
    step(1);
    ASSERT_FLOAT_EQ(comboFill(), 0.0f);
    EXPECT_EQ(ArrowsUntilFull(), 23);
    step_seconds(5.0f);  // let skill 3 end
    player->ComboSkill(3);
    step(1);
    EXPECT_EQ(ArrowsUntilFull(), 25);
    // The next run starts from the full gain again.
    gc->OnMenu();
    StartRun();
    EXPECT_FLOAT_EQ(gc->upFillCombo, 0.05f);
}

TEST_F(ComboTest, SkillThreeStartsOneFrameLaterWithoutAnAdAndEmptiesTheGauge) {
    StartSettled();
    for (int i = 0; i < 15; ++i) gc->CheckUpLevel();
    for (int i = 0; i < 25 + 35 + 45 + 55; ++i) gc->CheckUpLevel();  // level 6: all three buttons
    ASSERT_EQ(gc->levelInGame, 6);
    ArrowsUntilFull();
    ASSERT_TRUE(ButtonOn(2));
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/UIInGame/Combo/BtnCombo3"));
    // The press ran in this call; the skill waits for the next frame.
    EXPECT_FALSE(player->isUltimate);
    EXPECT_FLOAT_EQ(comboFill(), 1.0f);
    step(1);
    step(1);
    EXPECT_TRUE(player->isUltimate);
    EXPECT_FLOAT_EQ(comboFill(), 0.0f);
    EXPECT_FALSE(ButtonOn(0));
    EXPECT_FALSE(ButtonOn(2));
    EXPECT_EQ(GiftRequests(), 0);
    EXPECT_NEAR(gc->upFillCombo, 0.045f, 1e-6f);
    step_seconds(0.6f);
    EXPECT_TRUE(player->anim->IsInState("Ultimate_3"));
    EXPECT_EQ(sounds("ComboCue_2"), 1);
    // Ultimate for 1.5 + timeCombo seconds, then back to idle with the head fire at 1.5.
    step_seconds(3.8f);
    EXPECT_TRUE(player->isUltimate);
    step_seconds(0.2f);
    EXPECT_FALSE(player->isUltimate);
    EXPECT_FALSE(player->glowEffect);
    EXPECT_TRUE(player->anim->IsInState("Idle"));
    EXPECT_FLOAT_EQ(refs.archer.headFire->transform().localScale.x, 1.5f);
}

TEST_F(ComboTest, SkillsOneAndTwoStartNothingWhenNoRewardedAdIsReady) {
    StartSettled();
    ArrowsUntilFull();
    ASSERT_TRUE(ButtonOn(0));
    const int ids[] = {1, 2};
    float gain = gc->upFillCombo;
    int requests = 0;
    for (int id : ids) {
        SCOPED_TRACE(id);
        player->ComboSkill(id);
        ++requests;
        gain -= 0.005f;
        step_seconds(6.0f);
        EXPECT_EQ(GiftRequests(), requests);
        EXPECT_FALSE(player->isUltimate);
        EXPECT_FALSE(player->glowEffect);
        EXPECT_FLOAT_EQ(comboFill(), 1.0f);
        EXPECT_TRUE(ButtonOn(0));
        EXPECT_FLOAT_EQ(gc->upFillCombo, gain);
        EXPECT_EQ(sounds("ComboCue_2"), 0);
    }
}

TEST_F(ComboTest, AnUnknownSkillNumberOnlyLowersTheGain) {
    StartSettled();
    player->ComboSkill(7);
    step_seconds(5.0f);
    EXPECT_FALSE(player->isUltimate);
    EXPECT_EQ(GiftRequests(), 0);
    EXPECT_NEAR(gc->upFillCombo, 0.045f, 1e-6f);
}

TEST_F(ComboTest, SkillOneLaunchesOneProjectilePerTargetPointOver044Seconds) {
    StartSettled();
    ASSERT_EQ(refs.archer.pointsFxUlti->transform().childCount(), 12);
    player->StartCoroutine(player->IE_Combo1());
    EXPECT_TRUE(player->isUltimate);
    step_seconds(1.6f);
    EXPECT_TRUE(refs.archer.fxUlti->activeSelf());
    EXPECT_TRUE(player->anim->IsInState("Ultimate_1"));
    step_seconds(2.0f);
    const std::vector<double> shots = SoundTimes("SpaceGun");
    ASSERT_EQ(shots.size(), 12u);
    EXPECT_NEAR(shots.back() - shots.front(), 0.44, 1.5 / 60.0);
    EXPECT_TRUE(player->glowEffect);
    // Ultimate for 3.0 + timeCombo seconds from the start.
    step_seconds(2.3f);
    EXPECT_TRUE(player->isUltimate);
    step_seconds(0.2f);
    EXPECT_FALSE(player->isUltimate);
    EXPECT_FALSE(refs.archer.fxUlti->activeSelf());
    EXPECT_FALSE(player->glowEffect);
}

TEST_F(ComboTest, SkillTwoBlastsKillWhatTheyTouch) {
    StartSettled();
    Quelvane::BaseEnemy* e = SpawnEnemy(4, Vec3{0, 0, 5.0f});
    ASSERT_NE(e, nullptr);
    ASSERT_GT(e->maxHp, 2);
    player->StartCoroutine(player->IE_Combo2());
    step_seconds(1.8f);
    EXPECT_EQ(e->hp, e->maxHp);  // not before the first blast at 1.9 s
    step_seconds(0.2f);
    EXPECT_EQ(e->hp, e->maxHp - 999);
    EXPECT_EQ(liveCount("Effect_14_Wave"), 1);
    step_seconds(2.2f);
    EXPECT_EQ(sounds("etfx_explosion_nuke"), 5);
    step_seconds(0.6f);  // 4.8 s
    EXPECT_TRUE(player->isUltimate);
    step_seconds(0.15f);
    EXPECT_FALSE(player->isUltimate);
    EXPECT_TRUE(player->anim->IsInState("Idle"));
}

}  // namespace
