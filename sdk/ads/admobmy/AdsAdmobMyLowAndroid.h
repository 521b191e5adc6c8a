#pragma once
// The native side of the second in-house AdMob bridge: the same plugin class and listener.

#include "sdk/ads/admobmy/AdsAdmobMyAndroid.h"

namespace zephra::sdk {

class AdsAdmobMyLowAndroid final : public AdsAdmobMyAndroid {
public:
    using AdsAdmobMyAndroid::AdsAdmobMyAndroid;
};

}  // namespace zephra::sdk
