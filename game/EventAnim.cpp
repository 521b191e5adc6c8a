/*
 * Passes the shoot animation event on to the session's player; other events, or a missing player,
 * do nothing.
 */
#include "game/EventAnim.h"

#include "game/GameController.h"
#include "game/Player.h"

namespace Quelvane {

void EventAnim::Shoot() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    if (Player* p = gc->player.get()) p->PlayerShoot();
}

void EventAnim::OnAnimationEvent(std::string_view event) {
    if (event == kShootEvent) Shoot();
}

}  // namespace Quelvane
