// A warm frame of a HUD-sized widget tree (layout, safe area, draw list, hit tests, stick drags)
// allocates nothing on the heap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/AllocCounter.h"

namespace {

using engine::GameObject;

// Builds a HUD with 40 grid buttons, a filled bar and a stick, then repeats a frame of layout,
// drawing and pointer work while counting allocations. Setup and five warm frames come before the
// counter opens, so buffers can reach their size first. The final checks on items, clicks and the
// stick show that the measured frames did real work.
class UiFrameAlloc : public qvtest::UiFixture {};

TEST_F(UiFrameAlloc, WarmHudFramesAllocateNothing) {
    ui().SetSafeArea({0, 80, 1080, 1800});
    GameObject* safe = box("Safe", {}, {});
    safe->AddComponent<engine::ui::SafeArea>();
    GameObject* grid = box("Grid", {0, 200}, {900, 900}, safe);
    auto* lg = grid->AddComponent<engine::ui::LayoutGroup>();
    lg->kind = engine::ui::LayoutGroup::Kind::Grid;
    int clicks = 0;
    for (int i = 0; i < 40; ++i) {
        GameObject* b = box("Item" + std::to_string(i), {}, {}, grid);
        b->AddComponent<engine::ui::Image>();
        b->AddComponent<engine::ui::Button>()->onClick.AddListener([&clicks] { ++clicks; });
        GameObject* t = box("Txt", {}, {100, 40}, b);
        t->AddComponent<engine::ui::Text>()->text = "00";
    }
    auto* fill = box("Health", {0, 850}, {600, 40}, safe)->AddComponent<engine::ui::Image>();
    fill->type = engine::ui::Image::Type::Filled;
    GameObject* stickObj = box("Stick", {0, -700}, {300, 300}, safe);
    stickObj->AddComponent<engine::ui::Image>();
    auto* stick = stickObj->AddComponent<engine::ui::Joystick>();

    // The list lives outside the frame so that its capacity is reused; a new vector in each frame
    // would allocate.
    std::vector<engine::ui::UiDrawItem> items;
    auto frame = [&](int i) {
        step();
        fill->setFillAmount(static_cast<float>(i % 10) / 10.0f);
        ui().CollectDrawList(items);
        // This point lies on the stick; each frame presses, drags and releases it, so no pointer
        // stays captured.
        ui().input().PointerDown(1, screen(540, 260));
        ui().input().PointerMove(1, screen(540.0f + static_cast<float>(i % 50), 300));
        ui().input().PointerUp(1, screen(540, 260));
        // The tap goes to the first point if a widget is hit there, otherwise to the canvas
        // centre.
        ui().input().Tap(2, ui().Raycast(screen(100, 1500)) ? screen(100, 1500) : screen(540, 960));
    };
    for (int i = 0; i < 5; ++i) frame(i);  // warm
    qvtest::AllocScope scope;
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(scope.count(), 0u);
    // 40 * 2 + 1 + 1 = 82; the safe area and grid objects have no graphic and add no item.
    EXPECT_EQ(items.size(), 82u);  // 40 buttons and their texts, the bar and the stick
    EXPECT_GT(clicks, 0);
    EXPECT_FALSE(stick->isHeld());
}

}  // namespace
