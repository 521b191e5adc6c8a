// A shown banner is room the game's widgets lay out around: the banner's strip leaves the UI's safe
// area on its side, so the menu's top bar and the run's pause button lie below a top banner (and
// nothing of the screen is off the safe area), and they move back once the banner hides.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProbe.h"
#include "present/BannerInset.h"
#include "present/Renderer.h"
#include "present/TestAdOverlay.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "tests/present/LayoutCheck.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::adnet::BannerPosition;
using host::adnet::BannerView;
using present::BannerInset;

// The table test checks the safe-area arithmetic alone, with no scene or renderer. The fixture
// tests then apply the same inset to a real menu and a real run, and compare widget rectangles
// with the strip the overlay reports. Each of them first measures a widget with no banner, then
// with one, then with none again, so the first reading serves as the reference for the last. One
// inset object lives through a whole test, so each call to show acts on the state the previous
// banner left.
BannerView shownBanner(BannerPosition pos) {
    BannerView v;
    v.visible = v.filled = true;
    v.position = pos;
    v.networkName = "Google AdMob";
    return v;
}

TEST(BannerInsetArea, OnlyAFilledShownBannerTakesItsStripFromTheSafeArea) {
    const int w = 540, h = 960;
    // The expected rectangles are built from the overlay's own strip height, so they follow its
    // geometry instead of repeating a fixed number.
    const float strip = present::TestAdOverlay::BannerRect(shownBanner(BannerPosition::TopCenter), w, h,
                                                           present::TestAdOverlay::DpiFor(w))
                            .h;
    // With a strip of zero the shown and hidden cases would expect the same rectangle, and the
    // table would prove nothing.
    ASSERT_GT(strip, 0.0f);
    BannerView loading = shownBanner(BannerPosition::TopCenter);
    loading.filled = false;
    BannerView hidden = shownBanner(BannerPosition::TopCenter);
    hidden.visible = false;
    struct Case {
        const char* name;
        BannerView banner;
        int w, h;
        engine::ui::Rect expected;
    };
    // If the strip were 80 pixels tall, the top case would expect y 80 and height 880, and the
    // bottom case y 0 with the same height 880: only a top banner moves the origin.
    const Case cases[] = {
        {"none", BannerView{}, w, h, {0, 0, 540, 960}},
        {"top", shownBanner(BannerPosition::TopCenter), w, h, {0, strip, 540, 960 - strip}},
        {"bottom", shownBanner(BannerPosition::BottomCenter), w, h, {0, 0, 540, 960 - strip}},
        {"not loaded yet", loading, w, h, {0, 0, 540, 960}},
        {"hidden", hidden, w, h, {0, 0, 540, 960}},
        // A picture no taller than the strip keeps all of it for the game.
        {"tiny picture", shownBanner(BannerPosition::TopCenter), 540, 40, {0, 0, 540, 40}},
        {"no picture", shownBanner(BannerPosition::TopCenter), 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::ui::Rect r = BannerInset::SafeAreaFor(c.banner, c.w, c.h);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

// Builds the real game scene and draws through SDL's software renderer into a memory surface, so
// no window is needed. Widget positions are read in pixels of a 540 x 960 picture.
class BannerInsetTest : public qvtest::SceneFixture {
protected:
    static constexpr int kW = 540, kH = 960;

    void SetUp() override {
        // The previous store is dropped before the game's resources are reset, and a new one is
        // opened in the fixture's own directory before the scene is built.
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        // A failed surface leaves the renderer null too, so the one assertion below covers both
        // failures.
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<present::Renderer>();
        renderer->set_target(sdl, surface);
        ASSERT_TRUE(renderer->load_fonts()) << "the UI fonts are installed";
        Quelvane::BuildGameScene(*scene);
        // The scene is fitted to the picture size before the first step, so that step already runs
        // at 540 x 960.
        present::Renderer::FitScene(*scene, kW, kH);
        step(1);
        strip = present::TestAdOverlay::BannerRect(top, kW, kH, present::TestAdOverlay::DpiFor(kW));
    }
    void TearDown() override {
        // Released in reverse order of creation: the game's renderer was given both SDL objects as
        // its target, and the SDL renderer draws into the surface. The null checks matter because
        // TearDown also runs when an assertion stopped SetUp halfway.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }

    // The on-screen rectangle of the widget at `path` (pixels, origin top-left).
    engine::ui::Rect rectOf(const std::string& path) {
        engine::GameObject* g = scene->Find(path);
        // ASSERT macros can't be used in a function that returns a value, so a missing widget is
        // recorded as a failure and an empty rectangle is returned instead of following a null
        // pointer.
        EXPECT_NE(g, nullptr) << path;
        auto* rt = g ? g->GetComponent<engine::ui::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenRect() : engine::ui::Rect{};
    }
    // Lays the frame out with the banner as given and checks the picture's widgets.
    void show(const BannerView& banner, const char* stop) {
        SCOPED_TRACE(stop);
        // The inset goes in before the step, so rectangles read after this call already reflect
        // the given banner.
        inset.apply(*scene, banner, kW, kH);
        step(1);
        std::vector<std::string> findings = qvtest::LayoutCheck(renderer->text()).Run(*scene);
        EXPECT_TRUE(findings.empty()) << stop << ":\n" << qvtest::JoinFindings(findings);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<present::Renderer> renderer;
    BannerInset inset;
    const BannerView top = shownBanner(BannerPosition::TopCenter);
    SDL_FRect strip{};
};

TEST_F(BannerInsetTest, TheMenuTopBarLiesBelowATopBannerAndGoesBackWhenItHides) {
    const char* kBar = "Canvas/TopUI";
    const char* kGold = "Canvas/TopUI/TxtCoin";
    const char* kGem = "Canvas/TopUI/BtnPlusGem";
    ASSERT_TRUE(scene->Find(kBar) && scene->Find(kBar)->activeInHierarchy());
    show(BannerView{}, "menu without a banner");
    const float barTop = rectOf(kBar).y;
    // If the bar already started below the strip, the check under the banner would pass even with
    // an inset that did nothing.
    ASSERT_LT(barTop, strip.h) << "without a banner the bar starts inside where the strip goes";

    show(top, "menu under a top banner");
    // Half a pixel of slack absorbs rounding: with a strip ending at 80, a widget top of 79.5
    // still passes.
    for (const char* path : {kBar, kGold, kGem}) EXPECT_GE(rectOf(path).y, strip.y + strip.h - 0.5f) << path;
    // Applying the same banner again is no change.
    EXPECT_FALSE(inset.apply(*scene, top, kW, kH));

    show(BannerView{}, "menu after the banner hid");
    // An exact return to the first reading shows that insets don't add up over repeated changes.
    EXPECT_FLOAT_EQ(rectOf(kBar).y, barTop);
}

TEST_F(BannerInsetTest, ThePauseButtonOfARunLiesClearOfTheBannerOnEitherSide) {
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, "Canvas/Screens/MainUI/BtnPlay"));
    step_seconds(3.0f);
    const char* kPause = "Canvas/Screens/UIInGame/BtnPause";
    show(BannerView{}, "run without a banner");
    const engine::ui::Rect free = rectOf(kPause);
    ASSERT_LT(free.y, strip.h) << "without a banner the pause button lies where a top strip goes";

    show(top, "run under a top banner");
    EXPECT_GE(rectOf(kPause).y, strip.y + strip.h - 0.5f);

    const BannerView bottom = shownBanner(BannerPosition::BottomCenter);
    show(bottom, "run over a bottom banner");
    const float bottomStripTop =
        present::TestAdOverlay::BannerRect(bottom, kW, kH, present::TestAdOverlay::DpiFor(kW)).y;
    // Going straight from a top to a bottom banner must also undo the top inset, so the button is
    // back at its free position with no hidden banner in between.
    EXPECT_FLOAT_EQ(rectOf(kPause).y, free.y);
    // At the bottom it is the widget's lower edge that must stay above the strip's upper edge.
    EXPECT_LE(rectOf("Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0").yMax(), bottomStripTop + 0.5f);

    show(BannerView{}, "run after the banner hid");
    EXPECT_FLOAT_EQ(rectOf(kPause).y, free.y);
}

}  // namespace
