/*
 * Forwards the strike event from the model to the enemy on its direct parent; other event names
 * are ignored.
 */
#include "game/AnimationHandle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/BaseEnemy.h"

namespace Quelvane {

void AnimationHandle::OnHitPlayer() {
    engine::Transform* parent = transform().parent();
    // A model without a parent drops the strike.
    if (!parent) return;
    if (BaseEnemy* enemy = parent->gameObject().GetComponent<BaseEnemy>()) enemy->InteractWithPlayer();
}

void AnimationHandle::OnAnimationEvent(std::string_view event) {
    if (event == kHitEvent) OnHitPlayer();
}

}  // namespace Quelvane
