// Pointer routing through the widget tree: the topmost target takes the pointer, graphics and
// non-interactable buttons block what lies below, clicks need down and up on the same button,
// and presses by path follow the same rules.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProbe.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::UiProbe;

class UiInputTest : public qvtest::UiFixture {
protected:
    // A 200x200 button with an image, centred at canvas point (540 + pos.x, 960 + pos.y); counts its clicks.
    Button* button(const std::string& name, Vec2 pos, int* clicks, GameObject* parent = nullptr) {
        GameObject* g = box(name, pos, {200, 200}, parent);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Screen point at an offset from the canvas centre.
    static Vec2 at(float dx, float dy) { return screen(540 + dx, 960 + dy); }

    engine::ui::UiInput& input() { return ui().input(); }
};

TEST_F(UiInputTest, LaterSiblingIsOnTopAndSiblingOrderDecides) {
    int a = 0, b = 0;
    button("A", {0, 0}, &a);
    Button* bb = button("B", {100, 0}, &b);
    EXPECT_TRUE(input().Tap(0, at(50, 0)));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Outside the overlap each button gets its own presses.
    EXPECT_TRUE(input().Tap(0, at(-80, 0)));
    EXPECT_EQ(a, 1);

    bb->transform().SetAsFirstSibling();
    EXPECT_TRUE(input().Tap(0, at(50, 0)));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(UiInputTest, PressOnAChildGoesToTheButtonAboveIt) {
    int clicks = 0;
    Button* b = button("Btn", {0, 0}, &clicks);
    GameObject* icon = box("Icon", {0, 0}, {80, 80}, &b->gameObject());
    icon->AddComponent<Image>();
    GameObject* label = box("Label", {0, 0}, {200, 200}, &b->gameObject());
    label->AddComponent<Text>()->text = "Play";

    engine::ui::UiRaycastHit hit = ui().Raycast(at(0, 0));
    EXPECT_EQ(hit.object, icon);
    EXPECT_EQ(hit.handler, b);
    EXPECT_TRUE(input().Tap(0, at(0, 0)));
    EXPECT_TRUE(input().Tap(0, at(90, 90)));  // only the text covers this corner; texts let it through
    EXPECT_EQ(clicks, 2);
}

// What lies over a button, and whether a press on it still reaches the button.
enum class Cover {
    ImagePanel,
    TransparentImagePanel,
    NonInteractableButton,
    NonTargetImage,
    InactivePanel,
    DisabledImage,
    TextOnly
};

struct CoverCase {
    const char* name;
    Cover cover;
    bool reachesButton;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class UiInputBlocking : public UiInputTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(UiInputBlocking, CoverDecidesWhetherThePressGoesThrough) {
    const CoverCase& c = GetParam();
    int under = 0, over = 0;
    button("Under", {0, 0}, &under);
    GameObject* top = box("Popup", {0, 0}, {600, 600});
    switch (c.cover) {
        case Cover::ImagePanel:
            top->AddComponent<Image>();
            break;
        case Cover::TransparentImagePanel:
            top->AddComponent<Image>()->color = engine::Color::clear();
            break;
        case Cover::NonInteractableButton: {
            top->AddComponent<Image>();
            auto* b = top->AddComponent<Button>();
            b->onClick.AddListener([&over] { ++over; });
            b->interactable = false;
            break;
        }
        case Cover::NonTargetImage:
            top->AddComponent<Image>()->raycastTarget = false;
            break;
        case Cover::InactivePanel:
            top->AddComponent<Image>();
            top->SetActive(false);
            break;
        case Cover::DisabledImage:
            top->AddComponent<Image>()->set_enabled(false);
            break;
        case Cover::TextOnly:
            top->AddComponent<Text>()->text = "Level 3";
            break;
    }
    // A blocked press is still taken by the UI, so the arena does not see it either.
    EXPECT_TRUE(input().PointerDown(0, at(0, 0)));
    EXPECT_TRUE(input().PointerUp(0, at(0, 0)));
    EXPECT_EQ(under, c.reachesButton ? 1 : 0);
    EXPECT_EQ(over, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UiInputBlocking,
    ::testing::Values(CoverCase{"ImagePanel", Cover::ImagePanel, false},
                      CoverCase{"TransparentImagePanel", Cover::TransparentImagePanel, false},
                      CoverCase{"NonInteractableButton", Cover::NonInteractableButton, false},
                      CoverCase{"NonTargetImage", Cover::NonTargetImage, true},
                      CoverCase{"InactivePanel", Cover::InactivePanel, true},
                      CoverCase{"DisabledImage", Cover::DisabledImage, true},
                      CoverCase{"TextOnly", Cover::TextOnly, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInputTest, HigherSortOrderCanvasIsOnTop) {
    int hud = 0, popup = 0;
    button("Btn", {0, 0}, &hud);
    GameObject* popupRoot = scene->CreateObject("PopupCanvas");
    auto* popupCanvas = popupRoot->AddComponent<engine::ui::Canvas>();
    GameObject* pb = box("Btn", {0, 0}, {200, 200}, popupRoot);
    pb->AddComponent<Image>();
    pb->AddComponent<Button>()->onClick.AddListener([&popup] { ++popup; });

    // Same order: the canvas created later is on top.
    input().Tap(0, at(0, 0));
    EXPECT_EQ(popup, 1);
    canvas->sortOrder = 5;
    input().Tap(0, at(0, 0));
    EXPECT_EQ(hud, 1);
    popupCanvas->sortOrder = 6;
    input().Tap(0, at(0, 0));
    EXPECT_EQ(popup, 2);
    // A whole canvas switched off takes nothing.
    popupRoot->SetActive(false);
    input().Tap(0, at(0, 0));
    EXPECT_EQ(hud, 2);
}

TEST_F(UiInputTest, ClickNeedsDownAndUpOnTheSameButton) {
    int a = 0, b = 0;
    Button* ba = button("A", {-300, 0}, &a);
    button("B", {300, 0}, &b);

    EXPECT_TRUE(input().PointerDown(1, at(-300, 0)));
    EXPECT_TRUE(ba->isPressed());
    EXPECT_TRUE(input().PointerMove(1, at(300, 0)));
    EXPECT_TRUE(input().PointerUp(1, at(300, 0)));  // released over B
    EXPECT_FALSE(ba->isPressed());
    EXPECT_EQ(a + b, 0);

    // Wandering off and back before the release still clicks.
    input().PointerDown(1, at(-300, 0));
    input().PointerMove(1, at(0, 500));
    input().PointerUp(1, at(-300, 10));
    EXPECT_EQ(a, 1);

    // Two fingers on two buttons click each.
    input().PointerDown(1, at(-300, 0));
    input().PointerDown(2, at(300, 0));
    input().PointerUp(2, at(300, 0));
    input().PointerUp(1, at(-300, 0));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(UiInputTest, ButtonThatStopsBeingPressableWhileHeldDoesNotClick) {
    int clicks = 0;
    Button* b = button("Btn", {0, 0}, &clicks);

    input().PointerDown(0, at(0, 0));
    b->interactable = false;
    input().PointerUp(0, at(0, 0));
    b->interactable = true;

    input().PointerDown(0, at(0, 0));
    b->gameObject().SetActive(false);
    EXPECT_FALSE(b->isPressed());
    b->gameObject().SetActive(true);
    input().PointerUp(0, at(0, 0));

    input().PointerDown(0, at(0, 0));
    input().PointerCancel(0);
    EXPECT_FALSE(input().PointerUp(0, at(0, 0)));
    EXPECT_EQ(clicks, 0);

    // Destroyed while held: the release is still taken by the UI and nothing is called.
    input().PointerDown(0, at(0, 0));
    scene->Destroy(&b->gameObject());
    EXPECT_TRUE(input().PointerUp(0, at(0, 0)));
    step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiInputTest, PointsOffTheUiAreLeftToTheArena) {
    int clicks = 0;
    button("Btn", {0, 0}, &clicks);
    EXPECT_FALSE(input().IsPointerOverUi(at(0, 400)));
    EXPECT_FALSE(input().PointerDown(3, at(0, 400)));
    EXPECT_FALSE(input().IsPointerCaptured(3));
    EXPECT_FALSE(input().PointerMove(3, at(0, 0)));
    EXPECT_FALSE(input().PointerUp(3, at(0, 0)));  // a drag that started in the arena stays there
    EXPECT_EQ(clicks, 0);

    EXPECT_TRUE(input().IsPointerOverUi(at(0, 0)));
    EXPECT_TRUE(input().PointerDown(3, at(0, 0)));
    EXPECT_TRUE(input().PointerMove(3, at(0, 400)));  // the UI keeps a pointer that began on it
    EXPECT_TRUE(input().PointerUp(3, at(0, 400)));
}

class UiProbeTest : public UiInputTest {
protected:
    UiProbeTest() {
        hud = box("HUD", {}, {});
        hud->GetComponent<engine::ui::RectTransform>()->Stretch();
        pause = button("BtnPause", {300, 700}, &pauses, hud);
        GameObject* t = box("HealthTxt", {0, 800}, {300, 60}, hud);
        t->AddComponent<Text>()->text = "10/10";
    }
    GameObject* hud = nullptr;
    Button* pause = nullptr;
    int pauses = 0;
};

TEST_F(UiProbeTest, PressesAButtonByPathLikeATouch) {
    EXPECT_TRUE(UiProbe::PressButton(*scene, "Canvas/HUD/BtnPause"));
    EXPECT_TRUE(UiProbe::PressButton(hud->transform(), "BtnPause"));
    EXPECT_EQ(pauses, 2);
    EXPECT_FALSE(pause->isPressed());
    EXPECT_FALSE(input().IsPointerCaptured(UiProbe::kProbePointerId));
}

TEST_F(UiProbeTest, RefusesWhatAPlayerCouldNotPress) {
    engine::log::Capture cap;
    EXPECT_FALSE(UiProbe::PressButton(*scene, "Canvas/HUD/Missing"));
    EXPECT_TRUE(cap.contains("Canvas/HUD/Missing"));
    EXPECT_FALSE(UiProbe::PressButton(*scene, "Canvas/HUD/HealthTxt"));  // no button there

    pause->interactable = false;
    EXPECT_FALSE(UiProbe::PressButton(*scene, "Canvas/HUD/BtnPause"));
    pause->interactable = true;

    hud->SetActive(false);
    EXPECT_FALSE(UiProbe::PressButton(*scene, "Canvas/HUD/BtnPause"));
    hud->SetActive(true);

    // A popup over the whole screen covers the HUD.
    GameObject* popup = box("StopPopup", {}, {});
    popup->GetComponent<engine::ui::RectTransform>()->Stretch();
    popup->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    EXPECT_FALSE(UiProbe::PressButton(*scene, "Canvas/HUD/BtnPause"));
    EXPECT_TRUE(cap.contains("covered by 'StopPopup'"));
    EXPECT_EQ(pauses, 0);

    popup->SetActive(false);
    EXPECT_TRUE(UiProbe::PressButton(*scene, "Canvas/HUD/BtnPause"));
    EXPECT_EQ(pauses, 1);
}

TEST_F(UiProbeTest, ReadsTextsByPath) {
    EXPECT_EQ(UiProbe::ReadText(*scene, "Canvas/HUD/HealthTxt"), "10/10");
    EXPECT_EQ(UiProbe::ReadText(hud->transform(), "HealthTxt"), "10/10");
    engine::log::Capture cap;
    EXPECT_FALSE(UiProbe::ReadText(*scene, "Canvas/HUD/BtnPause").has_value());
    EXPECT_FALSE(UiProbe::ReadText(*scene, "Canvas/Nope").has_value());
    EXPECT_TRUE(cap.contains("no text at 'Canvas/HUD/BtnPause'"));
}

}  // namespace
