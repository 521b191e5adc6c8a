/*
 * Builds the widget trees of four popups, and places the ad-wait overlay and the update prompt's
 * parent on the canvas. Registration only stores small lambdas; a popup's tree is made when its
 * lambda is called with a scene and a parent. Each popup builder puts a controller on the root,
 * lays out the children and leaves handles to the widgets in the controller's fields.
 * BuildSdkScreens registers the templates if needed, then hands the canvas, the overlay and the
 * update parent to the SDK manager as handles.
 */
#include "scene/SdkScreens.h"

#include <string>

#include "engine/resources/TemplateRegistry.h"
#include "engine/ui/RectTransform.h"
#include "scene/WidgetKit.h"
#include "ui/CanvasPropertyOverrider.h"
#include "ui/PopupNoConnectionCtr.h"
#include "ui/PopupRateCtl.h"
#include "ui/SDKManager.h"
#include "ui/SplashLoadingCtr.h"
#include "ui/UpdateGameController.h"

namespace Quelvane::screens {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::TextAnchor;
using zephra::sdk::SDKManager;
using namespace palette;

namespace {

// A popup root over its whole parent, inactive, with the dimmed backdrop that takes every press.
GameObject* popupRoot(Scene& scene, const char* name, Transform* parent) {
    GameObject* g = scene.CreateObject(name, parent);
    // Switched off before anything is added, so the caller fills in an inactive tree and whoever
    // shows the popup has to activate it.
    g->SetActive(false);
    g->AddComponent<engine::ui::RectTransform>()->Stretch();
    // Relies on image() taking presses by default; passing false here would let them through to
    // the screen behind.
    image(g, "panel_dim", kDim);
    return g;
}

// Unlike the other three popups this root does not come from popupRoot: it stays active from the
// start and its background is opaque instead of dimmed.
GameObject* buildSplash(Scene& scene, Transform* parent) {
    GameObject* root = scene.CreateObject("PopupSplashLoading", parent);
    root->AddComponent<engine::ui::RectTransform>()->Stretch();
    image(root, "", engine::Color{0.08f, 0.10f, 0.17f, 1.0f});
    auto* ctr = root->AddComponent<zephra::sdk::SplashLoadingCtr>();
    Transform* r = &root->transform();
    label(scene, "TxtTitle", r, {0.5f, 0.5f}, {1000, 200}, {0, 260}, "QUELVANE", 150, kGold,
          TextAnchor::MiddleCenter, true);
    label(scene, "TxtSub", r, {0.5f, 0.5f}, {1000, 90}, {0, 110}, "Archer Tower Defense", 56, kGrey);
    GameObject* bar = node(scene, "Bar", r, {0.5f, 0}, {800, 56}, {0, 380});
    image(bar, "bar_bg", kBarBg, false);
    // The 6-unit insets leave a 788 by 44 fill inside the 800 by 56 bar, so the background shows
    // as a frame.
    Image* fillImg = image(fill(scene, "Fill", &bar->transform(), 6, 6, 6, 6), "bar_combo", kGreen, false);
    // Filled mode shows progress through the fill amount, with no resizing of the rectangle. It
    // starts at 0 to agree with the "0%" text below; both are then reached through the
    // controller's handles.
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->setFillAmount(0.0f);
    ctr->imgFill = engine::Handle<Image>(fillImg);
    ctr->txtFill = engine::Handle<engine::ui::Text>(label(scene, "TxtFill", r, {0.5f, 0}, {400, 80}, {0, 290},
                                                          "0%", 52, kWhite, TextAnchor::MiddleCenter, true));
    label(scene, "TxtLoading", r, {0.5f, 0}, {800, 70}, {0, 470}, "Loading...", 44, kGrey);
    return root;
}

GameObject* buildRate(Scene& scene, Transform* parent) {
    GameObject* root = popupRoot(scene, "PopupRate", parent);
    auto* ctl = root->AddComponent<zephra::sdk::PopupRateCtl>();
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {900, 760});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    label(scene, "TxtTitle", p, {0.5f, 1}, {820, 100}, {0, -40}, "Enjoying the game?", 64, kWhite,
          TextAnchor::MiddleCenter, true);
    label(scene, "TxtDes", p, {0.5f, 1}, {820, 80}, {0, -150}, "Tap the stars to rate us", 44, kGrey);
    GameObject* row = node(scene, "Stars", p, {0.5f, 0.5f}, {800, 150}, {0, 20});
    // The controller has five separate button fields, so their addresses are gathered here for the
    // loop to assign by index. The order matters: entry i must be the field for Star(i+1),
    // matching stars[i].
    std::array<engine::Handle<Button>*, 5> starButtons{&ctl->star1, &ctl->star2, &ctl->star3, &ctl->star4,
                                                       &ctl->star5};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        // The x positions run -320, -160, 0, 160, 320. Stars 140 wide leave gaps of 20, and the
        // outer edges at -390 and 390 stay inside the 800-wide row.
        Button* b = button(scene, name.c_str(), &row->transform(), {0.5f, 0.5f}, {140, 140},
                           {static_cast<float>(-320 + 160 * i), 0}, "icon_star",
                           engine::Color{0.22f, 0.24f, 0.32f, 1.0f});
        // The lit star is a gold copy laid over the dark one. It ignores presses so that they
        // reach the button beneath, and it starts hidden, which means no rating is chosen yet.
        GameObject* on = fill(scene, "On", &b->transform());
        image(on, "icon_star", kGold, false);
        on->SetActive(false);
        ctl->stars[static_cast<size_t>(i)] = engine::Handle<GameObject>(on);
        *starButtons[static_cast<size_t>(i)] = engine::Handle<Button>(b);
    }
    // Rate spans x -380 to -20 and Later 20 to 380, which leaves a gap of 40 around the panel's
    // centre line.
    ctl->Rate = engine::Handle<Button>(
        button(scene, "BtnRate", p, {0.5f, 0}, {360, 130}, {-200, 60}, "button_green", kGreen, "Rate", 56));
    ctl->Close = engine::Handle<Button>(
        button(scene, "BtnClose", p, {0.5f, 0}, {360, 130}, {200, 60}, "button_gray", kCard, "Later", 56));
    // Keep this after the star, Rate and Close handles are assigned; this builder adds no click
    // listeners of its own.
    ctl->bindButtons();
    return root;
}

