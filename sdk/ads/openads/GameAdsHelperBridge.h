#pragma once
// The scene object the Android side sends its app-open and life-cycle messages to, by method name
// with one text argument: an app-open ad asked for on return to the app, the native app-open ad's
// reports, focus loss and return (the show watchdogs of the orchestrator), the tracking answer and
// the consent relay.
//
// Messages that show ads or touch ad state are re-queued on AdsProcessCB and run on the main
// thread. Game time an app-open interstitial stops is given back as it was when the ad closes.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "sdk/ads/openads/GdprCallbacks.h"

namespace zephra::sdk {

class GameAdsHelperBridge final : public engine::Component {
public:
    // The scene node's name (the Android side addresses its messages to it).
    static constexpr const char* kNodeName = "GameAdsHelperBridge";
    // The bridge of the running scene; the first one created.
    static GameAdsHelperBridge* Instance;
    // The consent relay: stage 0 form shown, 1 consent string, 2 finished.
    static GdprCallbacks CBRequestGDPR;
    // The next return-to-app interstitial is the first of this process.
    static inline bool isFirst = true;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Routes one message of the Android side by method name (main thread); false when unknown.
    bool OnAndroidMessage(std::string_view method, const std::string& description);

    // The Android side asks for a return-to-app ad.
    void showOpenAd(const std::string& description);
    // The Android side's second request (answered in mode 2 only).
    void showOpenAdsRe(const std::string& description);
    // A report of the native app-open ad ("onAdClose", "onFirstAdOpen", ...).
    void onShowOpenNative(const std::string& description);
    // The app lost focus: show markers that are 1 become 2.
    void gameIsResignActive(const std::string& description);
    // The app came back: markers that are 2 are checked 2 s later.
    void gameIsBecomeActive(const std::string& description);
    // The answer of the tracking-permission request.
    void requestIDFACallBack(const std::string& description);
    // Consent form shown / consent string.
    void AndroidCBOnShowCMP(const std::string& description);
    void AndroidCBCMP(const std::string& description);
    void iOSCBOnShowCMP(const std::string& description);
    void iOSCBCMP(const std::string& description);
    void iOSCBOnShowCMPFinish(const std::string& description);

    // The return-to-app ad, run from the queue.
    static void _showOpenAds(const std::string& description);
    static void _showOpenAdsRe(const std::string& description);
    static void _onShowOpenNative(const std::string& description);
    // The orchestrator's close watchdog after a return to the app.
    static void waitCheckAdsCloseErr();

    // `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
    static std::string redecodeUtf8(std::string_view text);
};

}  // namespace zephra::sdk
