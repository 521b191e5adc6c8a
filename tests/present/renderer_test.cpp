// The renderer draws the arena and the widgets: a demo frame is full of detail, nearer things
// cover farther ones, the near plane clips, unknown meshes fall back once, buttons show their
// states and warm frames make no new text textures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Visual.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"
#include "present/DemoScene.h"
#include "tests/present/RenderFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

using engine::Color;
using engine::Vec3;

// Draws small scenes through SDL and judges them by pixel colours, by the difference between two
// pictures and by the renderer's counters. Each test fills the fixture's shared scene, through
// `camera` and `thing` or the demo builder, has it drawn, and then reads the pixels and `stats()`,
// which describe the latest drawing. Most tests call `frame()`, which returns the picture; the
// last two call `step()` and the draw methods themselves, because they must control what happens
// between simulation and drawing. Comparing pictures works only when nothing but the tested thing
// changed between them.
class RendererTest : public qvtest::RenderFixture {
protected:
    // A camera at `pos` looking at `target`.
    engine::Camera* camera(Vec3 pos, Vec3 target) {
        auto* g = scene->CreateObject("Cam");
        // The tag is what the renderer looks for, while the name "Cam" is what the culling test
        // uses to find and destroy this object.
        g->tag = "MainCamera";
        g->transform().localPosition = pos;
        g->transform().LookAt(target);
        return g->AddComponent<engine::Camera>();
    }
    // The mesh name is also the object's name, so two things with the same mesh cannot be told
    // apart by `Find`.
    engine::GameObject* thing(const std::string& mesh, Color c, Vec3 at, float scale = 1.0f) {
        auto* g = scene->CreateObject(mesh);
        g->transform().localPosition = at;
        g->AddComponent<engine::Visual>(mesh, c, Vec3{scale, scale, scale});
        return g;
    }
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    static int count(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    // Pictures are written only when QV_SHOT_DIR is set, so an ordinary run leaves no files
    // behind.
    void keep(const engine::Image& img, const char* name) {
        if (const char* dir = std::getenv("QV_SHOT_DIR")) img.SavePng(std::string(dir) + "/" + name + ".png");
    }
};

TEST_F(RendererTest, DemoFrameIsDetailedAndTheHudAddsToIt) {
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    present::DemoScene::Options o;
    o.hud = false;
    present::DemoScene::Build(*scene, o);
    engine::Image arena = frame();
    keep(arena, "demo_arena");
    EXPECT_GT(colours(arena), 60u) << "a lit, shaded arena has many tones";
    EXPECT_GT(renderer->stats().objects, 20);
    EXPECT_GT(renderer->stats().triangles, 500);

    // The second picture needs a fresh scene and renderer, so the fixture is torn down by hand and
    // its members are filled again. The surface must exist before the SDL renderer that draws into
    // it, and the fonts are loaded anew because they belong to the new renderer. The automatic
    // TearDown at the end of the test then works on this second set.
    TearDown();
    scene = std::make_unique<engine::Scene>();
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<present::Renderer>();
    renderer->set_target(sdl, surface);
    ASSERT_TRUE(renderer->load_fonts());
    o.hud = true;
    present::DemoScene::Build(*scene, o);
    engine::Image withHud = frame();
    keep(withHud, "demo_hud");
    EXPECT_GT(renderer->stats().widgets, 10);
    EXPECT_GT(difference(arena, withHud), 0.05) << "the HUD is drawn over the arena";
}

struct DepthCase {
    const char* name;
    // Decides which colour must win at the centre; `redFirst` changes only the order of creation
    // and must not affect the result.
    bool redNearer;
    bool redFirst;
};
// Names the case in test listings.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name;
}

