#pragma once
// MoPub adapter (network 7); its SDK is never initialised, so every load is marked waiting and fails.

#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsMoPub final : public AdsInactiveBase {
public:
    AdsMoPub()
        : AdsInactiveBase("MoPub", Traits{.answersNative = true,
                                          .destroyHides = true,
                                          .destroyResets = true,
                                          .sdkNeverInit = true}) {}
    // Whether a load is waiting for the SDK (which never starts), and whether it started.
    bool isWaitLoadBanner() const { return waitLoadBanner_; }
    bool isWaitLoadFull() const { return waitLoadFull_; }
    bool isWaitLoadGift() const { return waitLoadGift_; }
    bool isInitSdk = false;
};

}  // namespace zephra::sdk
