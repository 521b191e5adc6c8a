#pragma once
// The desktop game: the window, the scene, sound, input and the fixed-step frame loop, driven by
// the player or by a script.

#include <memory>
#include <optional>
#include <string>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/ShiftedClock.h"
#include "present/AudioDevice.h"
#include "present/FrameStepper.h"
#include "present/GameWindow.h"
#include "present/InputRouter.h"
#include "present/Renderer.h"
#include "sim/ScriptRunner.h"

namespace engine {
class Scene;
}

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

private:
    bool start();
    // Whether the game may go on without a display (else it says why it stops, on stderr).
    bool mayRunUnseen() const;
    void buildScene();
    void fit();
    void frame(double realSeconds);

    DesktopOptions options_;
    ShiftedClock clock_;
    present::GameWindow window_;
    present::AudioDevice audio_;
    present::Renderer renderer_;
    present::FrameStepper stepper_;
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
