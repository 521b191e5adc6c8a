// Rectangle math of the widget tree: anchors and pivots, parent chains with scale, canvas scaling
// to the screen, screen-space rectangles and the safe area.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::Vec2;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

// Sets up widgets on a 1080x1920 reference canvas and compares the rectangles they resolve to,
// within a thousandth of a unit. A rectangle is first placed in its parent from anchors, pivot,
// position and size, then carried through the parent chain to canvas space, and finally scaled to
// screen pixels. Canvas y grows upwards from the bottom while screen y grows downwards from the
// top, so the expected y values of the two spaces differ. Safe areas go the other way, from screen
// pixels into canvas units.
void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// One row of anchor settings. The parent's corner is off the origin and its sides differ, so a
// mixed-up axis or a forgotten parent offset changes the result.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // inside a parent rectangle of 1000x2000 at (100, 200)
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name;
}

class UiRectAnchors : public qvtest::UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

// The size is the anchor span plus sizeDelta, and the pivot lands on the anchor point plus the
// position. For StretchMargins the width is 1000 - 40 = 960, the pivot is at x = 100 + 500 - 10 =
// 590, and the left edge is 590 - 480 = 110.
TEST_P(UiRectAnchors, PlacesRectangleInsideParent) {
    const AnchorCase& c = GetParam();
    auto* rt = box("W", {}, {})->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    expect_rect(rt->LocalRectIn(Rect{100, 200, 1000, 2000}), c.expected);
}

