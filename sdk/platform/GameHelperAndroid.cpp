/*
 * Turns typed static calls into calls by name, with variant arguments, on the live GameHelper's
 * Android side. Everything except the package check goes through call(), which turns a missing
 * side or an exception into an empty value. The as_ helpers then unwrap the result and give a
 * neutral value when it holds another type. The advertising identifier is not returned at all: it
 * comes back later through GameHelper's message sink.
 */
#include "sdk/platform/GameHelperAndroid.h"

#include <array>
#include <exception>
#include <span>
#include <variant>

#include "engine/log/Log.h"
#include "host/android/GameUtil.h"
#include "sdk/platform/GameHelper.h"

namespace zephra::plugin::Android {

namespace {

using host::android::JavaValue;

// Calls `method` on the Android side; a missing side or a failing call logs and answers nothing.
JavaValue call(const char* method, std::span<const JavaValue> args = {}) {
    // Looked up on each call, so calls made before GameHelper's Awake or after its OnDestroy
    // answer nothing.
    sdk::GameHelper* helper = sdk::GameHelper::Instance;
    host::android::GameUtil* side = helper ? helper->android() : nullptr;
    // A device without the Android side (the headless runs) answers every call with nothing.
    if (!side) return {};
    // Both handlers fall through to the empty return, so callers need no handling of their own.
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
    // get_if gives null on a type mismatch, where std::get would throw.
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

bool as_bool(const JavaValue& v) {
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

int as_int(const JavaValue& v) {
    // No conversion takes place: a number held as any type other than int reads as 0.
    const int* i = std::get_if<int>(&v);
    return i ? *i : 0;
}

}  // namespace

std::string GameHelperAndroid::getLanguageCode() {
    return as_string(call("getLanguageCode"));
}

std::string GameHelperAndroid::getCountryCode(bool isRequestPermission) {
    return as_string(call("getCountryCode", std::array<JavaValue, 1>{isRequestPermission}));
}

void GameHelperAndroid::getAdsIdentify() {
    call("getAdsIdentify");
}

void GameHelperAndroid::configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                        const std::string& aid) {
    // Arguments are positional, so the array order is part of the agreement with the Android side.
    // The temporary array outlives the call that views it.
    call("configAppOpenAd", std::array<JavaValue, 5>{typeShow, showAtOpen, isShowFirst, deltaTimeShow, aid});
}

void GameHelperAndroid::setRemoveAds4OpenAds(int isRemove) {
    call("setRemoveAds4OpenAds", std::array<JavaValue, 1>{isRemove});
}

void GameHelperAndroid::showAppOpenAd(bool isShowFirst) {
    call("showAppOpenAd", std::array<JavaValue, 1>{isShowFirst});
}

bool GameHelperAndroid::isOpenAdLoaded() {
    return as_bool(call("isOpenAdLoaded"));
}

void GameHelperAndroid::setAllowShowOpen(bool isAllowShowOpenAd) {
    call("setAllowShowOpen", std::array<JavaValue, 1>{isAllowShowOpenAd});
}

void GameHelperAndroid::appReview() {
    call("appReview");
}

void GameHelperAndroid::showCMP(bool istest) {
    // The method name sent differs from this function's own, so renaming one must not touch the
    // other.
    call("ShowconsentCMP", std::array<JavaValue, 1>{istest});
}

int GameHelperAndroid::getFreeMem() {
    return as_int(call("getFreeMem"));
}

void GameHelperAndroid::Vibrate(int amply, int lenght) {
    call("vibrate", std::array<JavaValue, 2>{amply, lenght});
}

void GameHelperAndroid::Share(const std::string& body, const std::string& subject, const std::string& url,
                              const std::vector<std::string>& /*filePaths*/, const std::string& mimeType,
                              bool chooser, const std::string& chooserText) {
    call("share", std::array<JavaValue, 6>{body, subject, url, mimeType, chooser, chooserText});
}

bool GameHelperAndroid::checkPackageAppIsPresent(const std::string& /*pkg*/) {
    return false;
}

bool GameHelperAndroid::openUrl(const std::string& url) {
    // False also covers a missing side, an exception and an answer that is not a bool.
    return as_bool(call("openURL", std::array<JavaValue, 1>{url}));
}

}  // namespace zephra::plugin::Android
