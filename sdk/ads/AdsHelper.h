#pragma once
// The ad orchestrator the game talks to. It keeps the registry of ad-network adapters, builds the
// waterfall lists of every ad kind from the configuration of the device's country, applies the
// pacing rules (daily caps, spacing, level and time thresholds, level bands), runs the load and
// show waterfalls and reports one AD_State per event to the caller. Its banner half keeps one
// banner up with a watchdog. Main thread only; every timer is an AdsProcessCB delay (SDK clock).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "sdk/ads/AdTrace.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/AdsBase.h"
#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/ObjectAdsCf.h"

namespace zephra::sdk {

class AdsHelper final : public engine::Component {
public:
    // The live orchestrator; the first one created.
    static AdsHelper* Instance;
    // Ads shown since install ("mem_count_to_show").
    static inline int countTotalShowAds = 0;

    // Scene settings: account ids and versions.
    std::string AdmobAppID4Android, AdmobAppID4iOS, OpenAdIdAndroid, OpenAdIdiOS;
    bool iSCommentAndroidSupport = false;
    std::string gradleVersion, AdsVersion, AdsIdentifierVersion;
    // Ad-value thresholds of the "SR_" events.
    int LowPoint4LogVipAds = 15;
    int StepPoint4LogVipAds = 5;
    // Adapter slots (scene settings).
    engine::Handle<AdsBase> adsAdmob, adsAdmobMy, adsAdmobLower, adsAdmobMyLower, adsFb, adsUnity, adsIron,
        adsApplovinMax, adsApplovinMaxLow, adsMopb;
    // Background behind the banner (needs a RectTransform) and the overlay around full-screen ads.
    engine::Handle<engine::GameObject> ImgBgBanner;
    engine::Handle<engine::GameObject> bgFullGift;
    // Load at start and reload after a close.
    bool isFullLoadStart = false, isGiftLoadStart = false, isFullLoadWhenClose = false,
         isGiftLoadWhenClose = false;
    // Device settings: Android API level, memory in MB, screen density.
    int deviceApiLevel = 33;
    int systemMemorySize = 4096;
    int graphicsMemorySize = 1024;
    float screenDpi = 160.0f;

    // Registry of adapters by network id.
    std::map<int, engine::Handle<AdsBase>> listAds;
    // Configuration per country code, and the one in force.
    AdsConfigMap adsConfigAllRegion;
    std::shared_ptr<ObjectAdsCf> currConfig;
    std::vector<engine::Handle<AdsBase>> listStepShowFullCircle, listStepShowFullRe;
    std::vector<engine::Handle<AdsBase>> listStepShowGiftCircle, listStepShowGiftRe;
    std::vector<engine::Handle<AdsBase>> listStepShowBNCircle, listStepShowBNRe, listStepShowNative;

    int64_t tFullShow = 0, tGiftShow = 0, tShowAdsCheckContinue = 0;
    int deltaloverCountFull = 100;
    int countFullShowOfDay = 0, countGiftShowOfDay = 0;
    int idxFullLoad = 0, stepFullLoad = 0, countFullLoad = 0, idxFullShowCircle = 0;
    int idxGiftLoad = 0, stepGiftLoad = 0, countGiftLoad = 0, idxGiftShowCircle = 0;
    AdCallBack _cbFullLoad, _cbFullShow, _cbGiftLoad, _cbGiftShow;
    bool fullIsloadWhenErr = false, giftIsloadWhenErr = false;
    bool isFullCallMissCB = true, isGiftCallMissCB = true;
    // 0 none, 1 show pending, 2 the app lost focus during the show.
    int statuschekAdsFullErr = 0, statuschekAdsGiftErr = 0;
    int level4ApplovinFull = 0, level4ApplovinGift = 0;
    int levelCurr4Full = 0, levelCurr4Gift = 0;
    bool isShowFulled = false;
    bool isAdsShowing = false;
    bool isChangeToStaticAds = false;
    // 0 interstitial, 1 rewarded: what the overlay belongs to.
    int typeFullGift = 0;
    int cfStatusRemoveAdsInterval = 0;
    int countTryCheckRemoveInterval = 0;
    bool isinitafteridfa = true;
    bool isInitSuc = false;
    int64_t timeOpenGame = 0;

