// The archer on the game's scene: target choice, tap targeting, shooting and arrows, regeneration,
// the tower's fall and death, the in-run interstitial, the range upgrade and stored stats.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "progression/PlayerPrefsUtil.h"
#include "tests/game/SessionFixture.h"

namespace {

using engine::Vec3;
using zephra::sdk::PlayerPrefsUtil;

// Runs the archer in a real session: enemies are placed at chosen points, time is stepped, and the
// target, arrows, health, camera and ad requests are read back. Stored stats are taken up when a
// run starts, so the derived fixtures fill the store through PrepareStore() rather than changing
// the archer afterwards. Many tests put one check just before a time limit and one just after it,
// so the step lengths belong together and should be changed together.
class PlayerTest : public qvtest::SessionFixture {
protected:
    // Starts a run and lets the camera settle in its run framing.
    void StartSettled() {
        StartRun();
        step(10);
    }
    // Projects a world point to the screen and holds the pointer there for one frame, so the game
    // sees the press before the release. A failed projection ends only this helper; the calling
    // test goes on and fails at its own checks.
    void Tap(Vec3 world) {
        engine::Vec2 screen;
        float depth = 0.0f;
        ASSERT_TRUE(refs.archer.camera->WorldToScreenPoint(world, screen, depth));
        auto& input = scene->system<engine::Input>();
        input.PointerDown(screen, false);
        step(1);
        input.PointerUp(screen);
    }
    // The tag alone is not enough, because the skill blast carries it too; the name picks out
    // arrows and the active check leaves out those waiting in the pool.
    std::vector<engine::GameObject*> LiveArrows() const {
        std::vector<engine::GameObject*> all, live;
        scene->FindWithTag("Bullet", all);
        for (auto* o : all) {
            if (o->activeInHierarchy() && o->name.find("Arrow") != std::string::npos) live.push_back(o);
        }
        return live;
    }
    // A placement has no entry until it is first asked for, so a missing key counts as 0.
    int ShowIngameRequests() const {
        auto it = refs.ads->fullRequests().find("show_ingame");
        return it == refs.ads->fullRequests().end() ? 0 : it->second;
    }
};

TEST_F(PlayerTest, TheSearchTakesTheEnemyListedFirstNotTheNearest) {
    StartSettled();
    // Both enemies are inside the 7.2 range, at 6.5 and 3 units. The farther one is spawned first,
    // so list order and distance give different answers.
    Quelvane::BaseEnemy* far = SpawnEnemy(0, Vec3{0, 0, 6.5f});
    Quelvane::BaseEnemy* near = SpawnEnemy(0, Vec3{3.0f, 0, 0});
    ASSERT_TRUE(far && near);
    step(1);
    EXPECT_TRUE(player->m_Target == &far->gameObject());
    EXPECT_TRUE(player->anim->IsInState("Attack"));
    // The flag reads the opposite of what its name suggests: false while a target is held, true
    // when the search found none.
    EXPECT_FALSE(player->isTarget);
}

TEST_F(PlayerTest, AnEnemyOutOfRangeIsNotTaken) {
    StartSettled();
    SpawnEnemy(0, Vec3{0, 0, 15.0f});
    step(1);
    EXPECT_FALSE(player->m_Target);
    EXPECT_TRUE(player->isTarget);
}

TEST_F(PlayerTest, ATappedEnemyHoldsTheTargetForHalfASecond) {
    StartSettled();
    Quelvane::BaseEnemy* listedFirst = SpawnEnemy(0, Vec3{-5.0f, 0, 3.0f});
    step(40);  // the search takes it and its hold runs out
    ASSERT_TRUE(player->m_Target == &listedFirst->gameObject());
    Quelvane::BaseEnemy* tapped = SpawnEnemy(0, Vec3{5.0f, 0, 3.0f});
    // Aims one unit above the feet, at the body, so the tap lands on the enemy and not on the
    // ground under it.
    Tap(tapped->transform().position() + Vec3{0, 1.0f, 0});
    ASSERT_TRUE(player->m_Target == &tapped->gameObject());
    EXPECT_EQ(sounds("ConnectAllies"), 1);
    // 0.45 s and then 0.1 s more bracket the half second. Afterwards the search takes over again
    // and returns to the enemy listed first.
    step_seconds(0.45f);
    EXPECT_TRUE(player->m_Target == &tapped->gameObject());
    step_seconds(0.1f);
    EXPECT_TRUE(player->m_Target == &listedFirst->gameObject());
}

TEST_F(PlayerTest, ATapOnNothingChangesNothing) {
    StartSettled();
    Quelvane::BaseEnemy* e = SpawnEnemy(0, Vec3{0, 0, 5.0f});
    step(1);
    ASSERT_TRUE(player->m_Target == &e->gameObject());
    Tap(Vec3{-6.0f, 0, -3.0f});
    EXPECT_TRUE(player->m_Target == &e->gameObject());
    // The sound marks an accepted tap, so its absence shows the tap chose nothing, not even the
    // same enemy again.
    EXPECT_EQ(sounds("ConnectAllies"), 0);
}

TEST_F(PlayerTest, TheAttackAnimationShootsArrowsThatFillTheGauge) {
    StartSettled();
    SpawnEnemy(0, Vec3{0, 0, 6.0f});
    step_seconds(1.0f);
    EXPECT_GE(player->arrivedArrows(), 1);
    EXPECT_GE(sounds("etfx_shoot_lightning2"), 1);
    // Each arrow that arrives adds 0.05, so three arrows give 0.15. The count is read from the
    // archer because the number of shots in a second is not fixed here.
    EXPECT_NEAR(comboFill(), 0.05f * static_cast<float>(player->arrivedArrows()), 1e-5f);
}

TEST_F(PlayerTest, AnArrowWhoseTargetDiesStillFliesToTheStoredPointAndFillsTheGauge) {
    StartSettled();
    Quelvane::BaseEnemy* e = SpawnEnemy(0, Vec3{0, 0, 12.0f});  // out of the search's range
    ASSERT_NE(e, nullptr);
    // Set by hand and shot by hand: with the enemy beyond the search range the archer fires
    // nothing on its own, so exactly one arrow exists.
    player->m_Target = &e->gameObject();
    // Copied before the enemy is moved, since the arrow must end at this point and not at the new
    // one.
    const Vec3 aimed = e->transform().position();
    player->PlayerShoot();
    // Dies and moves only after the shot, while the arrow is already on its way.
    e->Dead();
    const Vec3 movedTo{4.0f, 0.0f, 12.0f};
    e->transform().setPosition(movedTo);
    std::vector<engine::GameObject*> arrows = LiveArrows();
    ASSERT_EQ(arrows.size(), 1u);
    step_seconds(0.12f);
    EXPECT_LT(Vec3::Distance(arrows[0]->transform().position(), aimed), 1e-3f);
    EXPECT_EQ(player->arrivedArrows(), 1);
    EXPECT_FLOAT_EQ(comboFill(), 0.05f);
    // The impact is where the target stands when the arrow lands.
    ASSERT_EQ(liveCount("Fx_Hit"), 1);
    engine::GameObject* impact = scene->Find("Fx_Hit");
    ASSERT_NE(impact, nullptr);
    EXPECT_LT(Vec3::Distance(impact->transform().position(), movedTo + Vec3{0, 1.0f, 0}), 1e-3f);
}

TEST_F(PlayerTest, RegenerationTicksOncePerSecondUpToTheMaximum) {
    StartSettled();
    ASSERT_FLOAT_EQ(player->HealthRegen, 0.3f);
    player->currHealthPlayer = 5.0f;
    // The timer is set along with the health, so the ticks start from a known moment.
    player->timeCheckRegenHealth = 1.0f;
    std::vector<float> ticks;
    float last = player->currHealthPlayer;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        step(1);
        // An exact comparison is right here, because any change at all counts as a tick.
        if (player->currHealthPlayer != last) {
            last = player->currHealthPlayer;
            ticks.push_back(last);
            if (ticks.size() == 1) {
                // The text shows whole numbers: 5.3 reads as 5.
                EXPECT_EQ(healthText(), "5/10");
            }
        }
    }
    // From 5.0, sixteen ticks of 0.3 reach 9.8 and the seventeenth would give 10.1, so it stops at
    // 10. The 25 s run leaves several more seconds in which no further tick may show.
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_NEAR(ticks.front(), 5.3f, 1e-5f);
    EXPECT_NEAR(ticks[15], 9.8f, 1e-4f);
    EXPECT_FLOAT_EQ(ticks.back(), 10.0f);
    EXPECT_EQ(healthText(), "10/10");
}

