#include "sdk/ads/AdsHelper.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"

namespace zephra::sdk {

AdsHelper* AdsHelper::Instance = nullptr;

void AdsHelper::Awake() {
    if (!Instance) Instance = this;
}

void AdsHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int AdsHelper::isRemoveAds() {
    return PlayerPrefsBase::Instance().getInt("key_mem_rm_ads", 0);
}

bool AdsHelper::showFull(bool, int level, bool, bool, const std::string& showWhere, bool, bool, AdCallBack) {
    ++fullRequests_[showWhere];
    // Asked every so often during play: format on the stack, no allocation.
    char line[160];
    std::snprintf(line, sizeof line, "quillo: showFull where=%s lv=%d -> no interstitial ready",
                  showWhere.c_str(), level);
    engine::log::info(line);
    return false;
}

int AdsHelper::showGift(int lv, const std::string& showWhere, AdCallBack) {
    ++giftRequests_[showWhere];
    char line[160];
    std::snprintf(line, sizeof line, "quillo: showGift where=%s lv=%d -> no rewarded ad ready",
                  showWhere.c_str(), lv);
    engine::log::info(line);
    return -2;
}

void AdsHelper::showBanner(AD_BANNER_POS pos, App_Open_ad_Orien, int, int) {
    ++bannerRequests_;
    engine::log::info(std::string("quillo: showBanner pos=") +
                      (pos == AD_BANNER_POS::TOP ? "top" : "bottom") + " -> no banner network connected");
}

bool AdsHelper::isFull4Show(bool, bool, bool) const {
    return false;
}
bool AdsHelper::isGift4Show(bool) const {
    return false;
}

}  // namespace zephra::sdk
