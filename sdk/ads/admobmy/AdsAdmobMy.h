#pragma once
// The in-house AdMob adapter (networks 0 and 10). Its native plugin is not in this build yet, so it
// keeps the adapter contract and answers every request as "no ad" (never enabled); it already keeps
// the price-floor texts the orchestrator hands it.

#include <string>

#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsAdmobMy final : public AdsInactiveBase {
public:
    AdsAdmobMy()
        : AdsInactiveBase("admobmy",
                          Traits{.answersNative = true, .destroyHides = true, .destroyResets = true}) {}

    // Price floors of banner, interstitial and rewarded units, as the configuration gives them.
    std::string floorBanner, floorFull, floorGift;

    // Takes the price floors of the configuration in force.
    void initFloorEcpm(const ObjectAdsCf& cf) {
        floorBanner = cf.stepFloorECPMBanner;
        floorFull = cf.stepFloorECPMFull;
        floorGift = cf.stepFloorECPMGift;
    }
    // Prepares the banner view: nothing without the plugin.
    void initBanner() {}
};

}  // namespace zephra::sdk