class PlayerHealth12Test : public PlayerTest {
protected:
    // 12 is used because it does not divide by 5: integer division leaves 2, where a fraction
    // would give 2.4. The default of 10 could not tell them apart.
    void PrepareStore() override { PlayerPrefsUtil::HealthPlayer(12); }
};

TEST_F(PlayerHealth12Test, TheTowersFallLeavesAFifthInIntegerDivision) {
    StartSettled();
    ASSERT_EQ(player->HealthPlayer, 12);
    gc->CheckLose(12);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 2.0f);
    EXPECT_EQ(healthText(), "2/12");
    EXPECT_TRUE(player->m_IsRun);
    // The model's offset is back to zero, so it no longer stands at tower height.
    EXPECT_EQ(player->model()->transform().localPosition, Vec3{});
    EXPECT_FLOAT_EQ(player->controller->height, 2.5f);
    ASSERT_NE(refs.screens.joystick, nullptr);
    EXPECT_TRUE(refs.screens.joystick->gameObject().activeInHierarchy());
}

TEST_F(PlayerTest, OnTheGroundTheJoystickMovesTheArcherAndTheCameraStopsOrbiting) {
    StartSettled();
    gc->CheckLose(10);
    ASSERT_TRUE(player->m_IsRun);
    step_seconds(0.6f);  // the pivot's turn back to 0
    const Vec3 pivotAngles = player->orbitPivot()->transform().localEulerAngles();
    refs.screens.joystick->SetKeyboardInput(engine::Vec2{1.0f, 0.0f});
    step_seconds(0.5f);
    // Half a second at full stick covers half of speedMove; the tolerance allows for a frame or so
    // of difference.
    EXPECT_NEAR(player->transform().position().x, 0.5f * player->speedMove, 0.15f);
    EXPECT_NEAR(player->transform().position().z, 0.0f, 1e-3f);
    EXPECT_EQ(player->orbitPivot()->transform().localEulerAngles(), pivotAngles);
    // During a skill the archer does not move.
    refs.screens.joystick->SetKeyboardInput(engine::Vec2{});
    // One frame with the stick released lets the earlier movement stop before the position is
    // noted.
    step(1);
    const Vec3 before = player->transform().position();
    player->isUltimate = true;
    refs.screens.joystick->SetKeyboardInput(engine::Vec2{0.0f, 1.0f});
    step_seconds(0.5f);
    EXPECT_EQ(player->transform().position(), before);
}

