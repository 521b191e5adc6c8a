#pragma once
// Meta Audience Network adapter (network 1); its SDK is not in this build: "no ad" to everything.

#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsFB final : public AdsInactiveBase {
public:
    AdsFB() : AdsInactiveBase("fb", Traits{.answersNative = false}) {}
};

}  // namespace zephra::sdk
