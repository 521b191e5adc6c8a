/*
 * Lets the first bridge to wake claim the static instance and create its native side; later ones
 * return early.
 */
#include "sdk/ads/admobmy/AdsAdmobMyBridge.h"

#include "engine/core/GameObject.h"
#include "sdk/ads/admobmy/AdsAdmobMyAndroid.h"

namespace zephra::sdk {

AdsAdmobMyBridge* AdsAdmobMyBridge::Instance = nullptr;
AdsAdmobMyEvents AdsAdmobMyBridge::Events;

void AdsAdmobMyBridge::Awake() {
    if (Instance) return;
    Instance = this;
    gameObject().name = "AdsAdmobMyBridge";
    createNative<AdsAdmobMyAndroid>();
}

void AdsAdmobMyBridge::OnDestroy() {
    // A duplicate that never claimed the slot must not clear it.
    if (Instance != this) return;
    Instance = nullptr;
    AdsAdmobMyBridgeBase::OnDestroy();
}

}  // namespace zephra::sdk
