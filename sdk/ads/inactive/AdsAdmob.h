#pragma once
// Plain AdMob SDK adapter; its slot only gates the in-house AdMob adapter's registration. Answers "no ad".

#include "sdk/ads/inactive/AdsInactiveBase.h"

namespace zephra::sdk {

class AdsAdmob final : public AdsInactiveBase {
public:
    AdsAdmob() : AdsInactiveBase("adsmob", Traits{.answersNative = false, .recordsBannerShow = true}) {}
};

}  // namespace zephra::sdk
