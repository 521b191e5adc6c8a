#include "sdk/platform/GameHelperAndroid.h"

#include <exception>
#include <variant>

#include "engine/log/Log.h"
#include "host/android/GameUtil.h"
#include "sdk/platform/GameHelper.h"

namespace zephra::plugin::Android {

namespace {

using host::android::JavaValue;

// Calls `method` on the Android side; a missing side or a failing call logs and answers nothing.
JavaValue call(const char* method, const std::vector<JavaValue>& args) {
    sdk::GameHelper* helper = sdk::GameHelper::Instance;
    host::android::GameUtil* side = helper ? helper->android() : nullptr;
    if (!side) {
        engine::log::debug(std::string("quillo: android call skipped (no Android side) ") + method);
        return {};
    }
    try {
        return side->CallStatic(method, args);
    } catch (const std::exception& e) {
        engine::log::warning(std::string("quillo: android call ") + method + " failed: " + e.what());
    } catch (...) {
        engine::log::warning(std::string("quillo: android call ") + method + " failed");
    }
    return {};
}

std::string as_string(const JavaValue& v) {
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

bool as_bool(const JavaValue& v) {
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

int as_int(const JavaValue& v) {
    const int* i = std::get_if<int>(&v);
    return i ? *i : 0;
}

}  // namespace

std::string GameHelperAndroid::getLanguageCode() {
    return as_string(call("getLanguageCode", {}));
}

std::string GameHelperAndroid::getCountryCode(bool isRequestPermission) {
    return as_string(call("getCountryCode", {isRequestPermission}));
}

void GameHelperAndroid::getAdsIdentify() {
    call("getAdsIdentify", {});
}

void GameHelperAndroid::configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                        const std::string& aid) {
    call("configAppOpenAd", {typeShow, showAtOpen, isShowFirst, deltaTimeShow, aid});
}

void GameHelperAndroid::setRemoveAds4OpenAds(int isRemove) {
    call("setRemoveAds4OpenAds", {isRemove});
}

void GameHelperAndroid::showAppOpenAd(bool isShowFirst) {
    call("showAppOpenAd", {isShowFirst});
}

bool GameHelperAndroid::isOpenAdLoaded() {
    return as_bool(call("isOpenAdLoaded", {}));
}

void GameHelperAndroid::setAllowShowOpen(bool isAllowShowOpenAd) {
    call("setAllowShowOpen", {isAllowShowOpenAd});
}

void GameHelperAndroid::appReview() {
    call("appReview", {});
}

void GameHelperAndroid::showCMP(bool istest) {
    call("ShowconsentCMP", {istest});
}

int GameHelperAndroid::getFreeMem() {
    return as_int(call("getFreeMem", {}));
}

void GameHelperAndroid::Vibrate(int amply, int lenght) {
    call("vibrate", {amply, lenght});
}

void GameHelperAndroid::Share(const std::string& body, const std::string& subject, const std::string& url,
                              const std::vector<std::string>& /*filePaths*/, const std::string& mimeType,
                              bool chooser, const std::string& chooserText) {
    call("share", {body, subject, url, mimeType, chooser, chooserText});
}

bool GameHelperAndroid::checkPackageAppIsPresent(const std::string& /*pkg*/) {
    return false;
}

bool GameHelperAndroid::openUrl(const std::string& url) {
    return as_bool(call("openURL", {url}));
}

}  // namespace zephra::plugin::Android
