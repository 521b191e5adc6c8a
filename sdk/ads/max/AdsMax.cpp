/*
 * Serves banners, interstitials and rewarded ads through one mediation SDK, with separate flags,
 * retry counters and callbacks for each kind. SDK events enter through Listener, which queues them
 * to the main thread; the handlers there check the unit id, update the flags and queue or call the
 * stored callbacks. InitAds() has to run, and initialisation has to be confirmed in isAdsInited,
 * before a load is sent; until then loads report AD_LOAD_FAIL. Fills from the network named
 * "AppLovin" get extra treatment: depending on the configured mode and level they are held back
 * for a while, refused or thrown away.
 */
#include "sdk/ads/max/AdsMax.h"

#include "engine/log/Log.h"
#include "host/adnet/MediationSdk.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/platform/FIRhelper.h"

namespace zephra::sdk {

namespace {

using host::adnet::AdError;
using host::adnet::AdInfo;
using host::adnet::BannerPosition;
using host::adnet::SdkConfiguration;

// Debug lines are built only when someone reads them.
template <class F>
void logd(F&& make) {
    if (engine::log::min_level() <= engine::log::Level::Debug) engine::log::debug(make());
}

const char* boolText(bool b) {
    return b ? "True" : "False";
}

// Every value other than TOP, including an unknown one, ends up at the bottom centre.
BannerPosition positionOf(int pos) {
    return pos == static_cast<int>(AD_BANNER_POS::TOP) ? BannerPosition::TopCenter
                                                       : BannerPosition::BottomCenter;
}

}  // namespace

// Receives the SDK's events on its thread and hands each one to the main thread. It holds only a
// weak handle: an event for an adapter destroyed in the meantime does nothing.
class AdsMax::Listener final : public host::adnet::MediationListener {
public:
    explicit Listener(AdsMax* owner) : owner_(owner) {}

    void onSdkInitialized(const SdkConfiguration& c) override {
        post([c](AdsMax& m) { m.onSdkInitialized(c); });
    }
    void onBannerLoaded(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onBannerLoaded(id); });
    }
    void onBannerLoadFailed(const std::string& id, const AdError& e) override {
        post([id, e](AdsMax& m) { m.onBannerLoadFailed(id, e); });
    }
    void onBannerRevenuePaid(const std::string& id, const AdInfo& i) override { revenue(id, i); }
    void onInterstitialLoaded(const std::string& id, const AdInfo& i) override {
        post([id, i](AdsMax& m) { m.onInterstitialLoaded(id, i); });
    }
    void onInterstitialLoadFailed(const std::string& id, const AdError&) override {
        post([id](AdsMax& m) { m.onInterstitialLoadFailed(id); });
    }
    void onInterstitialDisplayed(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onInterstitialDisplayed(id); });
    }
    void onInterstitialDisplayFailed(const std::string& id, const AdError&, const AdInfo&) override {
        post([id](AdsMax& m) { m.onInterstitialDisplayFailed(id); });
    }
    void onInterstitialHidden(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onInterstitialHidden(id); });
    }
    void onInterstitialRevenuePaid(const std::string& id, const AdInfo& i) override { revenue(id, i); }
    void onRewardedAdLoaded(const std::string& id, const AdInfo& i) override {
        post([id, i](AdsMax& m) { m.onRewardedLoaded(id, i); });
    }
    void onRewardedAdLoadFailed(const std::string& id, const AdError&) override {
        post([id](AdsMax& m) { m.onRewardedLoadFailed(id); });
    }
    void onRewardedAdDisplayed(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onRewardedDisplayed(id); });
    }
    void onRewardedAdDisplayFailed(const std::string& id, const AdError&, const AdInfo&) override {
        post([id](AdsMax& m) { m.onRewardedDisplayFailed(id); });
    }
    void onRewardedAdClicked(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onRewardedEarned(id); });
    }
    void onRewardedAdRewardReceived(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onRewardedEarned(id); });
    }
    void onRewardedAdHidden(const std::string& id, const AdInfo&) override {
        post([id](AdsMax& m) { m.onRewardedHidden(id); });
    }
    void onRewardedAdRevenuePaid(const std::string& id, const AdInfo& i) override { revenue(id, i); }

private:
    template <class F>
    void post(F&& fn) {
        // The task gets its own copy of the handle, and the callers capture ids and infos by
        // value, because the SDK's references need not outlive the event call.
        engine::Handle<AdsMax> weak = owner_;
        AdsProcessCB::Enqueue([weak, fn = std::forward<F>(fn)] {
            if (AdsMax* m = weak.get()) fn(*m);
        });
    }
    void revenue(const std::string& id, const AdInfo& i) {
        post([id, i](AdsMax& m) { m.onRevenuePaid(id, i); });
    }
    // Copied on the SDK's thread (only its shared count is touched); read on the main thread.
    const engine::Handle<AdsMax> owner_;
};

