#pragma once
// The SDK's own screens on the game's Canvas: the splash, the ad-wait overlay, the rating popup,
// the update prompt and the no-connection warning. The popups are templates made on first use;
// the overlay and the update prompt's parent are placed at once, inactive, above every screen.
//
// Stable object paths:
//   Canvas/PopupSplashLoading                  splash while loading (gone at its end)
//     .../Bar/Fill, .../TxtFill                bar and percentage
//   Canvas/PopupShowFirstAds                   ad-wait overlay: Dim (child 0), WaitIndicator (child 1)
//   Canvas/CanvasUpdate/PopupUpdate            update prompt: Panel/TxtTitle, Panel/TxtDes,
//                                              Panel/BtnUpdate, Panel/BtnClose
//   Canvas/PopupRate                           rating popup: Panel/Stars/Star1 .. Star5 (lit: .../On),
//                                              Panel/BtnRate, Panel/BtnClose
//   Canvas/PopupNotConnection                  warning: Panel/TxtTitle, Panel/TxtMsg, Panel/BtnOk
//   Canvas/CanvasUpdate, Canvas/MyOpenAdsStatic end below the safe area's top edge

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace zephra::sdk {
class SDKManager;
}

namespace Quelvane::screens {

// Registers the SDK popups' templates under their resource paths.
void RegisterSdkTemplates(engine::Scene& scene);
// Places the overlay and the update prompt's parent on `canvas` and wires the start-up object's
// scene fields (the splash's parent is the canvas itself). The update prompt's parent ends below
// the safe area's top edge (CanvasPropertyOverrider).
void BuildSdkScreens(engine::Scene& scene, engine::GameObject& canvas, zephra::sdk::SDKManager& sdk);
// Makes the SDK popups that other builders lay over the whole canvas (the in-house open ad,
// Canvas/MyOpenAdsStatic) end below the safe area's top edge, clear of a notch or status bar.
void FitFullCanvasPopupsBelowNotch(engine::GameObject& canvas);

}  // namespace Quelvane::screens
