// The whole game scene as the programs build it: loading, the menu, a run started from the play
// button, enemies coming in and the archer shooting.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/UiProbe.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/DataManager.h"
#include "progression/ItemUpgrade.h"
#include "scene/GameScene.h"
#include "sdk/platform/FIRhelper.h"
#include "tests/support/SceneFixture.h"
#include "ui/UIInGame.h"

namespace {

using Quelvane::GameController;
using GameState = Quelvane::GameEnum::GameState;

class GameSceneTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::open_prefs(dir.path());
        refs = Quelvane::BuildGameScene(*scene);
        step();
    }
    Quelvane::GameSceneRefs refs;
};

TEST_F(GameSceneTest, LoadsIntoTheMenuAndStartsARunFromThePlayButton) {
    ASSERT_NE(GameController::Instance, nullptr);
    EXPECT_EQ(GameController::Instance->stateGame, GameState::Menu);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/MainUI/BtnPlay"));
    step();
    EXPECT_EQ(GameController::Instance->stateGame, GameState::Ingame);
    ASSERT_FALSE(refs.analytics->events().empty());
    EXPECT_EQ(refs.analytics->events().back(), "start_game_lv001");
    step_seconds(20.0f);
    EXPECT_FALSE(refs.enemies->m_ListEnemy.empty());
}

TEST_F(GameSceneTest, ADayThatBeginsWhileTheGameStaysOpenCountsOnceBackInTheMenu) {
    ASSERT_EQ(Quelvane::DataManager::totalDayLogin(), 1) << "the first start is a new day";
    clock.advance_hours(24);
    step(30);
    EXPECT_EQ(Quelvane::DataManager::totalDayLogin(), 1) << "nothing happens until the menu comes up";
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/BottomUI/TabShop/Btn"));
    step(30);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/BottomUI/TabMain/Btn"));
    step(30);
    EXPECT_EQ(Quelvane::DataManager::totalDayLogin(), 2);
    // The menu coming up again the same day changes nothing.
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/BottomUI/TabShop/Btn"));
    step(30);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/BottomUI/TabMain/Btn"));
    step(30);
    EXPECT_EQ(Quelvane::DataManager::totalDayLogin(), 2);
}

TEST_F(GameSceneTest, TheHudListsItsUpgradeRowsInTheOrderOfItsTree) {
    // The headless bot picks the cheapest row (the first of equal ones) from this list instead of
    // walking the tree: both must give the same rows in the same order, in the menu and in a run.
    auto check = [&] {
        Quelvane::UIInGame* hud = refs.screens.hud;
        ASSERT_NE(hud, nullptr);
        std::vector<Quelvane::ItemUpgrade*> walked;
        hud->gameObject().GetComponentsInChildren(walked, true);
        std::vector<Quelvane::ItemUpgrade*> listed;
        for (const auto& h : hud->itemsUpgrade) listed.push_back(h.get());
        EXPECT_EQ(listed, walked);
        EXPECT_EQ(listed.size(), 10u);
    };
    check();
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/MainUI/BtnPlay"));
    step_seconds(2.0f);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup1"));
    step();
    check();
}

}  // namespace
