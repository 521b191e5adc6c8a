// The run's HUD: what a run start shows, the level banner, the upgrade panel, the combo buttons and
// the pause panel, worked through its buttons the way a player would.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "tests/ui/GameUiFixture.h"

namespace {

using Quelvane::GameEnum;
using Quelvane::UIInGame;
using Quelvane::UIName;

// Each test starts its own run with StartRun, because gtest builds a new fixture object for every
// test. The tests then feed the HUD through its buttons, its own methods or the run's counters on
// gc. Slides and delays only move while the scene is stepped, so a check on a position or on the
// banner has to follow a step.
class HudTest : public qvtest::GameUiFixture {
protected:
    UIInGame* hud() { return built.hud; }
    float bottomY() { return hud()->bottom->anchoredPosition.y; }
    float cameraZ() { return rig.cameraMount->transform().localPosition.z; }
    // g must be 0 to 2. The -1 that currBtnSelect holds when no group is selected would turn into
    // a huge index in the cast.
    bool groupActive(int g) { return hud()->popupUpgrade[static_cast<size_t>(g)]->activeSelf(); }
    // Reads 1.1 for the selected group's button and 1.0 for the others.
    float groupScale(int g) { return hud()->upgradeBtns[static_cast<size_t>(g)]->transform().localScale.x; }
    // Returns interactable, and on the way checks that the glow animator is enabled in step with
    // it. A mismatch is recorded as a failure but does not stop the test. The button must carry an
    // Animator.
    bool comboOn(int i) {
        auto* b = hud()->comboBtns[static_cast<size_t>(i)].get();
        auto* glow = b->gameObject().GetComponent<engine::Animator>();
        EXPECT_EQ(b->interactable, glow->enabled()) << "button " << i << ": glow and interactable disagree";
        return b->interactable;
    }
    // The path is relative to the HUD, so callers put kHud in front: group(1) gives
    // "Bottom/Tabs/BtnGroup1".
    std::string group(int g) { return "Bottom/Tabs/BtnGroup" + std::to_string(g); }
};

TEST_F(HudTest, RunStartFillsTheHudFromTheRun) {
    StartRun();
    EXPECT_TRUE(hud()->gameObject().activeInHierarchy());
    EXPECT_FALSE(built.topUI->gameObject().activeSelf()) << "no top bar during a run";
    EXPECT_EQ(hudText("Top/TxtCoin"), "0");
    EXPECT_EQ(hudText("Top/TxtStar"), "0");
    EXPECT_EQ(hudText("Top/HealthBar/TxtHealth"), "10/10");
    EXPECT_FLOAT_EQ(hud()->fillHealth->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(hud()->fillCombo->fillAmount(), 0.0f);
    // Stops the test on a wrong count, since the loops over the rows would pass without checking
    // anything if the list were empty.
    ASSERT_EQ(hud()->itemsUpgrade.size(), 10u) << "all ten features have a row";
    for (auto& h : hud()->itemsUpgrade) {
        EXPECT_EQ(h->coinTxt->text, "10") << GameEnum::FeatureName(h->features);
        EXPECT_FALSE(h->buyBtn->interactable) << "0 stars buy nothing";
    }
    EXPECT_EQ(row(GameEnum::Features::RangeAttack)->indexTxt->text, "7.2");
    EXPECT_EQ(row(GameEnum::Features::HealthPlayer)->indexTxt->text, "10");

    // Every row costs 10, so 12 stars enable all ten at once: each row compares its own price with
    // the balance, not the 100 that all of them would cost together.
    gc->UpdateStar(12);
    EXPECT_EQ(hudText("Top/TxtStar"), "12");
    for (auto& h : hud()->itemsUpgrade) EXPECT_TRUE(h->buyBtn->interactable);
    gc->UpdateCoin(7);
    EXPECT_EQ(hudText("Top/TxtCoin"), "7");
}

// The banner is sampled at 0.9, 1.1, 2.9 and 3.1 seconds after the start, a tenth of a second to
// either side of both edges, so the length of a frame cannot decide the result.
TEST_F(HudTest, LevelBannerShowsFromOneToThreeSecondsAfterTheRunStarts) {
    StartRun();
    auto* banner = hud()->levelUpTxt.get();
    EXPECT_EQ(hudText("Top/TxtLevel"), "1");
    EXPECT_EQ(banner->text, "Level 1");
    EXPECT_FALSE(banner->gameObject().activeSelf());
    step_seconds(0.9f);
    EXPECT_FALSE(banner->gameObject().activeSelf());
    step_seconds(0.2f);
    EXPECT_TRUE(banner->gameObject().activeSelf());
    step_seconds(1.8f);
    EXPECT_TRUE(banner->gameObject().activeSelf());
    step_seconds(0.2f);
    EXPECT_FALSE(banner->gameObject().activeSelf());

    // Paused game time holds the banner back.
    hud()->UpdateLevel(2);
    // Two seconds of frames would be enough for the one-second delay if it ran on unscaled time.
    // The small level text does not wait and already reads 2.
    scene->time().timeScale = 0.0f;
    step_seconds(2.0f);
    EXPECT_FALSE(banner->gameObject().activeSelf());
    EXPECT_EQ(hudText("Top/TxtLevel"), "2");
}

TEST_F(HudTest, GroupButtonsSlideThePanelUpOnceSwitchAndSlideDown) {
    StartRun();
    step_seconds(0.2f);
    // Read before any group is pressed: closing the panel at the end must bring the camera back to
    // exactly this depth.
    const float closedZ = cameraZ();
    int before = clicks();

    ASSERT_TRUE(press(std::string(kHud) + "/" + group(1)));
    // At 0.05 s the panel must be strictly between its two ends, and at 0.15 s it must have
    // arrived.
    step_seconds(0.05f);
    EXPECT_GT(bottomY(), UIInGame::kBottomClosedY);
    EXPECT_LT(bottomY(), UIInGame::kBottomOpenY) << "the panel slides, it does not jump";
    step_seconds(0.1f);
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomOpenY);
    EXPECT_NEAR(cameraZ(), -27.0f, 1e-3f) << "upgrade framing";
    EXPECT_TRUE(groupActive(1));
    EXPECT_FLOAT_EQ(groupScale(1), 1.1f);

    ASSERT_TRUE(press(std::string(kHud) + "/" + group(2)));
    // A single frame is enough here. A switch that restarted the slide from the closed position
    // would still be below the open one at this point.
    step(1);
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomOpenY) << "switching keeps the panel up";
    EXPECT_NEAR(cameraZ(), -27.0f, 1e-3f);
    EXPECT_FALSE(groupActive(1));
    EXPECT_TRUE(groupActive(2));
    EXPECT_FLOAT_EQ(groupScale(1), 1.0f);
    EXPECT_FLOAT_EQ(groupScale(2), 1.1f);
    EXPECT_EQ(hud()->currBtnSelect, 2);

