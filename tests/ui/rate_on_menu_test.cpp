// The rating popup in the whole game scene: offered a second after the return to the menu at a
// listed best level, never at an unlisted one, and it covers the menu until it is closed.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sdk/platform/LogEventApi.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace {

// Drives the built game scene through the controller's return to the menu with a stored best
// level, then looks at the rating popup by its path on either side of the one-second mark. Three
// levels run in turn in one scene, so an offered popup is closed through its own button before the
// next case starts. The preferences store goes in before the scene is built and is removed only
// after the base fixture has torn down.
class RateOnMenuTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        zephra::sdk::SDKManager::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
        engine::ui::UiSystem::Of(*scene).SetScreen({540, 960});
        Quelvane::BuildGameScene(*scene);
        step();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Myapi::LogEventApi::ResetForTests();
        engine::install_prefs(nullptr);
    }
    bool shown(const char* path) {
        engine::GameObject* g = scene->Find(path);
        return g && g->activeInHierarchy();
    }
    bool press(const char* path) { return engine::ui::UiProbe::PressButton(*scene, path); }
};

TEST_F(RateOnMenuTest, OfferedASecondAfterTheReturnAtAListedLevel) {
    struct Case {
        int bestLevel;
        bool offered;
    };
    for (const Case& c : {Case{4, false}, Case{6, true}, Case{3, true}}) {
        SCOPED_TRACE("best level " + std::to_string(c.bestLevel));
        zephra::sdk::GameRes::SetLevel(zephra::sdk::Level_type::Normal, c.bestLevel);
        Quelvane::GameController::Instance->OnMenu();
        // The two waits bracket the delay: nothing at 0.9 s, the answer at 1.1 s.
        step_seconds(0.9f);
        EXPECT_FALSE(shown("Canvas/PopupRate"));
        step_seconds(0.2f);
        // An assertion, since the presses below make sense only with the expected popup state.
        ASSERT_EQ(shown("Canvas/PopupRate"), c.offered);
        if (!c.offered) continue;
        EXPECT_FALSE(press("Canvas/Screens/MainUI/BtnPlay")) << "the popup covers the menu";
        ASSERT_TRUE(press("Canvas/PopupRate/Panel/BtnClose"));
        EXPECT_FALSE(shown("Canvas/PopupRate"));
    }
}

}  // namespace