AdsMax::AdsMax() {
    tLoadGiftErr = 45;
}

AdsMax::~AdsMax() = default;

void AdsMax::OnDestroy() {
    // Listener removal needs the raw pointer, so it comes before the reset that drops this
    // adapter's reference.
    if (sdk && listener_) sdk->removeListener(listener_.get());
    listener_.reset();
}

void AdsMax::AdsAwake() {
    isEnable = true;  // always enabled; loads fail until the SDK is initialised
}

// Finds the network id by case-sensitive substring, the first matching rule winning. "Unity Ads
// Bidding" gives 2; "AppLovin", which has no rule, and an empty name both give 6.
int AdsMax::getAdsType(std::string_view name) {
    if (name.empty()) return 6;
    static constexpr std::pair<std::string_view, int> kRules[] = {
        {"Google AdMob", 0},       {"Facebook", 1},    {"Unity Ads", 2},
        {"AdColony", 40},          {"Chartboost", 41}, {"Fyber", 42},
        {"Google Ad Manager", 43}, {"InMobis", 44},    {"IronSource", 3},
        {"Mintegral", 45},         {"Tapjoy", 46},     {"Pangle", 47},
    };
    for (const auto& [part, id] : kRules)
        if (name.find(part) != std::string_view::npos) return id;
    return 6;
}

std::string AdsMax::tag() const {
    return "ads max" + std::to_string(adsType);
}

// Mode 1 holds a fill back for timewaitload, mode 2 makes getGiftLoaded() refuse it, and mode 3
// throws it away and loads again. Without a helper or config the answer is 0, which does none of
// these.
int AdsMax::appLovinMode() const {
    const AdsHelper* h = advhelper.get();
    return h && h->currConfig ? h->currConfig->stateShowAppLlovin : 0;
}

// True while the current level is under the configured one: level 2 against a limit of 5 is below,
// level 5 is not. Without a config nothing counts as below, so the network restrictions stay off.
bool AdsMax::belowLevel(bool full) const {
    const AdsHelper* h = advhelper.get();
    if (!h || !h->currConfig) return false;
    const int lv = full ? h->level4ApplovinFull : h->level4ApplovinGift;
    return lv < h->currConfig->levelShowAppLovin;
}

// The number of fills mode 3 may throw away per load request; one when there is no config.
int AdsMax::tryloadApplovin() const {
    const AdsHelper* h = advhelper.get();
    return h && h->currConfig ? h->currConfig->tryloadApplovin : 1;
}

bool AdsMax::loadOtherWhenNotReady() const {
    const AdsHelper* h = advhelper.get();
    return h && h->currConfig && h->currConfig->loadOtherWhenLoadedApplovinButNotReady == 1;
}

