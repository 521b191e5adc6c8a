#include "present/RunPause.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiProbe.h"
#include "game/GameController.h"
#include "ui/ChestOpenUI.h"
#include "ui/ResultUI.h"
#include "ui/StopPopup.h"
#include "ui/UIBase.h"
#include "ui/UIInGame.h"

namespace present {

namespace {

constexpr const char* kSettings = "Canvas/TopUI/PopupSetting";
constexpr const char* kSettingsClose = "Canvas/TopUI/PopupSetting/Panel/BtnClose";
constexpr const char* kScreens = "Canvas/Screens";

bool pressable(engine::ui::Selectable* s) {
    return s && s->IsInteractable();
}

// The control that goes back from a popup lying inside a screen (the pause panel, the quest
// panel), or null when the object is no such popup.
engine::ui::Selectable* nestedWayBack(engine::GameObject& g) {
    if (g.GetComponent<Quelvane::StopPopup>()) {
        engine::Transform* t = g.transform().Find("Panel/BtnResume");
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    if (auto* s = g.GetComponent<Quelvane::UIBase>(); s && pressable(s->closeBtn.get()))
        return s->closeBtn.get();
    return nullptr;
}

// The topmost open popup inside `screen` (the last one drawn), or null.
engine::ui::Selectable* topNested(engine::GameObject& screen) {
    engine::ui::Selectable* found = nullptr;
    std::vector<engine::Transform*> stack(screen.transform().children().rbegin(),
                                          screen.transform().children().rend());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        engine::GameObject& g = t->gameObject();
        if (!g.activeSelf()) continue;
        if (engine::ui::Selectable* back = nestedWayBack(g)) found = back;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return found;
}

// What a back press does on an open screen: its close button, the result's continue, a tap on the
// chest opening; null for a screen with nowhere to go back to (the menu's screens, the HUD).
engine::ui::Selectable* screenWayBack(engine::GameObject& screen) {
    if (auto* r = screen.GetComponent<Quelvane::ResultUI>()) return r->ContinueBtn.get();
    if (screen.GetComponent<Quelvane::ChestOpenUI>()) return screen.GetComponent<engine::ui::Button>();
    if (auto* s = screen.GetComponent<Quelvane::UIBase>(); s && pressable(s->closeBtn.get()))
        return s->closeBtn.get();
    return nullptr;
}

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
    // The settings panel lies over everything below the top bar.
    if (shown(scene, kSettings))
        return engine::ui::UiProbe::PressButton(scene, kSettingsClose) ? Outcome::ClosedPopup : Outcome::None;
    // The open screens from the topmost down: the first one with a way back takes the press, as a
    // tap on that control would; a popup inside a screen goes first.
    if (engine::GameObject* screens = scene.Find(kScreens)) {
        const auto& children = screens->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            engine::GameObject& g = (*it)->gameObject();
            if (!g.activeInHierarchy() || !g.GetComponent<Quelvane::UIBase>()) continue;
            engine::ui::Selectable* back = topNested(g);
            if (!back) back = screenWayBack(g);
            if (!back) break;  // the bottom screen: nowhere to go back to
            // An open popup keeps the back press even when its control cannot take it.
            return engine::ui::UiProbe::PressObject(back->gameObject()) ? Outcome::ClosedPopup
                                                                        : Outcome::None;
        }
    }
    if (InRun(scene) && Pause(scene)) return Outcome::Paused;
    return Outcome::None;
}

bool RunPause::FocusLost(engine::Scene& scene) {
    if (!InRun(scene) || Paused(scene)) return false;
    return Pause(scene);
}

}  // namespace present