GameObject* buildUpdate(Scene& scene, Transform* parent) {
    GameObject* root = popupRoot(scene, "PopupUpdate", parent);
    auto* ctl = root->AddComponent<zephra::sdk::UpdateGameController>();
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {900, 760});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    // The title and description are kept in handles so that the controller can reach them; the
    // strings given here are only the initial wording.
    ctl->txtTitle = engine::Handle<engine::ui::Text>(label(scene, "TxtTitle", p, {0.5f, 1}, {820, 100},
                                                           {0, -40}, "Update available", 64, kWhite,
                                                           TextAnchor::MiddleCenter, true));
    ctl->txtDes = engine::Handle<engine::ui::Text>(
        label(scene, "TxtDes", p, {0.5f, 0.5f}, {800, 300}, {0, 40},
              "A new version of the game is ready. Update now for the latest levels and fixes.", 44, kGrey));
    // The listeners capture a handle instead of the raw controller pointer, and check it on each
    // press. If the handle no longer yields a controller, the press does nothing.
    engine::Handle<zephra::sdk::UpdateGameController> h(ctl);
    Button* update = button(scene, "BtnUpdate", p, {0.5f, 0}, {360, 130}, {-200, 60}, "button_green", kGreen,
                            "Update", 56);
    update->onClick.AddListener([h] {
        if (auto* c = h.get()) c->onClickUpdate();
    });
    Button* close =
        button(scene, "BtnClose", p, {0.5f, 0}, {360, 130}, {200, 60}, "button_gray", kCard, "Later", 56);
    close->onClick.AddListener([h] {
        if (auto* c = h.get()) c->onclickClose();
    });
    // Holds the button's object, not its Button component, because SetActive works on the object.
    ctl->btClose = engine::Handle<GameObject>(&close->gameObject());
    return root;
}

