#pragma once
// ironSource adapter (network 3); its SDK is not in this build, so it answers every request as "no ad".

#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsIron final : public AdsInactiveBase {
public:
    AdsIron()
        : AdsInactiveBase("iron", Traits{.answersNative = true,
                                         .hideClearsShowing = true,
                                         .destroyHides = true,
                                         .destroyResets = true,
                                         .usesBaseFullFlag = true}) {}
    // Kept from the adapter's layout; nothing reads them.
    int statusLoadBanner = 0;
    static inline bool isInitAds = false;
};

}  // namespace zephra::sdk
