#pragma once
// Adapter of the in-house AdMob plugin (network 0). It reaches the plugin through the scene's
// AdsAdmobMyBridge and hears back through the bridge's events, which arrive on the main thread.
// For each ad kind it walks a price-floor ladder: the floor units of the configuration in order,
// then its plain unit; a failed rung moves at once to the next, and only the last rung's failure
// fails the request (after a 1 s retry that counts against toTryLoad). Banner rungs that have ever
// loaded are asked first at the next show.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdsBase.h"
#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/ads/admobmy/AdsECPM.h"

namespace zephra::sdk {

class AdsAdmobMyBridgeBase;
struct AdsAdmobMyEvents;

class AdsAdmobMy : public AdsBase {
public:
    // Price-floor ladders and the rung being tried.
    std::vector<AdsECPM> listBannerEcpm, listFullEcpm, listGiftEcpm;
    int idxCurrEcpmBN = 0, idxCurrEcpmFull = 0, idxCurrEcpmGift = 0;
    // A banner request to the plugin is under way.
    bool isProcessShowBN = false;
    // Last horizontal banner offset asked for.
    float _membnDxCenter = 0;
    // Floor texts the ladders are built from (the configuration in force).
    std::string floorBanner, floorFull, floorGift;

    ~AdsAdmobMy() override;

    std::string getname() override { return "adsmobMy"; }
    void tryLoadBanner(int type) override;
    void loadBanner(int type, AdCallBack cb) override;
    bool showBanner(int type, int pos, int width, AdCallBack cb, float dxCenter) override;
    bool showBanner(int type, const engine::ui::Rect& poscustom, AdCallBack cb) override;
    void hideBanner(int type) override;
    void destroyBanner(int type) override;
    void tryLoadNative() override {}
    void loadNative(AdCallBack) override {}
    bool showNative(const engine::ui::Rect&, AdCallBack) override { return false; }
    void hideNative() override {}
    void clearCurrFull() override;
    void tryLoadFull(bool isSplashAds) override;
    void loadFull(bool isSplashAds, AdCallBack cb) override;
    bool showFull(bool isSplashAds, AdCallBack cb) override;
    void clearCurrGift() override;
    void tryloadGift() override;
    void loadGift(AdCallBack cb) override;
    bool showGift(AdCallBack cb) override;
    void InitAds() override;
    // Enabled; builds the ladders from the configuration in force and listens to the bridge.
    void AdsAwake() override;
    int getFullLoaded(bool isSplashAds) override;

    // Stops listening (events still queued for this adapter then reach nobody).
    void OnDestroy() override;

    // Takes the floors of a newly chosen configuration and rebuilds the banner and interstitial
    // ladders (the rewarded ladder keeps the floors it started with).
    void initFloorEcpm(const ObjectAdsCf& cf);
    // Rebuild one ladder from its floor text.
    void initBanner();
    void initFull();
    void initGift();

    // A ladder: every ";"-separated part of `floors` that begins with "ca-app", then `plainUnit`.
    static std::vector<AdsECPM> buildLadder(std::string_view floors, const std::string& plainUnit);
    // Whether a unit carries the AdMob publisher prefix.
    static bool isAdmobUnit(const std::string& unit);

    // Bridge events (main thread).
    void onBannerLoaded();
    void onBannerLoadFail(const std::string& err);
    void onFullLoaded();
    void onFullLoadFail(const std::string& err);
    void onFullShowed();
    void onFullFailedToShow(const std::string& err);
    void onFullDismissed();
    void onGiftLoaded();
    void onGiftLoadFail(const std::string& err);
    void onGiftShowed();
    void onGiftReward();
    void onGiftFailedToShow(const std::string& err);
    void onGiftDismissed();
    // Revenue: kind 0 banner, 1 interstitial, 2 rewarded.
    void onPaid(int kind, int precisionType, const std::string& currencyCode, int64_t valueMicros);

protected:
    // The bridge this adapter calls (null when none is in the scene).
    virtual AdsAdmobMyBridgeBase* bridge() const;
    // The events it listens to.
    virtual AdsAdmobMyEvents& bridgeEvents() const;
    // Start of its debug lines.
    virtual std::string_view tag() const { return "ads admobmy"; }
    // Whether it walks price floors (false: one rung per kind, the plain unit).
    virtual bool usesFloors() const { return true; }

private:
    bool pluginReady() const;
    bool isiPad() const;
    int orientation() const;
    void enqueueTo(AdCallBack cb, AD_State state);
    void enqueueStates(AdCallBack cb, AD_State first, AD_State second);
    void subscribe();
    template <class F>
    void logd(F&& make) const;

    std::vector<std::function<void()>> unsubscribe_;
    // Counts load requests, so a retry left over from an earlier request does nothing.
    int fullRequest_ = 0, giftRequest_ = 0;
};

}  // namespace zephra::sdk