// The callback is owned by the queued task, so the caller may clear or replace its member right
// after this call. A null callback queues nothing.
void AdsMax::enqueueTo(AdCallBack cb, AD_State state) {
    if (!cb) return;
    AdsProcessCB::Enqueue([cb = std::move(cb), state] { cb(state); });
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void AdsMax::InitAds() {
    // Cleared first so that loads fail until initialisation is confirmed again, by the SDK's event
    // or by the task queued at the end.
    isAdsInited = false;
    isEnable = true;
    if (!sdk) {
        engine::log::info("quillo: ads max" + std::to_string(adsType) + " has no mediation SDK: no ads");
        return;
    }
    // A repeated InitAds() keeps the existing listener; a second registration would deliver each
    // event twice.
    if (!listener_) {
        listener_ = std::make_shared<Listener>(this);
        sdk->addListener(listener_);
    }
    // Only the type 6 adapter sets the key and starts the SDK. An adapter of another type just
    // listens and waits for the confirmation.
    if (adsType == 6) {
        logd([&] { return tag() + " init begin"; });
        sdk->setSdkKey(appId);
        sdk->initialize();
    }
    if (sdk->isInitialized()) {
        // Initialised before this adapter listened: take the event now.
        engine::Handle<AdsMax> weak(this);
        AdsProcessCB::Enqueue([weak] {
            AdsMax* m = weak.get();
            // Checked again when the task runs, because the listener's own event may have been
            // handled in between and the adapter may be gone.
            if (m && !m->isAdsInited && m->sdk) m->onSdkInitialized(m->sdk->configuration());
        });
    }
}

void AdsMax::onSdkInitialized(const SdkConfiguration&) {
    // Confirmation can come from both the listener and the task of InitAds(); the second one must
    // not notify the helper and start the first loads again.
    if (isAdsInited) return;
    logd([&] { return tag() + " init suc"; });
    isAdsInited = true;
    if (adsType != 6) return;
    if (AdsHelper* h = advhelper.get()) h->onAdsInitSuc();
    engine::Handle<AdsHelper> helper = advhelper;
    AdsProcessCB::Enqueue(
        [helper] {
            // The first interstitial and rewarded loads go through the helper rather than this
            // adapter. The handle is resolved only now, as the helper may have been destroyed
            // during the delay.
            if (AdsHelper* h = helper.get()) {
                h->loadFull4ThisTurn(false, 99, false, nullptr);
                h->loadGift4ThisTurn(99, nullptr);
            }
        },
        0.1f);
}

// ---------------------------------------------------------------------------------------------
// Banner (always slot 0)

void AdsMax::loadBanner(int, AdCallBack cb) {
    logd([&] { return tag() + " loadBanner"; });
    // Stored before the loading check, so a request made during a running load replaces the
    // earlier callback, which is then not called.
    cbBanner = std::move(cb);
    if (dicBanner[0].isBNLoading) {
        logd([&] { return tag() + " loadBanner isloading"; });
        return;
    }
    BNTryLoad = 0;
    tryLoadBanner(0);
}

void AdsMax::tryLoadBanner(int type) {
    logd([&] { return tag() + " tryLoadBanner = " + bannerId; });
    // The first matching reason wins, and an id of four characters or fewer counts as unset. When
    // nothing is refused, cbBanner stays stored until onBannerLoaded() or onBannerLoadFailed()
    // reports.
    const char* refused = !isAdsInited || !sdk     ? " tryLoadBanner not init"
                          : BNTryLoad >= toTryLoad ? " tryLoadBanner over trycount"
                          : bannerId.size() <= 4   ? " tryLoadBanner bannerid is empty"
                                                   : nullptr;
    if (refused) {
        logd([&] { return tag() + refused; });
        callAndClear(cbBanner, AD_State::AD_LOAD_FAIL);
        return;
    }
    // The new view uses the same unit id, so the old one has to go before createBanner() is
    // called.
    if (isBnCreate) sdk->destroyBanner(bannerId);
    BannerType& slot = dicBanner[0];
    slot.isBNLoading = false;
    slot.isBNloaded = true;  // the SDK's view refreshes itself: created counts as loaded
    bnCurrPos = slot.posBanner;
    if (bnWidth > 0) sdk->setBannerWidth(bannerId, static_cast<float>(bnWidth));
    createAndShowBanner(type);
}

void AdsMax::createAndShowBanner(int type) {
    sdk->createBanner(bannerId, positionOf(bnCurrPos));
    dicBanner[0].banner = bannerId;
    isBnCreate = true;
    // Adaptive sizing and a fixed width exclude each other: a width of 320 passes "false", while 0
    // or less passes "true" and sets no width.
    sdk->setBannerExtraParameter(bannerId, "adaptive_banner", bnWidth <= 0 ? "true" : "false");
    BNTryLoad = 0;
    BannerType& slot = dicBanner[type];
    // A banner loaded ahead of time, with no showBanner() before it, is created but kept hidden
    // until one is asked for.
    if (!slot.isBNShow) {
        logd([&] { return tag() + " tryLoadBanner CreateBanner hide"; });
        slot.isShowing = false;
        sdk->hideBanner(bannerId);
        return;
    }
    logd([&] { return tag() + " tryLoadBanner CreateBanner show"; });
    if (bnWidth > 0) sdk->setBannerWidth(bannerId, static_cast<float>(bnWidth));
    if (dicBanner[0].isShowing)
        sdk->updateBannerPosition(bannerId, positionOf(bnCurrPos));
    else
        slot.isShowing = true;
    sdk->showBanner(bannerId);
}

bool AdsMax::showBanner(int, int pos, int width, AdCallBack cb, float) {
    logd([&] { return tag() + " showBanner"; });
    BannerType& slot = dicBanner[0];
    // The wish, position and width are recorded before the loaded check, because the load started
    // below reads them when it creates the view.
    slot.isBNShow = true;
    slot.posBanner = pos;
    bnWidth = width;
    if (!slot.isBNloaded || !sdk) {
        logd([&] { return tag() + " showBanner not load and load"; });
        // False means a load had to be requested, not that no banner will appear: tryLoadBanner()
        // can create and show the view within this call. The callback is used only on this path;
        // showing an already loaded banner returns true without calling it.
        loadBanner(0, std::move(cb));
        return false;
    }
    logd([&] { return tag() + " showBanner loaded and show"; });
    bnCurrPos = pos;
    sdk->setBannerExtraParameter(bannerId, "adaptive_banner", bnWidth <= 0 ? "true" : "false");
    if (bnWidth > 0) sdk->setBannerWidth(bannerId, static_cast<float>(bnWidth));
    sdk->updateBannerPosition(bannerId, positionOf(bnCurrPos));
    sdk->showBanner(bannerId);
    slot.isShowing = true;
    return true;
}

bool AdsMax::showBanner(int, const engine::ui::Rect&, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsMax::hideBanner(int) {
    logd([&] { return tag() + " hideBanner"; });
    BannerType& slot = dicBanner[0];
    // Clearing the wish also matters for later events: onBannerLoaded() reads it and hides a view
    // that refreshes after this call.
    slot.isBNShow = false;
    slot.isShowing = false;
    if (sdk && bannerId.size() > 3 && isBnCreate) sdk->hideBanner(bannerId);
}

void AdsMax::destroyBanner(int) {
    // Hiding comes first because hideBanner() reaches the SDK only while isBnCreate is still set.
    // With isBNloaded cleared below, the next showBanner() loads again instead of addressing a
    // destroyed view.
    hideBanner(0);
    BannerType& slot = dicBanner[0];
    slot.isBNLoading = false;
    slot.isBNloaded = false;
    if (sdk && isBnCreate) sdk->destroyBanner(bannerId);
    isBnCreate = false;
    slot.banner.clear();
}

void AdsMax::onBannerLoaded(const std::string& id) {
    if (id != bannerId) return;
    logd([&] { return tag() + " OnBannerAdLoadedEvent=" + id; });
    // Runs before the flags are read, so a show or hide made by the callback already counts in the
    // isBNShow check below.
    callAndClear(cbBanner, AD_State::AD_LOAD_OK);
    if (AdsHelper* h = advhelper.get()) h->onBannerLoadOk(adsType);
    BannerType& slot = dicBanner[0];
    if (!sdk) return;
    if (!slot.isBNShow) {
        logd([&] { return tag() + " OnBannerAdLoadedEvent hide"; });
        slot.isShowing = false;
        sdk->hideBanner(bannerId);
        return;
    }
    logd([&] { return tag() + " OnBannerAdLoadedEvent show"; });
    if (bnWidth > 0) sdk->setBannerWidth(bannerId, static_cast<float>(bnWidth));
    if (slot.isShowing)
        sdk->updateBannerPosition(bannerId, positionOf(bnCurrPos));
    else
        slot.isShowing = true;
    sdk->showBanner(bannerId);
}

void AdsMax::onBannerLoadFailed(const std::string& id, const AdError& err) {
    if (id != bannerId) return;
    logd([&] { return tag() + " OnBannerAdLoadFailedEvent=" + id + ", err=" + err.message; });
    callAndClear(cbBanner, AD_State::AD_LOAD_FAIL);
    engine::Handle<AdsHelper> helper = advhelper;
    // The task captures the helper's handle and a copy of the type instead of this adapter, so the
    // helper still gets the failure if the adapter is destroyed during the delay.
    const int type = adsType;
    AdsProcessCB::Enqueue(
        [helper, type] {
            if (AdsHelper* h = helper.get()) h->onBannerLoadFail(type);
        },
        1.0f);
    // This also drops the wish to show, so a later successful load stays hidden until showBanner()
    // is called again.
    hideBanner(0);
}

void AdsMax::loadNative(AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
}

bool AdsMax::showNative(const engine::ui::Rect&, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdsMax::loadFull(bool isSplashAds, AdCallBack cb) {
    // A request either starts a load, joins the running one, or is answered from the ad already
    // loaded. The answer is AD_LOAD_OK_WAIT when that ad may not be shown yet.
    const int mode = appLovinMode();
    logd([&] {
        return "ads max" + std::to_string(adsType) +
               " loadFull isSplash=" + (isSplashAds ? "True" : "False") +
               ", stateShowAppLlovin=" + std::to_string(mode);
    });
    // A splash id of nine characters or fewer counts as unset, and the request goes on as an
    // ordinary one.
    if (isSplashAds && splashId.size() <= 9) {
        isSplashAds = false;
        logd([&] { return tag() + " loadFull change is splash"; });
    }
    // Each request refills the number of fills that mode 3 may throw away, even when it joins a
    // running load.
    fullReloadWithApplovin = tryloadApplovin();
    cbFullLoad = std::move(cb);
    if (!isFullLoading && !isFullLoaded) {
        FullTryLoad = 0;
        tryLoadFull(isSplashAds);
        return;
    }
    logd([&] {
        return tag() + " loadFull loading=" + boolText(isFullLoading) +
               " or loaded=" + boolText(isFullLoaded);
    });
    if (!isFullLoaded) return;  // the running load reports to the new callback
    const bool held = mode == 1 && belowLevel(true);
    // The wait is measured from the fill, not from this request. If timewaitload were 5000, a fill
    // stamped 100000 would be held up to 104999 and released at 105000.
    if (held && AdsProcessCB::nowMs() - timeLoadFull4Wait < timewaitload) {
        logd([&] { return tag() + " loadFull load ok and wait -> call cb AD_LOAD_OK_WAIT"; });
        // A moved-from callback need not be empty, so the member is set to null explicitly here
        // and in the similar places below.
        AdCallBack kept = std::move(cbFullLoad);
        cbFullLoad = nullptr;
        enqueueTo(std::move(kept), AD_State::AD_LOAD_OK_WAIT);
        return;
    }
    logd([&] {
        return tag() + (held ? " loadFull load ok and overtime wait -> call cb AD_LOAD_OK"
                             : " loadFull load ok -> call cb AD_LOAD_OK");
    });
    AdCallBack kept = std::move(cbFullLoad);
    cbFullLoad = nullptr;
    // The loaded flag alone is not enough, since the SDK may no longer report the unit ready. That
    // case is answered through the queue, whereas a ready ad calls back before loadFull() returns.
    if (getFullLoaded(isSplashAds) < 1) {
        logd([&] { return tag() + " loadFull loaded and not ready"; });
        enqueueTo(std::move(kept), AD_State::AD_LOAD_OK_WAIT);
    } else {
        logd([&] { return tag() + " loadFull loaded and ready"; });
        if (kept) kept(AD_State::AD_LOAD_OK);
    }
}

void AdsMax::tryLoadFull(bool isSplashAds) {
    // The retry chain ends here. If toTryLoad were 2, the request would go out with FullTryLoad 0
    // and again with 1; the second failure raises it to 2 and AD_LOAD_FAIL is reported. A splash
    // load also needs a usable fullId.
    if (isAdsInited && sdk && FullTryLoad < toTryLoad && fullId.size() > 4) {
        isFullLoading = true;
        isFullLoaded = false;
        // No network is known until the fill arrives and onInterstitialLoaded() sets its type.
        adsFullSubType = -1;
        isSplash = isSplashAds && hasStaticUnit();
        sdk->loadInterstitial(isSplash ? splashId : fullId);
        return;
    }
    callAndClear(cbFullLoad, AD_State::AD_LOAD_FAIL);
}

void AdsMax::onInterstitialLoaded(const std::string& id, const AdInfo& info) {
    if (!isFullUnit(id)) return;
    nameFullCurr = info.networkName;
    adsFullSubType = getAdsType(info.networkName);
    // Only a held fill gets a stamp, so the one of the previous fill must not carry over.
    timeLoadFull4Wait = 0;
    // Status 0 is an ordinary fill, 1 a fill held back for timewaitload, and 3 a fill to throw
    // away.
    int status = 0;
    if (info.networkName == "AppLovin" && belowLevel(true)) {
        const int mode = appLovinMode();
        // With a limit of 1, the first such fill lowers the counter to 0 and is thrown away; the
        // next one fails this test, keeps status 0 and is used.
        if (mode == 3 && fullReloadWithApplovin > 0) {
            --fullReloadWithApplovin;
            status = 3;
        } else if (mode == 1) {
            timeLoadFull4Wait = AdsProcessCB::nowMs();
            status = 1;
        }
    }
    // A fill resets the retry count even when it is thrown away, so the reload in the task starts
    // with all its tries.
    FullTryLoad = 0;
    isFullLoading = false;
    isFullLoaded = status != 3;
    engine::Handle<AdsMax> weak(this);
    AdsProcessCB::Enqueue([weak, status, id] {
        AdsMax* m = weak.get();
        if (!m) return;
        if (status == 3) {
            m->cbFullLoad = nullptr;  // the fill is thrown away; the request reports nothing
            m->tryLoadFull(false);
            return;
        }
        // Taken out of the member before the call, because the callback may itself call loadFull()
        // and store a new one that must survive.
        AdCallBack cb = std::move(m->cbFullLoad);
        m->cbFullLoad = nullptr;
        if (!cb) return;
        // AD_LOAD_OK_WAIT covers two cases: a held fill, and, if the config asks for it, a fill
        // the SDK does not report as ready when the task runs.
        if (status == 1) {
            cb(AD_State::AD_LOAD_OK_WAIT);
        } else if (m->loadOtherWhenNotReady() && m->sdk && !m->sdk->isInterstitialReady(id)) {
            cb(AD_State::AD_LOAD_OK_WAIT);
        } else {
            cb(AD_State::AD_LOAD_OK);
        }
    });
}

void AdsMax::onInterstitialLoadFailed(const std::string& id) {
    if (!isFullUnit(id)) return;
    isFullLoading = isFullLoaded = false;
    engine::Handle<AdsMax> weak(this);
    AdsProcessCB::Enqueue(
        [weak] {
            if (AdsMax* m = weak.get()) {
                ++m->FullTryLoad;
                // Retries use the ordinary unit, so a failed splash load continues with fullId.
                m->tryLoadFull(false);
            }
        },
        1.0f);
}

int AdsMax::getFullLoaded(bool isSplashAds) {
    const int mode = appLovinMode();
    logd([&] {
        return tag() + " getFullLoaded issplash=" + boolText(isSplashAds) +
               ", stateShowAppLlovin=" + std::to_string(mode);
    });
    // The result names the unit to show: 1 for fullId, 2 for splashId, 0 for none. showFull()
    // relies on these values to pick the id.
    const int64_t t0 = AdsProcessCB::nowMs();
    if (isSplashAds && !hasStaticUnit()) {
        logd([&] { return tag() + " getFullLoaded change is splash"; });
        isSplashAds = false;
    }
    if (!isFullLoaded || !sdk) return 0;
    int re = 0;
    const bool fullReady = fullId.size() > 4 && sdk->isInterstitialReady(fullId);
    const bool staticReady = hasStaticUnit() && sdk->isInterstitialReady(splashId);
    // Each kind prefers its own unit and falls back to the other: a splash request with only
    // fullId ready gets 1, an ordinary request with only splashId ready gets 2.
    if (isSplashAds)
        re = staticReady ? 2 : (fullReady ? 1 : 0);
    else
        re = fullReady ? 1 : (staticReady ? 2 : 0);
    if (re > 0 && mode == 1 && belowLevel(true)) {
        logd([&] {
            return tag() + (re == 1 ? " getFullLoaded 1 check reject applovin"
                                    : " getFullLoaded 2 check reject applovin");
        });
        // A ready ad that is still in its waiting time counts as not loaded, so showFull() refuses
        // it too.
        if (AdsProcessCB::nowMs() - timeLoadFull4Wait < timewaitload) {
            logd([&] { return tag() + " getFullLoaded 1 reject applovin"; });
            re = 0;
        }
    }
    logd([&] {
        return tag() + (isSplashAds ? " getFullLoaded re=" : " getFullLoaded1 re=") + std::to_string(re) +
               ", dt=" + std::to_string(AdsProcessCB::nowMs() - t0);
    });
    return re;
}

void AdsMax::clearCurrFull() {
    // Only the flag is dropped, which lets the next loadFull() request a new ad. Results 0 and 2
    // leave it as it is.
    if (getFullLoaded(false) == 1) isFullLoaded = false;
}

bool AdsMax::showFull(bool isSplashAds, AdCallBack cb) {
    logd([&] { return tag() + " showFull isspalsh=" + boolText(isSplashAds); });
    if (isSplashAds && !hasStaticUnit()) {
        logd([&] { return tag() + " showFull change is splash"; });
        isSplashAds = false;
    }
    // An earlier show's callback must not stay behind when this call returns false; the new
    // callback is not called in that case.
    cbFullShow = nullptr;
    const int ready = getFullLoaded(isSplashAds);
    if (ready <= 0) return false;
    FullTryLoad = 0;
    // The ad is used up from here on, so the flag goes down before the SDK call and a second
    // showFull() cannot pick the same fill.
    isFullLoaded = false;
    cbFullShow = std::move(cb);
    logd([&] { return tag() + " showFull isspalsh netname=" + nameFullCurr; });
    // Show the unit that reported ready (asking for the static one when only the other is ready
    // would end in a display failure).
    sdk->showInterstitial(ready == 2 ? splashId : fullId);
    return true;
}

void AdsMax::enqueueShowState(bool full, AD_State state) {
    // The callback is copied, not moved: one show reports several states, such as AD_SHOW and
    // later AD_CLOSE, through the same member.
    enqueueTo(full ? cbFullShow : cbGiftShow, state);
}

void AdsMax::onInterstitialDisplayed(const std::string& id) {
    if (!isFullUnit(id) || !cbFullShow) return;
    enqueueShowState(true, AD_State::AD_SHOW);
}

void AdsMax::onInterstitialDisplayFailed(const std::string& id) {
    if (!isFullUnit(id)) return;
    isFullLoading = isFullLoaded = false;
    if (cbFullShow) enqueueShowState(true, AD_State::AD_SHOW_FAIL);
    onFullClose();
}

void AdsMax::onInterstitialHidden(const std::string& id) {
    if (!isFullUnit(id)) return;
    isFullLoading = isFullLoaded = false;
    // The queued task holds its own copy, so clearing cbFullShow at the end does not lose
    // AD_CLOSE.
    if (cbFullShow) enqueueShowState(true, AD_State::AD_CLOSE);
    onFullClose();
    FullTryLoad = 0;
    cbFullShow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rewarded

void AdsMax::loadGift(AdCallBack cb) {
    // Follows loadFull(), except that an ad already loaded and not held is reported as AD_LOAD_OK
    // without asking the SDK whether it is ready.
    const int mode = appLovinMode();
    logd([&] { return tag() + " loadGift stateShowAppLlovin=" + std::to_string(mode); });
    cbGiftLoad = std::move(cb);
    giftReloadWithApplovin = tryloadApplovin();
    if (!isGiftLoading && !isGiftLoaded) {
        GiftTryLoad = 0;
        tryloadGift();
        return;
    }
    logd([&] {
        return tag() + " loadGift loading=" + boolText(isGiftLoading) +
               " or loaded=" + boolText(isGiftLoaded);
    });
    if (!isGiftLoaded) return;
    const bool held = mode == 1 && belowLevel(false);
    if (held && AdsProcessCB::nowMs() - timeLoadGift4Wait < timewaitload) {
        logd([&] { return tag() + " loadGift load ok and wait -> call cb AD_LOAD_OK_WAIT"; });
        engine::Handle<AdsMax> weak(this);
        AdsProcessCB::Enqueue([weak] {
            AdsMax* m = weak.get();
            // The member is read only when the task runs, so a loadGift() made in between replaces
            // the callback that gets this answer.
            if (m) callAndClear(m->cbGiftLoad, AD_State::AD_LOAD_OK_WAIT);
        });
        return;
    }
    logd([&] {
        return tag() + (held ? " loadGift load ok and overtime wait -> call cb AD_LOAD_OK"
                             : " loadGift load ok -> call cb AD_LOAD_OK");
    });
    callAndClear(cbGiftLoad, AD_State::AD_LOAD_OK);
}

void AdsMax::tryloadGift() {
    // Retries come back through this check as well; once GiftTryLoad reaches toTryLoad, the stored
    // callback gets AD_LOAD_FAIL instead of another request.
    if (isAdsInited && sdk && GiftTryLoad < toTryLoad && giftId.size() > 4) {
        isGiftLoading = true;
        isGiftLoaded = false;
        sdk->loadRewardedAd(giftId);
        timeLoadGift = AdsProcessCB::nowMs();
        return;
    }
    callAndClear(cbGiftLoad, AD_State::AD_LOAD_FAIL);
}

void AdsMax::onRewardedLoaded(const std::string& id, const AdInfo& info) {
    if (id != giftId) return;
    nameGiftCurr = info.networkName;
    timeLoadGift = 0;
    timeLoadGift4Wait = 0;
    isGiftLoading = false;
    isGiftLoaded = true;
    tLoadGiftErr = 45;
    GiftTryLoad = 0;
    // The status values are those of onInterstitialLoaded(), here judged by the rewarded level and
    // counter.
    int status = 0;
    if (info.networkName == "AppLovin" && belowLevel(false)) {
        const int mode = appLovinMode();
        if (mode == 3 && giftReloadWithApplovin > 0) {
            --giftReloadWithApplovin;
            status = 3;
        } else if (mode == 1) {
            timeLoadGift4Wait = AdsProcessCB::nowMs();
            status = 1;
        }
    }
    // Withdrawn at once, so getGiftLoaded() cannot offer the fill before the queued reload starts.
    if (status == 3) isGiftLoaded = false;
    engine::Handle<AdsMax> weak(this);
    AdsProcessCB::Enqueue([weak, status, id] {
        AdsMax* m = weak.get();
        if (!m) return;
        if (status == 3) {
            // The request ends without a report; the reload has no callback until a new loadGift()
            // stores one.
            m->cbGiftLoad = nullptr;
            m->tryloadGift();
            return;
        }
        AdCallBack cb = std::move(m->cbGiftLoad);
        m->cbGiftLoad = nullptr;
        if (!cb) return;
        if (status == 1) {
            cb(AD_State::AD_LOAD_OK_WAIT);
        } else if (m->loadOtherWhenNotReady() && m->sdk && !m->sdk->isRewardedAdReady(id)) {
            cb(AD_State::AD_LOAD_OK_WAIT);
        } else {
            cb(AD_State::AD_LOAD_OK);
        }
    });
}

void AdsMax::onRewardedLoadFailed(const std::string& id) {
    if (id != giftId) return;
    isGiftLoading = isGiftLoaded = false;
    timeLoadGift = 0;
    tLoadGiftErr = 45;
    engine::Handle<AdsMax> weak(this);
    AdsProcessCB::Enqueue(
        [weak] {
            if (AdsMax* m = weak.get()) {
                // Counted just before the retry, so the limit check in tryloadGift() already
                // includes this failure.
                ++m->GiftTryLoad;
                m->tryloadGift();
            }
        },
        1.0f);
}

bool AdsMax::getGiftLoaded() {
    const int mode = appLovinMode();
    logd([&] { return tag() + " getGiftLoaded getGiftLoaded stateShowAppLlovin=" + std::to_string(mode); });
    const int64_t t0 = AdsProcessCB::nowMs();
    bool re = isGiftLoaded && !giftId.empty() && sdk && sdk->isRewardedAdReady(giftId);
    if (re && mode == 1 && belowLevel(false)) {
        logd([&] { return tag() + " getGiftLoaded 1 check reject applovin"; });
        // In mode 1 the refusal ends by itself once timewaitload has passed since the fill.
        if (AdsProcessCB::nowMs() - timeLoadGift4Wait < timewaitload) {
            logd([&] { return tag() + " getGiftLoaded 1 reject applovin"; });
            re = false;
        }
    }
    // In mode 2 there is no time limit: the ad is refused for as long as the level stays below the
    // configured one.
    if (re && mode == 2 && belowLevel(false)) {
        logd([&] { return tag() + " getGiftLoaded 2 reject applovin"; });
        re = false;
    }
    logd([&] {
        return tag() + " getGiftLoaded re=" + boolText(re) +
               ", dt=" + std::to_string(AdsProcessCB::nowMs() - t0);
    });
    return re;
}

void AdsMax::clearCurrGift() {
    if (getGiftLoaded()) isGiftLoaded = false;
}

bool AdsMax::showGift(AdCallBack cb) {
    logd([&] { return tag() + " showGift"; });
    // Covers the flag, the SDK's readiness and the mode rules, and a true result also guarantees
    // that sdk is not null for the call below.
    if (!getGiftLoaded()) return false;
    cbGiftShow = std::move(cb);
    isGiftLoaded = false;
    // A reward event left from an earlier show must not pay this one.
    isRewardCom = false;
    logd([&] { return tag() + " showGift netname=" + nameGiftCurr; });
    sdk->showRewardedAd(giftId);
    return true;
}

void AdsMax::onRewardedDisplayed(const std::string& id) {
    if (id != giftId || !cbGiftShow) return;
    enqueueShowState(false, AD_State::AD_SHOW);
}

void AdsMax::onRewardedEarned(const std::string& id) {
    if (id != giftId) return;
    // Only notes the reward; nothing is reported until onRewardedHidden() reads the flag at the
    // end of the show.
    isRewardCom = true;
}

void AdsMax::onRewardedDisplayFailed(const std::string& id) {
    if (id != giftId) return;
    isGiftLoading = isGiftLoaded = false;
    if (cbGiftShow) {
        // The reward result is queued ahead of the show result, the same order onRewardedHidden()
        // uses for the reward and the close.
        enqueueShowState(false, AD_State::AD_REWARD_FAIL);
        enqueueShowState(false, AD_State::AD_SHOW_FAIL);
    }
    isRewardCom = false;
    onGiftClose();
}

void AdsMax::onRewardedHidden(const std::string& id) {
    if (id != giftId) return;
    isGiftLoading = isGiftLoaded = false;
    if (cbGiftShow) {
        // The flag is evaluated now, while queueing, so resetting it below cannot change the
        // result the callback receives.
        enqueueShowState(false, isRewardCom ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL);
        enqueueShowState(false, AD_State::AD_CLOSE);
    }
    onGiftClose();
    isRewardCom = false;
    GiftTryLoad = 0;
    cbGiftShow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Revenue

void AdsMax::onRevenuePaid(const std::string& id, const AdInfo& info) {
    // Revenue of all three kinds arrives here, and only units belonging to this adapter are
    // logged.
    if (id != bannerId && !isFullUnit(id) && id != giftId) return;
    // The country comes from the SDK's configuration rather than the event, and is empty without
    // an SDK.
    const std::string country = sdk ? sdk->configuration().countryCode : std::string();
    FIRhelper::logEventAdsPaidMax(id, info.adUnitId, info.networkName, info.adFormat, info.revenue, country,
                                  info.networkPlacement);
}

}  // namespace zephra::sdk
