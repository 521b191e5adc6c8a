#include "present/RunPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/UiProbe.h"
#include "game/GameController.h"
#include "ui/UIInGame.h"

namespace present {

namespace {

// The popups a back press closes, topmost first, each with the button that closes it.
struct Popup {
    const char* panel;
    const char* close;
};
constexpr Popup kPopups[] = {
    {RunPause::kPausePanel, RunPause::kResumeButton},
    {"Canvas/TopUI/PopupSetting", "Canvas/TopUI/PopupSetting/Panel/BtnClose"},
    {"Canvas/Screens/UIGiftPopup", "Canvas/Screens/UIGiftPopup/Panel/BtnClose"},
    {"Canvas/Screens/MainUI/QuestUI", "Canvas/Screens/MainUI/QuestUI/Panel/BtnClose"},
};

bool shown(engine::Scene& scene, const char* path) {
    engine::GameObject* g = scene.Find(path);
    return g && g->activeInHierarchy();
}

}  // namespace

bool RunPause::InRun(engine::Scene& scene) {
    auto* gc = Quelvane::GameController::Instance;
    if (!gc || gc->stateGame != Quelvane::GameEnum::GameState::Ingame) return false;
    return shown(scene, kPauseButton);
}

bool RunPause::Paused(engine::Scene& scene) {
    return shown(scene, kPausePanel);
}

bool RunPause::Pause(engine::Scene& scene) {
    if (engine::ui::UiProbe::PressButton(scene, kPauseButton)) return true;
    // The button can be covered (a banner over it): the HUD opens the panel itself.
    auto* gc = Quelvane::GameController::Instance;
    if (Quelvane::UIInGame* hud = gc ? gc->hud() : nullptr) {
        hud->ShowStopPopup();
        return Paused(scene);
    }
    engine::log::warning("pause: the run has no HUD to pause with");
    return false;
}

RunPause::Outcome RunPause::Back(engine::Scene& scene) {
    for (const Popup& p : kPopups) {
        if (!shown(scene, p.panel)) continue;
        if (engine::ui::UiProbe::PressButton(scene, p.close)) return Outcome::ClosedPopup;
        return Outcome::None;  // the open popup keeps the back press even when it cannot close
    }
    if (InRun(scene) && Pause(scene)) return Outcome::Paused;
    return Outcome::None;
}

bool RunPause::FocusLost(engine::Scene& scene) {
    if (!InRun(scene) || Paused(scene)) return false;
    return Pause(scene);
}

}  // namespace present
