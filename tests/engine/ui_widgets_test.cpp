// Widget behaviour: listener lists, sliders, filled images, toggles and the renderer's draw list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvent.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::Slider;
using engine::ui::UiEvent;

// Checks the event lists, sliders, filled images, toggles and draw list from the outside. Plain
// widgets are built on the stack, while those that need layout or input go through UiWidgetTest,
// whose boxes sit on a canvas and are pressed with simulated pointers. Value rules run as tables:
// a case sets a start value, applies one change, then compares the stored value and, for sliders,
// the number of callbacks. Listeners are added after the starting state is in place, so recorded
// calls come from the step under test alone.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(UiEventTest, CallsListenersInOrderAndRemovesById) {
    UiEvent<int> ev;
    std::vector<std::string> calls;
    uint64_t a = ev.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    ev.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    EXPECT_NE(a, 0u);
    // A null callback is refused with id 0, which is why a real listener's id must never be 0.
    EXPECT_EQ(ev.AddListener(nullptr), 0u);
    ev.Invoke(1);
    EXPECT_TRUE(ev.RemoveListener(a));
    EXPECT_FALSE(ev.RemoveListener(a));
    ev.Invoke(2);
    ev.RemoveAllListeners();
    ev.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(UiEventTest, ChangesMadeByAListenerApplyFromTheNextCall) {
    UiEvent<> ev;
    std::vector<std::string> calls;
    uint64_t later = 0;
    uint64_t self = 0;
    self = ev.AddListener([&] {
        calls.push_back("self");
        ev.RemoveListener(self);   // removing itself while running
        ev.RemoveListener(later);  // a listener not yet called this time is skipped
        ev.AddListener([&] { calls.push_back("added"); });
        // Growing the list a lot must not disturb the running listener.
        for (int i = 0; i < 64; ++i) ev.AddListener([] {});
        calls.push_back("self-end");
    });
    later = ev.AddListener([&] { calls.push_back("later"); });
    ev.Invoke();
    // "later" was removed before its turn came, and "added" joined during the call, so neither
    // shows up in this round.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "self-end"}));
    calls.clear();
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    // Both original listeners are gone; what remains is "added" plus the 64 empty ones, 1 + 64 =
    // 65.
    EXPECT_EQ(ev.listenerCount(), 65);
}

TEST(UiEventTest, RemoveAllFromInsideStopsTheRestAndKeepsNewOnes) {
    UiEvent<> ev;
    int second = 0, added = 0;
    ev.AddListener([&] {
        ev.RemoveAllListeners();
        ev.AddListener([&] { ++added; });
    });
    ev.AddListener([&] { ++second; });
    ev.Invoke();
    ev.Invoke();
    // The clear also drops listeners still waiting in the running call, so the second one never
    // gets its turn.
    EXPECT_EQ(second, 0);
    // The replacement sits out the call that added it and runs once in the second, by which time
    // the listener that added it is gone.
    EXPECT_EQ(added, 1);
}

