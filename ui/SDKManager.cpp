#include "ui/SDKManager.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "progression/GameRes.h"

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
