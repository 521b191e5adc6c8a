#pragma once
// The desktop's back key and focus rules for the game: Escape goes back from the topmost screen
// or popup opened over another (the settings panel, the pause and quest panels, a screen's close
// button, the result's continue, a tap on the chest opening: as a tap on that control would) and
// otherwise opens the pause panel during a run; a
// window that loses focus during a run opens the pause panel the same way. Outside a run, or
// with the pause panel already up, focus loss changes nothing.

namespace engine {
class Scene;
}

namespace present {

class RunPause {
public:
    // What a back press did.
    enum class Outcome { None, ClosedPopup, Paused };

    // Escape: closes the topmost open popup, else pauses a run in progress.
    static Outcome Back(engine::Scene& scene);
    // The window lost focus: pauses a run in progress; true when the pause panel was opened.
    static bool FocusLost(engine::Scene& scene);
    // Whether a run is in progress with its HUD up.
    static bool InRun(engine::Scene& scene);
    // Whether the pause panel is showing.
    static bool Paused(engine::Scene& scene);

    // Path of the pause panel and of the buttons that open and close it.
    static constexpr const char* kPausePanel = "Canvas/Screens/UIInGame/StopPopup";
    static constexpr const char* kPauseButton = "Canvas/Screens/UIInGame/BtnPause";
    static constexpr const char* kResumeButton = "Canvas/Screens/UIInGame/StopPopup/Panel/BtnResume";

private:
    static bool Pause(engine::Scene& scene);
};

}  // namespace present
