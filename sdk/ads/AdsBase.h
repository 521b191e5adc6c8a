#pragma once
// Base of every ad-network adapter: its ids, load and show state, pending callbacks, and the
// operations the orchestrator and the banner manager call.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Rect.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerType.h"

namespace zephra::sdk {

class AdsHelper;

class AdsBase : public engine::Component {
public:
    // Back link to the orchestrator (scene setting).
    engine::Handle<AdsHelper> advhelper;
    // Load attempts per request; the try counters stay below it.
    int toTryLoad = 1;
    // Network id (scene setting).
    int adsType = 0;

    // Android ids of the network's app and units (scene settings); android_splash_id is the
    // static-image interstitial unit.
    std::string android_app_id, android_bn_id, android_native_id, android_splash_id, android_full_id,
        android_gift_id;
    // The same for iOS; nothing here reads them.
    std::string ios_app_id, ios_bn_id, ios_native_id, ios_splash_id, ios_full_id, ios_gift_id;
    // Ids in use.
    std::string appId, bannerId, nativeId, splashId, fullId, giftId;

    // The network is initialised and may be asked to load.
    bool isEnable = false;
    int64_t timeLoadBN = 0, timeLoadFull = 0, timeLoadGift = 0;
    int BNTryLoad = 0, NTTryLoad = 0, FullTryLoad = 0, GiftTryLoad = 0;
    // Banner width in dp.
    int bnWidth = 0;
    // Banner slots 0 and 1.
    std::map<int, BannerType> dicBanner;
    AdCallBack cbBanner, cbNative, cbFullLoad, cbFullShow, cbGiftLoad, cbGiftShow;
    bool isNTLoading = false, isNTloaded = false;
    bool isFullLoading = false, isFullLoaded = false;
    // The pending interstitial is the static one.
    bool isSplash = false;
    // Network that filled the loaded interstitial.
    int adsFullSubType = 0;
    bool isGiftLoading = false, isGiftLoaded = false;
    // Rewarded-load retry time in seconds (no running operation reads it).
    int tLoadGiftErr = 15;
    // The reward was earned in the current show.
    bool isRewardCom = false;

    // Takes the ids (stored overrides first), resets the state, then AdsAwake().
    void Awake() override;
    bool wants_update() const override { return false; }

    virtual std::string getname() = 0;
    virtual void tryLoadBanner(int type) = 0;
    virtual void loadBanner(int type, AdCallBack cb) = 0;
    virtual bool showBanner(int type, int pos, int width, AdCallBack cb, float dxCenter) = 0;
    virtual bool showBanner(int type, const engine::ui::Rect& poscustom, AdCallBack cb) = 0;
    virtual void hideBanner(int type) = 0;
    virtual void destroyBanner(int type) = 0;
    virtual void tryLoadNative() = 0;
    virtual void loadNative(AdCallBack cb) = 0;
    virtual bool showNative(const engine::ui::Rect& pos, AdCallBack cb) = 0;
    virtual void hideNative() = 0;
    virtual void clearCurrFull() = 0;
    virtual void tryLoadFull(bool isSplashAds) = 0;
    virtual void loadFull(bool isSplashAds, AdCallBack cb) = 0;
    virtual bool showFull(bool isSplashAds, AdCallBack cb) = 0;
    virtual void clearCurrGift() = 0;
    virtual void tryloadGift() = 0;
    virtual void loadGift(AdCallBack cb) = 0;
    virtual bool showGift(AdCallBack cb) = 0;
    virtual void InitAds() = 0;
    virtual void AdsAwake() = 0;
    // Above 0 when an interstitial is ready to show now.
    virtual int getFullLoaded(bool isSplashAds);
    // Whether a rewarded ad is ready to show now.
    virtual bool getGiftLoaded();
    // Demand source of the loaded interstitial / rewarded ad, when the network tells it.
    virtual std::string_view fullSourceName() const { return {}; }
    virtual std::string_view giftSourceName() const { return {}; }

    // Id setters: ignored below 4 characters; otherwise set and stored as the override.
    void setBannerId(const std::string& adid);
    void setSplashId(const std::string& adid);
    void setFullId(const std::string& adid);
    void setGiftId(const std::string& adid);
    const std::string& getSplashId() const { return splashId; }
    const std::string& getFullId() const { return fullId; }
    const std::string& getGiftId() const { return giftId; }

    // An interstitial closed: reload after 2 s when the orchestrator asks for it.
    void onFullClose();
    // A rewarded ad closed: the same for rewarded ads.
    void onGiftClose();

protected:
    // Calls and clears a kept callback (the kept one is cleared before the call).
    static void callAndClear(AdCallBack& kept, AD_State state);
};

}  // namespace zephra::sdk
