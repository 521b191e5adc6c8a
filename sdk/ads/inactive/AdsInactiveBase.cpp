/*
 * Answers ad requests for networks that cannot serve any, while keeping the callback and flag
 * bookkeeping of a real adapter. A load stores its callback, then goes through the matching try
 * method, which reports AD_LOAD_FAIL. Shows return false, and the Traits given at construction
 * decide which flags change and which callbacks are answered.
 */
#include "sdk/ads/inactive/AdsInactiveBase.h"

#include "engine/log/Log.h"

namespace zephra::sdk {

void AdsInactiveBase::debug(const char* step) const {
    engine::log::debug("ads " + name_ + " " + step);
}

void AdsInactiveBase::tryLoadBanner(int) {
    debug("tryLoadBanner not enable");
    callAndClear(cbBanner, AD_State::AD_LOAD_FAIL);
}

void AdsInactiveBase::loadBanner(int type, AdCallBack cb) {
    debug("loadBanner");
    cbBanner = std::move(cb);
    // Unlike the interstitial and rewarded loads, this only marks the wait and goes on; the
    // failure comes from tryLoadBanner().
    if (traits_.sdkNeverInit) waitLoadBanner_ = true;
    if (dicBanner[type].isBNLoading) return;
    BNTryLoad = 0;
    tryLoadBanner(type);
}

bool AdsInactiveBase::showBanner(int type, int pos, int width, AdCallBack cb, float) {
    if (traits_.recordsBannerShow) {
        BannerType& slot = dicBanner[type];
        slot.isBNShow = true;
        slot.posBanner = pos;
        bnWidth = width;
    }
    debug("showBanner not avaiable");
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

bool AdsInactiveBase::showBanner(int, const engine::ui::Rect&, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsInactiveBase::hideBanner(int type) {
    BannerType& slot = dicBanner[type];
    slot.isBNShow = false;
    if (traits_.hideClearsShowing) slot.isShowing = false;
}

void AdsInactiveBase::destroyBanner(int type) {
    // With destroyHides and destroyResets both set, the slot ends neither wanted, loading nor
    // loaded; with neither set, the call changes nothing.
    if (traits_.destroyHides) hideBanner(type);
    if (traits_.destroyResets) {
        BannerType& slot = dicBanner[type];
        slot.isBNLoading = false;
        slot.isBNloaded = false;
    }
}

void AdsInactiveBase::loadNative(AdCallBack cb) {
    if (traits_.answersNative && cb) cb(AD_State::AD_LOAD_FAIL);
}

bool AdsInactiveBase::showNative(const engine::ui::Rect&, AdCallBack cb) {
    if (traits_.answersNative && cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsInactiveBase::tryLoadFull(bool) {
    debug("tryLoadFull not enable");
    callAndClear(cbFullLoad, AD_State::AD_LOAD_FAIL);
}

void AdsInactiveBase::loadFull(bool isSplashAds, AdCallBack cb) {
    debug("loadFull");
    cbFullLoad = std::move(cb);
    if (traits_.sdkNeverInit) {
        engine::log::debug("ads " + name_ +
                           " loadFull not init sdk isSplash=" + (isSplashAds ? "true" : "false"));
        waitLoadFull_ = true;
        // Fails here without reaching tryLoadFull(), so FullTryLoad and the loading flags play no
        // part.
        callAndClear(cbFullLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    if (isFullLoading || isFullLoaded) return;
    FullTryLoad = 0;
    tryLoadFull(isSplashAds);
}

bool AdsInactiveBase::showFull(bool, AdCallBack) {
    // The caller's callback is not used: the false result is the only answer, and a callback from
    // an earlier show is dropped.
    cbFullShow = nullptr;
    debug("showFull not avaiable");
    return false;
}

void AdsInactiveBase::tryloadGift() {
    debug("tryloadGift not enable");
    callAndClear(cbGiftLoad, AD_State::AD_LOAD_FAIL);
}

void AdsInactiveBase::loadGift(AdCallBack cb) {
    debug("loadGift");
    cbGiftLoad = std::move(cb);
    if (traits_.sdkNeverInit) {
        waitLoadGift_ = true;
        callAndClear(cbGiftLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    // The new callback is already stored at this point, so an early return leaves it waiting.
    if (isGiftLoading || isGiftLoaded) return;
    GiftTryLoad = 0;
    tryloadGift();
}

bool AdsInactiveBase::showGift(AdCallBack) {
    cbGiftShow = nullptr;
    debug("showGift not avaiable");
    return false;
}

int AdsInactiveBase::getFullLoaded(bool isSplashAds) {
    return traits_.usesBaseFullFlag ? AdsBase::getFullLoaded(isSplashAds) : 0;
}

}  // namespace zephra::sdk
