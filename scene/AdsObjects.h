#pragma once
// The ad objects of the scene: the callback queue, the orchestrator and one child object per
// adapter slot of the settings asset, wired the way the editor shows them.

#include "engine/core/Scene.h"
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

}  // namespace Quelvane
