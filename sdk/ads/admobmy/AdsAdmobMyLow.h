#pragma once
// The second in-house AdMob adapter (network 10): its own bridge, one ad unit per kind (no price
// floors), and an InitAds() that only marks it enabled (the plugin's SDK is started by network 0).

#include "sdk/ads/admobmy/AdsAdmobMy.h"

namespace zephra::sdk {

class AdsAdmobMyLow final : public AdsAdmobMy {
public:
    std::string getname() override { return "adsmobMyLow"; }
    void InitAds() override;

protected:
    AdsAdmobMyBridgeBase* bridge() const override;
    AdsAdmobMyEvents& bridgeEvents() const override;
    std::string_view tag() const override { return "ads admobmyLow"; }
    bool usesFloors() const override { return false; }
};

}  // namespace zephra::sdk
