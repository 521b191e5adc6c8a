#include "ui/SDKManager.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "sdk/platform/LogEventApi.h"

namespace zephra::sdk {

SDKManager* SDKManager::Instance = nullptr;
CallbackList SDKManager::CBFinishloadDing;

void SDKManager::Awake() {
    if (Instance && Instance != this) return;
    Instance = this;
    s_finished = false;
    // Old level key of an earlier layout: never lowers the normal level.
    GameRes::transLevelOld2New();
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