// In BottomPanelClosed the panel hangs from the parent's bottom edge: 200 - 550 = -350, and its
// top is at -350 + 600 = 250, so 50 units still show inside the parent.
INSTANTIATE_TEST_SUITE_P(
    Table, UiRectAnchors,
    ::testing::Values(
        AnchorCase{"Centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {550, 1175, 100, 50}},
        AnchorCase{
            "CentreMoved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -40}, {100, 50}, {580, 1135, 100, 50}},
        AnchorCase{"StretchFull", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 200, 1000, 2000}},
        AnchorCase{
            "StretchMargins", {0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {-40, -60}, {110, 220, 960, 1940}},
        AnchorCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {120, 2070, 200, 100}},
        AnchorCase{"BottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 60}, {1045, 205, 50, 60}},
        AnchorCase{
            "TopBarStretchedAcross", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-20, 80}, {110, 2110, 980, 80}},
        AnchorCase{
            "PivotLowerLeft", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, {600, 1200, 100, 100}},
        AnchorCase{
            "PivotUpperRight", {.5f, .5f}, {.5f, .5f}, {1, 1}, {0, 0}, {100, 100}, {500, 1100, 100, 100}},
        AnchorCase{
            "BottomPanelClosed", {0, 0}, {1, 0}, {.5f, 0}, {0, -550}, {0, 600}, {100, -350, 1000, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

class UiRectChain : public qvtest::UiFixture {};

TEST_F(UiRectChain, ChildFollowsParentAndItsScaleAboutThePivot) {
    engine::GameObject* panel = box("Panel", {}, {200, 200});
    engine::GameObject* child = box("Child", {}, {50, 50}, panel);
    auto* crt = child->GetComponent<RectTransform>();
    // The panel spans 440 to 640 across and 860 to 1060 up. Place puts the child's upper-right
    // corner on the panel's, so its lower-left corner is at (590, 1010).
    crt->Place({1, 1}, {50, 50});
    expect_rect(crt->canvasRect(), {590, 1010, 50, 50});

    // The panel grows about its centre (540, 960), which moves its upper-right corner to (740,
    // 1160). The child stays in that corner and doubles as well: 740 - 100 = 640 and 1160 - 100 =
    // 1060.
    panel->transform().localScale = {2, 2, 1};
    expect_rect(panel->GetComponent<RectTransform>()->canvasRect(), {340, 760, 400, 400});
    expect_rect(crt->canvasRect(), {640, 1060, 100, 100});
}

// The group in between has no RectTransform, so the child is placed against the panel, whose
// centre is (340, 960). Half of its size of 20 taken off gives (330, 950).
TEST_F(UiRectChain, ObjectWithoutRectangleIsTransparentForItsChildren) {
    engine::GameObject* panel = box("Panel", {-200, 0}, {200, 200});
    engine::GameObject* group = scene->CreateObject("Group", &panel->transform());
    engine::GameObject* child = box("Child", {0, 0}, {20, 20}, group);
    expect_rect(child->GetComponent<RectTransform>()->canvasRect(), {330, 950, 20, 20});
}

TEST_F(UiRectChain, OffsetSettersMoveOneCornerOnly) {
    auto* rt = box("W", {}, {})->GetComponent<RectTransform>();
    // The margins are left, bottom, right, top: the width is 1080 - 10 - 30 = 1040 and the height
    // 1920 - 20 - 40 = 1860.
    rt->Stretch(10, 20, 30, 40);
    expect_rect(rt->canvasRect(), {10, 20, 1040, 1860});
    rt->pivot = {0.25f, 0.75f};
    // Read after the pivot change, so that the comparison below measures the setter alone. With an
    // off-centre pivot the setter has to adjust position and size together to keep the lower-left
    // corner still.
    Rect before = rt->canvasRect();
    rt->setOffsetMax({-100, -100});
    Rect after = rt->canvasRect();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    EXPECT_NEAR(after.xMax(), 1080 - 100, 1e-3f);
    EXPECT_NEAR(after.yMax(), 1920 - 100, 1e-3f);
}

// A match of 0 follows the width, 1 follows the height, and values between blend the two.
struct ScaleCase {
    const char* name;
    Vec2 screen;
    float match;
    float expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class UiCanvasScale : public ::testing::TestWithParam<ScaleCase> {};

// The blend is geometric, not an average. For TallBlended the ratios are 1080 / 1080 = 1 and 2400
// / 1920 = 1.25, and the result is the square root of 1.25, about 1.118, where an average would
// give 1.125.
TEST_P(UiCanvasScale, ScalesReferenceResolutionToScreen) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(Canvas::ComputeScaleFactor(c.screen, {1080, 1920}, c.match), c.expected, 1e-4f);
}

// Comparisons such as less-than are false for NaN, so it needs rows of its own beside the zero and
// negative sizes.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Table, UiCanvasScale,
                         ::testing::Values(ScaleCase{"Reference", {1080, 1920}, 0, 1.0f},
                                           ScaleCase{"HalfByWidth", {540, 960}, 0, 0.5f},
                                           ScaleCase{"HalfByHeight", {540, 960}, 1, 0.5f},
                                           ScaleCase{"TallByWidth", {1080, 2400}, 0, 1.0f},
                                           ScaleCase{"TallByHeight", {1080, 2400}, 1, 1.25f},
                                           ScaleCase{"TallBlended", {1080, 2400}, 0.5f, 1.118034f},
                                           ScaleCase{"WideBlended", {2160, 1920}, 0.5f, 1.4142136f},
                                           ScaleCase{"MatchAboveOneClamped", {1080, 2400}, 7.0f, 1.25f},
                                           ScaleCase{"ZeroScreen", {0, 0}, 0, 1.0f},
                                           ScaleCase{"NaNScreen", {kNaN, 1920}, 0, 1.0f},
                                           ScaleCase{"NegativeScreen", {-1080, 1920}, 0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference size is the divisor, so a zero or NaN side has no usable ratio and the scale falls
// back to 1.
TEST(UiCanvasScaleRef, UnusableReferenceGivesScaleOne) {
    EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor({1080, 1920}, {0, 1920}, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor({1080, 1920}, {1080, kNaN}, 0.5f), 1.0f);
}

class UiCanvasScreen : public qvtest::UiFixture {};

TEST_F(UiCanvasScreen, ScreenRectsFollowTheReportedScreen) {
    auto* rt = box("W", {}, {})->GetComponent<RectTransform>();
    rt->Place({0, 0}, {100, 100});
    // The box sits in the canvas's lower-left corner. Its screen y is the distance from the top of
    // the screen to its top edge: 1920 - 100 = 1820.
    expect_rect(rt->screenRect(), {0, 1820, 100, 100});

    ui().SetScreen({540, 960});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    expect_rect(rt->screenRect(), {0, 910, 50, 50});

    // A taller phone matched by width: the canvas grows in height, anchors follow.
    ui().SetScreen({1080, 2400});
    EXPECT_FLOAT_EQ(canvas->size().y, 2400.0f);
    rt->Place({1, 1}, {100, 100});
    // Upper right on the taller canvas: x = 1080 - 100 = 980, and y = 0 because the box touches
    // the top of the screen.
    expect_rect(rt->screenRect(), {980, 0, 100, 100});
}

// A bad size keeps the last good one: the scale stays at the 0.5 set by 540x960 and does not
// return to 1.
TEST_F(UiCanvasScreen, UnusableScreenSizeIsLoggedAndIgnored) {
    ui().SetScreen({540, 960});
    engine::log::Capture cap;
    ui().SetScreen({0, 960});
    ui().SetScreen({kNaN, 960});
    EXPECT_TRUE(cap.contains("unusable screen size"));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
}

class UiSafeArea : public qvtest::UiFixture {
protected:
    // The screen is 1080 wide, so the scale is 1 and pixels equal canvas units in tests that keep
    // it. The bar is a child of the safe-area object, which lets a test see content move along
    // with it.
    UiSafeArea() {
        ui().SetScreen({1080, 2400});
        safe = box("Safe", {}, {});
        safe->AddComponent<engine::ui::SafeArea>();
        bar = box("TopBar", {}, {}, safe);
        bar->GetComponent<RectTransform>()->Place({0.5f, 1}, {1080, 100});
    }
    engine::GameObject* safe = nullptr;
    engine::GameObject* bar = nullptr;
};

TEST_F(UiSafeArea, FitsItsRectangleToTheSafeArea) {
    // The area is given in screen pixels from the top: it ends at 100 + 2250 = 2350, leaving 50
    // below. In canvas space, measured from the bottom, that becomes y = 50.
    ui().SetSafeArea({0, 100, 1080, 2250});  // notch 100 px at the top, 50 px bar at the bottom
    step();
    expect_rect(safe->GetComponent<RectTransform>()->canvasRect(), {0, 50, 1080, 2250});
    // Content anchored to the top sits below the notch.
    expect_rect(bar->GetComponent<RectTransform>()->screenRect(), {0, 100, 1080, 100});
}

TEST_F(UiSafeArea, AppliesUnderAScaledScreenWithoutAFrameStep) {
    ui().SetScreen({540, 1200});  // scale 0.5, canvas 1080x2400
    // Each pixel is two canvas units here: x = 20 becomes 40 and the width 500 becomes 1000. The
    // area ends at pixel 1175 of 1200, and the 25 left below give y = 50.
    ui().SetSafeArea({20, 50, 500, 1125});
    ui().Refresh();
    expect_rect(safe->GetComponent<RectTransform>()->canvasRect(), {40, 50, 1000, 2250});
}

TEST_F(UiSafeArea, ClipsToTheScreenAndFallsBackToTheWholeScreen) {
    // Only the part on the screen counts: the right edge is -50 + 600 = 550, and the bottom edge
    // at 2950 is cut to 2400.
    ui().SetSafeArea({-50, -50, 600, 3000});
    ui().Refresh();
    expect_rect(safe->GetComponent<RectTransform>()->canvasRect(), {0, 0, 550, 2400});

    engine::log::Capture cap;
    // A zero width is refused, and the result is the whole screen, not the 550-wide area set
    // before. This differs from SetScreen, which keeps its last good value.
    ui().SetSafeArea({0, 0, 0, 100});
    EXPECT_TRUE(cap.contains("unusable safe area"));
    ui().Refresh();
    expect_rect(safe->GetComponent<RectTransform>()->canvasRect(), {0, 0, 1080, 2400});

    // Clipping this area to the screen leaves nothing, so it too ends as the whole screen instead
    // of an empty rectangle.
    ui().SetSafeArea({5000, 5000, 100, 100});  // valid but off this screen
    ui().Refresh();
    expect_rect(safe->GetComponent<RectTransform>()->canvasRect(), {0, 0, 1080, 2400});
}

}  // namespace
