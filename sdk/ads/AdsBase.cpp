/*
 * Holds what the ad adapters share: their ids, load flags and reload after closing. Awake prefers
 * ids saved in the preferences over the built-in ones; the setters change an id and save it for
 * the next Awake. The close handlers queue a fresh load through AdsHelper when its flags ask for
 * one.
 */
#include "sdk/ads/AdsBase.h"

#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"

namespace zephra::sdk {

namespace {
// For adsType 6 and kind "full" the key is "mem_df6_full_id". Changing the format would orphan ids
// already saved.
std::string overrideKey(int adsType, const char* kind) {
    return "mem_df" + std::to_string(adsType) + "_" + kind + "_id";
}
}  // namespace

void AdsBase::Awake() {
    auto& prefs = PlayerPrefsBase::Instance();
    appId = android_app_id;
    bannerId = prefs.getString(overrideKey(adsType, "bn"), android_bn_id);
    splashId = prefs.getString(overrideKey(adsType, "spl"), android_splash_id);
    fullId = prefs.getString(overrideKey(adsType, "full"), android_full_id);
    giftId = prefs.getString(overrideKey(adsType, "gift"), android_gift_id);
    nativeId = android_native_id;
    timeLoadBN = timeLoadFull = timeLoadGift = 0;
    isNTLoading = isNTloaded = false;
    isFullLoading = isFullLoaded = false;
    isGiftLoading = isGiftLoaded = false;
    dicBanner[0] = BannerType{};
    dicBanner[1] = BannerType{};
    isEnable = false;
    adsFullSubType = adsType;
    // Runs last, so the adapter's own start-up sees the final ids and cleared flags.
    AdsAwake();
}

int AdsBase::getFullLoaded(bool) {
    return isFullLoaded ? 1 : 0;
}

bool AdsBase::getGiftLoaded() {
    return isGiftLoaded;
}

void AdsBase::setBannerId(const std::string& adid) {
    // An id under four characters, including an empty one, is ignored and leaves both the current
    // and the saved id untouched.
    if (adid.size() < 4) return;
    bannerId = adid;
    PlayerPrefsBase::Instance().setString(overrideKey(adsType, "bn"), adid);
}

void AdsBase::setSplashId(const std::string& adid) {
    if (adid.size() < 4) return;
    splashId = adid;
    PlayerPrefsBase::Instance().setString(overrideKey(adsType, "spl"), adid);
}

void AdsBase::setFullId(const std::string& adid) {
    if (adid.size() < 4) return;
    fullId = adid;
    PlayerPrefsBase::Instance().setString(overrideKey(adsType, "full"), adid);
}

void AdsBase::setGiftId(const std::string& adid) {
    if (adid.size() < 4) return;
    giftId = adid;
    PlayerPrefsBase::Instance().setString(overrideKey(adsType, "gift"), adid);
}

void AdsBase::onFullClose() {
    AdsHelper* helper = advhelper.get();
    if (!helper || !helper->isFullLoadWhenClose) return;
    // The queued task holds a handle, since the helper may be gone when it runs; the level is also
    // read only then.
    engine::Handle<AdsHelper> weak = advhelper;
    AdsProcessCB::Enqueue(
        [weak] {
            if (AdsHelper* h = weak.get()) h->loadFull4ThisTurn(false, h->levelCurr4Full, false, nullptr);
        },
        2.0f);
}

void AdsBase::onGiftClose() {
    AdsHelper* helper = advhelper.get();
    if (!helper || !helper->isGiftLoadWhenClose) return;
    engine::Handle<AdsHelper> weak = advhelper;
    AdsProcessCB::Enqueue(
        [weak] {
            if (AdsHelper* h = weak.get()) h->loadGift4ThisTurn(h->levelCurr4Gift, nullptr);
        },
        2.0f);
}

void AdsBase::callAndClear(AdCallBack& kept, AD_State state) {
    if (!kept) return;
    // The callback is moved out and the slot cleared before the call, so it fires once and may
    // store a new callback in the slot without losing it.
    AdCallBack cb = std::move(kept);
    kept = nullptr;
    cb(state);
}

}  // namespace zephra::sdk
