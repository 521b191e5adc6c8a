// The portrait picture in windows of every shape: pillarboxed when wider than 9:16, whole when
// narrower, drawn at most 1280 pixels tall, and window points mapped back into drawn pixels.

#include <gtest/gtest.h>

#include <ostream>

#include "present/FrameLayout.h"

namespace {

using present::FrameLayout;

struct LayoutCase {
    const char* name;
    int windowW, windowH;
    int drawW, drawH;
    SDL_Rect shown;
};
// Names the case in test listings.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutTable, PictureSizeAndPlace) {
    const LayoutCase& c = GetParam();
    const FrameLayout l = FrameLayout::For(c.windowW, c.windowH);
    EXPECT_EQ(l.drawWidth, c.drawW);
    EXPECT_EQ(l.drawHeight, c.drawH);
    EXPECT_EQ(l.shown.x, c.shown.x);
    EXPECT_EQ(l.shown.y, c.shown.y);
    EXPECT_EQ(l.shown.w, c.shown.w);
    EXPECT_EQ(l.shown.h, c.shown.h);
    EXPECT_LE(l.shown.x + l.shown.w, std::max(1, c.windowW)) << "inside the window";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameLayoutTable,
    ::testing::Values(LayoutCase{"Default", 540, 960, 540, 960, {0, 0, 540, 960}},
                      LayoutCase{"TallPhoneShape", 540, 1170, 540, 1170, {0, 0, 540, 1170}},
                      LayoutCase{"Landscape720", 1280, 720, 405, 720, {437, 0, 405, 720}},
                      LayoutCase{"FullHdLandscape", 1920, 1080, 608, 1080, {656, 0, 608, 1080}},
                      LayoutCase{"FullHdPortrait", 1080, 1920, 720, 1280, {0, 0, 1080, 1920}},
                      LayoutCase{"UltraHdLandscape", 3840, 2160, 720, 1280, {1312, 0, 1215, 2160}},
                      LayoutCase{"Square", 800, 800, 450, 800, {175, 0, 450, 800}},
                      LayoutCase{"Degenerate", 0, -5, 1, 1, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLayoutTest, WindowPointsMapIntoTheDrawnPicture) {
    // Pillarboxed and scaled down: 3840 x 2160 shows a 1215 x 2160 strip drawn at 720 x 1280.
    const FrameLayout l = FrameLayout::For(3840, 2160);
    float x = 0, y = 0;
    l.toDrawn(static_cast<float>(l.shown.x), 0.0f, x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    l.toDrawn(static_cast<float>(l.shown.x + l.shown.w), 2160.0f, x, y);
    EXPECT_NEAR(x, 720.0f, 1e-3f);
    EXPECT_NEAR(y, 1280.0f, 1e-3f);
    l.toDrawn(100.0f, 1080.0f, x, y);
    EXPECT_LT(x, 0.0f) << "a point on the left bar lies outside the picture";
    // One to one when nothing is scaled or moved.
    const FrameLayout plain = FrameLayout::For(540, 960);
    EXPECT_TRUE(plain.unscaled());
    plain.toDrawn(123.0f, 456.0f, x, y);
    EXPECT_FLOAT_EQ(x, 123.0f);
    EXPECT_FLOAT_EQ(y, 456.0f);
    EXPECT_FALSE(l.unscaled());
}

}  // namespace
