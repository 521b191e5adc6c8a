/*
 * Runs the splash's bar and percentage, then hands over to SDKManager. showLoading fixes the
 * length and resets the run; each Update adds frame time scaled by kTime, turns the sum into a
 * fill and passes it to show. Once the length is reached, Update announces the end of loading and
 * destroys the splash's object.
 */
#include "ui/SplashLoadingCtr.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "sdk/platform/FIRhelper.h"
#include "ui/SDKManager.h"

namespace zephra::sdk {

void SplashLoadingCtr::showLoading(float time, int isWaitCondition, float minwait) {
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rect->Stretch();
    if (SDKManager* sdk = SDKManager::Instance) sdk->isAllowShowFirstOpen = false;
    minWait = std::max(minwait, 2.0f);
    isWaitConfig = isWaitCondition;
    double len = isWaitCondition == 1 ? minWait : time;
    if (!(len >= 2.0)) len = 2.0;  // also a non-number
    length_ = len;
    // The id check keeps a second call from registering another callback while one is held.
    if (isWaitCondition == 1 && configCb_ == 0) {
        engine::Handle<SplashLoadingCtr> self(this);
        configCb_ = FIRhelper::CBGetconfig.add([self] {
            if (SplashLoadingCtr* s = self.get()) s->onGetConfig();
        });
    }
    timestep1 = static_cast<float>(perStep * length_);
    timestep2 = static_cast<float>((1.0 - perStep) * length_);
    timeRun = 0.0;
    kTime = 1.0f;
    stateGetCf = 0;
    running_ = true;
    show(0.0);
}

void SplashLoadingCtr::onGetConfig() {
    if (stateGetCf == 0) stateGetCf = 1;
}

void SplashLoadingCtr::show(double fill) {
    fill_ = std::clamp(fill, 0.0, 1.0);
    if (auto* img = imgFill.get()) img->setFillAmount(static_cast<float>(fill_));
    // The percentage is cut, not rounded: a fill of 0.459 reads 45%.
    const int percent = std::min(100, static_cast<int>(fill * 100.0));
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    if (auto* t = txtFill.get()) t->text = std::to_string(percent) + "%";
}

void SplashLoadingCtr::Update() {
    if (!running_) return;
    if (stateGetCf == 1 && timeRun >= minWait) {
        stateGetCf = 2;
        kTime = 3.0f;
    }
    timeRun += static_cast<double>(time().deltaTime) * kTime;
    const double step1 = perStep * length_;
    // With a length of 3 s, step1 is 2.25 s: 1.125 s gives 0.45, and 2.625 s gives 0.9 + 0.375 *
    // 0.1 / 0.75 = 0.95.
    const double fill = timeRun <= step1 ? timeRun * 0.9 / perStep / length_
                                         : 0.9 + (timeRun - step1) * 0.1 / ((1.0 - perStep) * length_);
    show(fill);
    if (timeRun < length_) return;
    running_ = false;
    show(1.0);
    if (SDKManager* sdk = SDKManager::Instance) {
        // Set before the announcement, because onSplashFinishLoding goes on to try the
        // first-opening ad.
        sdk->isAllowShowFirstOpen = true;
        sdk->onSplashFinishLoding();
    }
    gameObject().SetActive(false);
    scene().Destroy(&gameObject());
}

void SplashLoadingCtr::OnDestroy() {
    if (configCb_ != 0) FIRhelper::CBGetconfig.remove(configCb_);
    configCb_ = 0;
}

}  // namespace zephra::sdk
