#pragma once
// Static calls into the Android side: the maker's utility class and the framework calls the
// bridge makes itself. Keeps no state; the Android side is the one the live GameHelper was given.
//
// A call that fails on the Android side is caught here, logged, and answers the neutral value
// (nothing, false, 0 or ""), so no failure of the platform reaches the game.

#include <string>
#include <vector>

namespace zephra::plugin::Android {

class GameHelperAndroid {
public:
    // The device language code ("" when unknown or on failure).
    static std::string getLanguageCode();
    // Asks for the country code; the Android side later sends it to GameHelper.HandleGetCountryCode.
    static std::string getCountryCode(bool isRequestPermission);
    // Asks for the advertising identifier; sent later to GameHelper.HandleGetAdsIdentify.
    static void getAdsIdentify();
    // Mode, timing and ad-unit id of the native app-open ad.
    static void configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                const std::string& aid);
    // 1: no native app-open ad any more.
    static void setRemoveAds4OpenAds(int isRemove);
    // Shows the native app-open ad when one is loaded.
    static void showAppOpenAd(bool isShowFirst);
    // Whether a native app-open ad is loaded.
    static bool isOpenAdLoaded();
    // Whether the native side may show an app-open ad.
    static void setAllowShowOpen(bool isAllowShowOpenAd);
    // Starts the in-app review flow.
    static void appReview();
    // Shows the consent form.
    static void showCMP(bool istest);
    // Free memory as the Android side measures it (0 on failure).
    static int getFreeMem();
    // One vibration; amplitude -1 is the device default.
    static void Vibrate(int amply, int lenght);
    // Opens the share sheet (or the default target) with a text, a subject and an optional URL.
    static void Share(const std::string& body, const std::string& subject, const std::string& url,
                      const std::vector<std::string>& filePaths, const std::string& mimeType, bool chooser,
                      const std::string& chooserText);
    // Whether a package is installed: never known here.
    static bool checkPackageAppIsPresent(const std::string& pkg);
    // Opens a link with the platform (the caller has checked it); false when nothing could open it.
    static bool openUrl(const std::string& url);
};

}  // namespace zephra::plugin::Android
