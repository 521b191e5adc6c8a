/*
 * Keeps a single registered bridge: the first Awake() claims Instance and creates the native side,
 * later ones change nothing, and only the registered object's OnDestroy() clears it and runs the
 * base teardown.
 */
#include "sdk/ads/admobmy/AdsAdmobMyLowBridge.h"

#include "engine/core/GameObject.h"
#include "sdk/ads/admobmy/AdsAdmobMyLowAndroid.h"

namespace zephra::sdk {

AdsAdmobMyLowBridge* AdsAdmobMyLowBridge::Instance = nullptr;
AdsAdmobMyEvents AdsAdmobMyLowBridge::Events;

void AdsAdmobMyLowBridge::Awake() {
    if (Instance) return;
    Instance = this;
    gameObject().name = "AdsAdmobMyLowBridge";
    createNative<AdsAdmobMyLowAndroid>();
}

void AdsAdmobMyLowBridge::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    AdsAdmobMyBridgeBase::OnDestroy();
}

}  // namespace zephra::sdk