// RendererTest already brings the `testing::Test` base, so only the parameter interface is added
// here.
class DepthOrderTest : public RendererTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthOrderTest, TheNearerMeshCoversTheFartherWhateverTheOrder) {
    const DepthCase& c = GetParam();
    camera({0, 1, -6}, {0, 1, 0});
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Seen from z = -6 these lie about 6 and 10 units away. With scales 0.3 and 0.6 the farther
    // tower looks slightly larger (0.6/10 against 0.3/6), so it would show at the centre if depth
    // were ignored.
    Vec3 nearAt{0, 0.5f, 0}, farAt{0, 0.0f, 4};
    auto add = [&](bool isRed) {
        // True for exactly one of the two colours: with `redNearer` false, blue gives false ==
        // false and so takes the near place.
        bool nearer = isRed == c.redNearer;
        thing("tower", isRed ? red : blue, nearer ? nearAt : farAt, nearer ? 0.3f : 0.6f);
    };
    add(c.redFirst);
    // The opposite colour follows, so both towers are always present and only their order varies.
    add(!c.redFirst);
    engine::Image img = frame();
    auto p = img.pixel(kWidth / 2, kHeight / 2);
    if (c.redNearer) {
        EXPECT_GT(p.r, p.b + 40) << "red is in front";
    } else {
        EXPECT_GT(p.b, p.r + 40) << "blue is in front";
    }
}

// The generator's strings become part of the test names, so they must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Orders, DepthOrderTest,
                         ::testing::Values(DepthCase{"RedNearRedFirst", true, true},
                                           DepthCase{"RedNearBlueFirst", true, false},
                                           DepthCase{"BlueNearRedFirst", false, true},
                                           DepthCase{"BlueNearBlueFirst", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, GroundRunningBehindTheCameraIsClippedNotLost) {
    auto* cam = camera({0, 1.5f, 0}, {0, 1.0f, 10});
    // Sky is mostly blue and ground mostly green, so comparing those two channels of a pixel tells
    // which of them was drawn there.
    cam->backgroundColor = Color{0.2f, 0.3f, 0.9f, 1};
    thing("ground", Color{0.1f, 0.9f, 0.1f, 1}, {0, 0, 0});
    engine::Image img = frame();
    // Rows count from the top, so `kHeight - 3` is near the bottom edge, where the ground closest
    // to the camera appears.
    auto bottom = img.pixel(kWidth / 2, kHeight - 3);
    auto topPx = img.pixel(kWidth / 2, 3);
    EXPECT_GT(bottom.g, bottom.b)
        << "the ground reaches the bottom edge although it starts behind the camera";
    EXPECT_GT(topPx.b, topPx.g) << "sky above";
    EXPECT_GT(renderer->stats().triangles, 0);
}

TEST_F(RendererTest, UnknownMeshDrawsACubeAndIsLoggedOnce) {
    camera({0, 1, -5}, {0, 0.25f, 0});
    thing("no_such_mesh", Color{1, 0.5f, 0, 1}, {0, 0, 0}, 2.0f);
    // The capture has to start before the first frame, since that is the one expected to log; the
    // second frame must add nothing.
    engine::log::Capture logs;
    engine::Image first = frame();
    frame();
    EXPECT_EQ(count(logs.text(), "no mesh named \"no_such_mesh\""), 1);
    auto p = first.pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(p.r, p.b + 40) << "the orange cube is drawn in its place";
}

TEST_F(RendererTest, ThingsOutsideTheViewAreCulledAndWithoutACameraOnlyTheSkyDraws) {
    camera({0, 1, 0}, {0, 1, 10});
    thing("tower", Color::white(), {0, 0, -20});  // behind
    thing("tower", Color::white(), {0, 0, 20});   // ahead
    frame();
    // The towers differ only in position, so one drawn and one culled means the view direction
    // decided.
    EXPECT_EQ(renderer->stats().objects, 1);
    EXPECT_EQ(renderer->stats().culled, 1);

    scene->Destroy(scene->Find("Cam"));
    engine::log::Capture logs;
    engine::Image sky = frame();
    EXPECT_TRUE(logs.contains("no camera tagged \"MainCamera\""));
    // Both towers are still in the scene, so zero also shows that the count starts afresh with
    // each frame.
    EXPECT_EQ(renderer->stats().objects, 0);
    EXPECT_FALSE(sky.empty());
}

TEST_F(RendererTest, ButtonsShowPressedAndDisabledLooksAndTextsDraw) {
    present::DemoScene::Options o;
    o.enemies = 0;
    present::DemoScene::Build(*scene, o);
    engine::Image idle = frame();
    auto* upgrade = scene->Find("Canvas/BtnUpgrade");
    ASSERT_NE(upgrade, nullptr);
    auto& ui = engine::ui::UiSystem::Of(*scene);
    engine::ui::Rect r = upgrade->GetComponent<engine::ui::RectTransform>()->screenRect();
    ASSERT_TRUE(ui.input().PointerDown(0, r.center()));
    engine::Image pressed = frame();
    // Released only after the picture is taken, and before the next part, so the disabled look is
    // not mixed with a held button.
    ui.input().PointerUp(0, r.center());
    EXPECT_GT(difference(idle, pressed), 0.002) << "a held button looks pressed";

    upgrade->GetComponent<engine::ui::Button>()->interactable = false;
    engine::Image disabled = frame();
    // Both pictures are sampled at the same point, 80% along the button's height: with y 100 and
    // height 50 that is row 140.
    auto a = idle.pixel(static_cast<int>(r.center().x), static_cast<int>(r.y + r.height * 0.8f));
    auto b = disabled.pixel(static_cast<int>(r.center().x), static_cast<int>(r.y + r.height * 0.8f));
    // Green minus red measures how strong the colour is: if the idle button gives 100, the
    // disabled one must stay below 80.
    EXPECT_GT(a.g - a.r, b.g - b.r + 20) << "a disabled button loses its colour";

    auto* coin = scene->Find("Canvas/Top/TxtCoin")->GetComponent<engine::ui::Text>();
    coin->text = "";
    engine::Image noText = frame();
    coin->text = "99,999";
    engine::Image withText = frame();
    EXPECT_GT(difference(noText, withText), 0.001) << "the coin text is drawn";
}

TEST_F(RendererTest, WarmFramesMakeNoNewTextTexturesAndTheCacheStaysBounded) {
    present::DemoScene::Build(*scene);
    frame();
    frame();
    // `made()` counts textures ever created, so two frames run first to create those the scene
    // needs; after that the number must stand still.
    uint64_t made = renderer->text().made();
    frame();
    frame();
    EXPECT_EQ(renderer->text().made(), made) << "the same texts reuse their textures";

    // All 400 strings differ, so none can reuse another's texture, yet the size must stay within
    // the capacity.
    for (int i = 0; i < 400; ++i) renderer->text().get("text " + std::to_string(i), 20, false);
    EXPECT_LE(renderer->text().size(), present::TextCache::kCapacity);
    EXPECT_NE(renderer->text().get("text 399", 20, false), nullptr) << "the newest entry is kept";
}

}  // namespace

