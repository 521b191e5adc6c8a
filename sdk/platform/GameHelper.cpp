/*
 * Restores the device's identity values from the preferences, refreshes them from the Android
 * side, and forwards platform requests to it. Awake has to come before Start: it claims the
 * instance, through which the static Android calls find their target, and hooks up the message
 * sink before anything is asked. Answers travel from the sink through the dispatcher's queue to
 * OnAndroidMessage, whose handlers check a value before storing it. A new country code also
 * applies the regional ad configuration again. The first-opening ad methods combine AdsHelper's
 * verdict with a stored ad type.
 */
#include "sdk/platform/GameHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/android/GameUtil.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/openads/GameAdsHelperBridge.h"
#include "sdk/platform/GameHelperAndroid.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/MutilLanguage.h"
#include "ui/SDKManager.h"

namespace zephra::sdk {

using zephra::plugin::Android::GameHelperAndroid;

GameHelper* GameHelper::Instance = nullptr;
bool GameHelper::isShowCMP = false;

namespace {

constexpr const char* kKeyCountry = "mem_countryCode";
constexpr const char* kKeyLanguage = "mem_languageCode";
constexpr const char* kKeyAdsId = "key_ads_identify";
constexpr const char* kKeyVibrate = "key_config_vibrate";

// An advertising identifier of a device that limits tracking.
bool isZeroAdsId(std::string_view id) {
    // Compares only the first 13 characters; an empty identifier does not match.
    return id.starts_with("00000000-0000");
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Touches A to Z only, whatever the locale, so other bytes reach the later checks
        // unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A country or language code as the Android side reports it: letters (and '-' or '_' for
// language variants), at most 16 characters.
bool isPlainCode(std::string_view code, bool allowSeparators) {
    // An empty code passes, because all_of holds on an empty range; callers deal with emptiness
    // themselves.
    if (code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [&](unsigned char c) {
        return std::isalpha(c) || (allowSeparators && (c == '-' || c == '_'));
    });
}

}  // namespace

GameHelper::GameHelper(host::android::GameUtil* android) : android_(android) {}

void GameHelper::Awake() {
    // A later object leaves the live one in place and gets neither the stored values nor the
    // message sink.
    if (Instance) return;
    // Set this early because GameHelperAndroid reaches the Android side through Instance; without
    // it the language call below would answer an empty string.
    Instance = this;
    engine::Prefs& prefs = engine::prefs();
    deviceid = scene().system<engine::DeviceInfo>().device_id();
    countryCode = prefs.GetString(kKeyCountry, "");
    languageCode = prefs.GetString(kKeyLanguage, "default");
    AdsIdentify = prefs.GetString(kKeyAdsId, "");
    isAlowShowOpen = true;
    // Clearing a stored zero identifier makes Start ask for a new one, since it asks whenever
    // fewer than 2 characters are known.
    if (isZeroAdsId(AdsIdentify)) AdsIdentify = "";
    attachAndroidSide();

    std::string lang = asciiLower(GameHelperAndroid::getLanguageCode());
    engine::log::info("quillo: getLanguageCode=" + lang);
    if (!isPlainCode(lang, true)) {
        engine::log::warning("quillo: language code from the device ignored");
        lang.clear();
    }
    // An empty or rejected answer becomes "default", which also replaces the language stored by an
    // earlier run.
    if (lang.empty()) lang = std::string(CountryDefault);
    prefs.SetString(kKeyLanguage, lang);
    languageCode = lang;
    MutilLanguage::Instance().initRes();
}

void GameHelper::Start() {
    if (Instance != this) return;
    applyRegionConfig();
    // The returned string is dropped here; the value is taken from the later HandleGetCountryCode
    // message, which applies the regional configuration a second time.
    if (countryCode.empty() || countryCode == CountryDefault) GameHelperAndroid::getCountryCode(false);
    if (AdsIdentify.size() < 2) {
        engine::log::info("quillo: call getAdsIdentify");
        GameHelperAndroid::getAdsIdentify();
    }
}

void GameHelper::OnDestroy() {
    // Only the object that installed the sink removes it, so destroying a duplicate does not cut
    // off the live one's messages.
    if (attached_ && android_) android_->SetMessageSink(nullptr);
    attached_ = false;
    if (Instance == this) Instance = nullptr;
}

void GameHelper::attachAndroidSide() {
    if (!android_) return;
    // The dispatcher must already exist when Awake runs, as this is the only attempt to attach.
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance;
    if (!dispatcher) {
        engine::log::warning("quillo: no main-thread dispatcher; answers of the Android side are dropped");
        return;
    }
    // The handle is resolved when the queued task runs, not when the message arrives; if it then
    // gives null, the message is dropped.
    engine::Handle<GameHelper> self(this);
    // Runs on the Android side's thread: touches nothing but the dispatcher's locked queue.
    android_->SetMessageSink(
        [dispatcher, self](std::string_view object, std::string_view method, std::string_view arg) {
            if (object == GameAdsHelperBridge::kNodeName) {
                // The app-open and life-cycle messages go to their own scene object.
                dispatcher->Enqueue([method = std::string(method), arg = std::string(arg)] {
                    if (GameAdsHelperBridge* bridge = GameAdsHelperBridge::Instance)
                        bridge->OnAndroidMessage(method, arg);
                });
                return;
            }
            if (object != "GameHelper") return;
            // The views are copied into strings because the task may run after this callback has
            // returned.
            dispatcher->Enqueue([self, method = std::string(method), arg = std::string(arg)] {
                if (GameHelper* helper = self.get()) helper->OnAndroidMessage(method, arg);
            });
        });
    attached_ = true;
}

void GameHelper::OnAndroidMessage(std::string_view method, const std::string& arg) {
    if (method == "HandleGetCountryCode") {
        HandleGetCountryCode(arg);
    } else if (method == "HandleGetAdsIdentify") {
        HandleGetAdsIdentify(arg);
    } else {
        engine::log::warning("quillo: GameHelper has no method " + std::string(method));
    }
}

void GameHelper::HandleGetCountryCode(const std::string& description) {
    std::string code = asciiLower(description);
    // Separators are refused here, unlike for the language: "US" is stored as "us", while "en-us"
    // or an empty answer leaves the previous country in place.
    if (code.empty() || !isPlainCode(code, false)) {
        engine::log::warning("quillo: country code from the device ignored");
        return;
    }
    countryCode = code;
    engine::log::info("quillo: countryCode=" + countryCode);
    engine::prefs().SetString(kKeyCountry, countryCode);
    applyRegionConfig();
}

void GameHelper::HandleGetAdsIdentify(const std::string& description) {
    // A rejected identifier leaves both the field and the stored value as they were.
    if (isZeroAdsId(description) || description.size() > 128) {
        engine::log::info("quillo: AdsIdentify ignored (tracking limited or malformed)");
        return;
    }
    AdsIdentify = description;
    engine::log::info("quillo: AdsIdentify=" + AdsIdentify);
    engine::prefs().SetString(kKeyAdsId, AdsIdentify);
}

void GameHelper::applyRegionConfig() {
    if (AdsHelper* ads = AdsHelper::Instance) ads->configWithRegion();
}

bool GameHelper::appReview() {
    GameHelperAndroid::appReview();
    return true;
}

bool GameHelper::rate() {
    return appReview();
}

void GameHelper::setAllowShowOpenAd(bool allow) {
    GameHelperAndroid::setAllowShowOpen(allow);
}

void GameHelper::setFlagAdShowing() {
    AdsHelper* ads = AdsHelper::Instance;
    // Without AdsHelper the answer is true whatever `isAlowShowOpen` says; with it, an ad on
    // screen or a cleared flag forbids the open ad.
    const bool allow = !ads || (!ads->isAdsShowing && isAlowShowOpen);
    GameHelperAndroid::setAllowShowOpen(allow);
}

void GameHelper::configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                 const std::string& aid) {
    GameHelperAndroid::configAppOpenAd(typeShow, showAtOpen, isShowFirst, deltaTimeShow, aid);
}

void GameHelper::setRemoveAds4OpenAds(int isRemove) {
    GameHelperAndroid::setRemoveAds4OpenAds(isRemove);
}

bool GameHelper::isOpenAdLoaded() {
    return GameHelperAndroid::isOpenAdLoaded();
}

int GameHelper::getFreeMem() {
    return GameHelperAndroid::getFreeMem();
}

void GameHelper::getCountryCode() {
    GameHelperAndroid::getCountryCode(false);
}

bool GameHelper::isPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

bool GameHelper::isOpenableLink(std::string_view url) {
    if (url.size() > 2048) return false;
    for (unsigned char c : url) {
        // Rejects the space, the control characters below it and DEL; bytes from 0x80 up pass.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        // The link must be longer than its scheme, so a bare scheme is refused. Only the scheme is
        // compared without regard to case.
        if (url.size() > scheme.size() && asciiLower(url.substr(0, scheme.size())) == scheme) return true;
    }
    constexpr std::string_view kStore = "market://details?id=";
    // The store prefix is case-sensitive, and all that follows must be a package id, so a link
    // with an extra "&" parameter is refused.
    return url.starts_with(kStore) && isPackageId(url.substr(kStore.size()));
}

void GameHelper::gotoStore(const std::string& idapp) {
    if (!isPackageId(idapp)) {
        engine::log::warning("quillo: gotoStore refused: not a package id");
        return;
    }
    // The link goes through isOpenableLink again and passes, being exactly the store form accepted
    // there.
    gotoLink("market://details?id=" + idapp);
}

void GameHelper::gotoLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        engine::log::warning("quillo: gotoLink refused: only http(s) and store links are opened");
        return;
    }
    if (!GameHelperAndroid::openUrl(url)) engine::log::warning("quillo: gotoLink could not open the link");
}

