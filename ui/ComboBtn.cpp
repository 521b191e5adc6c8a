/*
 * Passes a press to the player found through the game controller at that moment; without one, the
 * click still sounds and a warning is logged.
 */
#include "ui/ComboBtn.h"

#include "engine/log/Log.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "ui/ClickSound.h"

namespace Quelvane {

void ComboBtn::Action() {
    PlayClick();
    auto* gc = GameController::Instance;
    Player* player = gc ? gc->player.get() : nullptr;
    if (!player) {
        engine::log::warning("ComboBtn: no archer to run a combo skill");
        return;
    }
    player->ComboSkill(m_IdBtn);
}

}  // namespace Quelvane
