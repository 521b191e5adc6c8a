#pragma once
// The desktop game: the window, the scene, sound, input and the fixed-step frame loop, driven by
// the player or by a script.

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/ShiftedClock.h"
#include "host/services/PlatformStandIns.h"
#include "present/AudioDevice.h"
#include "present/BannerInset.h"
#include "present/ConsoleOverlay.h"
#include "present/FrameStepper.h"
#include "present/GameWindow.h"
#include "present/InputRouter.h"
#include "present/Renderer.h"
#include "present/TestAdOverlay.h"
#include "sim/ScriptRunner.h"
#include "sim/SimAds.h"

namespace engine {
class Scene;
}
namespace host::adnet {
class SimMediationSdk;
class SimAdmobMyPlugin;
}  // namespace host::adnet

namespace qvapp {

class DesktopGame final : public Quelvane::ScriptRunner::Host {
public:
    explicit DesktopGame(DesktopOptions options);
    ~DesktopGame() override;

    // Runs until the window closes, the script ends or the time is up; the process exit code.
    int run();

    bool press(const std::string& path) override;
    bool tap(float x, float y) override;
    bool advanceClock(double hours) override;
    bool key(const std::string& name) override;
    bool screenshot(const std::string& path) override;
    bool dump() override;
    bool shown(const std::string& path) override;
    bool busy() override;
    // The window lost (false) or got back (true) its focus, or a script said so.
    bool focus(bool back) override;

private:
    bool start();
    // Whether the game may go on without a display (else it says why it stops, on stderr).
    bool mayRunUnseen() const;
    void buildScene();
    void fit();
    void frame(double realSeconds);
    // Follows the test-ad screen: input taken from the game while an ad is up, sound held.
    void followAds();
    // Lays the UI out around the banner the overlay read last (its strip is kept clear).
    void followBanner();
    // F1: opens or closes the developer console on screen (only while the game keeps it on).
    void toggleConsole();
    // Draws the developer console over the picture when it is open.
    void drawConsole();
    // Moves the ad SDK's frame clock one step and raises its due events (headless only).
    void stepAds();

    DesktopOptions options_;
    ShiftedClock clock_;
    present::GameWindow window_;
    present::AudioDevice audio_;
    present::Renderer renderer_;
    present::FrameStepper stepper_;
    // The phone's platform services; made before the scene and outliving it.
    std::unique_ptr<host::services::PlatformStandIns> platform_;
    // The simulated mediation SDK (its own thread, real time) and its test-ad screen; made before
    // the scene and outliving it (the adapters leave it as the scene goes).
    Quelvane::SimAdSettings adSettings_;
    std::ofstream adTrace_;
    std::unique_ptr<host::adnet::SimMediationSdk> adSdk_;
    // The in-house AdMob plugins (networks 0 and 10), made and run like the mediation SDK.
    std::unique_ptr<host::adnet::SimAdmobMyPlugin> admobSdk_, admobLowSdk_;
    std::unique_ptr<present::TestAdOverlay> adOverlay_;
    // The developer console on screen (F1), while the scene's log switch keeps the console on.
    present::ConsoleOverlay console_;
    std::vector<present::ConsoleOverlay::Line> consoleLines_;
    // Keeps the shown banner's strip out of the UI's safe area.
    present::BannerInset bannerInset_;
    bool adCovering_ = false;
    // The app is in the foreground (the window has, or never lost, its focus).
    bool inForeground_ = true;
    // Without a display the SDK runs deterministically on a clock that moves with the frames
    // (the frames then run faster than real time), and its ads close by themselves.
    engine::FakeClock adFrameClock_;
    int64_t adFrames_ = 0;
    int64_t adElapsedMs_ = 0;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<present::InputRouter> router_;
    std::optional<Quelvane::ScriptRunner> script_;
    // Key pressed by a script, released on the next frame (0 none).
    int pendingKeyUp_ = 0;
    bool headless_ = false;
    bool quit_ = false;
    bool shotTaken_ = false;
    bool shotFailed_ = false;
    double played_ = 0.0;
};

}  // namespace qvapp