void GameHelper::loadAppOpenAdFull4First() {
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads || ads->isShowOpenAds(true) < 1) return;
    // A stored type of 0 is the first run, before any configuration: nothing preloaded for it.
    if (PlayerPrefsBase::Instance().getInt("cf_open_ad_type", 0) == 0) return;
    ads->loadFull4ThisTurn(true, 99, false, nullptr);
}

bool GameHelper::showAppOpenAdFirst() {
    engine::log::info(std::string("quillo: showAppOpenAdFirst isAlowShowOpen=") +
                      (isAlowShowOpen ? "True" : "False"));
    AdsHelper* ads = AdsHelper::Instance;
    if (!isAlowShowOpen || !ads || ads->isShowOpenAds(true) <= 0) {
        // A refused turn re-arms the flag.
        isAlowShowOpen = true;
        return false;
    }
    const int type = PlayerPrefsBase::Instance().getInt("cf_open_ad_type", 0);
    // These types leave the turn to the native ad alone. The false answer means only that
    // AdsHelper showed nothing; a native ad may still appear.
    if (type == 0 || type == 2 || type == 4) {
        // The Android side shows its own ad and reports through onShowOpenNative.
        GameHelperAndroid::showAppOpenAd(true);
        return false;
    }
    // Looks up SDKManager at each state change instead of capturing it, so a callback that comes
    // when there is none does nothing.
    AdCallBack cb = [](AD_State state) {
        SDKManager* sdk = SDKManager::Instance;
        if (!sdk) return;
        if (state == AD_State::AD_SHOW) {
            if (engine::GameObject* overlay = sdk->PopupShowFirstAds.get()) overlay->SetActive(false);
        } else if (state == AD_State::AD_CLOSE || state == AD_State::AD_SHOW_FAIL) {
            // Hides the overlay and gives back the time scale the ad code stopped (none: untouched).
            sdk->resumeGameAfterAd();
        }
    };
    const bool shown = ads->showFull(true, 99, false, true, "OpenAds_first", false, false, std::move(cb));
    // Type 3 tries the AdsHelper ad first and the native one second; the other types that get this
    // far, such as 1, have no fallback.
    if (!shown && type == 3) GameHelperAndroid::showAppOpenAd(true);
    return shown;
}