    // Pressing the group that is already selected closes the panel and clears the selection to -1.
    ASSERT_TRUE(press(std::string(kHud) + "/" + group(2)));
    step_seconds(0.2f);
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomClosedY);
    EXPECT_NEAR(cameraZ(), closedZ, 1e-3f);
    EXPECT_EQ(hud()->currBtnSelect, -1);
    for (int g = 0; g < 3; ++g) {
        EXPECT_FALSE(groupActive(g));
        EXPECT_FLOAT_EQ(groupScale(g), 1.0f);
    }
    // Opening, switching and closing each make one click, three in all.
    EXPECT_EQ(clicks() - before, 3);
}

TEST_F(HudTest, ClosingWithinTheSlideStopsTheOpeningOne) {
    StartRun();
    hud()->ShowPopupUpgrade(0);
    // The second call arrives two frames into the opening slide. If that slide kept running beside
    // the closing one, it could have the last word and leave the panel up. The 0.3 s that follow
    // give both time to end.
    step(2);
    hud()->ShowPopupUpgrade(0);
    step_seconds(0.3f);
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomClosedY);
}

TEST_F(HudTest, GroupButtonsDoNothingOnceTheArcherRunsOnFoot) {
    StartRun();
    gc->CheckLose(100);  // the tower falls
    ASSERT_TRUE(rig.player->m_IsRun);
    step_seconds(0.2f);
    // The click count and the height are read after the fall has played for 0.2 s, so whatever the
    // fall itself changes is not blamed on the button.
    const int before = clicks();
    const float y = bottomY();
    hud()->ShowPopupUpgrade(1);
    step_seconds(0.2f);
    EXPECT_EQ(clicks(), before) << "not even the click";
    EXPECT_FLOAT_EQ(bottomY(), y);
    EXPECT_EQ(hud()->currBtnSelect, -1);
    EXPECT_FALSE(groupActive(1));
}

// HideBottom slides the panel down and hides its group like a second press does, but it leaves
// currBtnSelect alone, where the press sets it to -1.
TEST_F(HudTest, HideBottomClosesTheOpenPanel) {
    StartRun();
    hud()->ShowPopupUpgrade(2);
    step_seconds(0.2f);
    hud()->HideBottom();
    step_seconds(0.2f);
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomClosedY);
    EXPECT_FALSE(groupActive(2));
    EXPECT_EQ(hud()->currBtnSelect, 2) << "kept until the screen is shown again";
}

// on[i] is the expected state of combo button i once the gauge is full at this level.
struct ComboCase {
    int level;
    bool on[3];
};

