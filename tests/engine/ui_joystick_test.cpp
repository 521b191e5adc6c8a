// The on-screen joystick: pointer offsets to axis values, the circle clamp, release, one finger at
// a time, and the keyboard stand-in.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Joystick;

// Drives a 300x300 stick through the UI's pointer calls and reads back its axes and the position
// of its handle. The fixture builds the stick once per test, and each test turns offsets from the
// stick's centre into screen points with off() before pressing, moving or releasing numbered
// pointers. A press makes one pointer the stick's holder, and later moves count only from that
// pointer until it is released or the stick is hidden. Keyboard input is a separate value that
// shows through while no pointer holds the stick.
class UiJoystickTest : public qvtest::UiFixture {
protected:
    // A 300x300 stick centred at canvas point (540, 400), radius 100, with a handle.
    UiJoystickTest() {
        GameObject* bg = box("Joystick", {0, -560}, {300, 300});
        bg->AddComponent<engine::ui::Image>();
        stick = bg->AddComponent<Joystick>();
        stick->radius = 100;
        GameObject* h = box("Handle", {}, {80, 80}, bg);
        h->AddComponent<engine::ui::Image>();
        stick->handle = h->GetComponent<engine::ui::RectTransform>();
    }
    // Canvas y grows upwards, so a positive dy is up on the stick and gives a positive Vertical().
    // Offsets up to 150 on either axis still land on the 300x300 square, although the axes are
    // already full at 100.
    static Vec2 off(float dx, float dy) { return screen(540 + dx, 400 + dy); }
    Joystick* stick = nullptr;
};

// One row of the table: where the pointer is held and the axes that must follow. The handle needs
// no column of its own, since it must sit at expected times the radius of 100.
struct StickCase {
    const char* name;
    Vec2 offset;  // from the stick's centre, canvas units
    float deadZone;
    Vec2 expected;
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name;
}

class UiJoystickValues : public UiJoystickTest, public ::testing::WithParamInterface<StickCase> {};

// Presses at the centre first so that the stick takes pointer 0, then drags. The drag may end far
// outside the square, as with an offset of 300, and must still steer because the pointer is
// already held.
TEST_P(UiJoystickValues, MapsTheHeldPointerToAxes) {
    const StickCase& c = GetParam();
    stick->deadZone = c.deadZone;
    ASSERT_TRUE(ui().input().PointerDown(0, off(0, 0)));
    ui().input().PointerMove(0, off(c.offset.x, c.offset.y));
    EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
    // The length is limited, not each axis: (400, 400) becomes (0.707, 0.707) on the circle, where
    // a limit per axis would give (1, 1).
    EXPECT_LE(stick->Direction().magnitude(), 1.0f + 1e-5f);
    auto* h = stick->handle.get();
    // The handle shows the resulting axes, not the raw finger. At offset (10, 5) the length is
    // about 11.2 / 100 = 0.112, below the 0.2 dead zone, so the handle rests at the centre too.
    EXPECT_NEAR(h->anchoredPosition.x, c.expected.x * 100, 1e-2f);
    EXPECT_NEAR(h->anchoredPosition.y, c.expected.y * 100, 1e-2f);
}

