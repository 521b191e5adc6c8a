// The session controller on the game's scene: run start, kill accounting and level-ups, stars and
// coins, hits, the tower's fall, the lose sequence, the way back to the menu and the environment.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/UiProbe.h"
#include "progression/GameRes.h"
#include "tests/game/SessionFixture.h"
#include "ui/MainUI.h"
#include "ui/ResultUI.h"

namespace {

using zephra::sdk::GameRes;
using zephra::sdk::Level_type;
using zephra::sdk::RES_type;

// Plays whole sessions through the controller: a run starts, kills and damage are fed in by direct
// calls, and the outcome is read from the controller, the archer, the HUD, the ad and analytics
// records and the store. CheckUpLevel() stands for one kill and CheckLose() for one hit, so no
// enemy has to fight. Damage follows a fixed order: the first loss of all health fells the tower,
// the second ends the run, and the result screen follows after a delay. OnMenu() closes a session
// and StartRun() resets it.
class SessionTest : public qvtest::SessionFixture {
protected:
    void Kill(int n) {
        for (int i = 0; i < n; ++i) gc->CheckUpLevel();
    }
    bool ResultShown() const {
        auto* r = refs.screens.resultUI;
        return r && r->gameObject().activeInHierarchy();
    }
    std::string HudText(const char* path) const {
        auto t = engine::ui::UiProbe::ReadText(*scene, std::string("Canvas/Screens/UIInGame/") + path);
        return t ? *t : std::string("<none>");
    }
};

TEST_F(SessionTest, FinishingLoadingAsksForTheTopBannerAndPlaysTheMenuMusic) {
    // Loading has finished before the test body begins, so its effects can be read without
    // stepping.
    EXPECT_EQ(refs.ads->bannerRequests(), 1);
    EXPECT_EQ(engine::AudioSystem::of(*scene).recording().count(engine::AudioEventKind::Play, "Menu"), 1);
    EXPECT_EQ(gc->stateGame, GameState::Menu);
}

TEST_F(SessionTest, RunStartResetsTheRunStateAndShowsTheHud) {
    StartRun();
    // Dirty the run, then start again.
    gc->UpdateCoin(40);
    gc->UpdateStar(9);
    Kill(20);
    gc->upFillCombo = 0.01f;
    gc->CheckLose(10);  // tower falls
    ASSERT_TRUE(player->m_IsRun);
    gc->OnMenu();
    StartRun();

    EXPECT_EQ(gc->stateGame, GameState::Ingame);
    EXPECT_EQ(gc->totalCoin, 0);
    EXPECT_EQ(gc->totalStar, 0);
    EXPECT_EQ(gc->levelInGame, 1);
    EXPECT_EQ(gc->m_RequireEnemy, 15);
    EXPECT_EQ(gc->m_CurrEnemy, 0);
    EXPECT_FLOAT_EQ(gc->timeGenEnemy, 1.5f);
    EXPECT_FLOAT_EQ(gc->upFillCombo, 0.05f);
    EXPECT_FALSE(player->m_IsRun);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 10.0f);
    // The fall swapped the tower for the wall, and the new run has to swap them back.
    EXPECT_TRUE(refs.arena.tower->activeSelf());
    EXPECT_FALSE(refs.arena.wall->activeSelf());
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(hud()->gameObject().activeInHierarchy());
    EXPECT_EQ(HudText("Top/TxtLevel"), "1");
    EXPECT_EQ(engine::AudioSystem::of(*scene).recording().last(engine::AudioEventKind::Play)->clip->name(),
              "InGames");
}

struct LevelRow {
    int kills;
    int level;
    int require;
    float interval;
};

