// The wait overlay of full-screen ads as the desktop draws it over the menu: a dim over the whole
// picture, and after a second its panel in the middle with the spinner's dots and the close button.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "tests/present/RenderFixture.h"

namespace {

class AdsWaitOverlayTest : public qvtest::RenderFixture {
protected:
    void SetUp() override {
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        refs = Quelvane::BuildGameScene(*scene);
        step();
    }
    void TearDown() override {
        RenderFixture::TearDown();
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
    }
    static int brightness(engine::Image::Pixel p) { return p.r + p.g + p.b; }
    // The centre of a widget's rectangle in the picture's pixels.
    static engine::Vec2 centreOf(engine::GameObject* g) {
        const engine::ui::Rect r = g->GetComponent<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    Quelvane::GameSceneRefs refs;
};

TEST_F(AdsWaitOverlayTest, TheDimCoversTheMenuAndThePanelShowsInTheMiddle) {
    ASSERT_NE(refs.ads, nullptr);
    engine::GameObject* overlay = refs.ads->bgFullGift.get();
    ASSERT_NE(overlay, nullptr);
    engine::GameObject* panel = &overlay->transform().children().front()->gameObject();
    const engine::Image menu = frame();
    overlay->SetActive(true);
    panel->SetActive(false);
    const engine::Image dimmed = frame();
    // Sampled away from the middle: every place is darker under the dim.
    for (auto [x, y] :
         {std::pair{20, 20}, std::pair{kWidth - 20, kHeight / 2}, std::pair{kWidth / 2, kHeight - 30}})
        EXPECT_LT(brightness(dimmed.pixel(x, y)), brightness(menu.pixel(x, y))) << x << "," << y;
    panel->SetActive(true);
    const engine::Image waiting = frame();
    if (const char* keep = std::getenv("QV_KEEP_PICTURE")) waiting.SavePng(keep);
    const engine::Vec2 c = centreOf(panel);
    EXPECT_NEAR(c.x, kWidth / 2.0f, 1.0f);
    EXPECT_NEAR(c.y, kHeight / 2.0f, 1.0f);
    // The panel's own colour at the middle of its lower edge, the red close button at its corner.
    const engine::ui::Rect r = panel->GetComponent<engine::ui::RectTransform>()->screenRect();
    const auto edge = waiting.pixel(static_cast<int>(c.x), static_cast<int>(r.y + r.height - 4));
    EXPECT_NE(edge, dimmed.pixel(static_cast<int>(c.x), static_cast<int>(r.y + r.height - 4)));
    engine::Transform* close = panel->transform().Find("BtnClose");
    ASSERT_NE(close, nullptr);
    const engine::Vec2 x = centreOf(&close->gameObject());
    const auto red = waiting.pixel(static_cast<int>(x.x) - 8, static_cast<int>(x.y) + 8);
    EXPECT_GT(red.r, red.g + 60) << "the close button";
}

}  // namespace
