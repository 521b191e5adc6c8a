#pragma once
// Persistent counters that the analytics events of the ads and the shop draw on. Each reads and
// writes its own preferences key at once (default 0):
//
//     AnalyticCommonParam::countShowAdsFull += 1;
//     int shown = AnalyticCommonParam::countShowAdsFull;

#include "sdk/platform/StoredIntParam.h"

namespace zephra::sdk {

class AnalyticCommonParam {
public:
    // Interstitials shown.
    static StoredIntParam countShowAdsFull;
    // Rewarded ads shown.
    static StoredIntParam countShowAdsGift;
    // Money spent on skins.
    static StoredIntParam spendMoneyBuySkin;
    // The weapon selected.
    static StoredIntParam selectCurrentGun;
    // Money spent on weapons.
    static StoredIntParam spendMoneyBuyGun;
    // Money earned in total.
    static StoredIntParam totalEarnMoney;
};

}  // namespace zephra::sdk