TEST_F(SessionTest, KillsRaiseTheLevelAndShortenTheSpawnInterval) {
    // Kills made since the run started, the level reached, its kill requirement and interval.
    const LevelRow rows[] = {
        {14, 1, 15, 1.5f},      {15, 2, 25, 1.44f},    {120, 5, 55, 1.26f},   {495, 10, 105, 0.96f},
        {1440, 17, 175, 0.54f}, {1615, 18, 185, 0.5f}, {1799, 18, 185, 0.5f},
    };
    StartRun();
    int made = 0;
    for (const LevelRow& row : rows) {
        // The rows hold running totals, so only the difference is added. They must stay in
        // ascending order, since a negative count makes no kills at all.
        Kill(row.kills - made);
        made = row.kills;
        SCOPED_TRACE("after " + std::to_string(row.kills) + " kills");
        EXPECT_EQ(gc->levelInGame, row.level);
        EXPECT_EQ(gc->m_RequireEnemy, row.require);
        EXPECT_NEAR(gc->timeGenEnemy, row.interval, 1e-4f);
    }
    // Level 19 and on keep the floor.
    Kill(1 + 195);
    // The 1800th kill finishes level 18 and the next 195 finish level 19.
    EXPECT_EQ(gc->levelInGame, 20);
    EXPECT_FLOAT_EQ(gc->timeGenEnemy, 0.5f);
}

TEST_F(SessionTest, TheRunsKillsAreCountedAcrossLevelsAndAfterTheLossAndStartAgainWithTheNextRun) {
    StartRun();
    Kill(15 + 25 + 2);  // levels 1 and 2 finished, two kills into level 3
    EXPECT_EQ(gc->levelInGame, 3);
    EXPECT_EQ(gc->runKills(), 42);
    // The first hit only fells the tower, however large it is, so a second one is needed to lose.
    gc->CheckLose(1000);
    gc->CheckLose(1000);
    ASSERT_EQ(gc->stateGame, GameState::Lose);
    Kill(2);  // an arrow still in flight
    EXPECT_EQ(gc->runKills(), 44) << "a kill after the loss still counts";
    gc->OnMenu();
    // The count is cleared by the next run's start and not by the return to the menu, where it is
    // still read.
    EXPECT_EQ(gc->runKills(), 44) << "read on the way back to the menu";
    StartRun();
    EXPECT_EQ(gc->runKills(), 0);
}

TEST_F(SessionTest, TheFifteenthKillFinishesLevelOneAndTheHudShowsLevelTwo) {
    StartRun();
    Kill(14);
    EXPECT_EQ(gc->levelInGame, 1);
    EXPECT_EQ(gc->m_CurrEnemy, 14);
    Kill(1);
    EXPECT_EQ(gc->levelInGame, 2);
    EXPECT_EQ(gc->m_CurrEnemy, 0);
    EXPECT_EQ(gc->m_RequireEnemy, 25);
    // Gaining a level also refreshes the spawner's limit, so new kinds may come at once.
    EXPECT_EQ(refs.enemies->numEnemyLimit, 2);
    step(1);
    EXPECT_EQ(HudText("Top/TxtLevel"), "2");
}

TEST_F(SessionTest, TheBestLevelIsWrittenTheMomentItIsBeatenAndNeverLowered) {
    GameRes::SetLevel(Level_type::Normal, 5);
    StartRun();
    // Three levels finished (75 kills) reach level 4, still below the stored best of 5.
    Kill(15 + 25 + 35);  // level 4
    EXPECT_EQ(gc->levelInGame, 4);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 5);
    Kill(45);  // level 5: equal, not beaten
    EXPECT_EQ(gc->levelInGame, 5);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 5);
    Kill(55);  // level 6, in the middle of the run
    EXPECT_EQ(gc->levelInGame, 6);
    // Stored while the run is still going, so the record does not depend on how the run ends.
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 6);
    EXPECT_EQ(gc->stateGame, GameState::Ingame);
}

TEST_F(SessionTest, StarsNeverGoBelowZeroAndCoinsAddUp) {
    StartRun();
    gc->UpdateStar(12);
    gc->UpdateStar(-20);
    // 12 - 20 is held at 0 and not kept as a debt of -8: the next 7 stars show as 7.
    EXPECT_EQ(gc->totalStar, 0);
    EXPECT_EQ(HudText("Top/TxtStar"), "0");
    gc->UpdateStar(7);
    EXPECT_EQ(HudText("Top/TxtStar"), "7");
    gc->UpdateCoin(3);
    gc->UpdateCoin(4);
    EXPECT_EQ(gc->totalCoin, 7);
    EXPECT_EQ(HudText("Top/TxtCoin"), "7");
}

