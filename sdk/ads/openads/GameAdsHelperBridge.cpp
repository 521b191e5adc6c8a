/*
 * Turns named text messages into calls on the ad orchestrator, the preferences and the consent
 * relay. OnAndroidMessage finds the handler by name. The app-open handlers only queue their
 * underscore-named static counterparts on AdsProcessCB, while the consent and tracking handlers
 * act at once. Focus loss and return work as a pair through two status markers on AdsHelper, which
 * lead to a delayed close check.
 */
#include "sdk/ads/openads/GameAdsHelperBridge.h"

#include "engine/core/Handle.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/GameHelperAndroid.h"
#include "ui/SDKManager.h"

namespace zephra::sdk {

using zephra::plugin::Android::GameHelperAndroid;

GameAdsHelperBridge* GameAdsHelperBridge::Instance = nullptr;
GdprCallbacks GameAdsHelperBridge::CBRequestGDPR;

namespace {

const char* boolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

void GameAdsHelperBridge::Awake() {
    if (!Instance) Instance = this;
}

void GameAdsHelperBridge::OnDestroy() {
    // A second bridge being destroyed must not clear the slot held by the first.
    if (Instance == this) Instance = nullptr;
}

bool GameAdsHelperBridge::OnAndroidMessage(std::string_view method, const std::string& description) {
    using Handler = void (GameAdsHelperBridge::*)(const std::string&);
    struct Route {
        std::string_view name;
        Handler handler;
    };
    // Names are compared exactly, case included, so a new message needs a row here as well as its
    // handler.
    static constexpr Route kRoutes[] = {
        {"showOpenAd", &GameAdsHelperBridge::showOpenAd},
        {"showOpenAdsRe", &GameAdsHelperBridge::showOpenAdsRe},
        {"onShowOpenNative", &GameAdsHelperBridge::onShowOpenNative},
        {"gameIsResignActive", &GameAdsHelperBridge::gameIsResignActive},
        {"gameIsBecomeActive", &GameAdsHelperBridge::gameIsBecomeActive},
        {"requestIDFACallBack", &GameAdsHelperBridge::requestIDFACallBack},
        {"AndroidCBOnShowCMP", &GameAdsHelperBridge::AndroidCBOnShowCMP},
        {"AndroidCBCMP", &GameAdsHelperBridge::AndroidCBCMP},
        {"iOSCBOnShowCMP", &GameAdsHelperBridge::iOSCBOnShowCMP},
        {"iOSCBCMP", &GameAdsHelperBridge::iOSCBCMP},
        {"iOSCBOnShowCMPFinish", &GameAdsHelperBridge::iOSCBOnShowCMPFinish},
    };
    for (const Route& r : kRoutes) {
        if (r.name == method) {
            (this->*r.handler)(description);
            return true;
        }
    }
    engine::log::warning("quillo: GameAdsHelperBridge has no method " + std::string(method));
    return false;
}

void GameAdsHelperBridge::showOpenAd(const std::string& description) {
    // The text is captured by value because the queued call runs after this one may have returned.
    AdsProcessCB::Enqueue([description] { _showOpenAds(description); });
}

void GameAdsHelperBridge::showOpenAdsRe(const std::string& description) {
    AdsProcessCB::Enqueue([description] { _showOpenAdsRe(description); });
}

void GameAdsHelperBridge::onShowOpenNative(const std::string& description) {
    AdsProcessCB::Enqueue([description] { _onShowOpenNative(description); });
}

void GameAdsHelperBridge::_showOpenAds(const std::string& description) {
    engine::log::info("quillo: call _showOpenAds=" + description);
    AdsHelper* ads = AdsHelper::Instance;
    const bool showing = ads && ads->isAdsShowing;
    // Without a GameHelper nothing can refuse the turn, so it counts as allowed.
    bool allowed = true;
    if (GameHelper* helper = GameHelper::Instance) {
        allowed = helper->isAlowShowOpen;
        // A refused turn re-arms the flag, so the next return may show.
        helper->isAlowShowOpen = true;
    }
    engine::log::info(std::string("quillo: _showOpenAds isAdsShowing=") + boolText(showing));
    // Leaving here keeps isFirst as it was, so the next turn still counts as the first. The null
    // test of ads has to come before the call through it.
    if (!allowed || showing || !ads || ads->isShowOpenAds(false) <= 0) return;
    // The interstitial is tried only when showMyOpenAds returns false; without an SDKManager
    // neither is tried.
    if (SDKManager* sdk = SDKManager::Instance; sdk && !MyOpenAdsManager::showMyOpenAds()) {
        // The ad may close after the SDKManager is gone; the handle then yields null and there is
        // nothing to resume.
        engine::Handle<SDKManager> weak(sdk);
        AdCallBack cb2 = [weak](AD_State state) {
            // Close and show failure both end the ad and give the game back; other states leave it
            // paused.
            if (state != AD_State::AD_CLOSE && state != AD_State::AD_SHOW_FAIL) return;
            if (SDKManager* s = weak.get()) s->resumeGameAfterAd();
        };
        // The game is paused only after showFull reports true, so a refused show leaves it
        // running. In show type 3 a refusal falls back to the native app-open ad.
        const bool shown = ads->showFull(isFirst, 99, false, false, "OpenAds", true, false, cb2);
        if (shown) {
            sdk->flagTimeScale = 1;
            sdk->pauseGameForAd();
            if (sdk->CBPauseGame) sdk->CBPauseGame(true);
        } else if (ads->currConfig && ads->currConfig->OpenAdShowtype == 3) {
            GameHelperAndroid::showAppOpenAd(false);
        }
    }
    // Cleared whether or not an ad came up, once the turn got past the checks above.
    isFirst = false;
}

void GameAdsHelperBridge::_showOpenAdsRe(const std::string& description) {
    engine::log::info("quillo: call _showOpenAdsRe=" + description);
    AdsHelper* ads = AdsHelper::Instance;
    if (ads && ads->currConfig && ads->currConfig->OpenAdShowtype == 2) _showOpenAds(description);
}

void GameAdsHelperBridge::_onShowOpenNative(const std::string& description) {
    engine::log::info("quillo: call _onShowOpenNative=" + description);
    if (description == "onAdClose") {
        // The event name is "show_ads_open_onAdClose".
        FIRhelper::logEvent("show_ads_open_" + description);
    } else if (description == "onFirstAdOpen") {
        if (SDKManager* sdk = SDKManager::Instance) sdk->onFirstAdShow();
    }
}

void GameAdsHelperBridge::gameIsResignActive(const std::string&) {
    engine::log::info("GameAdsHelperBridge gameIsResignActive");
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) return;
    // Only a marker at 1 advances. One at 0 stays there, so the return to the app schedules no
    // check for it.
    if (ads->statuschekAdsFullErr == 1) ads->statuschekAdsFullErr = 2;
    if (ads->statuschekAdsGiftErr == 1) ads->statuschekAdsGiftErr = 2;
}

void GameAdsHelperBridge::gameIsBecomeActive(const std::string&) {
    engine::log::info("GameAdsHelperBridge gameIsBecomeActive");
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) return;
    // One check covers both markers: the orchestrator's watchdog looks at each.
    if (ads->statuschekAdsFullErr == 2 || ads->statuschekAdsGiftErr == 2)
        AdsProcessCB::Enqueue([] { waitCheckAdsCloseErr(); }, 2.0f);
}

