/*
 * Runs banner, interstitial and rewarded ads through the AdMob plugin bridge. Each kind has a
 * ladder of ad units, floor units first and the plain unit last; a load asks one rung, and a
 * failure event moves on to the next. Bridge events come back through the subscriptions made in
 * AdsAwake and are matched to the running request by the loading flags, so those flags are set
 * before the bridge is called. Interstitial and rewarded loads also ask the last rung again after
 * a delay, a limited number of times. Show results reach the caller through the AdsProcessCB
 * queue.
 */
#include "sdk/ads/admobmy/AdsAdmobMy.h"

#include "engine/core/Scene.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/ads/admobmy/AdsAdmobMyBridge.h"
#include "sdk/ads/admobmy/SdkUtil.h"
#include "sdk/platform/FIRhelper.h"

namespace zephra::sdk {

namespace {

// A usable unit must contain this longer prefix, while the ladder takes any floor item that starts
// with the shorter one below. An item that meets only the shorter one gets a rung but is passed
// over when loading.
constexpr std::string_view kPublisherPrefix = "ca-app-pub";
constexpr std::string_view kFloorPrefix = "ca-app";
// Wait before the last rung of an interstitial or rewarded ladder is asked again.
constexpr float kLastRungRetrySeconds = 1.0f;

std::string flag(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// Debug lines are built only when someone reads them.
template <class F>
void AdsAdmobMy::logd(F&& make) const {
    // The callable doesn't run at higher log levels, so it must not change any state.
    if (engine::log::min_level() <= engine::log::Level::Debug)
        engine::log::debug(std::string(tag()) + make());
}

AdsAdmobMy::~AdsAdmobMy() {
    // Covers an adapter that goes away without OnDestroy. After OnDestroy the list is empty and
    // nothing is unsubscribed twice.
    for (auto& off : unsubscribe_) off();
}

AdsAdmobMyBridgeBase* AdsAdmobMy::bridge() const {
    return AdsAdmobMyBridge::Instance;
}

AdsAdmobMyEvents& AdsAdmobMy::bridgeEvents() const {
    return AdsAdmobMyBridge::Events;
}

// False also when there is no bridge, so code that has passed this check uses bridge() without
// testing the pointer again.
bool AdsAdmobMy::pluginReady() const {
    const AdsAdmobMyBridgeBase* b = bridge();
    return b && b->hasPlugin();
}

bool AdsAdmobMy::isiPad() const {
    const auto& device = scene().system<engine::DeviceInfo>();
    return SdkUtil::isiPad(device.screen_width(), device.screen_height());
}

// Counts as portrait while there is no helper.
int AdsAdmobMy::orientation() const {
    const AdsHelper* h = advhelper.get();
    return static_cast<int>(h ? h->bnOrien : App_Open_ad_Orien::Orien_Portraid);
}

bool AdsAdmobMy::isAdmobUnit(const std::string& unit) {
    return unit.find(kPublisherPrefix) != std::string::npos;
}

void AdsAdmobMy::enqueueTo(AdCallBack cb, AD_State state) {
    // An empty callback is dropped here, so callers may pass one that was never set.
    if (!cb) return;
    AdsProcessCB::Enqueue([cb = std::move(cb), state] { cb(state); });
}

void AdsAdmobMy::enqueueStates(AdCallBack cb, AD_State first, AD_State second) {
    if (!cb) return;
    // Both states travel in one queued task, so the caller hears them in this order with no other
    // task of the queue between them.
    AdsProcessCB::Enqueue([cb = std::move(cb), first, second] {
        cb(first);
        cb(second);
    });
}

// ---------------------------------------------------------------------------------------------
// Life cycle and ladders

void AdsAdmobMy::AdsAwake() {
    isEnable = true;
    // The floors are copied before the ladders are built from them. Without a helper or a
    // configuration the floor texts stay as they are.
    if (const AdsHelper* h = advhelper.get(); h && h->currConfig) {
        floorBanner = h->currConfig->stepFloorECPMBanner;
        floorFull = h->currConfig->stepFloorECPMFull;
        floorGift = h->currConfig->stepFloorECPMGift;
    }
    initBanner();
    initFull();
    initGift();
    subscribe();
}

void AdsAdmobMy::InitAds() {
    // Without the plugin the adapter is switched off, and later load and banner requests fail at
    // once on isEnable.
    if (!pluginReady()) {
        engine::log::info("quillo: " + std::string(tag()) + " has no AdMob plugin: no ads");
        isEnable = false;
        return;
    }
    if (AdsAdmobMyBridgeBase* b = bridge()) b->Initialize();
    isEnable = true;
}

void AdsAdmobMy::OnDestroy() {
    for (auto& off : unsubscribe_) off();
    // Cleared so that the destructor doesn't repeat the calls and subscribe may register again.
    unsubscribe_.clear();
}

// Rebuilding a ladder also sets its rung back to 0 and forgets which units had loaded.
void AdsAdmobMy::initFloorEcpm(const ObjectAdsCf& cf) {
    floorBanner = cf.stepFloorECPMBanner;
    floorFull = cf.stepFloorECPMFull;
    initBanner();
    initFull();
}

// Rungs keep the order of the text: "ca-app-pub-A;x;ca-app-pub-B" with plain unit P gives A, B, P,
// as x lacks the prefix. An empty text gives P alone, so the ladder always has at least one rung.
std::vector<AdsECPM> AdsAdmobMy::buildLadder(std::string_view floors, const std::string& plainUnit) {
    std::vector<AdsECPM> ladder;
    size_t start = 0;
    while (!floors.empty()) {
        const size_t cut = floors.find(';', start);
        const std::string_view part =
            floors.substr(start, cut == std::string_view::npos ? floors.npos : cut - start);
        if (part.starts_with(kFloorPrefix)) ladder.push_back(AdsECPM{std::string(part), false});
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    ladder.push_back(AdsECPM{plainUnit, false});
    return ladder;
}

void AdsAdmobMy::initBanner() {
    logd([&] { return " stepFloorECPMBanner=" + floorBanner; });
    // An adapter that doesn't use floors passes an empty text and gets a ladder of just the plain
    // unit.
    listBannerEcpm = buildLadder(usesFloors() ? std::string_view(floorBanner) : std::string_view(), bannerId);
    idxCurrEcpmBN = 0;
}

void AdsAdmobMy::initFull() {
    logd([&] { return " stepFloorECPMFull=" + floorFull; });
    listFullEcpm = buildLadder(usesFloors() ? std::string_view(floorFull) : std::string_view(), fullId);
    idxCurrEcpmFull = 0;
    logd([&] { return " stepFloorECPMFull count=" + std::to_string(listFullEcpm.size()); });
}

void AdsAdmobMy::initGift() {
    logd([&] { return " stepFloorECPMGift=" + floorGift; });
    listGiftEcpm = buildLadder(usesFloors() ? std::string_view(floorGift) : std::string_view(), giftId);
    idxCurrEcpmGift = 0;
    logd([&] { return " stepFloorECPMGift count=" + std::to_string(listGiftEcpm.size()); });
}

void AdsAdmobMy::subscribe() {
    // A second call would register each handler twice, so it does nothing while subscriptions
    // exist.
    if (!unsubscribe_.empty()) return;
    // Handlers hold a handle and not the bare pointer, and an event that finds the adapter gone is
    // ignored.
    engine::Handle<AdsAdmobMy> weak(this);
    AdsAdmobMyEvents& ev = bridgeEvents();
    auto on = [&](auto& event, auto handler) {
        const int token = event.subscribe([weak, handler](const auto&... args) {
            if (AdsAdmobMy* a = weak.get()) (a->*handler)(args...);
        });
        // The event is captured by reference, so the events object must still exist when the
        // adapter unsubscribes.
        unsubscribe_.push_back([&event, token] { event.unsubscribe(token); });
    };
    // Paid events need their own helper because the ad kind is added to the arguments: 0 banner, 1
    // interstitial, 2 rewarded, as onPaid reads them.
    auto paid = [&](AdsAdmobMyEvents::Paid& event, int kind) {
        const int token = event.subscribe([weak, kind](const int& p, const std::string& c, const int64_t& v) {
            if (AdsAdmobMy* a = weak.get()) a->onPaid(kind, p, c, v);
        });
        unsubscribe_.push_back([&event, token] { event.unsubscribe(token); });
    };
    on(ev.onBNLoaded, &AdsAdmobMy::onBannerLoaded);
    on(ev.onBNLoadFail, &AdsAdmobMy::onBannerLoadFail);
    on(ev.onInterstitialLoaded, &AdsAdmobMy::onFullLoaded);
    on(ev.onInterstitialLoadFail, &AdsAdmobMy::onFullLoadFail);
    on(ev.onInterstitialShowed, &AdsAdmobMy::onFullShowed);
    on(ev.onInterstitialFailedToShow, &AdsAdmobMy::onFullFailedToShow);
    on(ev.onInterstitialDismissed, &AdsAdmobMy::onFullDismissed);
    on(ev.onRewardLoaded, &AdsAdmobMy::onGiftLoaded);
    on(ev.onRewardLoadFail, &AdsAdmobMy::onGiftLoadFail);
    on(ev.onRewardShowed, &AdsAdmobMy::onGiftShowed);
    on(ev.onRewardReward, &AdsAdmobMy::onGiftReward);
    on(ev.onRewardFailedToShow, &AdsAdmobMy::onGiftFailedToShow);
    on(ev.onRewardDismissed, &AdsAdmobMy::onGiftDismissed);
    paid(ev.onBNPaid, 0);
    paid(ev.onInterstitialPaid, 1);
    paid(ev.onRewardPaid, 2);
}

// ---------------------------------------------------------------------------------------------
// Banner (always slot 0)

bool AdsAdmobMy::showBanner(int type, int pos, int width, AdCallBack cb, float dxCenter) {
    // The rung goes back to the start only when no load is running, since the answer of a running
    // load is credited to the current rung.
    if (!isProcessShowBN) idxCurrEcpmBN = 0;
    logd([&] {
        return " showBanner typeb=" + std::to_string(type) + ", pos=" + std::to_string(pos) +
               ", dxCenter=" + std::to_string(dxCenter) + ", idxCurrEcpm=" + std::to_string(idxCurrEcpmBN) +
               ", countecpm=" + std::to_string(listBannerEcpm.size());
    });
    // The wish and the position are stored before the checks, because tryLoadBanner takes the
    // position from the slot and the failure handler looks at isBNShow.
    BannerType& slot = dicBanner[0];
    slot.isBNShow = true;
    slot.isBNHide = false;
    slot.posBanner = pos;
    bnWidth = width;
    _membnDxCenter = dxCenter;
    if (!isEnable || !pluginReady()) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    // A running load is moved to the new place, not started again. Its answer goes to the callback
    // already stored in cbBanner.
    if (isProcessShowBN) {
        logd([&] { return " showBanner isprocess show dxCenter=" + std::to_string(dxCenter); });
        bridge()->setBannerPos(pos, dxCenter);
        return false;
    }
    for (size_t i = 0; i < listBannerEcpm.size(); ++i) {
        if (!listBannerEcpm[i].isLoaded) continue;
        // A unit that loaded before is asked first, and its real answer is what the caller hears.
        logd([&] {
            return " showBanner show pre loaded adsid=" + listBannerEcpm[i].adsid +
                   ", idx=" + std::to_string(i) + ", dxCenter=" + std::to_string(dxCenter);
        });
        idxCurrEcpmBN = static_cast<int>(i);
        cbBanner = std::move(cb);
        BNTryLoad = 0;
        tryLoadBanner(0);
        // True says that a unit which loaded before is being asked, not that the banner is on
        // screen; the callback brings the outcome.
        return true;
    }
    loadBanner(0, std::move(cb));
    return false;
}

// Placing a banner by rectangle isn't supported here, so the caller hears a failure at once.
bool AdsAdmobMy::showBanner(int, const engine::ui::Rect&, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsAdmobMy::loadBanner(int, AdCallBack cb) {
    logd([] { return std::string(" loadBanner"); });
    if (!isEnable || !pluginReady()) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // Stored before the check for a running load, so the newest caller gets that load's answer in
    // place of the earlier one.
    cbBanner = std::move(cb);
    if (isProcessShowBN) {
        logd([] { return std::string(" loadBanner isProcessShow"); });
        return;
    }
    BNTryLoad = 0;
    tryLoadBanner(0);
}

// Asks the plugin for the current rung, after moving an index out of range back to 0. It serves
// both the first request and each step up from onBannerLoadFail.
void AdsAdmobMy::tryLoadBanner(int) {
    BannerType& slot = dicBanner[0];
    const int n = static_cast<int>(listBannerEcpm.size());
    if (idxCurrEcpmBN < 0 || idxCurrEcpmBN >= n) idxCurrEcpmBN = 0;
    // A rung the plugin would refuse is passed over at once.
    while (idxCurrEcpmBN + 1 < n && !isAdmobUnit(listBannerEcpm[static_cast<size_t>(idxCurrEcpmBN)].adsid))
        ++idxCurrEcpmBN;
    const std::string id = n > 0 ? listBannerEcpm[static_cast<size_t>(idxCurrEcpmBN)].adsid : std::string();
    logd([&] { return " tryLoadBanner = " + id + ", idxCurrEcpm=" + std::to_string(idxCurrEcpmBN); });
    if (!isAdmobUnit(id) || !pluginReady()) {
        engine::log::info("quillo: " + std::string(tag()) + " banner has no usable ad unit \"" + id + "\"");
        // The state is reset before the callback and the helper are told, so the failed attempt no
        // longer counts as a running load.
        idxCurrEcpmBN = 0;
        isProcessShowBN = false;
        slot.isBNLoading = false;
        callAndClear(cbBanner, AD_State::AD_LOAD_FAIL);
        if (AdsHelper* h = advhelper.get()) h->onBannerLoadFail(adsType);
        return;
    }
    // Set before the bridge call: onBannerLoadFail ignores events while this is false, so a
    // failure reported from inside the call would be lost.
    isProcessShowBN = true;
    slot.isBNLoading = true;
    slot.isBNloaded = false;
    timeLoadBN = AdsProcessCB::nowMs();
    bridge()->showBanner(id, slot.posBanner, orientation(), isiPad(), _membnDxCenter);
    logd([&] { return " tryLoadBanner 3 _membnDxCenter=" + std::to_string(_membnDxCenter); });
}

void AdsAdmobMy::onBannerLoaded() {
    const int n = static_cast<int>(listBannerEcpm.size());
    // Only a load that was asked for marks its rung, and showBanner later starts from the first
    // marked one. The slot is updated in either case.
    if (isProcessShowBN && idxCurrEcpmBN >= 0 && idxCurrEcpmBN < n)
        listBannerEcpm[static_cast<size_t>(idxCurrEcpmBN)].isLoaded = true;
    isProcessShowBN = false;
    BannerType& slot = dicBanner[0];
    slot.isBNloaded = true;
    slot.isBNLoading = false;
    slot.isBNHasLoaded = true;
    BNTryLoad = 0;
    callAndClear(cbBanner, AD_State::AD_LOAD_OK);
    if (AdsHelper* h = advhelper.get()) h->onBannerLoadOk(adsType);
}

void AdsAdmobMy::onBannerLoadFail(const std::string& err) {
    logd([&] { return " OnBannerAdLoadFailedEvent=" + err + ", isProcessShow=" + flag(isProcessShowBN); });
    // A failure with no load running has no rung to move on from and no caller waiting for it.
    if (!isProcessShowBN) return;
    BannerType& slot = dicBanner[0];
    // Climbs only while the banner is still wanted. With three rungs, failures at index 0 and 1
    // ask 1 and 2, and a failure at 2 ends the load; after hideBanner the first failure ends it.
    if (slot.isBNShow && idxCurrEcpmBN + 1 < static_cast<int>(listBannerEcpm.size())) {
        // The next rung is always asked, also one that has loaded before: only the plugin knows
        // whether it fills now.
        ++idxCurrEcpmBN;
        tryLoadBanner(0);
        return;
    }
    idxCurrEcpmBN = 0;
    isProcessShowBN = false;
    slot.isBNLoading = false;
    slot.isBNloaded = false;
    // Taken out of the member before queueing, so a request made before the task runs can store
    // its own callback without mixing the two.
    AdCallBack cb = std::move(cbBanner);
    cbBanner = nullptr;
    // The task holds copies of the helper handle and the type and doesn't touch the adapter, which
    // may be gone by then.
    engine::Handle<AdsHelper> helper = advhelper;
    const int type = adsType;
    AdsProcessCB::Enqueue([cb = std::move(cb), helper, type] {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        if (AdsHelper* h = helper.get()) h->onBannerLoadFail(type);
    });
}

void AdsAdmobMy::hideBanner(int) {
    logd([] { return std::string(" hideBanner"); });
    // A running load isn't stopped, but clearing the wish keeps a failure from climbing further.
    dicBanner[0].isBNShow = false;
    if (AdsAdmobMyBridgeBase* b = bridge()) b->hideBanner();
}

// The rungs keep their isLoaded marks, so the next showBanner starts at a unit that loaded before.
void AdsAdmobMy::destroyBanner(int) {
    BannerType& slot = dicBanner[0];
    slot.isBNLoading = false;
    slot.isBNloaded = false;
    slot.isBNHide = true;
    if (AdsAdmobMyBridgeBase* b = bridge()) b->hideBanner();
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdsAdmobMy::loadFull(bool isSplashAds, AdCallBack cb) {
    logd([&] { return " loadFull type=" + std::to_string(adsType) + ", isSplash=" + flag(isSplashAds); });
    // A splash id of nine characters or fewer counts as not set, the same limit as the size check
    // in tryLoadFull, and the normal ladder is used.
    if (isSplashAds && splashId.size() <= 9) {
        isSplashAds = false;
        logd([] { return std::string(" loadFull change is splash"); });
    }
    if (!isEnable || !pluginReady()) {
        cbFullLoad = nullptr;
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    cbFullLoad = std::move(cb);
    // One interstitial is held or loaded at a time. While one is loading, the new callback
    // replaces the earlier one and hears the answer.
    if (isFullLoading || isFullLoaded) {
        logd([] { return std::string(" loadFull isloading or isloaded"); });
        return;
    }
    FullTryLoad = 0;
    idxCurrEcpmFull = 0;
    // Numbers the request, so that a delayed retry left over from an earlier one can see that it
    // is out of date.
    ++fullRequest_;
    tryLoadFull(isSplashAds);
}

void AdsAdmobMy::tryLoadFull(bool isSplashAds) {
    isSplash = isSplashAds && splashId.size() >= 10;
    // Ends the delayed retries. If toTryLoad were 2, the last rung would be asked at counts 0 and
    // 1, and count 2 would report the failure.
    if (FullTryLoad >= toTryLoad) {
        callAndClear(cbFullLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    std::string unit;
    bool staticUnit = false;
    if (isSplash) {
        unit = splashId;
    } else {
        const int n = static_cast<int>(listFullEcpm.size());
        if (idxCurrEcpmFull < 0 || idxCurrEcpmFull >= n) idxCurrEcpmFull = 0;
        while (idxCurrEcpmFull + 1 < n &&
               !isAdmobUnit(listFullEcpm[static_cast<size_t>(idxCurrEcpmFull)].adsid))
            ++idxCurrEcpmFull;
        if (n > 0) unit = listFullEcpm[static_cast<size_t>(idxCurrEcpmFull)].adsid;
    }
    const AdsHelper* h = advhelper.get();
    // Checked after the normal choice, so it overrides both the splash unit and the ladder rung.
    if (h && h->isChangeToStaticAds && splashId.size() >= 6) {
        unit = splashId;  // static-ad mode always loads the static unit, as it is configured
        staticUnit = true;
    }
    // The static unit is excused from the publisher prefix, but the plugin must be ready for it as
    // well.
    if (unit.empty() || (!staticUnit && !isAdmobUnit(unit)) || !pluginReady()) {
        engine::log::info("quillo: " + std::string(tag()) + " interstitial has no usable ad unit \"" + unit +
                          "\"");
        isFullLoading = false;
        isFullLoaded = false;
        callAndClear(cbFullLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    // Set before the bridge call, because both load handlers drop an answer that comes while this
    // is false.
    isFullLoading = true;
    isFullLoaded = false;
    timeLoadFull = AdsProcessCB::nowMs();
    bridge()->loadFull(unit);
}

void AdsAdmobMy::onFullLoaded() {
    if (!isFullLoading) return;  // an answer to no request under way
    FullTryLoad = 0;
    isFullLoading = false;
    isFullLoaded = true;
    callAndClear(cbFullLoad, AD_State::AD_LOAD_OK);
}

void AdsAdmobMy::onFullLoadFail(const std::string& err) {
    if (!isFullLoading) return;
    logd([&] { return " onFullLoadFail=" + err + ", idxCurrEcpm=" + std::to_string(idxCurrEcpmFull); });
    isFullLoading = false;
    isFullLoaded = false;
    // Higher rungs follow at once, without the delay and without counting as a retry.
    if (usesFloors() && idxCurrEcpmFull + 1 < static_cast<int>(listFullEcpm.size())) {
        ++idxCurrEcpmFull;
        tryLoadFull(false);
        return;
    }
    // The last rung has failed. The index stays there, so the delayed task asks the same unit
    // again with the retry count one higher.
    engine::Handle<AdsAdmobMy> weak(this);
    const int request = fullRequest_;
    AdsProcessCB::Enqueue(
        [weak, request] {
            AdsAdmobMy* a = weak.get();
            // A new request (or a load under way) owns the adapter now.
            if (!a || a->fullRequest_ != request || a->isFullLoading || a->isFullLoaded) return;
            a->FullTryLoad += 1;
            a->tryLoadFull(false);
        },
        kLastRungRetrySeconds);
}

// 1 when an interstitial is ready, else 0. The splash flag is only logged, since one loaded state
// serves both uses.
int AdsAdmobMy::getFullLoaded(bool isSplashAds) {
    logd([&] {
        return " getFullLoaded issplash=" + flag(isSplashAds) + ", isFullLoaded=" + flag(isFullLoaded);
    });
    return isFullLoaded ? 1 : 0;
}

// False means that no show was tried and the callback won't be called. True means that the
// callback will hear the outcome, which may still be a failed show.
bool AdsAdmobMy::showFull(bool isSplashAds, AdCallBack cb) {
    logd([&] { return " showFull type=" + std::to_string(adsType) + ", isspalsh=" + flag(isSplashAds); });
    cbFullShow = nullptr;
    if (!isFullLoaded || !pluginReady()) return false;
    FullTryLoad = 0;
    // A loaded ad is used up by one show. Clearing the flag now also lets loadFull start the next
    // load.
    isFullLoaded = false;
    // Stored before the bridge call, so that events raised during the call already find it.
    cbFullShow = std::move(cb);
    if (!bridge()->showFull()) {
        // The plugin had nothing to show after all (expired): the caller hears a failed show.
        engine::log::info("quillo: " + std::string(tag()) + " showFull: the plugin had no ad to show");
        onFullFailedToShow("not ready");
    }
    return true;
}

// Does nothing when no interstitial is ready, so a running load is left alone.
void AdsAdmobMy::clearCurrFull() {
    if (!isFullLoaded) return;
    if (AdsAdmobMyBridgeBase* b = bridge()) b->clearCurrFull();
    isFullLoaded = false;
}

void AdsAdmobMy::onFullShowed() {
    // Hands over a copy and keeps the member, which the dismissed or failed event still needs.
    if (cbFullShow) enqueueTo(cbFullShow, AD_State::AD_SHOW);
}

void AdsAdmobMy::onFullFailedToShow(const std::string& err) {
    logd([&] { return " onFullFailedToShow=" + err; });
    isFullLoading = false;
    isFullLoaded = false;
    // Detached before onFullClose runs, so a show started from there would keep its own callback.
    // showFull also calls this method directly when the plugin refuses.
    AdCallBack cb = std::move(cbFullShow);
    cbFullShow = nullptr;
    enqueueTo(std::move(cb), AD_State::AD_SHOW_FAIL);
    onFullClose();
}

void AdsAdmobMy::onFullDismissed() {
    isFullLoading = false;
    // The closing state is the last one for this show, so the callback is given away and not
    // copied.
    AdCallBack cb = std::move(cbFullShow);
    cbFullShow = nullptr;
    enqueueTo(std::move(cb), AD_State::AD_CLOSE);
    onFullClose();
    FullTryLoad = 0;
}

// ---------------------------------------------------------------------------------------------
// Rewarded

void AdsAdmobMy::loadGift(AdCallBack cb) {
    logd([] { return std::string(" loadGift"); });
    if (!isEnable || !pluginReady()) {
        cbGiftLoad = nullptr;
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    cbGiftLoad = std::move(cb);
    // Works as in loadFull: one rewarded ad at a time, and a caller that comes during a load takes
    // over its answer.
    if (isGiftLoading || isGiftLoaded) {
        logd([&] {
            return " loadGift isloading=" + flag(isGiftLoading) + " or isloaded=" + flag(isGiftLoaded);
        });
        return;
    }
    GiftTryLoad = 0;
    idxCurrEcpmGift = 0;
    // Makes a waiting retry of an earlier request give up, as fullRequest_ does for interstitials.
    ++giftRequest_;
    tryloadGift();
}

// Same steps as tryLoadFull, without the splash and static units: stop at the retry limit, skip
// unusable rungs, then ask the plugin.
void AdsAdmobMy::tryloadGift() {
    if (GiftTryLoad >= toTryLoad) {
        callAndClear(cbGiftLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    const int n = static_cast<int>(listGiftEcpm.size());
    if (idxCurrEcpmGift < 0 || idxCurrEcpmGift >= n) idxCurrEcpmGift = 0;
    while (idxCurrEcpmGift + 1 < n && !isAdmobUnit(listGiftEcpm[static_cast<size_t>(idxCurrEcpmGift)].adsid))
        ++idxCurrEcpmGift;
    const std::string unit = n > 0 ? listGiftEcpm[static_cast<size_t>(idxCurrEcpmGift)].adsid : std::string();
    if (!isAdmobUnit(unit) || !pluginReady()) {
        engine::log::info("quillo: " + std::string(tag()) + " rewarded has no usable ad unit \"" + unit +
                          "\"");
        isGiftLoading = false;
        isGiftLoaded = false;
        callAndClear(cbGiftLoad, AD_State::AD_LOAD_FAIL);
        return;
    }
    // Set first for the same reason as in tryLoadFull, as the rewarded load handlers also ignore
    // answers while it is false.
    isGiftLoading = true;
    isGiftLoaded = false;
    timeLoadGift = AdsProcessCB::nowMs();
    bridge()->loadGift(unit);
}

void AdsAdmobMy::onGiftLoaded() {
    if (!isGiftLoading) return;
    GiftTryLoad = 0;
    isGiftLoading = false;
    isGiftLoaded = true;
    callAndClear(cbGiftLoad, AD_State::AD_LOAD_OK);
}

void AdsAdmobMy::onGiftLoadFail(const std::string& err) {
    if (!isGiftLoading) return;
    logd([&] { return " onGiftLoadFail=" + err + ", idxCurrEcpm=" + std::to_string(idxCurrEcpmGift); });
    isGiftLoading = false;
    isGiftLoaded = false;
    // With floors in use the next rung is asked at once; on the last rung the delayed retry below
    // takes over.
    if (usesFloors() && idxCurrEcpmGift + 1 < static_cast<int>(listGiftEcpm.size())) {
        ++idxCurrEcpmGift;
        tryloadGift();
        return;
    }
    engine::Handle<AdsAdmobMy> weak(this);
    const int request = giftRequest_;
    AdsProcessCB::Enqueue(
        [weak, request] {
            AdsAdmobMy* a = weak.get();
            // The retry gives up if the adapter is gone, a newer request has started, or an ad is
            // loading or ready by now.
            if (!a || a->giftRequest_ != request || a->isGiftLoading || a->isGiftLoaded) return;
            a->GiftTryLoad += 1;
            a->tryloadGift();
        },
        kLastRungRetrySeconds);
}

// The return value means the same as in showFull: false without a callback, or true with the
// outcome still to come.
bool AdsAdmobMy::showGift(AdCallBack cb) {
    logd([] { return std::string(" showGift"); });
    cbGiftShow = nullptr;
    if (!isGiftLoaded || !pluginReady()) return false;
    isGiftLoaded = false;
    // Cleared before each show, so that a reward earned in an earlier one can't count for this
    // one.
    isRewardCom = false;
    cbGiftShow = std::move(cb);
    if (!bridge()->showGift()) {
        engine::log::info("quillo: " + std::string(tag()) + " showGift: the plugin had no ad to show");
        onGiftFailedToShow("not ready");
    }
    return true;
}

void AdsAdmobMy::clearCurrGift() {
    if (!isGiftLoaded) return;
    if (AdsAdmobMyBridgeBase* b = bridge()) b->clearCurrGift();
    isGiftLoaded = false;
}

void AdsAdmobMy::onGiftShowed() {
    GiftTryLoad = 0;
    // Copied and not moved, because the reward result and the closing state are still to come.
    if (cbGiftShow) enqueueTo(cbGiftShow, AD_State::AD_SHOW);
}

void AdsAdmobMy::onGiftReward() {
    // Only remembered here. The caller hears of it when the ad is dismissed, so the reward event
    // has to come before that one to count.
    isRewardCom = true;
}

void AdsAdmobMy::onGiftFailedToShow(const std::string& err) {
    logd([&] { return " onGiftFailedToShow=" + err; });
    isGiftLoading = false;
    isGiftLoaded = false;
    AdCallBack cb = std::move(cbGiftShow);
    cbGiftShow = nullptr;
    // The caller always gets a reward result before the show result, here as on dismissal, so code
    // that waits for the reward is answered in both cases.
    enqueueStates(std::move(cb), AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL);
    onGiftClose();
}

void AdsAdmobMy::onGiftDismissed() {
    isGiftLoading = false;
    isGiftLoaded = false;
    AdCallBack cb = std::move(cbGiftShow);
    cbGiftShow = nullptr;
    // The reward flag is turned into a state here, before it is cleared below, so the queued task
    // doesn't depend on later changes to it.
    enqueueStates(std::move(cb), isRewardCom ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL,
                  AD_State::AD_CLOSE);
    onGiftClose();
    isRewardCom = false;
    GiftTryLoad = 0;
}

// ---------------------------------------------------------------------------------------------
// Revenue

void AdsAdmobMy::onPaid(int kind, int precisionType, const std::string& currencyCode, int64_t valueMicros) {
    // The numbers are those given in subscribe; any value other than 0 or 1 is taken as rewarded.
    // The amount is passed on in millionths of the currency unit, so 2500 stands for 0.0025.
    const std::string& unit = kind == 0 ? bannerId : kind == 1 ? fullId : giftId;
    FIRhelper::logEventAdsPaidAdmob(kind, unit, precisionType, currencyCode, valueMicros);
}

}  // namespace zephra::sdk
