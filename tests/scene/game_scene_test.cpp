// The whole game scene as the programs build it: loading, the menu, a run started from the play
// button, enemies coming in and the archer shooting.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/UiProbe.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/DataManager.h"
#include "scene/GameScene.h"
#include "sdk/platform/FIRhelper.h"
#include "tests/support/SceneFixture.h"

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

}  // namespace
