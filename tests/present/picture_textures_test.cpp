// Downloaded pictures on screen: an image whose sprite names a picture of the scene's store is
// drawn from a texture made once and scaled into its rectangle; a picture the store does not hold
// (never put, or dropped since) draws the image's colour; textures go when the store drops them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/RectTransform.h"
#include "present/Painter.h"
#include "present/PictureTextures.h"
#include "present/TextCache.h"
#include "present/UiRenderer.h"
#include "tests/present/RenderFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

using engine::ui::PictureStore;
using Pixel = engine::Image::Pixel;

constexpr Pixel kRed{230, 20, 20, 255}, kGreen{20, 200, 40, 255}, kBlue{30, 40, 220, 255},
    kYellow{240, 220, 30, 255};

// 32 x 32 in four quadrants: red, green above; blue, yellow below.
std::shared_ptr<const engine::Image> quadrants() {
    engine::Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.set_pixel(x, y, y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow));
    return std::make_shared<const engine::Image>(std::move(img));
}

bool near(Pixel a, Pixel b, int tolerance = 40) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
}

class PictureDrawTest : public qvtest::RenderFixture {
protected:
    void SetUp() override {
        engine::GameObject* canvasObj = scene->CreateObject("Canvas");
        canvasObj->AddComponent<engine::ui::Canvas>();
        engine::GameObject* g = scene->CreateObject("Picture", &canvasObj->transform());
        rect = g->AddComponent<engine::ui::RectTransform>();
        rect->Stretch(40, 100, 60, 140);
        image = g->AddComponent<engine::ui::Image>();
        image->sprite = "cache:quad.png";
        image->color = engine::Color::white();
    }
    // The pixel at a fraction of the picture's rectangle.
    Pixel at(const engine::Image& shot, float fx, float fy) {
        const engine::ui::Rect r = rect->screenRect();
        return shot.pixel(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
    }
    engine::ui::RectTransform* rect = nullptr;
    engine::ui::Image* image = nullptr;
};

TEST_F(PictureDrawTest, AStoredPictureIsScaledIntoTheImagesRectangle) {
    ASSERT_TRUE(PictureStore::Of(*scene).Put("quad.png", quadrants()));
    engine::Image shot = frame();
    EXPECT_TRUE(near(at(shot, 0.25f, 0.25f), kRed));
    EXPECT_TRUE(near(at(shot, 0.75f, 0.25f), kGreen));
    EXPECT_TRUE(near(at(shot, 0.25f, 0.75f), kBlue));
    EXPECT_TRUE(near(at(shot, 0.75f, 0.75f), kYellow));
    // Corners of the rectangle too: the picture fills it, not a square in it.
    EXPECT_TRUE(near(at(shot, 0.03f, 0.03f), kRed));
    EXPECT_TRUE(near(at(shot, 0.97f, 0.97f), kYellow));
    // The image's colour tints the picture.
    image->color = engine::Color{0.0f, 1.0f, 1.0f, 1.0f};
    shot = frame();
    const Pixel tinted = at(shot, 0.75f, 0.75f);
    EXPECT_LT(tinted.r, 30) << "red taken out by the tint";
    EXPECT_GT(tinted.g, 180);
}

TEST_F(PictureDrawTest, APictureTheStoreDoesNotHoldDrawsTheImagesColour) {
    image->color = engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Image shot = frame();
    EXPECT_TRUE(near(at(shot, 0.5f, 0.5f), Pixel{0, 0, 255, 255}, 60)) << "never put";

    ASSERT_TRUE(PictureStore::Of(*scene).Put("quad.png", quadrants()));
    image->color = engine::Color::white();
    shot = frame();
    ASSERT_TRUE(near(at(shot, 0.25f, 0.25f), kRed));

    PictureStore::Of(*scene).Clear();
    image->color = engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    shot = frame();
    EXPECT_TRUE(near(at(shot, 0.25f, 0.25f), Pixel{0, 0, 255, 255}, 60)) << "dropped since";
}

TEST_F(PictureDrawTest, ATextureIsMadeOnceAndReleasedWhenTheStoreDropsOrReplacesItsPicture) {
    PictureStore store;
    present::PictureTextures textures;
    textures.sync(sdl, &store);
    EXPECT_EQ(textures.get(store, "cache:quad.png"), nullptr) << "nothing to draw";
    ASSERT_TRUE(store.Put("quad.png", quadrants()));
    SDL_Texture* first = textures.get(store, "cache:quad.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures.get(store, "cache:quad.png"), first) << "made once";
    EXPECT_EQ(textures.size(), 1u);

    ASSERT_TRUE(store.Put("quad.png", quadrants()));  // another picture under the same name
    textures.sync(sdl, &store);
    EXPECT_EQ(textures.size(), 0u) << "the old picture's texture went";
    ASSERT_NE(textures.get(store, "cache:quad.png"), nullptr);

    ASSERT_TRUE(store.Put("other.png", quadrants()));
    textures.sync(sdl, &store);
    EXPECT_EQ(textures.size(), 1u) << "a picture still held keeps its texture";
    store.SetLimits(1, store.maxBytes());  // drops quad.png, the least recently used
    textures.sync(sdl, &store);
    EXPECT_EQ(textures.size(), 0u);

    ASSERT_NE(textures.get(store, "cache:other.png"), nullptr);
    textures.sync(sdl, nullptr);
    EXPECT_EQ(textures.size(), 0u) << "no store, no textures";
}

// The window's resize replaces the SDL renderer: the renderer is told first, lets go of the
// picture's texture while the old SDL renderer exists, and makes it again for the new one.
TEST_F(PictureDrawTest, ANewSdlRendererGetsTheTextureMadeAgain) {
    ASSERT_TRUE(PictureStore::Of(*scene).Put("quad.png", quadrants()));
    ASSERT_TRUE(near(at(frame(), 0.25f, 0.25f), kRed));
    renderer->set_target(nullptr);
    SDL_DestroyRenderer(sdl);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    renderer->set_target(sdl, surface);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    engine::Image shot = frame();
    EXPECT_TRUE(near(at(shot, 0.25f, 0.25f), kRed));
    EXPECT_TRUE(near(at(shot, 0.75f, 0.75f), kYellow));

    // The widget renderer on its own: told of the change, it holds no texture of the old renderer.
    present::Painter painter;
    painter.set_renderer(sdl);
    present::TextCache text;
    present::UiRenderer ui(painter, text);
    ui.set_renderer(sdl);
    ui.draw(*scene);
    EXPECT_EQ(ui.pictureTextures(), 1u);
    ui.draw(*scene);
    EXPECT_EQ(ui.pictureTextures(), 1u) << "made once";
    ui.set_renderer(nullptr);
    EXPECT_EQ(ui.pictureTextures(), 0u);
}

TEST_F(PictureDrawTest, WarmFramesWithAPictureAllocateNothing) {
    if (!qvtest::allocation_counting()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(PictureStore::Of(*scene).Put("quad.png", quadrants()));
    ASSERT_TRUE(PictureStore::Of(*scene).Put("other.png", quadrants()));
    frame();
    PictureStore::SpriteName(image->sprite, "other.png");
    frame();
    qvtest::AllocScope scope;
    for (int i = 0; i < 10; ++i) {
        // A promotion widget puts its pictures again as they take turns.
        PictureStore::Of(*scene).Put(
            i % 2 ? "quad.png" : "other.png",
            PictureStore::Of(*scene).Find(i % 2 ? "cache:quad.png" : "cache:other.png")->picture);
        PictureStore::SpriteName(image->sprite, i % 2 ? "quad.png" : "other.png");
        step();
        renderer->draw(*scene);
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
