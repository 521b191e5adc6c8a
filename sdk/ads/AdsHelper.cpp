/*
 * Decides when an interstitial, rewarded, banner or native ad may load or show, and which
 * registered adapter gets the call. Awake() builds the registry and a first configuration, Start()
 * builds the adapter lists from them, and configWithRegion() rebuilds the lists when the
 * configuration changes. Interstitial, rewarded and banner requests walk a rotation list and then
 * a fallback list: loads and banners advance from adapter callbacks, full-screen shows in a plain
 * loop. The on-screen flag, the daily counters, the last show times and the kept callbacks tie a
 * show to its outcome, and delayed checks step in when no outcome arrives. Delayed work and
 * adapter callbacks look the helper up again, since it may be gone by then.
 */
#include "sdk/ads/AdsHelper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/ads/AdsText.h"
#include "sdk/ads/admobmy/AdsAdmobMy.h"
#include "sdk/platform/AnalyticCommonParam.h"
#include "sdk/platform/ApiManager.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/LogEventApi.h"
#include "ui/SDKManager.h"

namespace zephra::sdk {

// Set by the first helper whose Awake() runs and cleared when that same helper is destroyed. A
// second helper leaves it alone, and its own Awake() and Start() do nothing.
AdsHelper* AdsHelper::Instance = nullptr;

namespace {

// How long the on-screen flag is believed after the last show. Past this a new request clears the
// flag and goes on, so an ad whose close was never reported cannot block the others for good.
constexpr int64_t kAdStuckMs = 30000;
// Prefix of AdMob unit ids (the low-floor twin joins the fallback list only with a real unit).
constexpr std::string_view kAdmobPublisherPrefix = "ca-app-pub-";

PlayerPrefsBase& prefs() {
    return PlayerPrefsBase::Instance();
}

void logEvent(std::string_view name) {
    FIRhelper::logEvent(name);
}

// Builds the log text of a list pair: a rotation of 0 and 6 with a fallback of 10 reads "0,6,_10"
// after the head.
std::string listText(const std::vector<engine::Handle<AdsBase>>& circle,
                     const std::vector<engine::Handle<AdsBase>>& re, std::string head = {}) {
    std::string out = std::move(head);
    for (const auto& a : circle)
        if (a) out += std::to_string(a->adsType) + ",";
    for (const auto& a : re)
        if (a) out += "_" + std::to_string(a->adsType);
    return out;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool inLists(const std::vector<engine::Handle<AdsBase>>& a, const std::vector<engine::Handle<AdsBase>>& b,
             const AdsBase* ads) {
    auto has = [ads](const auto& list) {
        return std::any_of(list.begin(), list.end(), [ads](const auto& h) { return h.get() == ads; });
    };
    return ads && (has(a) || has(b));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and start

void AdsHelper::Awake() {
    if (Instance) return;
    Instance = this;
    generation_ = ++s_generation;
    auto& p = prefs();
    listAds.clear();
    // Registration order: 0, 10, 1, 2, 3, 6, 11, 7.
    if (adsAdmob && adsAdmobMy) listAds[0] = adsAdmobMy;
    // As with id 0, two handles must be set, but only the second is registered; the first merely
    // switches the entry on.
    if (adsAdmobLower && adsAdmobMyLower) listAds[10] = adsAdmobMyLower;
    if (adsFb) listAds[1] = adsFb;
    if (adsUnity) listAds[2] = adsUnity;
    if (adsIron) listAds[3] = adsIron;
    if (adsApplovinMax) listAds[6] = adsApplovinMax;
    if (adsApplovinMaxLow) listAds[11] = adsApplovinMaxLow;
    if (adsMopb) listAds[7] = adsMopb;
    for (auto& [id, ads] : listAds)
        if (ads) ads->advhelper = this;
    cfStatusRemoveAdsInterval = 1;
    // Creates the key with 0 when it is absent and leaves a stored count as it was.
    p.setInt("key_count_open_game", p.getInt("key_count_open_game", 0));
    countTotalShowAds = p.getInt("mem_count_to_show", 0);
    adsConfigAllRegion.clear();
    // A record exists from here on, so the checks below and in Start() can read currConfig before
    // a remote configuration has been read.
    currConfig = std::make_shared<ObjectAdsCf>("default");
    currConfig->loadFromPlayerPrefs();
    adsConfigAllRegion[currConfig->countrycode] = currConfig;
    setIsAdsShowing(false);
    isChangeToStaticAds = isShowBNAdsMob = isShowFulled = isInitSuc = isWaitShowBanner = false;
    // The first launch is stored once, in seconds so that it fits an int, and is turned back into
    // milliseconds on later launches. The interstitial time threshold is measured from it, not
    // from the start of the current session.
    const int storedOpen = p.getInt("mem_topen_game", -1);
    if (storedOpen < 0) {
        timeOpenGame = now();
        p.setInt("mem_topen_game", static_cast<int>(std::clamp<int64_t>(timeOpenGame / 1000, 0, INT32_MAX)));
    } else {
        timeOpenGame = static_cast<int64_t>(storedOpen) * 1000;
    }
    // Provisional full allowance; checkTotalShowGiftFull() in Start() replaces it with what is
    // left of the stored day.
    countFullShowOfDay = currConfig->fullTotalOfday;
    countGiftShowOfDay = currConfig->giftTotalOfday;
    // Start() begins the networks by itself only when requestIDFA() answered false. Otherwise
    // initAds() has to be called from elsewhere.
    isinitafteridfa = !GameHelper::requestIDFA();
    if (isRemoveAds() == 1) GameHelper::setRemoveAds4OpenAds(1);
}

void AdsHelper::Start() {
    if (Instance != this) return;
    idxBNLoad = stepBNLoad = countBNLoad = idxBNShowCircle = 0;
    idxFullLoad = stepFullLoad = countFullLoad = idxFullShowCircle = 0;
    countGiftLoad = idxGiftShowCircle = idxGiftLoad = stepGiftLoad = 0;
    typeBn = -1;
    // Reads the remaining shows before the networks start, since the interstitial and rewarded
    // loads refuse when the day's count is below 1.
    checkTotalShowGiftFull();
    initListBN();
    initListNative();
    initListFull();
    initListGift();
    if (isinitafteridfa) {
        engine::log::info("quillo: adshelper start isinitafteridfa");
        isinitafteridfa = false;
        initAds();
    }
    // Seven seconds after Start() the networks count as ready, whether or not they have reported
    // anything. A banner asked for before that is parked and shown by onAdsInitSuc().
    engine::Handle<AdsHelper> self(this);
    AdsProcessCB::Enqueue(
        [self] {
            if (AdsHelper* h = self.get()) h->onAdsInitSuc();
        },
        7.0f);
    checkRemoveAdsInterval();
}

void AdsHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Both counters hold the shows still left today, counting down from the configured totals: with a
// total of 20 and three shows made, 17 is stored. On a new day they return to the totals and are
// stored at once, so a restart does not bring back yesterday's remainder.
void AdsHelper::checkTotalShowGiftFull() {
    auto& p = prefs();
    countFullShowOfDay = p.getInt("mem_ads_count_showFull", currConfig->fullTotalOfday);
    countGiftShowOfDay = p.getInt("mem_ads_count_showGift", currConfig->giftTotalOfday);
    if (SDKManager::Instance && SDKManager::Instance->flagNewDay) {
        engine::log::info("quillo: ads helper reset TotalShowGift");
        countFullShowOfDay = currConfig->fullTotalOfday;
        countGiftShowOfDay = currConfig->giftTotalOfday;
        p.setInt("mem_ads_count_showFull", countFullShowOfDay);
        p.setInt("mem_ads_count_showGift", countGiftShowOfDay);
    }
}

void AdsHelper::initAds() {
    // A second call would start every network again and subscribe its events twice.
    if (adsInited_) return;
    adsInited_ = true;
    engine::log::info("quillo: adshelper init ads");
    for (auto& [id, ads] : listAds)
        if (ads) ads->InitAds();
    if (isShowOpenAds(true) > 0) GameHelper::loadAppOpenAdFull4First();
    // The first loads wait 1.1 s after the InitAds() calls. Level 99 is passed as the player's
    // level, so the start-level threshold lets the interstitial load through for values of
    // fullLevelStart up to 99.
    engine::Handle<AdsHelper> self(this);
    AdsProcessCB::Enqueue(
        [self] {
            AdsHelper* h = self.get();
            if (!h) return;
            if (h->isFullLoadStart) h->loadFull4ThisTurn(false, 99, false, nullptr);
            if (h->isGiftLoadStart) h->loadGift4ThisTurn(99, nullptr);
        },
        1.1f);
}

// The flag must be set before the parked banner is replayed, or showBanner() would park it again.
// The replay uses the position, orientation, width and offset that showBanner() kept.
void AdsHelper::onAdsInitSuc() {
    isInitSuc = true;
    if (isWaitShowBanner) {
        isWaitShowBanner = false;
        showBanner(bnLocation, bnOrien, bannerWidth, dxCenter);
    }
}

int64_t AdsHelper::now() const {
    return AdsProcessCB::nowMs();
}

// Counts as online when the scene has no DeviceInfo, so a missing system does not stop the banner
// watchdog from working.
bool AdsHelper::online() const {
    const auto* device = scene().find_system<engine::DeviceInfo>();
    return !device || device->online();
}

void AdsHelper::trace(AdTraceKind kind, std::string_view place, int level, AdTraceVerdict verdict,
                      AdHoldRule rule, int networkId, std::string_view source) {
    if (!traceSink_) return;
    AdTraceRecord r;
    r.sdkTimeMs = now();
    r.place = place;
    r.level = level;
    r.kind = kind;
    r.verdict = verdict;
    r.rule = rule;
    r.networkId = networkId;
    r.demandSource = source;
    traceSink_(r);
}

// ---------------------------------------------------------------------------------------------
// Adapter lists

namespace {

// Fills `out` from `ids` with the skip rule: unknown ids, and disabled adapters while some
// registered adapter is enabled, are left out.
void fillList(const std::map<int, engine::Handle<AdsBase>>& registry, const std::vector<int>& ids,
              std::vector<engine::Handle<AdsBase>>& out) {
    // While no adapter is enabled yet, disabled ones are let in, so the configured order exists
    // before the networks come up. With ids 0 and 6 and only 6 enabled, the list is just 6; with
    // neither enabled it is 0 and 6.
    const bool anyEnabled = std::any_of(registry.begin(), registry.end(),
                                        [](const auto& e) { return e.second && e.second->isEnable; });
    // Entries are appended in the configured order, behind whatever `out` already holds.
    // initListFull() relies on this to keep its extra entry at the front of the fallback list.
    for (int id : ids) {
        auto it = registry.find(id);
        if (it == registry.end() || !it->second) continue;
        if (!it->second->isEnable && anyEnabled) continue;
        out.push_back(it->second);
    }
}

void fillAllEnabled(const std::map<int, engine::Handle<AdsBase>>& registry,
                    std::vector<engine::Handle<AdsBase>>& out) {
    for (const auto& [id, ads] : registry)
        if (ads && ads->isEnable) out.push_back(ads);
}

}  // namespace

// An empty rotation is replaced by the enabled adapters, while an empty fallback list is left
// empty. The cursor is kept across a rebuild unless the new list is too short for it, so a rebuild
// does not restart the rotation from its first entry.
void AdsHelper::initListBN() {
    listStepShowBNCircle.clear();
    fillList(listAds, currConfig->bnStepShowCircle, listStepShowBNCircle);
    if (listStepShowBNCircle.empty()) fillAllEnabled(listAds, listStepShowBNCircle);
    listStepShowBNRe.clear();
    fillList(listAds, currConfig->bnStepShowRe, listStepShowBNRe);
    if (idxBNShowCircle >= static_cast<int>(listStepShowBNCircle.size())) idxBNShowCircle = 0;
    engine::log::info(listText(listStepShowBNCircle, listStepShowBNRe, "quillo: adshelper listbn="));
    initMyBanner();
}

// Builds one of two layouts. In static mode the rotation is adapter 0 alone, and the first other
// id of the configured rotation moves to the head of the fallback list: a rotation of 0, 6, 3 with
// a fallback of 10 becomes rotation 0 and fallback 6, 10. Otherwise both lists follow the
// configuration, as for banners.
void AdsHelper::initListFull() {
    listStepShowFullCircle.clear();
    listStepShowFullRe.clear();
    std::string head = "quillo: adshelper listfull=";
    auto zero = listAds.find(0);
    const bool staticMode =
        isChangeToStaticAds && zero != listAds.end() && zero->second && zero->second->isEnable;
    if (staticMode) {
        engine::log::info("quillo: ads helper add static Ads");
        listStepShowFullCircle.push_back(zero->second);
        for (int id : currConfig->fullStepShowCircle) {
            if (id == 0) continue;
            std::vector<engine::Handle<AdsBase>> first;
            fillList(listAds, {id}, first);
            if (!first.empty()) listStepShowFullRe.push_back(first.front());
            // Only the first id other than 0 is considered. When the skip rule leaves it out, no
            // later id takes its place.
            break;
        }
    } else {
        fillList(listAds, currConfig->fullStepShowCircle, listStepShowFullCircle);
        if (listStepShowFullCircle.empty()) fillAllEnabled(listAds, listStepShowFullCircle);
    }
    fillList(listAds, currConfig->fullStepShowRe, listStepShowFullRe);
    // Tested on the finished fallback list, so 10 is not added a second time. This addition does
    // not go through fillList(), so it does not depend on isEnable.
    const bool has10 = std::any_of(listStepShowFullRe.begin(), listStepShowFullRe.end(),
                                   [](const auto& a) { return a && a->adsType == 10; });
    auto ten = listAds.find(10);
    if (!has10 && currConfig->fullLoadAdsMobStatic == 1 && ten != listAds.end() && ten->second &&
        ten->second->android_full_id.find(kAdmobPublisherPrefix) != std::string::npos) {
        listStepShowFullRe.push_back(ten->second);
    }
    if (idxFullShowCircle >= static_cast<int>(listStepShowFullCircle.size())) idxFullShowCircle = 0;
    engine::log::info(listText(listStepShowFullCircle, listStepShowFullRe, std::move(head)));
}

void AdsHelper::initListGift() {
    listStepShowGiftCircle.clear();
    fillList(listAds, currConfig->giftStepShowCircle, listStepShowGiftCircle);
    if (listStepShowGiftCircle.empty()) fillAllEnabled(listAds, listStepShowGiftCircle);
    listStepShowGiftRe.clear();
    fillList(listAds, currConfig->giftStepShowRe, listStepShowGiftRe);
    if (idxGiftShowCircle >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftShowCircle = 0;
    engine::log::info(listText(listStepShowGiftCircle, listStepShowGiftRe, "quillo: adshelper listgift="));
}

// showNextNative() removes entries as it tries them, so this is also the refill before the next
// native request.
void AdsHelper::initListNative() {
    listStepShowNative.clear();
    // Native ads come only from the in-house AdMob adapter.
    if (contains(currConfig->nativeStepShow, 0)) fillList(listAds, {0}, listStepShowNative);
}

// The lists hold the choice made when they were built. An adapter whose isEnable changes later
// enters or leaves them only through a rebuild like this one.
void AdsHelper::reinit() {
    initListBN();
    initListNative();
    initListFull();
    initListGift();
}

void AdsHelper::clearCurrAds() {
    for (auto& [id, ads] : listAds) {
        if (!ads) continue;
        ads->clearCurrFull();
        ads->clearCurrGift();
    }
}

// Switches the static layout by player level and rebuilds the interstitial lists only when the
// mode changes. With cfLvStaticAds at 5, level 5 turns it on, provided adapter 0 is enabled, the
// static flag is 1 and its splash id has at least 6 characters; level 6 turns it off again.
void AdsHelper::checkStaticAdsFull(int lv) {
    auto zero = listAds.find(0);
    AdsBase* admob = zero != listAds.end() ? zero->second.get() : nullptr;
    bool changed = false;
    if (!isChangeToStaticAds) {
        if (admob && admob->isEnable && currConfig->fullLoadAdsMobStatic == 1 &&
            lv <= currConfig->cfLvStaticAds && admob->splashId.size() >= 6) {
            isChangeToStaticAds = true;
            changed = true;
        }
    } else if (lv > currConfig->cfLvStaticAds) {
        isChangeToStaticAds = false;
        changed = true;
    }
    if (changed) initListFull();
}

// ---------------------------------------------------------------------------------------------
// Configuration

void AdsHelper::configWithRegion() {
    // Picks the record for the device's country in three steps: exact code, the same code in
    // another letter case, then "default". If none exists the current record stays. The lists, the
    // floors and the app-open setup are then redone from the chosen record.
    const std::string code = GameHelper::Instance ? GameHelper::Instance->countryCode : std::string();
    engine::log::info("quillo: ads helper cf ads=" + code);
    auto it = adsConfigAllRegion.find(code);
    if (it == adsConfigAllRegion.end()) {
        // The device reports lower case, a configuration may list upper case: either matches.
        for (auto e = adsConfigAllRegion.begin(); e != adsConfigAllRegion.end(); ++e) {
            // The lengths must match first, because std::equal reads as many characters from the
            // map key as the code has. An empty country code matches nothing here and goes on to
            // "default".
            if (e->first.size() == code.size() && !code.empty() &&
                std::equal(code.begin(), code.end(), e->first.begin(), [](char a, char b) {
                    // std::tolower is defined only for values of unsigned char and EOF, so a char
                    // that may be negative is converted first.
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                it = e;
                break;
            }
        }
    }
    if (it == adsConfigAllRegion.end() || !it->second) {
        engine::log::info("quillo: ads helper cf2 ads=default");
        it = adsConfigAllRegion.find("default");
    }
    if (it == adsConfigAllRegion.end() || !it->second) {
        // Keeping the record in force beats running without one.
        engine::log::warning("quillo: ads helper no config for " + code + " nor default, keep " +
                             (currConfig ? currConfig->countrycode : std::string("none")));
    } else {
        currConfig = it->second;
    }
    if (!currConfig) return;
    currConfig->saveAllConfig();
    // The lists still hold adapters chosen by the previous record, so they are rebuilt after
    // currConfig has changed, not before.
    initListBN();
    initListNative();
    initListFull();
    initListGift();
    // The cast gives null for an empty handle as well as for an adapter of another type, and both
    // are skipped.
    if (auto* admob = dynamic_cast<AdsAdmobMy*>(adsAdmobMy.get())) admob->initFloorEcpm(*currConfig);
    if (auto* admob = dynamic_cast<AdsAdmobMy*>(adsAdmobMyLower.get())) admob->initFloorEcpm(*currConfig);
    // The value -1 leaves the app-open setup as it is. Otherwise an id stored by the remote reader
    // wins over the scene's OpenAdIdAndroid.
    if (currConfig->OpenAdShowat != -1) {
        GameHelper::configAppOpenAd(currConfig->OpenAdShowtype, currConfig->OpenAdShowat,
                                    currConfig->OpenAdIsShowFirstOpen, currConfig->OpenAdDelTimeOpen,
                                    prefs().getString("mem_df0_open_id", OpenAdIdAndroid));
    }
}

// Bands include both ends and the first match wins. With a band from 1 to 10 asking for 3, level
// 10 answers 3, and level 11, if no other band holds it, answers fullDefaultNumover.
int AdsHelper::numOverOfLevel(int level) const {
    for (const auto& band : currConfig->listIntervalShow)
        if (band.startlevel <= level && level <= band.endLevel) return band.deltal4Show;
    return currConfig->fullDefaultNumover;
}

// ---------------------------------------------------------------------------------------------
// Removing ads

int AdsHelper::isRemoveAds() {
    return prefs().getInt("key_mem_rm_ads", 0);
}

// Works without a live helper: the flag is stored first and takes effect in the next check. Both
// banner slots are hidden here, and the banner watchdog ends on its next turn when it sees the
// flag.
void AdsHelper::setRemoveAds() {
    engine::log::info("quillo: ads helper setRemoveAds");
    prefs().setInt("key_mem_rm_ads", 1);
    GameHelper::setRemoveAds4OpenAds(1);
    if (Instance) {
        Instance->hideBanner(0);
        Instance->hideBanner(1);
    }
}

// Stored as whole minutes so that the clock value fits an int; isNoAdsTime() has to compare in the
// same unit.
void AdsHelper::setStartTimeNoAds() {
    prefs().setInt("time_start_noads_fi", static_cast<int>(std::clamp<int64_t>(now() / 60000, 0, INT32_MAX)));
}

bool AdsHelper::isNoAdsTime() {
    const int64_t start = prefs().getInt("time_start_noads_fi", 0);
    // The window covers minute differences up to 240: with a start of 1000, minute 1240 is still
    // inside it and minute 1241 is not.
    if (now() / 60000 - start < 241) {
        engine::log::info("quillo: isNoAdsTime true");
        return true;
    }
    return false;
}

// Starts an ad-free period measured on server time, in minutes: 24 hours are stored as 1440, with
// the server minute as the beginning. Nothing is stored when the time request fails or SDKManager
// is absent.
void AdsHelper::removeAdsWithTimeInterval(int timeIntervalInHour, std::function<void(bool)> result) {
    engine::Handle<AdsHelper> self(this);
    Myapi::ApiManager::_getTimeOnline([self, timeIntervalInHour, result](bool ok, int64_t serverMs) {
        // The caller hears the answer of the time request before the period is stored, and hears
        // it even when the helper is gone. Code in `result` must not expect the new period to be
        // readable yet.
        if (result) result(ok);
        AdsHelper* h = self.get();
        if (!ok || !h) return;
        if (SDKManager* sdk = SDKManager::Instance) {
            sdk->timeOnline = static_cast<int>(serverMs / 60000);
            sdk->timeWhenGetOnline = static_cast<int>(h->now() / 60000);
            prefs().setInt("ads_remove_inval",
                           static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(timeIntervalInHour) * 60,
                                                                0, INT32_MAX)));
            prefs().setInt("ads_remove_inval_tbegin", sdk->timeOnline);
        }
    });
}

// Fetches the server time that isRemoveAdsInterval() needs, but only when a period is stored. A
// failed request is repeated after 60 s while the counter is at most 3, so a run of failures makes
// four requests and then stops.
void AdsHelper::checkRemoveAdsInterval() {
    if (prefs().getInt("ads_remove_inval", 0) <= 0) return;
    ++countTryCheckRemoveInterval;
    engine::Handle<AdsHelper> self(this);
    Myapi::ApiManager::_getTimeOnline([self](bool ok, int64_t serverMs) {
        AdsHelper* h = self.get();
        if (!h) return;
        if (ok) {
            if (SDKManager* sdk = SDKManager::Instance) {
                sdk->timeOnline = static_cast<int>(serverMs / 60000);
                sdk->timeWhenGetOnline = static_cast<int>(h->now() / 60000);
            }
        } else if (h->countTryCheckRemoveInterval <= 3) {
            AdsProcessCB::Enqueue(
                [self] {
                    if (AdsHelper* again = self.get()) again->checkRemoveAdsInterval();
                },
                60.0f);
        }
    });
}

bool AdsHelper::isRemoveAdsInterval() {
    const int64_t inval = prefs().getInt("ads_remove_inval", 0);
    const SDKManager* sdk = SDKManager::Instance;
    if (inval <= 0 || !sdk || sdk->timeOnline <= 0 || cfStatusRemoveAdsInterval != 1) return false;
    const int64_t nowMin = now() / 60000;
    if (sdk->timeWhenGetOnline >= nowMin) return false;
    // What was left when the server time was last read, compared with the device minutes passed
    // since. A period of 60 begun at 1000 and read at 1020 leaves 40, so it holds until 40 device
    // minutes have gone by.
    const int64_t remain = prefs().getInt("ads_remove_inval_tbegin", 0) + inval - sdk->timeOnline;
    return remain > 0 && nowMin - sdk->timeWhenGetOnline < remain;
}

// Every change of the flag goes through here, so that the permission for app-open ads follows it:
// they are allowed only when no full-screen ad is up and the game itself allows them.
void AdsHelper::setIsAdsShowing(bool b) {
    isAdsShowing = b;
    if (GameHelper* gh = GameHelper::Instance)
        GameHelper::setAllowShowOpenAd(!isAdsShowing && gh->isAlowShowOpen);
}

// ---------------------------------------------------------------------------------------------
// Interstitial load

bool AdsHelper::holdBackMax(AdsBase* ads, int lv, size_t rotation, size_t fallback) const {
    // Holds adapter 6 back at low levels, but only when another list entry could serve instead. A
    // rotation of 6 alone with no fallback is not held; a rotation of 6 and 3 is, up to and
    // including levelShowAppLovin.
    return ads && ads->adsType == 6 && currConfig->stateShowAppLlovin == 2 &&
           lv <= currConfig->levelShowAppLovin && (fallback >= 1 || rotation >= 2);
}

// Starts one load walk for an interstitial. A callback still waiting from an earlier walk is
// dropped without a call, and the refusals below answer the new caller with AD_LOAD_FAIL at once.
// When the request passes, the cursor is set, a few adapters are asked directly, and
// loadFullCircle() takes over.
void AdsHelper::loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover, AdCallBack cb) {
    _cbFullLoad = nullptr;
    if (isRemoveAds() == 1 || isNoAdsTime()) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    checkStaticAdsFull(level);
    // The extra 1 stands for the request that showFull() will count later. With a band value of 3
    // and one counted so far, 2 is below 3 and nothing loads; with two counted the load starts,
    // ready for the third request.
    if (ischecknumover && !isSplash && deltaloverCountFull + 1 < numOverOfLevel(level)) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // Doubling the elapsed time lets loading begin at half the show threshold: with fullTimeStart
    // at 60000 ms, loading may start after 30 s and showing after 60 s. A splash request skips the
    // level and time tests, but not the daily count.
    if ((!isSplash && (level < currConfig->fullLevelStart ||
                       2 * (now() - timeOpenGame) < static_cast<int64_t>(currConfig->fullTimeStart))) ||
        countFullShowOfDay < 1) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    _cbFullLoad = std::move(cb);
    if (listStepShowFullCircle.empty() && listStepShowFullRe.empty()) initListFull();
    if (idxFullShowCircle >= static_cast<int>(listStepShowFullCircle.size())) idxFullShowCircle = 0;
    // The cursor has three parts: the step (0 rotation, 1 fallback), the next index, and how many
    // entries remain in that step. Loading starts at the entry that the next show will try first.
    if (listStepShowFullCircle.empty()) {
        idxFullLoad = 0;
        stepFullLoad = 1;
        countFullLoad = static_cast<int>(listStepShowFullRe.size());
    } else {
        stepFullLoad = 0;
        idxFullLoad = idxFullShowCircle;
        countFullLoad = static_cast<int>(listStepShowFullCircle.size());
    }
    // These requests run beside the walk and carry no callback, so their results are noticed only
    // when a show asks the adapter whether it is loaded. Adapters outside the current lists are
    // left out.
    auto preload = [&](int id, bool splash, bool needFullId) {
        auto it = listAds.find(id);
        if (it == listAds.end() || !it->second) return;
        AdsBase* ads = it->second.get();
        if (!inLists(listStepShowFullCircle, listStepShowFullRe, ads)) return;
        if (needFullId && (ads->fullId.size() < 4 || currConfig->isLoadMaxLow != 1)) return;
        ads->loadFull(splash, nullptr);
    };
    // Adapter 10 is asked only for a splash request. Adapter 11 needs an interstitial id of at
    // least 4 characters and isLoadMaxLow set to 1.
    preload(0, isSplash, false);
    if (isSplash) preload(10, true, false);
    preload(11, isSplash, true);
    loadFullCircle(isSplash, level);
}

// One step of the load walk: it picks the entry under the cursor, moves the cursor on and asks
// that adapter. Its callback either ends the walk or calls this method again. With two rotation
// entries and a start at index 1, the order is 1, 0 and then the fallback list from its beginning.
void AdsHelper::loadFullCircle(bool isSplash, int lv) {
    // The callback is moved out and the member cleared before the call, so a callback that starts
    // a new load does not have its fresh callback wiped afterwards.
    auto fail = [this] {
        AdCallBack cb = std::move(_cbFullLoad);
        _cbFullLoad = nullptr;
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    };
    if (countFullLoad <= 0) {
        fail();
        return;
    }
    const int i = idxFullLoad;
    const bool fromRotation = stepFullLoad == 0;
    level4ApplovinFull = lv;
    // The cursor moves before the adapter is asked, because the adapter's callback may come back
    // into this method and must find the next entry.
    ++idxFullLoad;
    if (fromRotation) {
        if (idxFullLoad >= static_cast<int>(listStepShowFullCircle.size())) idxFullLoad = 0;
        // When the rotation is used up the cursor passes to the fallback list. If that is empty
        // the count becomes 0, and the next step reports the failure.
        if (--countFullLoad <= 0) {
            idxFullLoad = 0;
            stepFullLoad = 1;
            countFullLoad = static_cast<int>(listStepShowFullRe.size());
        }
    } else {
        if (idxFullLoad >= static_cast<int>(listStepShowFullRe.size())) idxFullLoad = 0;
        --countFullLoad;
    }
    // Uses the step as it was on entry; stepFullLoad may already have switched to the fallback
    // list above.
    const auto& list = fromRotation ? listStepShowFullCircle : listStepShowFullRe;
    if (i < 0 || i >= static_cast<int>(list.size())) {
        fail();
        return;
    }
    AdsBase* ads = list[static_cast<size_t>(i)].get();
    fullLoadSplash_ = isSplash;
    fullLoadLevel_ = lv;
    // Small captures: a load request allocates no callback block.
    const Ref self = ref();
    if (!ads || holdBackMax(ads, lv, listStepShowFullCircle.size(), listStepShowFullRe.size())) {
        // A skipped entry continues through the queue instead of calling itself, so the walk does
        // not deepen the stack.
        AdsProcessCB::Enqueue([self] {
            if (AdsHelper* h = self.get()) h->loadFullCircle(h->fullLoadSplash_, h->fullLoadLevel_);
        });
        return;
    }
    ads->loadFull(isSplash, [self](AD_State state) {
        AdsHelper* h = self.get();
        if (!h) return;
        // Only AD_LOAD_OK ends the walk; other states, AD_LOAD_OK_WAIT included, move it on to the
        // next adapter.
        if (state == AD_State::AD_LOAD_OK) {
            AdCallBack cb = std::move(h->_cbFullLoad);
            h->_cbFullLoad = nullptr;
            if (cb) cb(AD_State::AD_LOAD_OK);
        } else {
            h->loadFullCircle(h->fullLoadSplash_, h->fullLoadLevel_);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Interstitial show

int AdsHelper::checkShowFull(bool isSplash, int level) {
    // Answers 1 for allowed, 0 for a threshold not reached, -1 for the daily count used up and 2
    // for too soon after the last interstitial. A splash request is judged only by a fixed gap of
    // more than 5 s. With fullDeltatime at 30000, a request 29999 ms after the last one gets 2.
    const int64_t t = now();
    if (isSplash) return t - tFullShow > 5000 ? 1 : 0;
    if (level < currConfig->fullLevelStart ||
        t - timeOpenGame < static_cast<int64_t>(currConfig->fullTimeStart))
        return 0;
    if (countFullShowOfDay <= 0) return -1;
    if (t - tFullShow >= static_cast<int64_t>(currConfig->fullDeltatime)) return 1;
    return 2;
}

// Names the rule behind a refusal of checkShowFull(). A splash request can be refused only for
// spacing, and for the others the level is tested before the time, in the same order as there.
AdHoldRule AdsHelper::fullThresholdRule(bool isSplash, int level, int r) {
    if (r == -1) return AdHoldRule::DailyCap;
    if (r == 2 || isSplash) return AdHoldRule::MinSpacing;
    return level < currConfig->fullLevelStart ? AdHoldRule::LevelThreshold : AdHoldRule::TimeSinceFirstLaunch;
}

// Runs the gates from the permanent ones to the momentary ones, then tries the lists. A false
// answer means that no ad was taken and `cb` will not be called by this request; after true, the
// outcome arrives through `cb`. The order of the gates decides which rule is traced when several
// apply.
bool AdsHelper::showFull(bool isSplash, int level, bool isShowOnPlaying, bool isExcluse,
                         const std::string& showWhere, bool isShowLoad, bool ischecknumover, AdCallBack cb) {
    ++fullRequests_[showWhere];
    const auto held = [&](AdHoldRule rule) {
        trace(AdTraceKind::Interstitial, showWhere, level, AdTraceVerdict::Held, rule);
        return false;
    };
    if (isRemoveAds() == 1) return held(AdHoldRule::AdsRemoved);
    if (isNoAdsTime()) return held(AdHoldRule::NoAdsWindow);
    if (isRemoveAdsInterval()) return held(AdHoldRule::AdsRemoved);
    if (isShowOnPlaying && currConfig->fullShowPlaying != 1) {
        engine::log::info("quillo: showFull return when not allow show on playing");
        return held(AdHoldRule::NotDuringPlay);
    }
    if (isAdsShowing) {
        // Within 30 s of the last show the flag is trusted and the request is held. After that it
        // is treated as stale and cleared.
        if (now() - tShowAdsCheckContinue < kAdStuckMs) return held(AdHoldRule::AnotherAdOnScreen);
        setIsAdsShowing(false);
    }
    if (!isSplash && ischecknumover) {
        // Counts only requests that came through the gates above. With a band value of 3, two
        // requests are held and the third goes on. The counter returns to 0 only after a real
        // show, so a request stopped further down does not start the count again.
        ++deltaloverCountFull;
        if (deltaloverCountFull < numOverOfLevel(level)) return held(AdHoldRule::LevelBand);
    }
    if (idxFullShowCircle >= static_cast<int>(listStepShowFullCircle.size())) idxFullShowCircle = 0;
    const int r = checkShowFull(isSplash, level);
    if (r == 2) {
        // Too early to show, so the waiting time is used to have an ad ready for a later request.
        loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
        return held(AdHoldRule::MinSpacing);
    }
    if (r != 1) return held(fullThresholdRule(isSplash, level, r));

    logEvent("show_ads_full_call");
    if (showWhere == "OpenAds") logEvent("show_ads_full_open_call");
    // Lets showFullCircle() ask adapters that have nothing ready to load while it passes them.
    fullIsloadWhenErr = true;
    // Kept before the lists are tried, because the state handler of the show reads the callback
    // from this member.
    _cbFullShow = std::move(cb);
    levelCurr4Full = level;
    // A null pointer means no exclusion. A show during play applies the exclusion list even when
    // the caller did not ask for it.
    const std::vector<int>* exclusion =
        (isExcluse || isShowOnPlaying) ? &currConfig->fullExcluseShowRunning : nullptr;
    if (showFullCircle(isSplash, showWhere, exclusion, isShowLoad)) {
        // Marks the outcome as still missing. onFullShowState() sets the flag on a close or a
        // failure; if it is still clear in three seconds, waitCheckCbFullErr() reports the gap.
        isFullCallMissCB = false;
        deltaloverCountFull = 0;
        prefs().setInt("count_full_4_point", prefs().getInt("count_full_4_point", 0) + 1);
        AnalyticCommonParam::countShowAdsFull += 1;
        checkLogVipAds();
        Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Interstitial, showWhere);
        engine::Handle<AdsHelper> self(this);
        AdsProcessCB::Enqueue(
            [self] {
                if (AdsHelper* h = self.get()) h->waitCheckCbFullErr();
            },
            3.0f);
        ++fullShown_[showWhere];
        trace(AdTraceKind::Interstitial, showWhere, level, AdTraceVerdict::Shown, AdHoldRule::None,
              lastShownNetwork_, lastShownSource_);
        return true;
    }
    if (!online()) logEvent("show_ads_full_fail_not_con");
    // The caller learns of the failure from the return value, so the callback is dropped uncalled.
    _cbFullShow = nullptr;
    loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
    trace(AdTraceKind::Interstitial, showWhere, level, AdTraceVerdict::Failed, AdHoldRule::NoFill);
    return false;
}

// Tries each rotation entry at most once and then the fallback list, until one accepts. The cursor
// steps past an entry as it is tried, so the next show starts with the one after it: with three
// entries and the cursor at 2, the order is 2, 0, 1.
bool AdsHelper::showFullCircle(bool isSplash, const std::string& where, const std::vector<int>* exclusion,
                               bool isShowLoad) {
    setIsAdsShowing(false);
    const size_t n = listStepShowFullCircle.size();
    for (size_t k = 0; k < n; ++k) {
        if (idxFullShowCircle < 0 || idxFullShowCircle >= static_cast<int>(n)) idxFullShowCircle = 0;
        AdsBase* ads = listStepShowFullCircle[static_cast<size_t>(idxFullShowCircle)].get();
        idxFullShowCircle = (idxFullShowCircle + 1) % static_cast<int>(n);
        if (!ads) continue;
        const int loaded = ads->getFullLoaded(isSplash);
        // Adapters 6 and 11 can carry fills of other networks, so an excluded one may still show
        // when its loaded ad comes from a network outside the list. Otherwise it is passed over
        // without even a load request.
        if (exclusion && !exclusion->empty() && contains(*exclusion, ads->adsType)) {
            const bool maxWithOtherFill = (ads->adsType == 6 || ads->adsType == 11) && loaded > 0 &&
                                          !contains(*exclusion, ads->adsFullSubType);
            if (!maxWithOtherFill) continue;
        }
        if (loaded > 0 && showFullOn(ads, isSplash, where, isShowLoad)) return true;
        // An adapter that was loaded but refused the show is not asked to load again here; the
        // loop goes on to the next entry.
        if (loaded > 0) continue;
        if (fullIsloadWhenErr &&
            !holdBackMax(ads, levelCurr4Full, listStepShowFullCircle.size(), listStepShowFullRe.size()))
            ads->loadFull(isSplash, nullptr);
    }
    for (const auto& h : listStepShowFullRe) {
        AdsBase* ads = h.get();
        if (ads && ads->getFullLoaded(isSplash) > 0 && showFullOn(ads, isSplash, where, isShowLoad))
            return true;
    }
    return false;
}

// Hands the show to one adapter and books it only after the adapter has accepted. The booking
// lowers the daily count, records the network for the trace, marks the outcome as pending, raises
// the overlay and stamps the time. A refusal changes none of these, so the caller can try the next
// adapter.
bool AdsHelper::showFullOn(AdsBase* ads, bool isSplash, const std::string& where, bool isShowLoad) {
    const std::string_view source = ads->fullSourceName();  // read before the show moves on
    lastShownSource_.assign(source);
    engine::Handle<AdsHelper> self(this);
    // An adapter that answered ready but then refuses the show reports nothing: it counts as not
    // shown, so the caller is not left waiting for a close (outcomes always arrive through the queue).
    if (!ads->showFull(isSplash, [self](AD_State state) {
            if (AdsHelper* h = self.get()) h->onFullShowState(state);
        }))
        return false;
    subCountShowFull();
    lastShownNetwork_ = ads->adsType;
    // The focus-loss watchdogs act on a pending show only.
    statuschekAdsFullErr = 1;
    isShowFulled = true;
    setIsAdsShowing(true);
    // Remembers which format is up (0 interstitial, 1 rewarded), so that onclickCloseFullGift()
    // can tell whose callback to call.
    typeFullGift = 0;
    showTransFullGift();
    // The first stamp feeds the spacing rule, the second the 30 s limit of the on-screen flag. The
    // spacing stamp is renewed at the close, so the gap then runs from the end of the ad.
    tFullShow = tShowAdsCheckContinue = now();
    if (isShowLoad && SDKManager::Instance) SDKManager::Instance->showWait4ShowFull();
    logEvent("show_ads_full");
    if (where == "OpenAds") logEvent("show_ads_full_open");
    logEvent("show_ads_full_" + std::to_string(ads->adsType));
    logEvent("show_ads_total");
    logCountTotal();
    return true;
}

// Receives the adapter's states. A close or a failure ends the show: the flags are cleared, the
// overlay comes down and the spacing starts again. AD_SHOW only takes the overlay and the wait
// panel away, since the ad itself is still on screen. The state is then passed on to the caller.
void AdsHelper::onFullShowState(AD_State state) {
    if (state == AD_State::AD_CLOSE || state == AD_State::AD_SHOW_FAIL) {
        setIsAdsShowing(false);
        isFullCallMissCB = true;
        statuschekAdsFullErr = 0;
        if (SDKManager::Instance) SDKManager::Instance->closeWaitShowFull();
        // The first false keeps the method from reporting by itself; the caller gets the real
        // state just below.
        onclickCloseFullGift(false, true);
    } else if (state == AD_State::AD_SHOW) {
        if (bgFullGift) bgFullGift->SetActive(false);
        if (SDKManager::Instance) SDKManager::Instance->closeWaitShowFull();
    }
    if (_cbFullShow) {
        // The call runs on a copy, because the callback may request another show, which replaces
        // the member while it is still running.
        AdCallBack cb = _cbFullShow;  // the caller's callback stays for the ad's later states
        cb(state);
    }
}

// Stops at 0 and is stored with every show, so leaving and reopening the game does not give shows
// back.
void AdsHelper::subCountShowFull() {
    if (countFullShowOfDay > 0) --countFullShowOfDay;
    prefs().setInt("mem_ads_count_showFull", countFullShowOfDay);
}

// Asks ahead of a show without counting the request: the added 1 stands for the step that
// showFull() would make. It is not purely a question, though, since an on-screen flag older than
// 30 s is cleared here as well.
bool AdsHelper::checkFullWillShow(bool isSplash, int level, bool isShowOnPlaying, bool isExcluse,
                                  bool ischecknumover) {
    if (isRemoveAds() == 1 || isNoAdsTime()) return false;
    if (isShowOnPlaying && currConfig->fullShowPlaying != 1) {
        engine::log::info("quillo: ads helper checkFullWillShow return when not allow show on playing");
        return false;
    }
    if (isAdsShowing) {
        if (now() - tShowAdsCheckContinue < kAdStuckMs) return false;
        setIsAdsShowing(false);
    }
    if (!isSplash && ischecknumover && deltaloverCountFull + 1 < numOverOfLevel(level)) return false;
    if (checkShowFull(isSplash, level) != 1) return false;
    return isFull4Show(isSplash, true, isExcluse);
}

// Looks for a loaded interstitial without moving the cursor. The fallback list counts only when
// `isAll` is set or the rotation is empty; with a filled rotation and `isAll` false, a loaded
// fallback ad still answers false.
bool AdsHelper::isFull4Show(bool isOpenAds, bool isAll, bool isExcluse) {
    const std::vector<int>& excl = currConfig->fullExcluseShowRunning;
    for (const auto& h : listStepShowFullCircle) {
        AdsBase* ads = h.get();
        if (!ads || ads->getFullLoaded(isOpenAds) <= 0) continue;
        if (isExcluse && contains(excl, ads->adsType)) continue;
        return true;
    }
    if (!listStepShowFullCircle.empty() && !isAll) return false;
    for (const auto& h : listStepShowFullRe) {
        AdsBase* ads = h.get();
        if (!ads || ads->getFullLoaded(isOpenAds) <= 0) continue;
        if (isExcluse && contains(excl, ads->adsType)) continue;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Rewarded load and show

void AdsHelper::loadGift4ThisTurn(int lv, AdCallBack cb) {
    // The rewarded counterpart of loadFull4ThisTurn(), with the daily count as its only gate:
    // level, time since first launch and removed ads play no part. An earlier waiting callback is
    // dropped here too.
    _cbGiftLoad = nullptr;
    if (countGiftShowOfDay < 1) {
        // At the daily cap nothing can load: say so instead of leaving the caller waiting.
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    _cbGiftLoad = std::move(cb);
    if (listStepShowGiftCircle.empty() && listStepShowGiftRe.empty()) initListGift();
    if (idxGiftShowCircle >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftShowCircle = 0;
    if (listStepShowGiftCircle.empty()) {
        idxGiftLoad = 0;
        stepGiftLoad = 1;
        countGiftLoad = static_cast<int>(listStepShowGiftRe.size());
    } else {
        stepGiftLoad = 0;
        idxGiftLoad = idxGiftShowCircle;
        countGiftLoad = static_cast<int>(listStepShowGiftCircle.size());
    }
    // Adapters 0 and 11 are asked beside the walk, without a callback, and only when they belong
    // to the rewarded lists.
    auto zero = listAds.find(0);
    if (zero != listAds.end() && zero->second &&
        inLists(listStepShowGiftCircle, listStepShowGiftRe, zero->second.get()))
        zero->second->loadGift(nullptr);
    auto eleven = listAds.find(11);
    if (eleven != listAds.end() && eleven->second &&
        inLists(listStepShowGiftCircle, listStepShowGiftRe, eleven->second.get()) &&
        eleven->second->giftId.size() >= 4 && currConfig->isLoadMaxLow == 1)
        eleven->second->loadGift(nullptr);
    loadGiftCircle(lv);
}

// The same walk as loadFullCircle(), on a cursor and callback of its own, so an interstitial and a
// rewarded load can run at the same time without disturbing each other.
void AdsHelper::loadGiftCircle(int lv) {
    auto fail = [this] {
        AdCallBack cb = std::move(_cbGiftLoad);
        _cbGiftLoad = nullptr;
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    };
    if (countGiftLoad <= 0) {
        fail();
        return;
    }
    const int i = idxGiftLoad;
    const bool fromRotation = stepGiftLoad == 0;
    level4ApplovinGift = lv;
    ++idxGiftLoad;
    if (fromRotation) {
        if (idxGiftLoad >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftLoad = 0;
        if (--countGiftLoad <= 0) {
            idxGiftLoad = 0;
            stepGiftLoad = 1;
            countGiftLoad = static_cast<int>(listStepShowGiftRe.size());
        }
    } else {
        if (idxGiftLoad >= static_cast<int>(listStepShowGiftRe.size())) idxGiftLoad = 0;
        --countGiftLoad;
    }
    const auto& list = fromRotation ? listStepShowGiftCircle : listStepShowGiftRe;
    if (i < 0 || i >= static_cast<int>(list.size())) {
        fail();
        return;
    }
    AdsBase* ads = list[static_cast<size_t>(i)].get();
    giftLoadLevel_ = lv;
    const Ref self = ref();
    if (!ads || holdBackMax(ads, lv, listStepShowGiftCircle.size(), listStepShowGiftRe.size())) {
        AdsProcessCB::Enqueue([self] {
            if (AdsHelper* h = self.get()) h->loadGiftCircle(h->giftLoadLevel_);
        });
        return;
    }
    ads->loadGift([self](AD_State state) {
        AdsHelper* h = self.get();
        if (!h) return;
        // Here the two named states move the walk on, and any other state ends it and is reported
        // to the caller as AD_LOAD_OK.
        if (state == AD_State::AD_LOAD_FAIL || state == AD_State::AD_LOAD_OK_WAIT) {
            h->loadGiftCircle(h->giftLoadLevel_);
        } else {
            AdCallBack cb = std::move(h->_cbGiftLoad);
            h->_cbGiftLoad = nullptr;
            if (cb) cb(AD_State::AD_LOAD_OK);
        }
    });
}

// Answers 1 for allowed, -1 for the daily count used up and 2 for too soon after the last rewarded
// ad, which showGift() answers by loading instead.
int AdsHelper::checkShowGift() {
    if (countGiftShowOfDay < 1) return -1;
    if (now() - tGiftShow >= static_cast<int64_t>(currConfig->giftDeltatime)) return 1;
    return 2;
}

// Answers 0 when an ad was shown, -1 when the daily count or the spacing holds it, -2 when no
// adapter had one to show and -3 when another ad is on screen. Removed ads and the no-ads window
// are not consulted, so rewarded ads stay available to players who have those. `cb` is kept only
// once the gates are passed.
int AdsHelper::showGift(int lv, const std::string& showWhere, AdCallBack cb) {
    ++giftRequests_[showWhere];
    if (isAdsShowing) {
        if (now() - tShowAdsCheckContinue < kAdStuckMs) {
            trace(AdTraceKind::Rewarded, showWhere, lv, AdTraceVerdict::Held, AdHoldRule::AnotherAdOnScreen);
            return -3;
        }
        setIsAdsShowing(false);
    }
    if (idxGiftShowCircle >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftShowCircle = 0;
    levelCurr4Gift = lv;
    const int r = checkShowGift();
    if (r == 2) {
        loadGift4ThisTurn(lv, nullptr);
        trace(AdTraceKind::Rewarded, showWhere, lv, AdTraceVerdict::Held, AdHoldRule::MinSpacing);
        return -1;
    }
    if (r == -1) {
        trace(AdTraceKind::Rewarded, showWhere, lv, AdTraceVerdict::Held, AdHoldRule::DailyCap);
        return -1;
    }
    logEvent("show_ads_reward_call");
    giftIsloadWhenErr = true;
    _cbGiftShow = std::move(cb);
    if (showGiftCircle()) {
        // Marks the outcome as missing until onGiftShowState() sees a close or a failure;
        // waitCheckCbGiftErr() looks at it three seconds later.
        isGiftCallMissCB = false;
        prefs().setInt("count_gift_4_point", prefs().getInt("count_gift_4_point", 0) + 1);
        AnalyticCommonParam::countShowAdsGift += 1;
        checkLogVipAds();
        Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Reward, showWhere);
        engine::Handle<AdsHelper> self(this);
        AdsProcessCB::Enqueue(
            [self] {
                if (AdsHelper* h = self.get()) h->waitCheckCbGiftErr();
            },
            3.0f);
        ++giftShown_[showWhere];
        trace(AdTraceKind::Rewarded, showWhere, lv, AdTraceVerdict::Shown, AdHoldRule::None,
              lastShownNetwork_, lastShownSource_);
        return 0;
    }
    if (!online()) logEvent("show_ads_reward_fail_not_con");
    _cbGiftShow = nullptr;
    loadGift4ThisTurn(lv, nullptr);
    trace(AdTraceKind::Rewarded, showWhere, lv, AdTraceVerdict::Failed, AdHoldRule::NoFill);
    return -2;
}

// Works like showFullCircle(), without an exclusion list: one turn of the rotation from its
// cursor, then the fallback list in order. An adapter with nothing ready is asked to load, unless
// holdBackMax() holds it back at this level.
bool AdsHelper::showGiftCircle() {
    setIsAdsShowing(false);
    const size_t n = listStepShowGiftCircle.size();
    for (size_t k = 0; k < n; ++k) {
        if (idxGiftShowCircle < 0 || idxGiftShowCircle >= static_cast<int>(n)) idxGiftShowCircle = 0;
        AdsBase* ads = listStepShowGiftCircle[static_cast<size_t>(idxGiftShowCircle)].get();
        idxGiftShowCircle = (idxGiftShowCircle + 1) % static_cast<int>(n);
        if (!ads) continue;
        const bool ready = ads->getGiftLoaded();
        if (ready && showGiftOn(ads)) return true;
        if (ready) continue;
        if (giftIsloadWhenErr &&
            !holdBackMax(ads, levelCurr4Gift, listStepShowGiftCircle.size(), listStepShowGiftRe.size()))
            ads->loadGift(nullptr);
    }
    for (const auto& h : listStepShowGiftRe) {
        AdsBase* ads = h.get();
        if (ads && ads->getGiftLoaded() && showGiftOn(ads)) return true;
    }
    return false;
}

// Books a rewarded show only after the adapter has accepted it, as showFullOn() does. The source
// name is copied before the call, because the loaded ad it describes is used up by the show.
bool AdsHelper::showGiftOn(AdsBase* ads) {
    lastShownSource_.assign(ads->giftSourceName());
    engine::Handle<AdsHelper> self(this);
    if (!ads->showGift([self](AD_State state) {
            if (AdsHelper* h = self.get()) h->onGiftShowState(state);
        }))
        return false;
    subCountShowGift();
    lastShownNetwork_ = ads->adsType;
    statuschekAdsGiftErr = 1;
    setIsAdsShowing(true);
    typeFullGift = 1;
    showTransFullGift();
    tGiftShow = tShowAdsCheckContinue = now();
    logEvent("show_ads_reward");
    logEvent("show_ads_reward_" + std::to_string(ads->adsType));
    logEvent("show_ads_total");
    logCountTotal();
    return true;
}

// Mirrors onFullShowState() for rewarded ads, but does not touch the SDKManager wait panel, which
// only the interstitial path opens.
void AdsHelper::onGiftShowState(AD_State state) {
    if (state == AD_State::AD_CLOSE || state == AD_State::AD_SHOW_FAIL) {
        setIsAdsShowing(false);
        isGiftCallMissCB = true;
        statuschekAdsGiftErr = 0;
        onclickCloseFullGift(false, false);
    } else if (state == AD_State::AD_SHOW) {
        if (bgFullGift) bgFullGift->SetActive(false);
    }
    if (_cbGiftShow) {
        AdCallBack cb = _cbGiftShow;
        cb(state);
    }
}

void AdsHelper::subCountShowGift() {
    if (countGiftShowOfDay > 0) --countGiftShowOfDay;
    prefs().setInt("mem_ads_count_showGift", countGiftShowOfDay);
}

// With a filled rotation and `isAll` false the fallback list is not consulted, even if it holds
// the only loaded ad.
bool AdsHelper::isGift4Show(bool isAll) {
    for (const auto& h : listStepShowGiftCircle)
        if (h && h->getGiftLoaded()) return true;
    if (!listStepShowGiftCircle.empty() && !isAll) return false;
    for (const auto& h : listStepShowGiftRe)
        if (h && h->getGiftLoaded()) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Watchdogs and the overlay

void AdsHelper::waitCheckCbFullErr() {
    // Runs three seconds after a show and from the status checks below. The flag lets it report
    // once per show, and does nothing when a close or failure came first. The kept callback is not
    // cleared, so a late real outcome still reaches the caller after AD_SHOW_MISS_CB. The
    // on-screen flag stays set until that outcome or until a later request finds it stale.
    if (isFullCallMissCB) return;
    isFullCallMissCB = true;
    hideOverlayOfMissedShow();
    if (_cbFullShow) {
        AdCallBack cb = _cbFullShow;
        cb(AD_State::AD_SHOW_MISS_CB);
    }
}

void AdsHelper::waitCheckCbGiftErr() {
    if (isGiftCallMissCB) return;
    isGiftCallMissCB = true;
    hideOverlayOfMissedShow();
    if (_cbGiftShow) {
        AdCallBack cb = _cbGiftShow;
        cb(AD_State::AD_SHOW_MISS_CB);
    }
}

void AdsHelper::hideOverlayOfMissedShow() {
    // No outcome came while the game ran on: the ad never came up, and the overlay must not keep
    // the game covered (an ad on screen has taken it down with AD_SHOW already).
    if (bgFullGift && bgFullGift->activeSelf()) {
        engine::log::info("quillo: adshelper no show outcome, overlay hidden");
        bgFullGift->SetActive(false);
    }
}

// Acts only on a show still marked as pending. The mark is cleared first, so a repeated call does
// not report the same show twice.
void AdsHelper::waitStatusAdsShowErr() {
    if (statuschekAdsFullErr == 1) {
        statuschekAdsFullErr = 0;
        waitCheckCbFullErr();
    }
    if (statuschekAdsGiftErr == 1) {
        statuschekAdsGiftErr = 0;
        waitCheckCbGiftErr();
    }
}

void AdsHelper::waitStatusAdsCloseErr() {
    if (statuschekAdsFullErr == 2) {
        statuschekAdsFullErr = 0;
        waitCheckCbFullErr();
    }
    if (statuschekAdsGiftErr == 2) {
        statuschekAdsGiftErr = 0;
        waitCheckCbGiftErr();
    }
}

void AdsHelper::showTransFullGift() {
    engine::GameObject* bg = bgFullGift.get();
    if (!bg) return;
    // The overlay goes up at once with its wait panel hidden; the panel shows only when the ad
    // takes more than a second to come up (AD_SHOW, a close or a failure takes the overlay down).
    bg->SetActive(true);
    const auto& children = bg->transform().children();
    if (!children.empty()) children.front()->gameObject().SetActive(false);
    // The overlay may be destroyed or taken down within that second, so it is looked up again, and
    // the panel is shown only when the overlay is still up.
    engine::Handle<engine::GameObject> weak = bgFullGift;
    AdsProcessCB::Enqueue(
        [weak] {
            engine::GameObject* g = weak.get();
            if (!g || !g->activeSelf()) return;
            const auto& ch = g->transform().children();
            if (!ch.empty()) ch.front()->gameObject().SetActive(true);
        },
        1.0f);
}

// Serves two uses. With `isCallCb` false it only takes the overlay down and restarts the spacing,
// which the state handlers need. With true it also ends the show itself and reports AD_SHOW_FAIL.
// The stamp follows `isFull`, while the callback follows typeFullGift, the format last put on
// screen.
void AdsHelper::onclickCloseFullGift(bool isCallCb, bool isFull) {
    if (bgFullGift) bgFullGift->SetActive(false);
    if (isFull)
        tFullShow = now();
    else
        tGiftShow = now();
    if (!isCallCb) return;
    engine::log::info("quillo: adshelper onclickCloseFullGift typeFullGift=" + std::to_string(typeFullGift));
    setIsAdsShowing(false);
    if (typeFullGift == 0) {
        statuschekAdsFullErr = 0;
        isFullCallMissCB = true;
        if (SDKManager::Instance) SDKManager::Instance->closeWaitShowFull();
        if (_cbFullShow) {
            AdCallBack cb = _cbFullShow;
            cb(AD_State::AD_SHOW_FAIL);
        }
    } else {
        isGiftCallMissCB = true;
        statuschekAdsGiftErr = 0;
        if (_cbGiftShow) {
            AdCallBack cb = _cbGiftShow;
            cb(AD_State::AD_SHOW_FAIL);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// App-open verdict and counters

int AdsHelper::isShowOpenAds(bool isShowFirst) {
    // Answers 0 for no and 1 for yes; for the first opening it answers the stored first-open
    // setting when that is above 0. The limits come from the preferences, not from currConfig.
    // With a required play count of 3 and a required level of 3, two plays answer 0, and three
    // plays at level 3 answer 1. An absent play count reads as -1 and switches the ad off.
    auto& p = prefs();
    const int cfCount = p.getInt("cf_open_ad_showat", -1);
    const int count = p.getInt("mem_gl_count_play", 0);
    const int cfLv = p.getInt("cf_open_ad_level_show", 3);
    const int cfFirst = p.getInt("cf_open_ad_show_firstopen", 0);
    const int lv = GameRes::LevelCommon();
    char line[200];
    std::snprintf(
        line, sizeof line,
        "quillo: isShowOpenAds cfcountopenshow=%d, countopenshow=%d, cflv=%d, lv=%d, cfshowfirst=%d, "
        "isfirst=%s",
        cfCount, count, cfLv, lv, cfFirst, isShowFirst ? "True" : "False");
    engine::log::info(line);
    if (cfCount < 1 || count < cfCount || lv < cfLv) return 0;
    if (!isShowFirst) {
        engine::log::info("quillo: isShowOpenAds true");
        return 1;
    }
    if (cfFirst > 0) {
        engine::log::info("quillo: isShowOpenAds first true");
        return cfFirst;
    }
    return 0;
}

// Counts interstitial and rewarded shows together across sessions and puts the number into the
// event name: the seventh show logs "show_ads_total_007".
void AdsHelper::logCountTotal() {
    ++countTotalShowAds;
    prefs().setInt("mem_count_to_show", countTotalShowAds);
    char name[40];
    std::snprintf(name, sizeof name, "show_ads_total_%03d", countTotalShowAds);
    logEvent(name);
}

void AdsHelper::checkLogVipAds() {
    auto& p = prefs();
    // An interstitial is worth 2 points and a rewarded ad 3. Seven and four of them make 14 + 12 =
    // 26; with a step of 10 that is rounded down to 20 and logged as "SR_020", provided 26 lies
    // above the lower limit.
    const int64_t points = 2 * static_cast<int64_t>(p.getInt("count_full_4_point", 0)) +
                           3 * static_cast<int64_t>(p.getInt("count_gift_4_point", 0));
    if (points <= LowPoint4LogVipAds) return;
    const int64_t step = StepPoint4LogVipAds;
    // A step of 0 gives 0 instead of a division by zero.
    const int64_t pt = step == 0 ? 0 : (points / step) * step;
    const int value = static_cast<int>(std::clamp<int64_t>(pt, INT32_MIN, INT32_MAX));
    // The last logged value is stored, so a step is logged once and not again with each further
    // show inside it.
    if (value == p.getInt("point_last_log_vipads", 0)) return;
    p.setInt("point_last_log_vipads", value);
    char name[40];
    std::snprintf(name, sizeof name, "SR_%03d", value);
    logEvent(name);
}

// ---------------------------------------------------------------------------------------------
// Banner half

void AdsHelper::showBanner(AD_BANNER_POS location, App_Open_ad_Orien orien, int width, float _dxCenter) {
    // Checks the gates, lays out the background, keeps the request's values and starts a walk over
    // the banner lists. The values are kept because the request may be replayed by onAdsInitSuc()
    // or bannerWatchdog().
    ++bannerRequests_;
    auto hideBg = [this] {
        if (ImgBgBanner) ImgBgBanner->SetActive(false);
    };
    if (isRemoveAds() == 1 || isNoAdsTime()) {
        hideBg();
        trace(AdTraceKind::Banner, "banner", GameRes::LevelCommon(), AdTraceVerdict::Held,
              isRemoveAds() == 1 ? AdHoldRule::AdsRemoved : AdHoldRule::NoAdsWindow);
        return;
    }
    // The banner is held when the stored minimum is above the device's API level; an absent
    // minimum reads as 0.
    if (prefs().getInt("android_build_ver_show_bn", 0) > deviceApiLevel) {
        hideBg();
        trace(AdTraceKind::Banner, "banner", GameRes::LevelCommon(), AdTraceVerdict::Held,
              AdHoldRule::BannerVersion);
        return;
    }
    if (width > 0) {
        const auto* device = scene().find_system<engine::DeviceInfo>();
        const float sw =
            static_cast<float>(device ? device->screen_width() : engine::DeviceInfo::kDefaultScreenWidth);
        const float sh =
            static_cast<float>(device ? device->screen_height() : engine::DeviceInfo::kDefaultScreenHeight);
        char line[160];
        std::snprintf(line, sizeof line, "quillo: ads helper showbanner w=%d, dpi=%g, screen width=%g", width,
                      static_cast<double>(screenDpi), static_cast<double>(sw));
        engine::log::info(line);
        engine::GameObject* bg = ImgBgBanner.get();
        if (bg && (sw <= 0 || sh <= 0)) {
            // No size known yet: the background keeps its last layout.
            engine::log::warning("quillo: ads helper showbanner no screen size, background not laid out");
            bg = nullptr;
        }
        if (bg) {
            if (auto* rt = bg->GetComponent<engine::ui::RectTransform>()) {
                // The anchors are fractions of the screen, so dp are turned into pixels and
                // divided by its size. At 320 dpi, a width of 320 dp on a 1080 x 1920 screen gives
                // (640 + 4) / 2160 = 0.298, so the background spans 0.202 to 0.798. The height is
                // (100 + 2) / 1920 = 0.053.
                const float hw = (screenDpi * static_cast<float>(width) / 160.0f + 4.0f) / (2.0f * sw);
                const float hh = (screenDpi * 50.0f / 160.0f + 2.0f) / sh;
                if (location == AD_BANNER_POS::TOP) {
                    rt->anchorMin = {0.5f - hw, 1.0f - hh};
                    rt->anchorMax = {0.5f + hw, 1.0f};
                } else {
                    rt->anchorMin = {0.5f - hw, 0.0f};
                    rt->anchorMax = {0.5f + hw, hh};
                }
                // With size and offset at zero the rectangle is exactly the area between the
                // anchors.
                rt->sizeDelta = {0, 0};
                rt->anchoredPosition = {0, 0};
            }
        }
    }
    hideBg();
    typeBn = 0;
    bnOrien = orien;
    isShowBanner = true;
    bnLocation = location;
    bannerWidth = width;
    dxCenter = _dxCenter;
    if (listStepShowBNCircle.empty() && listStepShowBNRe.empty()) initListBN();
    if (idxBNShowCircle >= static_cast<int>(listStepShowBNCircle.size())) idxBNShowCircle = 0;
    // Only the fallback index restarts; idxBNShowCircle is kept, so successive requests begin with
    // different rotation entries.
    idxBNLoad = 0;
    if (listStepShowBNCircle.empty()) {
        stepBNLoad = 1;
        countBNLoad = static_cast<int>(listStepShowBNRe.size());
    } else {
        stepBNLoad = 0;
        countBNLoad = static_cast<int>(listStepShowBNCircle.size());
    }
    // At this point the request has passed the gates; whether an adapter fills the banner is
    // learned later, from its callback.
    trace(AdTraceKind::Banner, "banner", GameRes::LevelCommon(), AdTraceVerdict::Shown, AdHoldRule::None);
    // Before the networks count as ready the request is only parked, and the latest values win
    // when it is replayed.
    if (isInitSuc) {
        isWaitShowBanner = false;
        showBNCircle(typeBn);
    } else {
        isWaitShowBanner = true;
        engine::log::info("quillo: ads helper wait show banner");
    }
}

// Tries one adapter per call; a load failure calls it again for the next. The count limits the
// walk: with two rotation entries and one fallback entry, three adapters are tried, and a fourth
// call finds nothing and logs "ErrShowBanner".
void AdsHelper::showBNCircle(int type) {
    AdsBase* ads = nullptr;
    bool picked = false;
    if (countBNLoad >= 1) {
        if (stepBNLoad == 0) {
            const int n = static_cast<int>(listStepShowBNCircle.size());
            int i = idxBNShowCircle;
            if (i < 0 || i >= n) i = 0;
            if (n > 0) {
                ads = listStepShowBNCircle[static_cast<size_t>(i)].get();
                picked = true;
                idxBNShowCircle = (i + 1) % n;
            }
            if (--countBNLoad <= 0) {
                stepBNLoad = 1;
                idxBNLoad = 0;
                countBNLoad = static_cast<int>(listStepShowBNRe.size());
            }
        } else if (!listStepShowBNRe.empty()) {
            const int n = static_cast<int>(listStepShowBNRe.size());
            int i = idxBNLoad;
            if (i < 0 || i >= n) i = 0;
            ads = listStepShowBNRe[static_cast<size_t>(i)].get();
            picked = true;
            idxBNLoad = (i + 1) % n;
            --countBNLoad;
        }
    }
    if (!picked || !ads) {
        logEvent("ErrShowBanner");
        return;
    }
    engine::Handle<AdsHelper> self(this);
    // While isShowBNAdsMob is set only adapter 0 may show a banner; another pick is hidden and the
    // walk goes on through the queue a moment later.
    if (!isShowBNAdsMob || ads->adsType == 0) {
        ads->showBanner(
            type, static_cast<int>(bnLocation), bannerWidth,
            [self, type](AD_State state) {
                AdsHelper* h = self.get();
                if (!h) return;
                if (state == AD_State::AD_SHOW || state == AD_State::AD_LOAD_OK) {
                    // A network banner is available, so showMyBanner() no longer loads the house
                    // picture: it stops when this value is negative.
                    h->stateMybanner = -1;
                } else if (state == AD_State::AD_LOAD_FAIL && h->isShowBanner) {
                    // Reached only while a banner is still wanted, so hiding it during a load ends
                    // the walk.
                    h->showBNCircle(type);
                }
            },
            dxCenter);
    } else {
        ads->hideBanner(0);
        AdsProcessCB::Enqueue(
            [self, type] {
                AdsHelper* h = self.get();
                if (h && h->isShowBanner) h->showBNCircle(type);
            },
            0.001f);
    }
    // The watchdog queues itself again on each turn, so it is started once; a second start would
    // leave two loops running.
    if (!isCallReloadBanner) {
        isCallReloadBanner = true;
        tbnLoadFail = tbnLoadOk = now();
        AdsProcessCB::Enqueue(
            [self] {
                if (AdsHelper* h = self.get()) h->bannerWatchdog();
            },
            20.0f);
    }
}

// Looks at the banner every 20 s and rebuilds one that has failed for at least 20 s without a
// successful load. A loaded state older than 60 s is only set back to neutral. While offline
// nothing is judged, but the loop keeps going.
void AdsHelper::bannerWatchdog() {
    if (isRemoveAds() == 1) return;  // removing ads ends the loop
    const int64_t t = now();
    if (online()) {
        if (statusLoadBanner == 1 && t - tbnLoadOk > 60000) {
            statusLoadBanner = 0;
            tbnLoadOk = tbnLoadFail = t;
        } else if (statusLoadBanner == -1 && t - tbnLoadFail >= 20000 && !isLoadBannerok) {
            statusLoadBanner = 0;
            tbnLoadFail = t;
            // Tested before destroyBanner(), which clears the flag; showBanner() sets it again. An
            // unwanted banner is not brought back.
            if (isShowBanner) {
                destroyBanner(0);
                showBanner(bnLocation, bnOrien, bannerWidth, dxCenter);
            }
        }
    }
    // A small capture: the loop's next turn allocates no callback block in the frame it runs in.
    const Ref self = ref();
    AdsProcessCB::Enqueue(
        [self] {
            if (AdsHelper* h = self.get()) h->bannerWatchdog();
        },
        20.0f);
}

// Once isLoadBannerok is set, the watchdog leaves later failures alone instead of destroying and
// rebuilding the banner.
void AdsHelper::onBannerLoadOk(int) {
    tbnLoadFail = tbnLoadOk = now();
    statusLoadBanner = 1;
    isLoadBannerok = true;
}

void AdsHelper::onBannerLoadFail(int) {
    // Repeated failures keep the time of the first, so the watchdog's 20 s run from the start of
    // the trouble and are not pushed back by each retry.
    if (statusLoadBanner == -1) return;
    tbnLoadFail = now();
    statusLoadBanner = -1;
}

// Clearing both flags also cancels a parked request and stops a walk that is waiting for an
// adapter's answer. The call goes to the whole registry, so a banner is reached even when its
// adapter has since left the lists.
void AdsHelper::hideBanner(int type) {
    if (ImgBgBanner) ImgBgBanner->SetActive(false);
    isShowBanner = isWaitShowBanner = false;
    for (auto& [id, ads] : listAds)
        if (ads) ads->hideBanner(type);
}

void AdsHelper::destroyBanner(int type) {
    if (ImgBgBanner) ImgBgBanner->SetActive(false);
    isShowBanner = isWaitShowBanner = false;
    for (auto& [id, ads] : listAds) {
        if (!ads) continue;
        ads->hideBanner(type);
        ads->destroyBanner(type);
    }
}

// The stored text has the form "image;action". A text under 6 characters or without a second part
// leaves the current house banner as it is. The parts are copied into members, since `stored` ends
// with this method.
void AdsHelper::initMyBanner() {
    const std::string stored = prefs().getString("key_my_banner", "");
    if (stored.size() < 6) return;
    const auto parts = adstext::split(stored, ';', false);
    if (parts.size() < 2) return;
    imgBanner.assign(parts[0]);
    actionBanner.assign(parts[1]);
}

// Refills the list when earlier attempts used it up, then starts a new walk at the given place.
void AdsHelper::showNative(const engine::ui::Rect& pos) {
    if (isRemoveAds() == 1) return;
    if (listStepShowNative.empty()) initListNative();
    posNative = pos;
    isShowNatie = true;
    idxNative = 0;
    showNextNative();
}

// Takes the first entry off the list before asking it, so a failure continues with the next one
// and the walk ends when the list is empty. A failure that arrives after hideNative() does not
// continue it.
void AdsHelper::showNextNative() {
    if (listStepShowNative.empty()) return;
    engine::Handle<AdsBase> first = listStepShowNative.front();
    listStepShowNative.erase(listStepShowNative.begin());
    AdsBase* ads = first.get();
    if (!ads) return;
    engine::Handle<AdsHelper> self(this);
    ads->showNative(posNative, [self](AD_State state) {
        AdsHelper* h = self.get();
        if (h && state == AD_State::AD_LOAD_FAIL && h->isShowNatie) h->showNextNative();
    });
}

void AdsHelper::hideNative() {
    isShowNatie = false;
    for (auto& [id, ads] : listAds)
        if (ads) ads->hideNative();
}

// Prepares a button for the house banner. It stays disabled until the picture has arrived, and old
// listeners are removed first, so preparing the same button twice does not open the link twice.
void AdsHelper::showMyBanner(engine::ui::Button* b) {
    if (!b) return;
    b->interactable = false;
    b->onClick.RemoveAllListeners();
    engine::Handle<AdsHelper> self(this);
    b->onClick.AddListener([self] {
        AdsHelper* h = self.get();
        if (!h || h->actionBanner.empty()) return;
        // gotoLink opens only http(s) links and store pages of plain package ids.
        if (GameHelper* gh = GameHelper::Instance)
            gh->gotoLink(h->actionBanner);
        else
            engine::log::warning("quillo: ads helper my banner link not opened: no platform bridge");
    });
    // The picture is not loaded when its address is under 4 characters or when a network banner
    // has already come up.
    if (imgBanner.size() < 4 || stateMybanner < 0) return;
    // The button may be destroyed while the picture loads, so the callback looks it up again
    // before touching it.
    engine::Handle<engine::ui::Button> button(b);
    ImageLoader::LoadImageSprite(imgBanner, 640, 100, [button](SpritePtr sp) {
        engine::ui::Button* btn = button.get();
        if (!btn || !sp) return;
        if (auto* img = btn->gameObject().GetComponent<engine::ui::Image>()) {
            img->sprite = "cache:" + sp->name;
            img->color = engine::Color::white();
        }
        btn->interactable = true;
    });
}

// Converts dp to pixels on the basis of 160 dpi and drops the fraction: 50 dp at 320 dpi is 100.
int AdsHelper::getBannerSize(int dp) const {
    return static_cast<int>(screenDpi * static_cast<float>(dp) / 160.0f);
}

}  // namespace zephra::sdk