TEST_F(SessionTest, TheFirstLossOfAllHealthFellsTheTowerWithAFifthOfTheHealth) {
    StartRun();
    ASSERT_EQ(player->HealthPlayer, 10);
    gc->CheckLose(3);
    EXPECT_EQ(healthText(), "7/10");
    EXPECT_FALSE(player->m_IsRun);
    gc->CheckLose(7);  // exactly 0 is a loss of all health
    EXPECT_TRUE(player->m_IsRun);
    // A fifth of the maximum of 10, not of what was left before the hit.
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 2.0f);
    EXPECT_EQ(healthText(), "2/10");
    EXPECT_FLOAT_EQ(healthFill(), 0.2f);
    EXPECT_FALSE(refs.arena.tower->activeSelf());
    EXPECT_TRUE(refs.arena.wall->activeSelf());
    EXPECT_EQ(gc->stateGame, GameState::Ingame);
    EXPECT_EQ(sounds("Tower_Destroyed"), 1);
    EXPECT_EQ(liveCount("Expolsion_Fx"), 1);
}

TEST_F(SessionTest, TheSecondLossEndsTheRunAndLaterHitsChangeNothing) {
    StartRun();
    gc->CheckLose(25);  // an overkill on the tower still leaves a fifth
    ASSERT_TRUE(player->m_IsRun);
    EXPECT_EQ(healthText(), "2/10");
    gc->CheckLose(5);
    EXPECT_EQ(gc->stateGame, GameState::Lose);
    EXPECT_FALSE(player->m_IsRun);
    EXPECT_TRUE(player->anim->IsInState("Death"));
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 0.0f);
    EXPECT_EQ(healthText(), "0/10");

    // Hits after the loss: no health change, no bar update, no second sequence.
    hud()->UpdateHealthBar("sentinel", 0.5f);
    // The bar was given a text no real update would write, so even a repeated "0/10" would be
    // noticed.
    gc->CheckLose(3);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, 0.0f);
    EXPECT_EQ(healthText(), "sentinel");
}

TEST_F(SessionTest, TheResultScreenComesAfterSixSecondsOfGameTime) {
    StartRun();
    gc->UpdateCoin(12);
    gc->CheckLose(10);
    gc->CheckLose(2);
    ASSERT_EQ(gc->stateGame, GameState::Lose);
    step_seconds(3.0f);
    // Paused time does not count.
    scene->time().timeScale = 0.0f;
    step_seconds(10.0f);
    EXPECT_FALSE(ResultShown());
    scene->time().timeScale = 1.0f;
    // 3.0 s and 2.9 s make 5.9 s of game time, just short of six; the next 0.2 s passes it. The
    // paused 10 s would have been enough alone if they counted.
    step_seconds(2.9f);
    EXPECT_FALSE(ResultShown());
    step_seconds(0.2f);
    EXPECT_TRUE(ResultShown());
    // The run's coins are handed to the result screen.
    EXPECT_EQ(refs.screens.resultUI->coinLoot, 12);
}

TEST_F(SessionTest, LeavingALostRunBeforeItsResultShowsNoResultAndEndsNoNewRun) {
    StartRun();
    gc->UpdateCoin(30);
    gc->CheckLose(10);
    gc->CheckLose(2);
    ASSERT_EQ(gc->stateGame, GameState::Lose);
    // The lose sequence is under way but its six seconds are not over when the run is left.
    step_seconds(1.0f);
    gc->OnMenu();  // the pause popup's leave button
    StartRun();    // and straight into a new run
    // Seven seconds after the loss in all, so a sequence that had not been cancelled would have
    // shown its result by now, over the new run.
    step_seconds(6.0f);
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(gc->stateGame, GameState::Ingame);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 0);
}

