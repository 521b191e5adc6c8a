#pragma once
// Unity Ads adapter (network 2); its SDK is not in this build: "no ad" to everything.

#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsUnity final : public AdsInactiveBase {
public:
    AdsUnity() : AdsInactiveBase("unity", Traits{.answersNative = true, .destroyHides = true}) {}
};

}  // namespace zephra::sdk
