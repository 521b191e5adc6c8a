#include "sdk/ads/AdsHelper.h"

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

int AdsHelper::isRemoveAds() { return PlayerPrefsBase::Instance().getInt("key_mem_rm_ads", 0); }

bool AdsHelper::showFull(bool, int level, bool, bool, const std::string& showWhere, bool, bool, AdCallBack) {
    ++fullRequests_[showWhere];
    engine::log::info("quillo: showFull where=" + showWhere + " lv=" + std::to_string(level) +
                      " -> no interstitial ready");
    return false;
}

int AdsHelper::showGift(int lv, const std::string& showWhere, AdCallBack) {
    ++giftRequests_[showWhere];
    engine::log::info("quillo: showGift where=" + showWhere + " lv=" + std::to_string(lv) + " -> no rewarded ad ready");
    return -2;
}

void AdsHelper::showBanner(AD_BANNER_POS pos, App_Open_ad_Orien, int, int) {
    ++bannerRequests_;
    engine::log::info(std::string("quillo: showBanner pos=") + (pos == AD_BANNER_POS::TOP ? "top" : "bottom") +
                      " -> no banner network connected");
}

bool AdsHelper::isFull4Show(bool, bool, bool) const { return false; }
bool AdsHelper::isGift4Show(bool) const { return false; }

}  // namespace zephra::sdk