// OutsideDeadZone expects -30 / 100 = -0.3 unchanged: the dead zone only cuts off small values and
// does not rescale what lies beyond it.
INSTANTIATE_TEST_SUITE_P(
    Table, UiJoystickValues,
    ::testing::Values(StickCase{"HalfRight", {50, 0}, 0, {0.5f, 0}},
                      StickCase{"FullDown", {0, -100}, 0, {0, -1}},
                      StickCase{"FarRightClamped", {300, 0}, 0, {1, 0}},
                      StickCase{"FarDiagonalOnCircle", {400, 400}, 0, {0.7071068f, 0.7071068f}},
                      StickCase{"InsideDeadZone", {10, 5}, 0.2f, {0, 0}},
                      StickCase{"OutsideDeadZone", {-30, 0}, 0.2f, {-0.3f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiJoystickTest, ReleaseCentresAndOnlyTheFirstFingerDrives) {
    // No move follows this press, yet the axis below reads 0.6: the value is measured from the
    // stick's centre, not from the point where the finger landed.
    ui().input().PointerDown(1, off(60, 0));
    EXPECT_TRUE(stick->isHeld());
    EXPECT_TRUE(ui().input().PointerDown(2, off(0, 60)));  // taken by the UI, ignored by the stick
    ui().input().PointerMove(2, off(0, -60));
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
    // Lifting the finger that never held the stick must not release it.
    ui().input().PointerUp(2, off(0, -60));
    EXPECT_TRUE(stick->isHeld());
    ui().input().PointerUp(1, off(60, 0));
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    EXPECT_EQ(stick->handle->anchoredPosition, Vec2(0, 0));
}

TEST_F(UiJoystickTest, AnotherFingerPressesAButtonWhileTheStickIsHeld) {
    // Moving on foot with one thumb and firing a skill with the other.
    GameObject* g = box("Skill", {300, 300}, {160, 160});
    g->AddComponent<engine::ui::Image>();
    int clicks = 0;
    g->AddComponent<engine::ui::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    ASSERT_TRUE(ui().input().PointerDown(1, off(0, 0)));
    ui().input().PointerMove(1, off(-80, 0));
    // The button's centre: 300 right of and above the canvas centre (540, 960), well clear of the
    // stick's square.
    const Vec2 skill = screen(540 + 300, 960 + 300);
    EXPECT_TRUE(ui().input().PointerDown(2, skill));
    // Goes from -80 to -100 while the second finger is down, so the -1.0 checked below can only
    // come from this move.
    ui().input().PointerMove(1, off(-100, 0));  // the thumb keeps steering meanwhile
    ui().input().PointerUp(2, skill);
    EXPECT_EQ(clicks, 1) << "the second finger's press and release clicked the button";
    EXPECT_TRUE(stick->isHeld());
    EXPECT_NEAR(stick->Horizontal(), -1.0f, 1e-4f) << "the first finger still drives the stick";
    ui().input().PointerUp(1, off(-100, 0));
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiJoystickTest, KeyboardStandsInWhileNoPointerHolds) {
    // The raw length is about 1.414, so the pair is scaled to length 1 and each axis becomes
    // 0.7071. Diagonal keys steer no faster than a single one.
    stick->SetKeyboardInput({1, 1});  // W and D together
    EXPECT_NEAR(stick->Direction().magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(stick->Horizontal(), 0.7071068f, 1e-5f);

    // A held pointer replaces the keyboard value but does not erase it: after the release below,
    // the same 0.7071 is back without another SetKeyboardInput.
    ui().input().PointerDown(0, off(-50, 0));
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4f);
    ui().input().PointerUp(0, off(-50, 0));
    EXPECT_NEAR(stick->Vertical(), 0.7071068f, 1e-5f);

    // One NaN component discards the whole vector, including the valid 1 on the other axis.
    stick->SetKeyboardInput({std::nanf(""), 1});
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    stick->SetKeyboardInput({-3, 0});
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1.0f);
    stick->SetKeyboardInput({0, 0});
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

// Hiding ends the hold for good. Showing the stick again does not resume it, so the later move of
// the same pointer leaves the axes at zero, yet PointerUp still reports that pointer as the UI's.
TEST_F(UiJoystickTest, HidingTheStickWhileHeldReleasesIt) {
    ui().input().PointerDown(0, off(80, 0));
    stick->gameObject().SetActive(false);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    stick->gameObject().SetActive(true);
    ui().input().PointerMove(0, off(80, 80));
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    EXPECT_TRUE(ui().input().PointerUp(0, off(80, 80)));
}

// At scale 0.5 the stick's centre is at pixel x 270, so the pointer is 25 pixels to the right.
// That is 50 canvas units, and 50 / 100 = 0.5, so the radius counts in canvas units and not in
// pixels.
TEST_F(UiJoystickTest, ScaledScreenGivesTheSameAxes) {
    ui().SetScreen({540, 960});
    // Canvas point (590, 400) is at screen pixel (295, 760).
    ui().input().PointerDown(0, {295, 760});
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    ui().input().PointerUp(0, {295, 760});
}

}  // namespace
