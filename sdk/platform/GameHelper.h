#pragma once
// The SDK's platform object: the device's identity values (device id, country, language,
// advertising identifier) kept in the preferences store, the answers the Android side sends back,
// and the platform operations the rest of the SDK uses (open-ad switches, review, store links,
// vibration).
//
// Answers of the Android side arrive on its own thread; they are handed to the main thread through
// the SDK's main-thread dispatcher before any field changes, so everything here is main-thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace host::android {
class GameUtil;
}

namespace zephra::sdk {

// Kinds of vibration.
enum class Type_vibreate : int32_t {
    Vib_Max = 0,
    Vib_Error = 1,
    Vib_Success = 2,
    Vib_Waring = 3,
    Vib_Light = 4,
    Vib_Medium = 5,
    Vib_Heavy = 6,
    Vib_Min = 7,
};

class GameHelper final : public engine::Component {
public:
    // The live instance; the first one created.
    static GameHelper* Instance;
    // The consent form has been requested in this process.
    static bool isShowCMP;
    // The value that stands for a country not yet determined.
    static constexpr std::string_view CountryDefault = "default";

    // The engine's device identifier.
    std::string deviceid;
    // Lower-case country code ("" until known).
    std::string countryCode;
    // Lower-case language code ("default" when unknown).
    std::string languageCode = "default";
    // The advertising identifier ("" until known; all-zero identifiers are dropped).
    std::string AdsIdentify;
    // App-open ads may be shown.
    bool isAlowShowOpen = true;

    // `android` is the Android side this bridge talks to (none: every call answers its neutral value).
    explicit GameHelper(host::android::GameUtil* android = nullptr);

    // Takes the instance, loads the stored values and asks the device language.
    void Awake() override;
    // Applies the regional ad configuration and asks what is still unknown.
    void Start() override;
    // Stops receiving the Android side's messages and gives up the instance.
    void OnDestroy() override;
    // Never updated.
    bool wants_update() const override { return false; }

    // The Android side in use (null when none).
    host::android::GameUtil* android() const { return android_; }

    // The Android side's answer with the country code (main thread).
    void HandleGetCountryCode(const std::string& description);
    // The Android side's answer with the advertising identifier (main thread).
    void HandleGetAdsIdentify(const std::string& description);
    // Routes one message of the Android side by method name (main thread).
    void OnAndroidMessage(std::string_view method, const std::string& arg);

    // Starts the in-app review flow; true.
    bool appReview();
    // Same as appReview (the rating popups' rate button).
    bool rate();
    // Passes the open-ad flag to the Android side.
    static void setAllowShowOpenAd(bool allow);
    // Re-derives the open-ad flag from whether an ad is on screen.
    void setFlagAdShowing();
    // Mode, timing and ad-unit id of the native app-open ad.
    static void configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                const std::string& aid);
    // 1: no native app-open ad any more.
    static void setRemoveAds4OpenAds(int isRemove);
    // Whether a native app-open ad is loaded.
    static bool isOpenAdLoaded();
    // Free memory as the Android side measures it.
    static int getFreeMem();
    // Asks the Android side for the country code (the answer arrives later).
    static void getCountryCode();
    // The iOS tracking prompt was asked for: never on Android.
    static bool requestIDFA() { return false; }

    // Opens the store page of package `idapp`; refused unless it is a plain package id.
    void gotoStore(const std::string& idapp);
    // Opens `url`; refused unless it is an http(s) link or a store page of a plain package id.
    void gotoLink(const std::string& url);
    // Preloads an interstitial for the first opening when the open-ad verdict and type allow.
    static void loadAppOpenAdFull4First();
    // Shows the first-opening app-open ad; true when one is on screen.
    bool showAppOpenAdFirst();
    // One vibration of the given kind, unless vibration is switched off.
    void Vibrate(Type_vibreate type);
    // Requests the consent form once per process.
    void showCMP();
    // Whether a package is installed: never known (false).
    bool checkPackageAppIsPresent(const std::string& pkg);

    // Letters, digits, '_' and '.', 1 to 255 characters.
    static bool isPackageId(std::string_view id);
    // An http(s) link or the store's page of a plain package id, no spaces or control characters.
    static bool isOpenableLink(std::string_view url);
    // Amplitude and length of a vibration kind.
    static void vibrationOf(Type_vibreate type, int& amplitude, int& length);

private:
    void applyRegionConfig();
    void attachAndroidSide();

    host::android::GameUtil* android_ = nullptr;
    bool attached_ = false;
};

}  // namespace zephra::sdk
