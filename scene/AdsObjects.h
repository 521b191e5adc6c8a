#pragma once
// The ad objects of the scene: the callback queue, the orchestrator and one child object per
// adapter slot of the settings asset, wired the way the editor shows them.

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "sdk/ads/AdsSettings.h"

namespace host::adnet {
class MediationSdk;
class AdmobMyPlugin;
}  // namespace host::adnet

namespace zephra::sdk {
class AdsHelper;
class AdsProcessCB;
}  // namespace zephra::sdk

namespace Quelvane {

// What BuildAdsObjects made.
struct AdsObjects {
    zephra::sdk::AdsProcessCB* queue = nullptr;
    zephra::sdk::AdsHelper* helper = nullptr;
};

// Builds the ad objects under `parent` from `settings`; `mediation` (may be null) is given to the
// MAX adapters; `admobMy` / `admobMyLow` (may be null) are the plugins behind the bridges of the
// in-house AdMob adapters of networks 0 and 10. Every object wakes only once it is fully wired.
AdsObjects BuildAdsObjects(engine::Scene& scene, engine::Transform* parent,
                           const zephra::sdk::AdsSettings& settings, host::adnet::MediationSdk* mediation,
                           host::adnet::AdmobMyPlugin* admobMy = nullptr,
                           host::adnet::AdmobMyPlugin* admobMyLow = nullptr);

// What BuildAdsOverlays made: the strip behind the banner and the overlay around full-screen ads.
struct AdsOverlays {
    engine::GameObject* bannerBg = nullptr;
    engine::GameObject* fullGift = nullptr;
    // The wait panel (the overlay's first child) and its close button.
    engine::GameObject* waitPanel = nullptr;
    engine::ui::Button* closeButton = nullptr;
};

// Builds under `canvas`, both hidden, the dark strip laid out behind the banner and the dim over
// the whole screen shown while a full-screen ad comes up, whose first child is the wait panel (a
// spinner, "Loading ad..." and a close button that gives up waiting); gives them to `helper` as
// its ImgBgBanner and bgFullGift. Made last under the canvas, they lie above every screen.
AdsOverlays BuildAdsOverlays(engine::Scene& scene, engine::Transform* canvas, zephra::sdk::AdsHelper& helper);

}  // namespace Quelvane
