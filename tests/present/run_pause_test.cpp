// The back key and focus rules on the real game scene: Escape pauses a run with its pause panel
// and closes the open popup (the pause panel, the settings panel), and outside a run it does
// nothing; losing focus pauses a run once and leaves the menu alone.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProbe.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "present/InputRouter.h"
#include "present/RunPause.h"
#include "scene/GameScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using present::RunPause;
using Outcome = RunPause::Outcome;
using GameState = Quelvane::GameEnum::GameState;

// Each test works on the scene that BuildGameScene fills: it presses buttons by their path and
// reads the outcome from the controller's state, the active panels and the scene's time scale.
// SetUp leaves the game in the menu, so a test that needs a run calls startRun first, and step()
// lets the scene act on a RunPause call before its effect is read.
class RunPauseTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        // The preferences are opened in the test's folder before the scene is built, so whatever
        // the scene reads or stores while being built goes there.
        engine::open_prefs(dir.path());
        Quelvane::BuildGameScene(*scene);
        step();
    }
    void startRun() {
        ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/MainUI/BtnPlay"));
        step(30);
        ASSERT_EQ(Quelvane::GameController::Instance->stateGame, GameState::Ingame);
        ASSERT_TRUE(RunPause::InRun(*scene));
    }
    // False for a path that finds nothing as well as for a hidden object, so the settings test
    // first asserts that its panel is shown before a later false can mean closed.
    bool shown(const char* path) {
        auto* g = scene->Find(path);
        return g && g->activeInHierarchy();
    }
    float timeScale() { return scene->time().timeScale; }
};

TEST_F(RunPauseTest, EscapePausesARunAndEscapeAgainResumesIt) {
    startRun();
    EXPECT_EQ(RunPause::Back(*scene), Outcome::Paused);
    step();
    EXPECT_TRUE(RunPause::Paused(*scene)) << "the pause panel is up";
    EXPECT_EQ(timeScale(), 0.0f) << "and the run stands still";

    EXPECT_EQ(RunPause::Back(*scene), Outcome::ClosedPopup) << "the second press closes the panel";
    step();
    EXPECT_FALSE(RunPause::Paused(*scene));
    EXPECT_GT(timeScale(), 0.0f) << "the run goes on";
    // A closed panel and running time would also fit a return to the menu; the game state tells
    // the two apart.
    EXPECT_EQ(Quelvane::GameController::Instance->stateGame, GameState::Ingame) << "resume, not home";
}

TEST_F(RunPauseTest, FocusLossPausesARunOnceAndNeverTheMenu) {
    EXPECT_FALSE(RunPause::FocusLost(*scene)) << "nothing to pause in the menu";
    EXPECT_FALSE(RunPause::Paused(*scene));
    startRun();
    EXPECT_TRUE(RunPause::FocusLost(*scene));
    step();
    EXPECT_TRUE(RunPause::Paused(*scene));
    // The return value says whether this very call paused the run, not whether the run is paused.
    EXPECT_FALSE(RunPause::FocusLost(*scene)) << "already paused: the panel stays as it is";
    EXPECT_TRUE(RunPause::Paused(*scene));
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(RunPauseTest, InTheMenuEscapeClosesThePopupAndOtherwiseDoesNothing) {
    // In the menu the same call has two outcomes: None with no popup open, ClosedPopup once the
    // settings panel is up.
    EXPECT_EQ(RunPause::Back(*scene), Outcome::None);
    EXPECT_TRUE(shown("Canvas/Screens/MainUI")) << "the menu stays";
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/TopUI/BtnSetting"));
    step(30);
    ASSERT_TRUE(shown("Canvas/TopUI/PopupSetting"));
    EXPECT_EQ(RunPause::Back(*scene), Outcome::ClosedPopup);
    step(30);
    EXPECT_FALSE(shown("Canvas/TopUI/PopupSetting")) << "the settings panel closed";
    EXPECT_EQ(Quelvane::GameController::Instance->stateGame, GameState::Menu);
}

}  // namespace

namespace {

// A movement key held through the tower's fall steers the archer the moment it lands.
TEST_F(RunPauseTest, AKeyHeldBeforeTheTowerFallsPushesTheStickWhenItShows) {
    startRun();
    present::InputRouter router(*scene);
    // The key goes down before the tower falls and is not sent again, so the later push must come
    // from the router remembering it as held.
    router.key(SDLK_a, true);
    step();
    auto* player = Quelvane::GameController::Instance->player.get();
    ASSERT_NE(player, nullptr);
    player->OnDestroyTower();
    step(2);
    auto* root = scene->Find("Canvas/Screens/UIInGame/JoystickRoot");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->activeInHierarchy()) << "the stick shows on foot";
    auto* stick =
        scene->Find("Canvas/Screens/UIInGame/JoystickRoot/Joystick")->GetComponent<engine::ui::Joystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_LT(stick->Horizontal(), -0.9f) << "held A pushes it left";
    EXPECT_LT(stick->handle->anchoredPosition.x, -100.0f) << "and its knob with it";
    // Read after the fall and with the stick already showing, so a shift caused by the fall itself
    // does not count as walking.
    const float x0 = player->transform().position().x;
    step(20);
    EXPECT_NE(player->transform().position().x, x0) << "the archer moves";
}

}  // namespace
