#pragma once
// The events one AdMob bridge raises on the main thread, one per plugin callback.

#include <cstdint>
#include <string>

#include "sdk/ads/admobmy/AdsBridgeEvent.h"

namespace zephra::sdk {

struct AdsAdmobMyEvents {
    // Revenue: precision type, currency code, value in micros.
    using Paid = AdsBridgeEvent<int, std::string, int64_t>;
    using Error = AdsBridgeEvent<std::string>;
    using Plain = AdsBridgeEvent<>;

    Plain onBNLoaded;
    Error onBNLoadFail;
    Plain onBNClose, onBNOpen, onBNClick, onBNImpression;
    Paid onBNPaid;
    Plain onInterstitialLoaded;
    Error onInterstitialLoadFail;
    Error onInterstitialFailedToShow;
    Plain onInterstitialShowed, onInterstitialDismissed, onInterstitialImpresstion;
    Paid onInterstitialPaid;
    Plain onRewardLoaded;
    Error onRewardLoadFail;
    Error onRewardFailedToShow;
    Plain onRewardShowed, onRewardDismissed, onRewardImpresstion, onRewardReward;
    Paid onRewardPaid;
};

}  // namespace zephra::sdk