    // Banner half.
    bool isShowBanner = false, isWaitShowBanner = false;
    AD_BANNER_POS bnLocation = AD_BANNER_POS::TOP;
    App_Open_ad_Orien bnOrien = App_Open_ad_Orien::Orien_Portraid;
    int bannerWidth = -1;
    float dxCenter = 0;
    int typeBn = -1;
    int idxBNLoad = 0, stepBNLoad = 0, countBNLoad = 0, idxBNShowCircle = 0;
    bool isCallReloadBanner = false;
    int statusLoadBanner = 0;
    bool isLoadBannerok = false;
    int64_t tbnLoadFail = 0, tbnLoadOk = 0;
    bool isShowBNAdsMob = false;
    std::string imgBanner, actionBanner;
    int stateMybanner = 0;
    engine::ui::Rect posNative;
    bool isShowNatie = false;
    int idxNative = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // The stored "key_mem_rm_ads"; 1 means ads are removed.
    static int isRemoveAds();
    // Removes ads for good and hides the banner.
    static void setRemoveAds();

    // Shows an interstitial when the rules allow and one is ready; true: `cb` receives its outcome.
    bool showFull(bool isSplash, int level, bool isShowOnPlaying, bool isExcluse,
                  const std::string& showWhere, bool isShowLoad, bool ischecknumover, AdCallBack cb);
    // Shows a rewarded ad: 0 shown, -1 not allowed now, -2 nothing ready, -3 another ad is up.
    int showGift(int lv, const std::string& showWhere, AdCallBack cb);
    // Runs the interstitial load waterfall; `cb` gets AD_LOAD_OK once or AD_LOAD_FAIL.
    void loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover, AdCallBack cb);
    // Runs the rewarded load waterfall; `cb` gets AD_LOAD_OK once or AD_LOAD_FAIL.
    void loadGift4ThisTurn(int lv, AdCallBack cb);
    // An interstitial is ready.
    bool isFull4Show(bool isOpenAds, bool isAll, bool isExcluse);
    // A rewarded ad is ready.
    bool isGift4Show(bool isAll);
    // Whether showFull would show now.
    bool checkFullWillShow(bool isSplash, int level, bool isShowOnPlaying, bool isExcluse,
                           bool ischecknumover);
    // Verdict on app-open ads for this launch.
    int isShowOpenAds(bool isShowFirst);
    // Marks whether an ad is on screen (and tells the app-open side).
    void setIsAdsShowing(bool b);
    // Timed no-ads window from the server time; `result` gets whether the time was fetched.
    void removeAdsWithTimeInterval(int timeIntervalInHour, std::function<void(bool)> result);
    // Starts the 240-minute no-ads window.
    void setStartTimeNoAds();
    // Inside the 240-minute no-ads window.
    bool isNoAdsTime();
    // Inside a timed no-ads window bought by the player.
    bool isRemoveAdsInterval();
    // Picks, stores and applies the configuration of the device's country.
    void configWithRegion();
    // Initialises every network and starts preloading (once).
    void initAds();
    // Initialisation is finished (MAX reported ready, or the 7 s timer).
    void onAdsInitSuc();
    // Focus-loss watchdogs run by the app-lifecycle side.
    void waitStatusAdsShowErr();
    void waitStatusAdsCloseErr();
    // Rebuilds every adapter list.
    void reinit();
    // Marks every ready ad as used.
    void clearCurrAds();