TEST_F(PlayerTest, DeathPullsTheCameraBackAndHidesTheRunPieces) {
    StartSettled();
    // The first hit fells the tower and leaves 2 of 10 health; the second takes those 2 and kills.
    gc->CheckLose(10);
    gc->CheckLose(2);
    step_seconds(1.1f);
    EXPECT_TRUE(player->anim->IsInState("Death"));
    EXPECT_FALSE(player->m_IsRun);
    EXPECT_FALSE(refs.screens.joystick->gameObject().activeInHierarchy());
    EXPECT_FALSE(refs.archer.headFire->activeInHierarchy());
    EXPECT_FALSE(refs.archer.rangeMarker->activeSelf());
    EXPECT_EQ(liveCount("MagicAuraDead"), 1);
    EXPECT_LT(Vec3::Distance(player->m_Camera->transform().localPosition, Vec3{0, 16.0f, -11.5f}), 1e-3f);
    // The camera orbits again once dead.
    const float yaw = player->orbitPivot()->transform().localEulerAngles().y;
    step_seconds(1.0f);
    // DeltaAngle handles the wrap at 360: from 359.5 to 0.5 is a turn of 1 degree, not -359. The
    // orbit turns about 1 degree per second.
    EXPECT_NEAR(engine::mathf::DeltaAngle(yaw, player->orbitPivot()->transform().localEulerAngles().y), 1.0f,
                0.05f);
}

TEST_F(PlayerTest, TheInRunInterstitialIsAskedForAfter47SecondsOfPlay) {
    step_seconds(60.0f);  // the menu counts nothing
    EXPECT_EQ(ShowIngameRequests(), 0);
    StartRun();
    step_seconds(30.0f);
    scene->time().timeScale = 0.0f;  // paused time does not count
    step_seconds(30.0f);
    scene->time().timeScale = 1.0f;
    // 30 s before the pause and 16.8 s after it make 46.8 s of play, just short of 47; the next
    // 0.3 s crosses it. The paused 30 s would have passed the limit long before.
    step_seconds(16.8f);
    EXPECT_EQ(ShowIngameRequests(), 0);
    step_seconds(0.3f);
    EXPECT_EQ(ShowIngameRequests(), 1);
    // Nothing was shown: the game runs on and the countdown starts again.
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.0f);
    // The field counts down, so a value above 46 right after the request means it was set back to
    // the full time.
    EXPECT_GT(player->timeShowAds, 46.0f);
    step_seconds(47.2f);
    EXPECT_EQ(ShowIngameRequests(), 2);
}