TEST_F(SessionTest, LeavingThroughThePausePopupCreditsNoCoins) {
    StartRun();
    gc->UpdateCoin(25);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/UIInGame/BtnPause"));
    step(1);
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.0f);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/UIInGame/StopPopup/Panel/BtnHome"));
    step(1);
    EXPECT_EQ(gc->stateGame, GameState::Menu);
    // The popup stopped time, so leaving has to start it again or the next run would stand still.
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.0f);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 0);
    // Longer than the six seconds a lost run waits for its result.
    step_seconds(7.0f);
    EXPECT_FALSE(ResultShown());
}

TEST_F(SessionTest, BackToTheMenuAsksForAnInterstitialAndReturnsTheEnemies) {
    StartRun();
    Quelvane::BaseEnemy* e = SpawnEnemy(0, engine::Vec3{0, 0, 20});
    ASSERT_NE(e, nullptr);
    // This enemy was placed by the test and not by the spawner, so it is added to the list by hand
    // for the return to the menu to find it.
    refs.enemies->m_ListEnemy.emplace_back(e);
    gc->CheckLose(10);
    gc->OnMenu();
    step(1);
    EXPECT_EQ(gc->stateGame, GameState::Menu);
    // count() on a map says only that the placement was asked for, not how often.
    EXPECT_EQ(refs.ads->fullRequests().count("back_menu"), 1u);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_TRUE(refs.enemies->m_ListEnemy.empty());
    EXPECT_TRUE(refs.arena.tower->activeSelf());
    EXPECT_FALSE(refs.arena.wall->activeSelf());
    EXPECT_FALSE(player->m_IsRun);
    EXPECT_EQ(engine::AudioSystem::of(*scene).recording().last(engine::AudioEventKind::Play)->clip->name(),
              "Menu");
    EXPECT_TRUE(refs.screens.mainUI->gameObject().activeInHierarchy());
    // Nothing in the arena acts in the menu: hits are ignored.
    const float health = player->currHealthPlayer;
    // A hit that would cost 4 health during a run; outside one, CheckLose() leaves health alone.
    gc->CheckLose(4);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, health);
}

struct EventRow {
    int best;
    const char* event;
};

TEST_F(SessionTest, RunStartLogsTheBestLevelWithAtLeastThreeDigits) {
    // Three digits are a minimum width: 1 is padded to 001, while 1000 keeps all four digits.
    const EventRow rows[] = {{1, "start_game_lv001"},
                             {12, "start_game_lv012"},
                             {999, "start_game_lv999"},
                             {1000, "start_game_lv1000"}};
    for (const EventRow& row : rows) {
        GameRes::SetLevel(Level_type::Normal, row.best);
        StartRun();
        ASSERT_FALSE(refs.analytics->events().empty());
        // Reads only the newest event, so the start event has to be the last one a run start logs.
        EXPECT_EQ(refs.analytics->events().back(), row.event);
        gc->OnMenu();
    }
}

TEST_F(SessionTest, TheEnvironmentFollowsTheBestLevel) {
    struct Row {
        int best;
        int shown;  // -1: either
    };
    // Picked at the edges: 7 is the last best level with the first environment, 8 the first with
    // the second, and 11 the last before the choice is no longer fixed.
    const Row rows[] = {{1, 0}, {7, 0}, {8, 1}, {11, 1}};
    for (const Row& row : rows) {
        GameRes::SetLevel(Level_type::Normal, row.best);
        StartRun();
        SCOPED_TRACE(row.best);
        EXPECT_EQ(refs.arena.enviroments[0]->activeSelf(), row.shown == 0);
        EXPECT_EQ(refs.arena.enviroments[1]->activeSelf(), row.shown == 1);
        gc->OnMenu();
    }
    // From 12 on: exactly one of the two, each of them over a few runs.
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        // Bests from 12 to 51, with LoadEnvir() called directly, since the choice does not need a
        // whole run.
        GameRes::SetLevel(Level_type::Normal, 12 + i);
        gc->LoadEnvir();
        const bool a = refs.arena.enviroments[0]->activeSelf();
        const bool b = refs.arena.enviroments[1]->activeSelf();
        // Stops at the first time both or neither are active, as `seen` would then record a wrong
        // choice.
        ASSERT_NE(a, b);
        seen.insert(a ? 0 : 1);
    }
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
