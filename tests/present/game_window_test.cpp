// The window keeps the game's portrait picture whole: in a wide window it is drawn at 9:16 and
// shown in the middle between dark bars, in a tall one it fills the window, and on a resize the
// drawing follows the window's new shape. Runs on SDL's dummy video driver, which has real window
// surfaces to read back.

#include <gtest/gtest.h>

#include <memory>

#include "present/GameWindow.h"

namespace {

using present::GameWindow;

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    }
    void TearDown() override {
        window.reset();
        SDL_Quit();
        SDL_ResetHints();
    }
    void open(int w, int h, GameWindow::Options::Fit fit) {
        GameWindow::Options o;
        o.width = w;
        o.height = h;
        o.fit = fit;
        window = std::make_unique<GameWindow>();
        ASSERT_TRUE(window->open(o));
        ASSERT_NE(window->window(), nullptr) << "the dummy driver makes windows";
    }
    // Paints the drawn picture one colour and shows it.
    void showPicture(Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = window->surface();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
        window->present();
    }
    // A pixel of the window as shown.
    SDL_Color shownAt(int x, int y) {
        SDL_Surface* t = SDL_GetWindowSurface(window->window());
        Uint32 px = 0;
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect src{x, y, 1, 1};
        SDL_BlitSurface(t, &src, one, nullptr);
        px = *static_cast<Uint32*>(one->pixels);
        SDL_Color c{};
        SDL_GetRGB(px, one->format, &c.r, &c.g, &c.b);
        SDL_FreeSurface(one);
        return c;
    }
    std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowTest, AWideWindowShowsThePortraitPictureBetweenBars) {
    open(1280, 720, GameWindow::Options::Fit::Always);
    EXPECT_EQ(window->width(), 405) << "drawn at 9:16 for the window's height";
    EXPECT_EQ(window->height(), 720);
    EXPECT_EQ(window->windowWidth(), 1280);
    EXPECT_EQ(window->layout().shown.x, 437);
    showPicture(200, 40, 40);
    for (int x : {440, 640, 838}) {
        SDL_Color c = shownAt(x, 360);
        EXPECT_EQ(c.r, 200) << "the picture at x " << x;
        EXPECT_EQ(c.g, 40);
    }
    for (int x : {0, 300, 436, 843, 1279}) {
        SDL_Color c = shownAt(x, 360);
        EXPECT_LT(c.r, 40) << "a dark bar at x " << x;
        EXPECT_LT(c.g, 40);
    }
}

TEST_F(GameWindowTest, AResizeRedrawsAtTheNewShapeAndScalesUpOnBigScreens) {
    open(540, 960, GameWindow::Options::Fit::Always);
    EXPECT_EQ(window->width(), 540);
    EXPECT_TRUE(window->layout().unscaled());

    EXPECT_TRUE(window->resize(1920, 1080)) << "a new drawing size makes a new renderer";
    EXPECT_EQ(window->width(), 608);
    EXPECT_EQ(window->height(), 1080);
    EXPECT_FALSE(window->resize(1900, 1080)) << "only the bars changed: the same drawing";
    EXPECT_EQ(window->layout().shown.x, 646) << "but it is shown in the new middle";

    // A 4K screen: drawn at 1280 rows, scaled up to fill the window's height.
    SDL_SetWindowSize(window->window(), 3840, 2160);
    window->syncToWindow();
    EXPECT_EQ(window->height(), present::FrameLayout::kMaxDrawHeight);
    showPicture(30, 180, 60);
    SDL_Color mid = shownAt(1920, 2100);
    EXPECT_EQ(mid.g, 180) << "the scaled picture reaches the bottom of the window";
    EXPECT_LT(shownAt(1000, 1000).g, 40) << "left bar";
}

TEST_F(GameWindowTest, OffscreenDrivingDrawsExactlyTheSizeAskedFor) {
    // The dummy driver is no screen: screenshots and scripts get the size they asked for.
    open(1280, 720, GameWindow::Options::Fit::Auto);
    EXPECT_FALSE(window->onScreen());
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    showPicture(10, 20, 250);
    EXPECT_EQ(shownAt(5, 5).b, 250) << "no bars";
}

}  // namespace
