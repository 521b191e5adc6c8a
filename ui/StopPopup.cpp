/*
 * Closes the pause panel, back into the run or out to the menu; both ways set the time scale to 1,
 * and the panel closes even when no GameController exists.
 */
#include "ui/StopPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "game/GameController.h"
#include "ui/ClickSound.h"

namespace Quelvane {

void StopPopup::Resume() {
    PlayClick();
    scene().time().timeScale = 1.0f;
    gameObject().SetActive(false);
}

void StopPopup::LeaveHome() {
    PlayClick();
    scene().time().timeScale = 1.0f;
    if (auto* gc = GameController::Instance) {
        gc->OnMenu();
    } else {
        engine::log::error("StopPopup: no game controller to return to the menu");
    }
    gameObject().SetActive(false);
}

}  // namespace Quelvane
