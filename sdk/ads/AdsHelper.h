#pragma once
// The ad orchestrator the game talks to. This build has no ad network connected yet: every
// request is recorded and answered "nothing ready" (no interstitial shown, no rewarded ad,
// no banner), and no callback is ever called.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/ads/AdTypes.h"

namespace zephra::sdk {

class AdsHelper final : public engine::Component {
public:
    // The live orchestrator; set when created, cleared when destroyed.
    static AdsHelper* Instance;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // The stored "key_mem_rm_ads"; 1 means ads are removed.
    static int isRemoveAds();

    // Shows an interstitial when allowed and ready. Answers false: none is ready; `cb` is never called.
    bool showFull(bool isSplash, int level, bool isShowOnPlaying, bool isExcluse,
                  const std::string& showWhere, bool isShowLoad, bool ischecknumover, AdCallBack cb);
    // Shows a rewarded ad. Answers -2 (nothing ready); `cb` is never called.
    int showGift(int lv, const std::string& showWhere, AdCallBack cb);
    // Asks for the banner; nothing is shown.
    void showBanner(AD_BANNER_POS pos, App_Open_ad_Orien orien, int width, int dxCenter);
    // An interstitial is ready: never, in this build.
    bool isFull4Show(bool isOpenAds, bool isAll, bool isExcluse) const;
    // A rewarded ad is ready: never, in this build.
    bool isGift4Show(bool isAll) const;
    // An interstitial has been shown since start: never, in this build.
    bool isShowFulled = false;
    // An ad is on screen.
    bool isAdsShowing = false;

    // Requests made so far, by place ("show_ingame", "back_menu", ...): interstitial and rewarded.
    const std::map<std::string, int>& fullRequests() const { return fullRequests_; }
    const std::map<std::string, int>& giftRequests() const { return giftRequests_; }
    int bannerRequests() const { return bannerRequests_; }

private:
    std::map<std::string, int> fullRequests_;
    std::map<std::string, int> giftRequests_;
    int bannerRequests_ = 0;
};

}  // namespace zephra::sdk
