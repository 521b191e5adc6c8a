/*
 * Takes a coin pickup through two phases: it spins while a random countdown runs, then also homes
 * in on the player until contact returns it to the pool. OnEnable rewinds both phases, because
 * pooled coins are reused.
 */
#include "game/Coin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenSystem.h"
#include "game/AudioManager.h"
#include "game/GameController.h"
#include "game/Player.h"

namespace Quelvane {
namespace {

constexpr float kMinDelay = 1.1f;
constexpr float kMaxDelay = 1.9f;

}  // namespace

void Coin::OnEnable() {
    // A jump of an earlier life must not move this one.
    engine::TweenSystem::of(scene()).kill_all(gameObject());
    isRot = false;
    m_TimeActiveRot = scene().random().Range(kMinDelay, kMaxDelay);
}

void Coin::ActiveRot() {
    m_TimeActiveRot = -1.0f;
    isRot = true;
}

void Coin::Update() {
    const float dt = time().deltaTime;
    // A negative value means no countdown is pending, so ActiveRot runs from here once per
    // activation.
    if (m_TimeActiveRot >= 0.0f) {
        m_TimeActiveRot -= dt;
        if (m_TimeActiveRot <= 0.0f) ActiveRot();
    }
    transform().Rotate(engine::Vec3{0.0f, kSpinSpeed * dt, 0.0f});
    if (!isRot) return;
    GameController* gc = GameController::Instance;
    Player* player = gc ? gc->player.get() : nullptr;
    if (!player) return;
    engine::Animator* model = player->anim.get();
    // Aims at the player's root when there is no animator.
    const engine::Vec3 to = model ? model->transform().position() : player->transform().position();
    const engine::Vec3 from = transform().position();
    // Re-aimed every frame, so a moving archer is still reached.
    transform().setPosition(from + (to - from).normalized() * (dt * kFlySpeed));
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // If the pool reports that nothing was returned, the contact ends here and no second pickup
    // sound plays.
    if (!engine::ObjectPool::of(scene()).despawn(&gameObject())) return;
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot("money_pickup_1", 1.0f);
}

}  // namespace Quelvane