TEST_F(HudTest, FullGaugeUnlocksComboButtonsByLevelAtTheNextGaugeUpdate) {
    StartRun();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(comboOn(i));
    const ComboCase cases[] = {
        {3, {true, false, false}},
        {4, {true, true, false}},
        {6, {true, true, true}},
    };
    // The cases share one HUD with no ResetCombo between them, so the levels must rise: a button
    // unlocked by one case may still be lit in the next.
    for (const ComboCase& c : cases) {
        gc->levelInGame = c.level;
        hud()->UpdateFillCombo(1.0f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(comboOn(i), c.on[i]) << "level " << c.level << " button " << i;
    }
    EXPECT_FLOAT_EQ(rig.headFire->transform().localScale.x, 3.0f) << "head fire grows with a full gauge";

    // A level-up alone does not re-run the rules.
    hud()->ResetCombo();
    gc->levelInGame = 3;
    hud()->UpdateFillCombo(1.0f);
    // The level is written straight into the field. Button 1 stays locked until UpdateFillCombo
    // runs again, even though the gauge is already full and level 6 allows it.
    gc->levelInGame = 6;
    EXPECT_FALSE(comboOn(1));
    // This small amount would not fill an empty gauge. It works because the gauge is still full
    // from the call at level 3.
    hud()->UpdateFillCombo(0.05f);
    EXPECT_TRUE(comboOn(1));
    EXPECT_TRUE(comboOn(2));

    hud()->ResetCombo();
    EXPECT_FLOAT_EQ(hud()->fillCombo->fillAmount(), 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(comboOn(i));
}

TEST_F(HudTest, TwentyArrowsFillTheGauge) {
    StartRun();
    // Nineteen arrows must stay short of a full gauge and the twentieth must reach it, which puts
    // upFillCombo at about 0.05. The level is left where the run starts, so only button 0 is
    // checked.
    for (int i = 0; i < 19; ++i) hud()->UpdateFillCombo(gc->upFillCombo);
    EXPECT_FALSE(comboOn(0));
    hud()->UpdateFillCombo(gc->upFillCombo);
    EXPECT_TRUE(comboOn(0));
}

TEST_F(HudTest, PauseStopsGameTimeAndResumeRestartsIt) {
    StartRun();
    ASSERT_TRUE(press(std::string(kHud) + "/BtnPause"));
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.0f);
    EXPECT_TRUE(hud()->stopPopup->activeSelf());
    // Thirty frames at time scale 0 must add nothing to the scene's scaled time.
    const double t = scene->time().time;
    step(30);
    EXPECT_DOUBLE_EQ(scene->time().time, t);
    ASSERT_TRUE(press(std::string(kHud) + "/StopPopup/Panel/BtnResume"));
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.0f);
    EXPECT_FALSE(hud()->stopPopup->activeSelf());
    EXPECT_EQ(gc->stateGame, GameEnum::GameState::Ingame);
}

TEST_F(HudTest, LeavingFromThePauseRestoresTimeAndCreditsNoCoins) {
    StartRun();
    // These coins belong to the run. Leaving through the pause panel must not add them to the
    // saved gold.
    gc->UpdateCoin(40);
    const int goldBefore = gold();
    ASSERT_TRUE(press(std::string(kHud) + "/BtnPause"));
    ASSERT_TRUE(press(std::string(kHud) + "/StopPopup/Panel/BtnHome"));
    // The pause set the scale to 0, and leaving has to undo that as Resume does, or the menu would
    // stand still.
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.0f);
    EXPECT_EQ(gc->stateGame, GameEnum::GameState::Menu);
    EXPECT_TRUE(built.mainUI->gameObject().activeSelf());
    EXPECT_FALSE(hud()->gameObject().activeSelf());
    EXPECT_TRUE(built.topUI->gameObject().activeSelf());
    EXPECT_EQ(gold(), goldBefore);
    EXPECT_EQ(ads->fullRequests().count("back_menu"), 1u);

    // The next run starts with a closed panel and a hidden pause panel.
    StartRun();
    EXPECT_FALSE(hud()->stopPopup->activeSelf());
    EXPECT_FLOAT_EQ(bottomY(), UIInGame::kBottomClosedY);
    EXPECT_EQ(hudText("Top/TxtCoin"), "0");
}

TEST_F(HudTest, EveryHudButtonClicksFirst) {
    StartRun();
    gc->UpdateStar(100);
    hud()->ShowPopupUpgrade(0);
    step_seconds(0.2f);
    // The order matters: the buy button needs group 0 open and the stars given above, and Resume
    // can only be reached after BtnPause has opened its panel.
    const char* paths[] = {
        "Bottom/Group0/DamagePlayer/BtnBuy",
        "Bottom/Tabs/BtnGroup1",
        "BtnPause",
        "StopPopup/Panel/BtnResume",
    };
    for (const char* p : paths) {
        // Read anew for each button, so the click of the earlier ShowPopupUpgrade call and of the
        // previous presses is left out.
        const int before = clicks();
        ASSERT_TRUE(press(std::string(kHud) + "/" + p)) << p;
        EXPECT_EQ(clicks(), before + 1) << p;
    }
}

}  // namespace