GameObject* buildNoConnection(Scene& scene, Transform* parent) {
    GameObject* root = popupRoot(scene, "PopupNotConnection", parent);
    auto* ctl = root->AddComponent<zephra::sdk::PopupNoConnectionCtr>();
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {900, 640});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    // The initial title and message come from the controller's own constants, so the default
    // wording has one home.
    ctl->title = engine::Handle<engine::ui::Text>(label(scene, "TxtTitle", p, {0.5f, 1}, {820, 100}, {0, -40},
                                                        zephra::sdk::PopupNoConnectionCtr::kDefaultTitle, 64,
                                                        kWhite, TextAnchor::MiddleCenter, true));
    ctl->msgtxt = engine::Handle<engine::ui::Text>(
        label(scene, "TxtMsg", p, {0.5f, 0.5f}, {800, 260}, {0, 20},
              zephra::sdk::PopupNoConnectionCtr::kDefaultMessage, 44, kGrey));
    engine::Handle<zephra::sdk::PopupNoConnectionCtr> h(ctl);
    button(scene, "BtnOk", p, {0.5f, 0}, {360, 130}, {0, 60}, "button_green", kGreen, "OK", 56)
        ->onClick.AddListener([h] {
            if (auto* c = h.get()) c->onClose();
        });
    return root;
}

}  // namespace

// The lambdas capture nothing and build into the scene and parent they are given, so no pointer
// from registration time is kept. The keys are the manager's own path constants; a popup requested
// under another path would not match.
void RegisterSdkTemplates(Scene& scene) {
    auto& reg = engine::TemplateRegistry::of(scene);
    reg.add(SDKManager::kPathSplash, [](Scene& s, Transform* parent) { return buildSplash(s, parent); });
    reg.add(SDKManager::kPathRate, [](Scene& s, Transform* parent) { return buildRate(s, parent); });
    reg.add(SDKManager::kPathUpdate, [](Scene& s, Transform* parent) { return buildUpdate(s, parent); });
    reg.add(SDKManager::kPathNoConnection,
            [](Scene& s, Transform* parent) { return buildNoConnection(s, parent); });
}

void BuildSdkScreens(Scene& scene, GameObject& canvas, SDKManager& sdk) {
    // The splash path stands for all four, since RegisterSdkTemplates adds them together. Code
    // that registers the splash by itself must add the other three too.
    if (!engine::TemplateRegistry::of(scene).contains(SDKManager::kPathSplash)) RegisterSdkTemplates(scene);
    Transform* c = &canvas.transform();
    // An overlay the scene placed already is kept.
    GameObject* overlay = sdk.PopupShowFirstAds.get();
    if (!overlay) {
        overlay = scene.CreateObject("PopupShowFirstAds", c);
        overlay->AddComponent<engine::ui::RectTransform>()->Stretch();
        // Dim is created before WaitIndicator because the documented layout counts on them being
        // child 0 and child 1. Dim takes the presses; the indicator lets them through.
        image(fill(scene, "Dim", &overlay->transform()), "panel_dim", kDim);
        GameObject* wait = node(scene, "WaitIndicator", &overlay->transform(), {0.5f, 0.5f}, {700, 200});
        image(wait, "panel", kPanel, false);
        text(wait, "Loading ad...", 56, kWhite, TextAnchor::MiddleCenter, true);
        overlay->SetActive(false);
    }

    // Created on every call, unlike the overlay, so call this function once per canvas.
    GameObject* update = scene.CreateObject("CanvasUpdate", c);
    update->AddComponent<engine::ui::RectTransform>()->Stretch();
    // The update prompt is laid over the whole canvas: it ends below a notch or status bar.
    update->AddComponent<zephra::sdk::CanvasPropertyOverrider>();
    // The root made by buildUpdate starts inactive as well, so activating this parent does not by
    // itself switch on the prompt's own flag.
    update->SetActive(false);

    sdk.CanvasLoading = engine::Handle<GameObject>(&canvas);
    // When the overlay existed already, this writes the same object back.
    sdk.PopupShowFirstAds = engine::Handle<GameObject>(overlay);
    sdk.canvasUpdate = engine::Handle<GameObject>(update);
}

// Call this after the builder that places MyOpenAdsStatic; if the object is not found, nothing
// happens. The component check makes repeated calls harmless, as a second overrider is not added.
void FitFullCanvasPopupsBelowNotch(GameObject& canvas) {
    // The in-house open ad's picture and its close button in the upper corner.
    if (Transform* t = canvas.transform().Find("MyOpenAdsStatic")) {
        GameObject& popup = t->gameObject();
        if (!popup.GetComponent<zephra::sdk::CanvasPropertyOverrider>())
            popup.AddComponent<zephra::sdk::CanvasPropertyOverrider>();
    }
}

}  // namespace Quelvane::screens