namespace {

// A dimming backdrop that takes a press (the chest opening's whole-screen tap area) is drawn flat:
// no raised lip and no band of shine across its top.
TEST_F(RendererTest, APressableBackdropIsDrawnFlat) {
    engine::GameObject* canvasObj = scene->CreateObject("Canvas");
    canvasObj->AddComponent<engine::ui::Canvas>();
    engine::GameObject* area = scene->CreateObject("TapArea", &canvasObj->transform());
    area->AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* img = area->AddComponent<engine::ui::Image>();
    img->sprite = "panel_dim";
    img->color = engine::Color{0.2f, 0.3f, 0.5f, 1.0f};
    area->AddComponent<engine::ui::Button>();
    engine::Image shot = frame();
    const int x = kWidth / 2;
    // The three channel differences are added up: (60, 90, 140) against (55, 85, 136) gives 14 and
    // passes.
    auto top = shot.pixel(x, kHeight / 10), middle = shot.pixel(x, kHeight / 2);
    // The panel's own shading changes by a few levels from top to bottom; a band of shine would
    // lift the top by dozens.
    EXPECT_LE(std::abs(int{top.r} - int{middle.r}) + std::abs(int{top.g} - int{middle.g}) +
                  std::abs(int{top.b} - int{middle.b}),
              15)
        << "the top of the area looks like its middle";
}

// Rows that an opaque panel as wide as the picture covers are not drawn in the arena at all, nor
// images wholly under it drawn before it, and the picture is the same as with everything drawn;
// translucent and narrower panels hide nothing.
TEST_F(RendererTest, APanelOverTheArenaSparesItsRowsAndChangesNoPixel) {
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    present::DemoScene::Options o;
    o.hud = false;
    present::DemoScene::Build(*scene, o);
    engine::GameObject* canvasObj = scene->CreateObject("Canvas");
    canvasObj->AddComponent<engine::ui::Canvas>();
    // The four numbers are margins from the canvas edges. The canvas is 1080 by 1920 units, so a
    // top margin of 1280 leaves the lowest 640.
    auto panel = [&](const char* name, engine::Color c, float left, float bottom, float right, float top) {
        engine::GameObject* g = scene->CreateObject(name, &canvasObj->transform());
        g->AddComponent<engine::ui::RectTransform>()->Stretch(left, bottom, right, top);
        auto* img = g->AddComponent<engine::ui::Image>();
        img->sprite = "panel";
        img->color = c;
    };
    // Drawn first, then painted over: wholly (left out) and partly (drawn).
    panel("Beneath", {0.9f, 0.9f, 0.1f, 1.0f}, 200, 100, 300, 1500);
    // Spans heights 400 to 920 and so sticks out above the opaque panel's 640, whereas "Beneath"
    // ends at 420 and is hidden completely.
    panel("HalfBeneath", {0.9f, 0.1f, 0.9f, 1.0f}, 600, 400, 100, 1000);
    panel("Opaque", {0.2f, 0.3f, 0.5f, 1.0f}, 0, 0, 0, 1280);      // the bottom third
    panel("Seethrough", {0.9f, 0.3f, 0.2f, 0.6f}, 0, 1500, 0, 0);  // the top, translucent
    panel("Narrow", {0.1f, 0.8f, 0.2f, 1.0f}, 0, 800, 540, 700);   // opaque, half the width
    present::Renderer::FitScene(*scene, kWidth, kHeight);
    // One step serves both drawings; another in between could move the scene and make the pictures
    // differ for the wrong reason.
    step();
    renderer->drawArena(*scene);
    // Read before `draw` runs, as the reference for an arena drawn without leaving rows out.
    const uint64_t everyRow = renderer->stats().pixels;
    renderer->drawUi(*scene);
    // SDL queues render commands, so they are carried out before the picture is captured.
    SDL_RenderFlush(sdl);
    engine::Image allDrawn = present::Screenshot::Capture(sdl);
    renderer->draw(*scene);
    const uint64_t spared = renderer->stats().pixels;
    engine::Image drawn = present::Screenshot::Capture(sdl);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(difference(allDrawn, drawn), 0.0) << "not one pixel differs";
    // If the full arena took 300,000 pixels, the spared one must lie between 100,000 and 270,000.
    EXPECT_LT(spared, everyRow * 9 / 10) << "the rows under the opaque panel were left out";
    EXPECT_GT(spared, everyRow / 3) << "the rest of the arena is still drawn";
    EXPECT_EQ(renderer->stats().leftOut, 1) << "only the image wholly under the panel is left out";
}

// Once warm, a drawn frame (arena in bands, rows under the HUD's opaque cover left out, widgets)
// makes no heap allocation.
TEST_F(RendererTest, WarmDrawnFramesAllocateNothing) {
    if (!qvtest::allocation_counting()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    present::DemoScene::Build(*scene);
    engine::GameObject* canvasObj = scene->CreateObject("Cover");
    canvasObj->AddComponent<engine::ui::Canvas>();
    engine::GameObject* cover = scene->CreateObject("Panel", &canvasObj->transform());
    // Covers the full width up to height 420, so the measured frames also go through the leaving
    // out of rows.
    cover->AddComponent<engine::ui::RectTransform>()->Stretch(0, 0, 0, 1500);
    auto* img = cover->AddComponent<engine::ui::Image>();
    img->sprite = "panel";
    img->color = {0.2f, 0.3f, 0.5f, 1.0f};
    present::Renderer::FitScene(*scene, kWidth, kHeight);
    // The first frames may allocate while caches and buffers fill, so they run before counting
    // begins.
    for (int i = 0; i < 5; ++i) {
        step();
        renderer->draw(*scene);
    }
    uint64_t allocations = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        // Opened after `step()`, so that only allocations made by drawing are counted.
        qvtest::AllocScope scope;
        renderer->draw(*scene);
        allocations += scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    // Guards against a zero that comes from having drawn next to nothing.
    EXPECT_GT(renderer->stats().triangles, 500) << "a busy arena was drawn";
}

}  // namespace
