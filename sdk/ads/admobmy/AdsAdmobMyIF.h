#pragma once
// What the in-house AdMob bridge asks of the native side: one operation per plugin method.

#include <string>

namespace zephra::sdk {

class AdsAdmobMyIF {
public:
    virtual ~AdsAdmobMyIF() = default;
    // Starts the plugin's ad SDK.
    virtual void Initialize() = 0;
    // Moves the banner (pos: AD_BANNER_POS) by dxCenter from the centre.
    virtual void setBannerPos(int pos, float dxCenter) = 0;
    // Loads the banner of adsId and shows it at pos for orientation orien (App_Open_ad_Orien).
    virtual void showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter) = 0;
    // Hides the banner.
    virtual void hideBanner() = 0;
    // Drops the loaded interstitial.
    virtual void clearCurrFull() = 0;
    // Loads an interstitial of adsId.
    virtual void loadFull(const std::string& adsId) = 0;
    // Shows the loaded interstitial (false when none).
    virtual bool showFull() = 0;
    // Drops the loaded rewarded ad.
    virtual void clearCurrGift() = 0;
    // Loads a rewarded ad of adsId.
    virtual void loadGift(const std::string& adsId) = 0;
    // Shows the loaded rewarded ad (false when none).
    virtual bool showGift() = 0;
};

}  // namespace zephra::sdk
