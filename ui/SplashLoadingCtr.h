#pragma once
// The splash shown while the game loads: a bar and a percentage that reach 90 % over the first
// three quarters of its length and 100 % at its end, when loading is announced as finished and the
// splash goes away. Its running time is summed in double precision, so a 60 fps splash of 3 s
// reads exactly 90 % at 2.25 s.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zephra::sdk {

class SplashLoadingCtr final : public engine::Component {
public:
    // Share of the length over which the bar fills its first 90 %.
    static constexpr float perStep = 0.75f;

    // The bar (a filled image) and its percentage.
    engine::Handle<engine::ui::Image> imgFill;
    engine::Handle<engine::ui::Text> txtFill;
    // 1: the splash waits for the remote configuration (then at least minWait).
    int isWaitConfig = 0;
    float toTimeWait = 2.0f;
    float minWait = 2.0f;
    // 0 waiting, 1 the configuration arrived, 2 the splash sped up for it.
    int stateGetCf = 0;
    // The two phases of the bar, in seconds.
    float timestep1 = 0.0f;
    float timestep2 = 0.0f;
    // Seconds run so far (scaled by kTime).
    double timeRun = 0.0;
    // Speed of the splash.
    float kTime = 1.0f;

    // Starts the splash for `time` seconds (with isWaitCondition 1: minwait, at least 2).
    void showLoading(float time, int isWaitCondition, float minwait);
    // The remote configuration arrived.
    void onGetConfig();
    // Length in seconds of the running splash.
    double length() const { return length_; }
    // The bar's share shown, 0..1.
    double fill() const { return fill_; }

    void Update() override;
    void OnDestroy() override;

private:
    void show(double fill);

    double length_ = 3.0;
    double fill_ = 0.0;
    int shownPercent_ = -1;
    bool running_ = false;
    int configCb_ = 0;
};

}  // namespace zephra::sdk
