#include "game/BaseEnemy.h"

#include <bit>
#include <charconv>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenSystem.h"
#include "game/AudioManager.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "game/StarFx.h"

namespace Quelvane {
namespace {

constexpr float kFade = 0.1f;
constexpr double kMoveContinueDelay = 0.8;
constexpr float kUltimateDamage = 999.0f;
constexpr engine::Vec3 kStarOffset{0.0f, 5.0f, 0.0f};
constexpr float kCoinJumpPower = 5.0f;
constexpr float kCoinJumpTime = 0.5f;
constexpr float kCoinSpread = 2.0f;

void PlaySound(std::string_view name) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(name, 1.0f);
}

Player* ThePlayer() {
    GameController* gc = GameController::Instance;
    return gc ? gc->player.get() : nullptr;
}

}  // namespace

void BaseEnemy::OnEnable() {
    if (engine::CharacterController* body = controller.get()) body->set_enabled(true);
    if (engine::Animator* a = anim.get()) a->Rebind();
    checkMove = true;
    hp = maxHp;
    m_MoveContinueCount = 0;
    m_TimeDestroyObj = -1.0f;
    if (!m_RangeRaised && GameController::Instance) {
        m_RangeRaised = true;
        if (attackRange < GameController::Instance->boundTower)
            attackRange = GameController::Instance->boundTower;
    }
}

void BaseEnemy::Update() {
    const engine::Time& clock = time();
    const float dt = clock.deltaTime;
    // The delayed calls run in game time whatever the state of play.
    runDueMoveContinue(clock.time);
    if (m_TimeDestroyObj >= 0.0f) {
        m_TimeDestroyObj -= dt;
        if (m_TimeDestroyObj <= 0.0f) {
            m_TimeDestroyObj = -1.0f;
            DestroyObj();
            return;
        }
    }

    if (hp <= 0) return;
    GameController* gc = GameController::Instance;
    if (!gc || gc->stateGame != GameEnum::GameState::Ingame) return;
    Player* player = gc->player.get();
    if (!player) return;

    engine::GameObject& playerObject = player->gameObject();
    if (target.get() != &playerObject) target = &playerObject;
    engine::Transform& self = transform();
    const engine::Vec3 me = self.position();
    const engine::Vec3 aim = playerObject.transform().position();
    // One length serves as the distance and to normalise the direction: me - aim is aim - me with
    // every sign flipped (exactly, in any rounding), so the squares, their sum and its root are the
    // same bits as Vec3::Distance(me, aim); the division is the one normalized() does.
    // The direction keeps to the ground (its height is set to +0 whatever it was).
    const engine::Vec3 toward = aim - me;
    const float d = toward.magnitude();
    const float dx = d > 1e-5f ? toward.x / d : 0.0f;
    const float dz = d > 1e-5f ? toward.z / d : 0.0f;
    dir = engine::Vec3{dx, 0.0f, dz};
    if (dx != 0.0f || dz != 0.0f) self.setRotation(facing(dx, dz));

    if (d > attackRange) {
        if (!checkMove) CrossFadeAnim("Walk", kFade);
        checkMove = true;
        if (engine::CharacterController* body = controller.get()) {
            body->Move(dir * dt * speedMove);
        } else {
            self.Translate(dir * dt * speedMove);
        }
    } else {
        if (checkMove) CrossFadeAnim("Attack", kFade);
        checkMove = false;
    }
}

engine::Quat BaseEnemy::facing(float x, float z) {
    // Compared bit for bit: the same bits give the same rotation (signed zeros and NaNs included).
    const std::array<uint32_t, 2> bits{std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(z)};
    if (!m_FacingKnown || bits != m_FacingBits) {
        m_Facing = engine::Quat::LookRotationFlat(x, z);
        m_FacingBits = bits;
        m_FacingKnown = true;
    }
    return m_Facing;
}

void BaseEnemy::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (!obj.CompareTag("Bullet")) return;
    // A dead enemy's body is off; a contact still queued for this frame changes nothing.
    if (hp <= 0) return;
    engine::ObjectPool::of(scene()).despawn(&obj);
    Player* player = ThePlayer();
    GetHit(player ? player->DamagePlayer : 0);
}

