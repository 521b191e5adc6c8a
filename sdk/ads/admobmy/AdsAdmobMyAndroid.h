#pragma once
// The native side of an in-house AdMob bridge: owns (borrows) the plugin object and is at the same
// time the listener the plugin calls back on its own threads. Each callback is only handed to the
// bridge, which queues it for the main thread; nothing here touches game or adapter state.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "host/adnet/AdmobMyPlugin.h"
#include "sdk/ads/admobmy/AdsAdmobMyBridgeBase.h"
#include "sdk/ads/admobmy/AdsAdmobMyIF.h"

namespace zephra::sdk {

class AdsAdmobMyAndroid : public AdsAdmobMyIF,
                          public host::adnet::IFAdsAdmobMy,
                          public std::enable_shared_from_this<AdsAdmobMyAndroid> {
public:
    // Talks to `plugin` and hands its callbacks to `bridge` (main thread).
    AdsAdmobMyAndroid(host::adnet::AdmobMyPlugin& plugin, AdsAdmobMyBridgeBase* bridge);
    // Registers this object as the plugin's listener (after it is owned by a shared pointer).
    void attach();

    void Initialize() override { plugin_.Initialize(); }
    void setBannerPos(int pos, float dxCenter) override { plugin_.setBannerPos(pos, dxCenter); }
    void showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter) override {
        plugin_.showBanner(adsId, pos, orien, iPad, dxCenter);
    }
    void hideBanner() override { plugin_.hideBanner(); }
    void clearCurrFull() override { plugin_.clearCurrFull(); }
    void loadFull(const std::string& adsId) override { plugin_.loadFull(adsId); }
    bool showFull() override { return plugin_.showFull(); }
    void clearCurrGift() override { plugin_.clearCurrGift(); }
    void loadGift(const std::string& adsId) override { plugin_.loadGift(adsId); }
    bool showGift() override { return plugin_.showGift(); }

    // Listener methods (plugin threads).
    void onBannerLoaded() override;
    void onBannerLoadFail(const std::string& err) override;
    void onBannerClose() override;
    void onBannerOpen() override;
    void onBannerClick() override;
    void onBannerImpression() override;
    void onBannerPaidEvent(int precisionType, const std::string& currencyCode, int64_t valueMicros) override;
    void onFullLoaded() override;
    void onFullLoadFail(const std::string& err) override;
    void onFullFailedToShow(const std::string& err) override;
    void onFullShowed() override;
    void onFullDismissed() override;
    void onFullImpresstion() override;
    void onFullPaidEvent(int precisionType, const std::string& currencyCode, int64_t valueMicros) override;
    void onGiftLoaded() override;
    void onGiftLoadFail(const std::string& err) override;
    void onGiftFailedToShow(const std::string& err) override;
    void onGiftShowed() override;
    void onGiftDismissed() override;
    void onGiftImpresstion() override;
    void onGiftReward() override;
    void onGiftPaidEvent(int precisionType, const std::string& currencyCode, int64_t valueMicros) override;

private:
    using E = AdsAdmobMyEvents;
    void plain(E::Plain E::*ev);
    void error(E::Error E::*ev, const std::string& err);
    void paid(E::Paid E::*ev, int precisionType, const std::string& currencyCode, int64_t valueMicros);

    host::adnet::AdmobMyPlugin& plugin_;
    // Read on the main thread only; plugin threads copy it (its shared count).
    const engine::Handle<AdsAdmobMyBridgeBase> bridge_;
};

}  // namespace zephra::sdk