    // Banner half: show and keep a banner, hide or destroy it, adapter feedback.
    void showBanner(AD_BANNER_POS location, App_Open_ad_Orien orien, int width, float _dxCenter);
    void hideBanner(int type);
    void destroyBanner(int type);
    void onBannerLoadOk(int adsType);
    void onBannerLoadFail(int adsType);
    // Native ads (the game uses none).
    void showNative(const engine::ui::Rect& pos);
    void hideNative();
    // dp to pixels at the device's density.
    int getBannerSize(int dp) const;
    // Makes `b` the house banner: it opens actionBanner when pressed, and shows the picture
    // imgBanner (it is not interactable until the picture is there).
    void showMyBanner(engine::ui::Button* b);
    // Closes the full-screen overlay; with `isCallCb` (the player gave up waiting) the pending
    // ad of typeFullGift counts as failed to show.
    void onclickCloseFullGift(bool isCallCb, bool isFull);

    // Trace of every request (unset by default).
    void setTraceSink(AdTraceSink sink) { traceSink_ = std::move(sink); }
    // Requests so far by place: interstitial and rewarded; banner requests.
    const std::map<std::string, int>& fullRequests() const { return fullRequests_; }
    const std::map<std::string, int>& giftRequests() const { return giftRequests_; }
    int bannerRequests() const { return bannerRequests_; }
    // Ads shown so far by place: interstitial and rewarded.
    const std::map<std::string, int>& fullShown() const { return fullShown_; }
    const std::map<std::string, int>& giftShown() const { return giftShown_; }

    // Interstitial pacing number of a level (the first matching band, else fullDefaultNumover).
    int numOverOfLevel(int level) const;
    // checkShowFull: 1 show, 2 too soon, 0 level/time threshold, -1 daily cap.
    int checkShowFull(bool isSplash, int level);
    // checkShowGift: 1 show, 2 too soon, -1 daily cap.
    int checkShowGift();

private:
    void checkTotalShowGiftFull();
    void initListBN();
    void initListFull();
    void initListGift();
    void initListNative();
    void initMyBanner();
    void checkStaticAdsFull(int lv);
    void loadFullCircle(bool isSplash, int lv);
    void loadGiftCircle(int lv);
    bool holdBackMax(AdsBase* ads, int lv, size_t rotation, size_t fallback) const;
    bool showFullCircle(bool isSplash, const std::string& where, const std::vector<int>* exclusion,
                        bool isShowLoad);
    bool showFullOn(AdsBase* ads, bool isSplash, const std::string& where, bool isShowLoad);
    bool showGiftCircle();
    bool showGiftOn(AdsBase* ads);
    void onFullShowState(AD_State state);
    void onGiftShowState(AD_State state);
    void subCountShowFull();
    void subCountShowGift();
    void waitCheckCbFullErr();
    void waitCheckCbGiftErr();
    void hideOverlayOfMissedShow();
    void showTransFullGift();
    void checkRemoveAdsInterval();
    void checkLogVipAds();
    static void logCountTotal();
    void showBNCircle(int type);
    void showNextNative();
    void bannerWatchdog();
    bool online() const;
    int64_t now() const;
    void trace(AdTraceKind kind, std::string_view place, int level, AdTraceVerdict verdict, AdHoldRule rule,
               int networkId = -1, std::string_view source = {});
    AdHoldRule fullThresholdRule(bool isSplash, int level, int r);

    // A reference to this orchestrator small enough for a callback to hold without a heap block:
    // it answers null once this object is no longer the live instance.
    struct Ref {
        AdsHelper* p = nullptr;
        uint32_t gen = 0;
        AdsHelper* get() const { return Instance == p && p && p->generation_ == gen ? p : nullptr; }
    };
    Ref ref() const { return Ref{const_cast<AdsHelper*>(this), generation_}; }
    static inline uint32_t s_generation = 0;
    uint32_t generation_ = 0;
    // The running load waterfalls' request (one per kind at a time).
    bool fullLoadSplash_ = false;
    int fullLoadLevel_ = 0;
    int giftLoadLevel_ = 0;

    AdTraceSink traceSink_;
    std::map<std::string, int> fullRequests_, giftRequests_, fullShown_, giftShown_;
    int bannerRequests_ = 0;
    bool adsInited_ = false;
    // The adapter that showed the last ad, for the trace.
    int lastShownNetwork_ = -1;
    std::string lastShownSource_;
};

}  // namespace zephra::sdk
