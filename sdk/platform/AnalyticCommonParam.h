#pragma once
// Persistent counters that the analytics events of the ads and the shop draw on. Each reads and
// writes its own preferences key at once (default 0):
//
//     AnalyticCommonParam::countShowAdsFull += 1;
//     int shown = AnalyticCommonParam::countShowAdsFull;

#include <cstdint>

namespace zephra::sdk {

// An int kept under one preferences key.
class StoredIntParam {
public:
    explicit constexpr StoredIntParam(const char* key) : key_(key) {}
    // The stored value (0 when never set).
    operator int32_t() const;
    // Stores `value`.
    StoredIntParam& operator=(int32_t value);
    // Adds `delta` to the stored value.
    StoredIntParam& operator+=(int32_t delta);
    // The preferences key.
    const char* key() const { return key_; }

private:
    const char* key_;
};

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