void GameAdsHelperBridge::waitCheckAdsCloseErr() {
    engine::log::info("GameAdsHelperBridge waitCheckAdsCloseErr");
    // Looked up afresh, since the orchestrator may have gone during the 2 s delay.
    if (AdsHelper* ads = AdsHelper::Instance) ads->waitStatusAdsCloseErr();
}

void GameAdsHelperBridge::requestIDFACallBack(const std::string& description) {
    engine::log::info("quillo: GameAdsHelperBridge requestIDFACallBack=" + description);
    // A '3' anywhere in the answer stores 1; any other text, the empty one included, stores -1. It
    // is stored before initAds so that the answer is already in place when the ads start.
    engine::prefs().SetInt("user_allow_track_ads", description.find('3') != std::string::npos ? 1 : -1);
    if (AdsHelper* ads = AdsHelper::Instance) ads->initAds();
}

void GameAdsHelperBridge::AndroidCBOnShowCMP(const std::string& description) {
    engine::log::info("quillo: GameAdsHelperBridge AndroidCBOnShowCMP");
    CBRequestGDPR(0, description);
}

void GameAdsHelperBridge::AndroidCBCMP(const std::string& description) {
    // Subscribers, and the log, get well-formed UTF-8 whatever bytes came in.
    const std::string text = redecodeUtf8(description);
    engine::log::info("quillo: GameAdsHelperBridge AndroidCBCMP=" + text);
    CBRequestGDPR(1, text);
}

void GameAdsHelperBridge::iOSCBOnShowCMP(const std::string& description) {
    engine::log::info("quillo: GameAdsHelperBridge iOSCBOnShowCMP");
    CBRequestGDPR(0, description);
}

void GameAdsHelperBridge::iOSCBCMP(const std::string& description) {
    engine::log::info("quillo: GameAdsHelperBridge iOSCBCMP=" + description);
    CBRequestGDPR(1, description);
    // The consent string also finishes the flow here, so subscribers get stage 1 and then stage 2.
    // The stage 2 text carries the "iOSCBCMP: " prefix and is not the bare consent string.
    iOSCBOnShowCMPFinish("iOSCBCMP: " + description);
}

void GameAdsHelperBridge::iOSCBOnShowCMPFinish(const std::string& description) {
    engine::log::info("quillo: GameAdsHelperBridge iOSCBOnShowCMPFinish=" + description);
    CBRequestGDPR(2, description);
}

std::string GameAdsHelperBridge::redecodeUtf8(std::string_view text) {
    std::string out;
    // Enough for valid text, which keeps its length; each replaced byte grows to three, so the
    // string may still have to grow.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives
        // 3, 0xF0 gives 4. A stray continuation byte such as 0x82 gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test keeps the loop below from reading past the end. 0xC0 and 0xC1 could only
        // start overlong forms, and leads above 0xF4 only values past U+10FFFF.
        bool valid = len > 0 && i + len <= text.size() && !(c == 0xC0 || c == 0xC1 || c > 0xF4);
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; valid && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            valid = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        if (valid) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so what follows a bad lead is examined afresh: C3 41
            // becomes U+FFFD and "A", and a cut-off E2 82 at the end becomes two U+FFFD.
            ++i;
        }
    }
    return out;
}

}  // namespace zephra::sdk