// Max and Heavy share amplitude 100 and differ in length, 200 against 70. The default branch
// covers Vib_Min and any unlisted value, so both outputs are set on every path.
void GameHelper::vibrationOf(Type_vibreate type, int& amplitude, int& length) {
    switch (type) {
        case Type_vibreate::Vib_Max:
            amplitude = 100, length = 200;
            return;
        case Type_vibreate::Vib_Error:
            amplitude = -1, length = 70;
            return;
        case Type_vibreate::Vib_Success:
            amplitude = -1, length = 60;
            return;
        case Type_vibreate::Vib_Waring:
            amplitude = -1, length = 50;
            return;
        case Type_vibreate::Vib_Light:
            amplitude = 70, length = 40;
            return;
        case Type_vibreate::Vib_Medium:
            amplitude = 85, length = 55;
            return;
        case Type_vibreate::Vib_Heavy:
            amplitude = 100, length = 70;
            return;
        default:
            amplitude = 60, length = 35;
            return;
    }
}

void GameHelper::Vibrate(Type_vibreate type) {
    // A missing setting counts as on; only a stored 0 silences vibration.
    if (engine::prefs().GetInt(kKeyVibrate, 1) == 0) return;
    int amplitude = 0;
    int length = 0;
    vibrationOf(type, amplitude, length);
    GameHelperAndroid::Vibrate(amplitude, length);
}

void GameHelper::showCMP() {
    if (isShowCMP) return;
    // Set before the call, so a later call does nothing even if this request failed.
    isShowCMP = true;
    GameHelperAndroid::showCMP(false);
}

bool GameHelper::checkPackageAppIsPresent(const std::string& pkg) {
    return GameHelperAndroid::checkPackageAppIsPresent(pkg);
}

}  // namespace zephra::sdk
