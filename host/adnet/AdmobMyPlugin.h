#pragma once
// The in-house AdMob plugin as the game's native bridge sees it: a plugin object with one method
// per ad operation, created with a listener that the plugin calls back on threads of its own.
// Ad kinds are banner, interstitial ("full") and rewarded ("gift"); one of each at a time.

#include <cstdint>
#include <memory>
#include <string>

namespace host::adnet {

// The listener the plugin calls (on a thread of its own; never on the caller's thread inside a call).
class IFAdsAdmobMy {
public:
    virtual ~IFAdsAdmobMy() = default;

    // Banner view events.
    virtual void onBannerLoaded() = 0;
    virtual void onBannerLoadFail(const std::string& err) = 0;
    virtual void onBannerClose() = 0;
    virtual void onBannerOpen() = 0;
    virtual void onBannerClick() = 0;
    virtual void onBannerImpression() = 0;
    virtual void onBannerPaidEvent(int precisionType, const std::string& currencyCode,
                                   int64_t valueMicros) = 0;

    // Interstitial events.
    virtual void onFullLoaded() = 0;
    virtual void onFullLoadFail(const std::string& err) = 0;
    virtual void onFullFailedToShow(const std::string& err) = 0;
    virtual void onFullShowed() = 0;
    virtual void onFullDismissed() = 0;
    virtual void onFullImpresstion() = 0;
    virtual void onFullPaidEvent(int precisionType, const std::string& currencyCode, int64_t valueMicros) = 0;

    // Rewarded events.
    virtual void onGiftLoaded() = 0;
    virtual void onGiftLoadFail(const std::string& err) = 0;
    virtual void onGiftFailedToShow(const std::string& err) = 0;
    virtual void onGiftShowed() = 0;
    virtual void onGiftDismissed() = 0;
    virtual void onGiftImpresstion() = 0;
    virtual void onGiftReward() = 0;
    virtual void onGiftPaidEvent(int precisionType, const std::string& currencyCode, int64_t valueMicros) = 0;
};

// The plugin object. Calls come from the game's main thread.
class AdmobMyPlugin {
public:
    virtual ~AdmobMyPlugin() = default;

    // Sets the listener (held weakly; null detaches). Returns once no event is being delivered to
    // the previous listener.
    virtual void setListener(std::shared_ptr<IFAdsAdmobMy> listener) = 0;

    // Starts the ad SDK.
    virtual void Initialize() = 0;
    // Moves the banner view (pos: 0 top, 1 bottom; dxCenter: horizontal offset from the centre).
    virtual void setBannerPos(int pos, float dxCenter) = 0;
    // Loads the banner of `adsId` into the view and shows it at `pos` for orientation `orien`
    // (0 portrait, 1 landscape); answers onBannerLoaded or onBannerLoadFail.
    virtual void showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter) = 0;
    // Hides the banner view (a load under way stays hidden when it lands).
    virtual void hideBanner() = 0;
    // Drops the loaded interstitial.
    virtual void clearCurrFull() = 0;
    // Loads an interstitial of `adsId`; answers onFullLoaded or onFullLoadFail.
    virtual void loadFull(const std::string& adsId) = 0;
    // Shows the loaded interstitial; false when none is loaded (then nothing is reported).
    virtual bool showFull() = 0;
    // Drops the loaded rewarded ad.
    virtual void clearCurrGift() = 0;
    // Loads a rewarded ad of `adsId`; answers onGiftLoaded or onGiftLoadFail.
    virtual void loadGift(const std::string& adsId) = 0;
    // Shows the loaded rewarded ad; false when none is loaded (then nothing is reported).
    virtual bool showGift() = 0;
};

}  // namespace host::adnet
