// The camera rig frames the portrait picture (540 x 960): in a run the ground fills it from just
// under the top edge, with no band of empty sky, and the tower and the fight around it lie between
// the HUD's top row and its combo row; with the upgrade panel up the tower stays above the panel;
// in the menu the archer stands between the best level and the play button.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "progression/GameRes.h"
#include "scene/Arena.h"
#include "scene/GameScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class CameraFramingTest : public qvtest::SceneFixture {
protected:
    static constexpr int kW = 540;
    static constexpr int kH = 960;

    void SetUp() override {
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        engine::ui::UiSystem::Of(*scene).SetScreen({kW, kH});
        refs = Quelvane::BuildGameScene(*scene);
        cam()->pixelWidth = kW;
        cam()->pixelHeight = kH;
        step();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }
    engine::Camera* cam() { return refs.archer.camera; }

    // Share of the picture's height, from the top, above the first row whose centre looks at the
    // arena's ground (what lies above it is sky).
    float skyShare() {
        for (int y = 0; y < kH; ++y) {
            engine::Ray ray = cam()->ScreenPointToRay(Vec2{kW * 0.5f, static_cast<float>(y)});
            if (ray.direction.y >= 0) continue;
            float t = -ray.origin.y / ray.direction.y;
            Vec3 p = ray.origin + ray.direction * t;
            if (std::sqrt(p.x * p.x + p.z * p.z) <= Quelvane::ArenaSize::kGroundRadius)
                return static_cast<float>(y) / kH;
        }
        return 1.0f;
    }
    // Height in the picture of a world point, as a share from the top (-1 behind the camera).
    float rowOf(Vec3 world) {
        Vec2 screen;
        float depth = 0;
        if (!cam()->WorldToScreenPoint(world, screen, depth)) return -1.0f;
        return screen.y / kH;
    }
    // A point on the ground `d` units from the arena's centre along the camera's view.
    Vec3 alongView(float d) {
        Vec3 f = cam()->transform().forward();
        f.y = 0;
        return f.normalized() * d;
    }
    bool press(const char* path) { return engine::ui::UiProbe::PressButton(*scene, path); }

    Quelvane::GameSceneRefs refs;
};

TEST_F(CameraFramingTest, ARunShowsTheArenaFromJustUnderTheTopEdgeDownToTheComboRow) {
    ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnPlay"));
    step_seconds(1.0f);
    // At most the strip behind the HUD's health bar and counters (15 %) lies beyond the ground.
    EXPECT_LT(skyShare(), 0.15f) << "the top of the picture looks at the ground, not at the sky";
    const float tower = rowOf(Vec3{0, Quelvane::ArenaSize::kTowerHeight, 0});
    EXPECT_GT(tower, 0.3f);
    EXPECT_LT(tower, 0.6f);
    // The wall ring, where the fight closes in on the tower, between the HUD's top row (14 %) and
    // the combo row (81 %), its near side and its far side.
    for (float d : {-Quelvane::ArenaSize::kWallRadius, Quelvane::ArenaSize::kWallRadius}) {
        const float row = rowOf(alongView(d));
        EXPECT_GT(row, 0.14f) << d;
        EXPECT_LT(row, 0.81f) << d;
    }
    // The ring is seen tall: its two sides are far apart in the picture (not a thin band).
    EXPECT_GT(rowOf(alongView(-Quelvane::ArenaSize::kWallRadius)) -
                  rowOf(alongView(Quelvane::ArenaSize::kWallRadius)),
              0.25f);
}

TEST_F(CameraFramingTest, WithTheUpgradePanelUpTheTowerStaysAboveIt) {
    ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnPlay"));
    step_seconds(1.0f);
    ASSERT_TRUE(press("Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0"));
    step_seconds(0.5f);
    const float tower = rowOf(Vec3{0, Quelvane::ArenaSize::kTowerHeight, 0});
    EXPECT_GT(tower, 0.14f);
    EXPECT_LT(tower, 0.6f) << "the open panel covers the bottom third";
    EXPECT_LT(skyShare(), 0.15f);
}

TEST_F(CameraFramingTest, TheMenuShowsTheArcherBetweenTheBestLevelAndThePlayButton) {
    step_seconds(0.5f);
    const float archer = rowOf(Vec3{0, Quelvane::ArenaSize::kTowerHeight + 1.5f, 0});
    EXPECT_GT(archer, 0.4f);
    EXPECT_LT(archer, 0.72f);
}

}  // namespace
