/*
 * Forwards an animation state change to the character's animator, if there is one.
 */
#include "game/BaseCharacter.h"

namespace Quelvane {

void BaseCharacter::CrossFadeAnim(std::string_view state, float normalizedDuration) {
    if (engine::Animator* a = anim.get()) a->CrossFade(state, normalizedDuration);
}

}  // namespace Quelvane
