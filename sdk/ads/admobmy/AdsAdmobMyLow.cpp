/*
 * Ties the second adapter to its own bridge: each lookup reads the registered instance afresh, and
 * initialisation enables the adapter only when a bridge exists and reports a plugin.
 */
#include "sdk/ads/admobmy/AdsAdmobMyLow.h"

#include "engine/log/Log.h"
#include "sdk/ads/admobmy/AdsAdmobMyLowBridge.h"

namespace zephra::sdk {

AdsAdmobMyBridgeBase* AdsAdmobMyLow::bridge() const {
    return AdsAdmobMyLowBridge::Instance;
}

AdsAdmobMyEvents& AdsAdmobMyLow::bridgeEvents() const {
    return AdsAdmobMyLowBridge::Events;
}

void AdsAdmobMyLow::InitAds() {
    const AdsAdmobMyBridgeBase* b = bridge();
    isEnable = b && b->hasPlugin();
    if (!isEnable) engine::log::info("quillo: ads admobmyLow has no AdMob plugin: no ads");
}

}  // namespace zephra::sdk
