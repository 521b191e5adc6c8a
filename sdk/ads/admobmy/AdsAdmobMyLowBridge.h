#pragma once
// The scene object "AdsAdmobMyLowBridge": the bridge of the second in-house AdMob adapter (network 10). The
// first one created is the registered Instance; its events are shared by the class.

#include "sdk/ads/admobmy/AdsAdmobMyBridgeBase.h"

namespace zephra::sdk {

class AdsAdmobMyLowBridge final : public AdsAdmobMyBridgeBase {
public:
    // The registered bridge, or null.
    static AdsAdmobMyLowBridge* Instance;
    // The events of this bridge class, one per plugin callback.
    static AdsAdmobMyEvents Events;

    AdsAdmobMyEvents& events() const override { return Events; }
    // Registers itself (the first one only), names its node and makes the native side.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zephra::sdk