TEST_F(PlayerTest, ThreeRangeUpgradesWidenTheSearchMarkerAndView) {
    StartSettled();
    ASSERT_FLOAT_EQ(player->RangeAttack, 7.2f);
    // Each upgrade adds 0.1 to the range and 0.5 to the field of view, so three give 7.5 and 61.5.
    // The marker's x scale is a quarter of the range: 7.5 / 4 = 1.875.
    for (int i = 0; i < 3; ++i) player->UpgradeRangeAtk();
    EXPECT_NEAR(player->RangeAttack, 7.5f, 1e-5f);
    EXPECT_FLOAT_EQ(refs.archer.camera->fieldOfView, 61.5f);
    EXPECT_NEAR(refs.archer.rangeMarker->transform().localScale.x, 1.875f, 1e-5f);
    EXPECT_FLOAT_EQ(refs.archer.rangeMarker->transform().localScale.z, 1.0f);
    // An enemy 7.45 units away is now found.
    SpawnEnemy(0, Vec3{0, 0, 7.45f});
    step(1);
    EXPECT_TRUE(player->m_Target);
    // The next run starts from the stored range again.
    gc->OnMenu();
    StartRun();
    // Upgrades last for one run; the stored value was never changed by them.
    EXPECT_FLOAT_EQ(player->RangeAttack, 7.2f);
    EXPECT_FLOAT_EQ(refs.archer.camera->fieldOfView, 60.0f);
}

TEST_F(PlayerTest, CameraFramingsFollowTheUpgradePanelAndTheMenu) {
    StartRun();
    player->SetCamUpgrade(true);
    step_seconds(0.15f);
    // Opening the panel moves the camera 2 units back along z at the same height, from -25 to -27,
    // and closing it undoes just that.
    EXPECT_LT(Vec3::Distance(player->m_Camera->transform().localPosition, Vec3{0, 28.3f, -27.0f}), 1e-3f);
    player->SetCamUpgrade(false);
    step_seconds(0.15f);
    EXPECT_LT(Vec3::Distance(player->m_Camera->transform().localPosition, Vec3{0, 28.3f, -25.0f}), 1e-3f);
    gc->OnMenu();
    step_seconds(0.15f);
    EXPECT_LT(Vec3::Distance(player->m_Camera->transform().localPosition, Vec3{0, 6.1f, -7.5f}), 1e-3f);
    EXPECT_FALSE(refs.archer.rangeMarker->activeSelf());
}

class PlayerBadStoreTest : public PlayerTest {
protected:
    // Covers four ways a number can be unusable: zero, not a number, negative and infinite. A
    // plain "below or equal to zero" test would let two of them through.
    void PrepareStore() override {
        PlayerPrefsUtil::HealthPlayer(0);
        PlayerPrefsUtil::AttackSpeed(std::numeric_limits<float>::quiet_NaN());
        PlayerPrefsUtil::RangeAttack(-4.0f);
        PlayerPrefsUtil::HealthRegen(std::numeric_limits<float>::infinity());
    }
};

TEST_F(PlayerBadStoreTest, UnusableStoredStatsFallBackToTheirDefaultsWithALogLine) {
    // Must exist before the run starts, because the stats are read and the log lines written
    // during that start.
    engine::log::Capture log;
    StartSettled();
    EXPECT_EQ(player->HealthPlayer, 10);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 10.0f);
    EXPECT_FLOAT_EQ(player->AttackSpeed, 1.0f);
    // The attack speed is passed on to the animator, so a bad value must be replaced before it
    // gets there.
    EXPECT_FLOAT_EQ(player->anim->speed, 1.0f);
    EXPECT_FLOAT_EQ(player->RangeAttack, 7.2f);
    EXPECT_FLOAT_EQ(player->HealthRegen, 0.3f);
    EXPECT_TRUE(log.contains("HealthPlayer"));
    EXPECT_TRUE(log.contains("AttackSpeed"));
    // The run plays on normally.
    gc->CheckLose(10);
    EXPECT_EQ(healthText(), "2/10");
    EXPECT_FLOAT_EQ(healthFill(), 0.2f);
}

}  // namespace
