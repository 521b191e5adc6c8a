#include "ui/SDKManager.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Clock.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/platform/LogEventApi.h"

namespace zephra::sdk {

SDKManager* SDKManager::Instance = nullptr;
CallbackList SDKManager::CBFinishloadDing;

void SDKManager::Awake() {
    if (Instance && Instance != this) return;
    Instance = this;
    s_finished = false;
    auto& prefs = PlayerPrefsBase::Instance();
    const int launches = prefs.getInt("mem_gl_count_play", 0);
    prefs.setInt("mem_gl_count_play", launches + 1);
    if (launches == 0) prefs.setInt("mem_ver_app_ins", 3);
    engine::log::info("quillo: ver app install=" + std::to_string(prefs.getInt("mem_ver_app_ins", -1)));
    flagTimeScale = 0;
    isShowWaitShowfull = 0;
    timeOnline = timeWhenGetOnline = -1;
    // Old level key of an earlier layout: never lowers the normal level.
    GameRes::transLevelOld2New();
    flagNewDay = checkNewDay();
}

bool SDKManager::checkNewDay() {
    auto& prefs = PlayerPrefsBase::Instance();
    const engine::LocalDate today = scene().clock().local_date();
    const int y = prefs.getInt("mem_year_4new", -1);
    const int m = prefs.getInt("mem_month_4new", -1);
    const int d = prefs.getInt("mem_day_4new", -1);
    const bool newDay = y < today.year || (y == today.year && m < today.month) ||
                        (y == today.year && m == today.month && d < today.day);
    if (!newDay) return false;
    engine::log::info("quillo: SdkManager new day");
    prefs.setInt("mem_day_4new", today.day);
    prefs.setInt("mem_month_4new", today.month);
    prefs.setInt("mem_year_4new", today.year);
    return true;
}

void SDKManager::showWait4ShowFull() {
    engine::GameObject* overlay = PopupShowFirstAds.get();
    if (!overlay) return;
    overlay->SetActive(true);
    const auto& children = overlay->transform().children();
    if (children.size() > 1) children[1]->gameObject().SetActive(true);
    isShowWaitShowfull = 90;
}

void SDKManager::closeWaitShowFull() {
    if (isShowWaitShowfull <= 0) return;
    isShowWaitShowfull = 0;
    if (engine::GameObject* overlay = PopupShowFirstAds.get()) overlay->SetActive(false);
}

void SDKManager::Start() {
    if (Instance != this) return;
    // No splash in this build: loading is finished in the first frame.
    onSplashFinishLoding();
    StartCoroutine(loginRoutine());
}

engine::Routine SDKManager::loginRoutine() {
    co_await engine::wait_realtime(0.05f);
    co_await engine::wait_realtime(2.0f);
    Myapi::LogEventApi::Instance().logLogin();
    co_await engine::wait_realtime(5.0f);
    Myapi::LogEventApi::Instance().pushMemLog();
}

void SDKManager::Update() {
    if (Instance != this) return;
    if (GameRes::timeStartGame >= 1) GameRes::duarationPlayLv += time().deltaTime;
    if (isShowWaitShowfull >= 1 && --isShowWaitShowfull == 0) {
        if (engine::GameObject* overlay = PopupShowFirstAds.get()) overlay->SetActive(false);
    }
}

void SDKManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    s_finished = false;
    CBFinishloadDing.clear();
}

void SDKManager::onSplashFinishLoding() {
    if (s_finished) return;
    s_finished = true;
    engine::log::info("quillo: sdk loading finished");
    CBFinishloadDing.run_once();
}

bool SDKManager::isShowRate(int) const {
    return false;
}

bool SDKManager::showRate() {
    engine::log::info("quillo: rating popup not available in this build");
    return false;
}

}  // namespace zephra::sdk