class UiWidgetTest : public qvtest::UiFixture {};

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float start, set;
    float expected;
    int callbacks;  // from the set alone
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// raw bytes when a case fails.
void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam because the fixture already brings in
// testing::Test, and a second copy of that base would be ambiguous.
class UiSliderValues : public UiWidgetTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(UiSliderValues, ClampsRoundsAndReportsChanges) {
    const SliderCase& c = GetParam();
    auto* s = box("Slider", {}, {400, 40})->AddComponent<Slider>();
    s->setMinValue(c.min);
    s->setMaxValue(c.max);
    s->setWholeNumbers(c.whole);
    // Set after the limits and rounding, so the start value is judged by the case's own range, and
    // silently, before the listener is attached.
    s->SetValueWithoutNotify(c.start);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->setValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    // Stops here on a wrong count; the check below only reads the last value when there is one.
    ASSERT_EQ(static_cast<int>(seen.size()), c.callbacks);
    if (!seen.empty()) {
        EXPECT_FLOAT_EQ(seen.back(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UiSliderValues,
                         ::testing::Values(SliderCase{"Inside", 0, 1, false, 0, 0.4f, 0.4f, 1},
                                           SliderCase{"AboveMax", 0, 1, false, 0, 3, 1, 1},
                                           SliderCase{"BelowMin", 2, 5, false, 3, -1, 2, 1},
                                           SliderCase{"SameValue", 0, 1, false, 0.5f, 0.5f, 0.5f, 0},
                                           SliderCase{"WholeRounds", 0, 10, true, 0, 2.6f, 3, 1},
                                           SliderCase{"WholeRoundsToSame", 0, 10, true, 3, 3.2f, 3, 0},
                                           SliderCase{"ReversedLimits", 10, 0, false, 5, 15, 10, 1},
                                           SliderCase{"NaNRefused", 0, 1, false, 0.3f, kNaN, 0.3f, 0},
                                           SliderCase{"InfinityRefused", 0, 1, false, 0.3f,
                                                      std::numeric_limits<float>::infinity(), 0.3f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiWidgetTest, SliderLimitsReclampTheValueAndDragsSetIt) {
    GameObject* g = box("Slider", {0, 0}, {400, 40});
    auto* s = g->AddComponent<Slider>();
    GameObject* fill = box("Fill", {}, {}, g);
    s->fillRect = fill->GetComponent<engine::ui::RectTransform>();
    s->setMaxValue(10);
    s->setValue(8);
    int calls = 0;
    // Attached after the value reached 8, so the single call counted below comes from the lowered
    // maximum pulling 8 down to 5.
    s->onValueChanged.AddListener([&](float) { ++calls; });
    s->setMaxValue(5);
    EXPECT_FLOAT_EQ(s->value(), 5);
    EXPECT_EQ(calls, 1);

    // Pointer at three quarters of the width (the slider spans canvas x 340..740).
    s->setMaxValue(4);
    s->setWholeNumbers(true);
    // 640 lies 300 into a width of 400, so the fraction is 0.75 and the value 0.75 * 4 = 3,
    // already whole.
    ui().input().PointerDown(0, screen(640, 960));
    EXPECT_FLOAT_EQ(s->value(), 3);
    ui().input().PointerMove(0, screen(900, 960));  // dragged past the end
    EXPECT_FLOAT_EQ(s->value(), 4);
    ui().input().PointerUp(0, screen(900, 960));
    // The fill's right anchor follows the value as a fraction of the range, here 4 / 4 = 1.
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::RectTransform>()->anchorMax.x, 1.0f);

    // A press at the left end would give 0 on a live slider, so a value still at 4 shows that the
    // press was ignored.
    s->interactable = false;
    ui().input().PointerDown(0, screen(340, 960));
    ui().input().PointerUp(0, screen(340, 960));
    EXPECT_FLOAT_EQ(s->value(), 4);
}

struct FillCase {
    const char* name;
    float set;
    float expected;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class UiImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiImageFill, ClampsFillAmount) {
    Image img;
    img.setFillAmount(GetParam().set);
    EXPECT_FLOAT_EQ(img.fillAmount(), GetParam().expected);
}

// Unlike the slider, an image has no refusal: NaN turns into 0 and infinity into a full 1.
INSTANTIATE_TEST_SUITE_P(Table, UiImageFill,
                         ::testing::Values(FillCase{"Inside", 0.35f, 0.35f}, FillCase{"Above", 1.5f, 1.0f},
                                           FillCase{"Below", -0.2f, 0.0f}, FillCase{"NaN", kNaN, 0.0f},
                                           FillCase{"Infinite", std::numeric_limits<float>::infinity(),
                                                    1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiImageFillGauge, StepsStopAtFull) {
    Image gauge;
    gauge.type = Image::Type::Filled;
    gauge.setFillAmount(0);
    // Thirty steps of 0.05 would add up to 1.5; clamping on each call holds the gauge at 1 from
    // about the twentieth step.
    for (int i = 0; i < 30; ++i) gauge.setFillAmount(gauge.fillAmount() + 0.05f);
    EXPECT_FLOAT_EQ(gauge.fillAmount(), 1.0f);
}

TEST_F(UiWidgetTest, ToggleFlipsOnClickAndShowsItsMark) {
    GameObject* g = box("Toggle", {0, 0}, {100, 100});
    g->AddComponent<Image>();
    auto* t = g->AddComponent<engine::ui::Toggle>();
    GameObject* mark = box("Check", {}, {50, 50}, g);
    t->graphic = mark;
    // Hides the mark without a callback, so the first tap is a change from off to on.
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->activeSelf());
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    EXPECT_TRUE(ui().input().Tap(0, screen(540, 960)));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->activeSelf());
    // The check mark is drawn over the toggle but a press on it still flips the toggle.
    mark->AddComponent<Image>();
    // This tap lands on the mark's own image and must reach the parent toggle, giving the false in
    // the list below.
    ui().input().Tap(0, screen(540, 960));
    t->interactable = false;
    ui().input().Tap(0, screen(540, 960));
    // The third tap adds no entry because the toggle was no longer interactable.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UiWidgetTest, DrawListFollowsCanvasOrderThenTheTree) {
    GameObject* panel = box("Panel", {0, 0}, {400, 400});
    panel->AddComponent<Image>();
    GameObject* label = box("Label", {0, 0}, {100, 50}, panel);
    label->AddComponent<engine::ui::Text>()->text = "Hi";
    GameObject* hidden = box("Hidden", {0, 0}, {10, 10}, panel);
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    GameObject* invisible = box("Invisible", {0, 0}, {10, 10}, panel);
    invisible->AddComponent<Image>()->color = engine::Color::clear();
    GameObject* after = box("After", {0, 0}, {10, 10});
    after->AddComponent<Image>();

    GameObject* topRoot = scene->CreateObject("Popups");
    topRoot->AddComponent<engine::ui::Canvas>();
    GameObject* popup = box("Popup", {0, 0}, {10, 10}, topRoot);
    popup->AddComponent<Image>();
    canvas->sortOrder = 1;  // the first canvas now draws after the popups

    std::vector<engine::ui::UiDrawItem> items;
    // Room for more than the four items expected, so the later pointer comparison can't be upset
    // by the vector having to grow.
    items.reserve(16);
    ui().CollectDrawList(items);
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const auto& i : items) names.push_back(i.object->name);
    // Within a canvas a parent comes before its children and siblings keep their order. The
    // inactive object and the one with a clear colour leave no entry.
    EXPECT_EQ(names, (std::vector<std::string>{"Popup", "Panel", "Label", "After"}));

    ui().SetScreen({540, 960});
    const auto* data = items.data();
    ui().CollectDrawList(items);
    EXPECT_EQ(items.data(), data);  // the same storage is reused
    ASSERT_EQ(items.size(), 4u);
    // At half scale the 400 wide panel is 200 wide around the screen centre (270, 480), so its
    // corner is at 270 - 100 = 170 and 480 - 100 = 380.
    const engine::ui::Rect& r = items[1].screenRect;  // the panel
    EXPECT_FLOAT_EQ(r.x, 170);
    EXPECT_FLOAT_EQ(r.y, 380);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(items[1].scaleFactor, 0.5f);
}

}  // namespace