void BaseEnemy::GetHit(int _damage) {
    if (hp <= 0) return;  // already dead: no second death, no second payment
    checkMove = false;
    Player* player = ThePlayer();
    if (player && player->isUltimate) {
        hp -= static_cast<int>(kUltimateDamage);
    } else {
        hp -= _damage;
    }
    CrossFadeAnim("Beaten", kFade);
    if (hp <= 0) {
        m_MoveContinueCount = 0;
        Dead();
    } else {
        scheduleMoveContinue(time().time + kMoveContinueDelay);
    }
}

void BaseEnemy::scheduleMoveContinue(double due) {
    if (m_MoveContinueCount > 0) {
        const int newest = (m_MoveContinueHead + m_MoveContinueCount - 1) % kMaxPendingMoveContinue;
        // Hits of one frame share their due time and would run in the same frame anyway.
        if (m_MoveContinueDue[static_cast<size_t>(newest)] >= due) return;
    }
    if (m_MoveContinueCount == kMaxPendingMoveContinue) {
        // Only with frames shorter than the fixed step: the oldest gives way, so the recovery
        // after the latest hit is always kept.
        m_MoveContinueHead = (m_MoveContinueHead + 1) % kMaxPendingMoveContinue;
        --m_MoveContinueCount;
    }
    const int slot = (m_MoveContinueHead + m_MoveContinueCount) % kMaxPendingMoveContinue;
    m_MoveContinueDue[static_cast<size_t>(slot)] = due;
    ++m_MoveContinueCount;
}

void BaseEnemy::runDueMoveContinue(double now) {
    bool due = false;
    while (m_MoveContinueCount > 0 && m_MoveContinueDue[static_cast<size_t>(m_MoveContinueHead)] <= now) {
        m_MoveContinueHead = (m_MoveContinueHead + 1) % kMaxPendingMoveContinue;
        --m_MoveContinueCount;
        due = true;
    }
    // Several calls due in one frame have the effect of one.
    if (due) MoveContinue();
}

void BaseEnemy::Dead() {
    engine::Scene& s = scene();
    engine::ObjectPool& pool = engine::ObjectPool::of(s);
    const engine::Vec3 pos = transform().position();
    GameController* gc = GameController::Instance;

    // 1. The "+N" pop-up.
    if (engine::GameObject* star = pool.spawn("Fx_Star", pos + kStarOffset)) {
        if (StarFx* fx = star->GetComponent<StarFx>()) fx->SetStars(m_numStar);
    }
    // 2. One kill (a level may finish here, before the stars of this kill are added).
    if (gc) gc->CheckUpLevel();
    // 3. No more contacts, no longer found by the archer's search.
    if (engine::CharacterController* body = controller.get()) body->set_enabled(false);
    // 4.
    CrossFadeAnim("Dead", kFade);
    // 5.
    if (gc) gc->UpdateStar(m_numStar);
    // 6. One death in three also pays coins, shown as pickups that jump out of the corpse.
    engine::Random& rng = s.random();
    if (rng.Range(0, 3) == 0) {
        if (gc) gc->UpdateCoin(m_numStar);
        engine::TweenSystem& tweens = engine::TweenSystem::of(s);
        for (int i = 0; i < m_numStar; ++i) {
            engine::GameObject* coin = pool.spawn("Coin", pos);
            const float x = rng.Range(-kCoinSpread, kCoinSpread);
            const float z = rng.Range(-kCoinSpread, kCoinSpread);
            if (!coin) continue;
            tweens.jump(coin->transform(), pos + engine::Vec3{x, 0.0f, z}, kCoinJumpPower, 1, kCoinJumpTime)
                .set_ease(engine::Ease::Linear)
                .on_complete([] { PlaySound("Gain_Gold"); });
        }
    }
    // 7.
    m_TimeDestroyObj = timeDestroy > 0.0f ? timeDestroy : 0.0f;
    // 8.
    if (rng.Range(0, 3) == 0) PlaySound("Pushback");
}

void BaseEnemy::InteractWithPlayer() {
    if (GameController* gc = GameController::Instance) gc->CheckLose(damage);
}

void BaseEnemy::MoveContinue() {
    checkMove = true;
}

void BaseEnemy::DestroyObj() {
    m_TimeDestroyObj = -1.0f;
    engine::ObjectPool::of(scene()).despawn(&gameObject());
}

}  // namespace Quelvane
