/*
 * Runs the archer: aiming, shooting, movement on the ground, regeneration, camera poses and the
 * timed ad break. Init prepares a run on the tower, OnDestroyTower switches to joystick movement
 * on the ground by setting m_IsRun, Dead ends that, and OnMenu restores the menu pose. In a run,
 * Update picks a target by tap or by range and calls TakeAim, which turns the model and starts the
 * attack animation. PlayerShoot then sends a pooled arrow along a tween, and ArrowArrived handles
 * its landing. Health display and the combo gauge go through GameController and its HUD, and a
 * missing scene object mostly means that its step is skipped.
 */
#include "game/Player.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Joystick.h"
#include "game/AudioManager.h"
#include "game/GameController.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "ui/SDKManager.h"
#include "ui/UIInGame.h"

namespace Quelvane {

using engine::Vec3;
using zephra::sdk::PlayerPrefsUtil;

namespace {

constexpr float kCrossFade = 0.1f;
constexpr float kTapRayLength = 500.0f;
// Heights of the collision body for the two phases: the tall one while the archer stands on the
// tower, the short one once it walks on the ground.
constexpr float kTowerBodyHeight = 7.7f;
constexpr float kGroundBodyHeight = 2.5f;
constexpr float kHeadFireScale = 1.5f;
constexpr float kFieldOfView = 60.0f;
// Lifts only the model; the Player object itself stays at the origin. OnDestroyTower sets this
// offset back to zero.
const Vec3 kModelOnTower{0.0f, 2.8f, 0.0f};
const Vec3 kRangeMarkerScale{1.8f, 1.8f, 1.0f};

void SetShown(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (auto* o = obj.get()) o->SetActive(shown);
}

// Switches the parent, so everything grouped under it goes along. An object without a parent is
// left as it is.
void SetParentShown(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (auto* o = obj.get()) {
        if (auto* parent = o->transform().parent()) parent->gameObject().SetActive(shown);
    }
}

// The stored value when play can use it, else the default (with a log line).
float UsableFloat(const char* name, float stored, float fallback, float least) {
    // The finite test is needed beside the comparison, because NaN < least is false and would let
    // NaN through.
    if (!std::isfinite(stored) || stored < least) {
        engine::log::warning(std::string("Player: stored ") + name + " is unusable; using its default");
        return fallback;
    }
    return stored;
}

int UsableInt(const char* name, int stored, int fallback, int least) {
    if (stored < least) {
        engine::log::warning(std::string("Player: stored ") + name + " is unusable; using its default");
        return fallback;
    }
    return stored;
}

GameController* Controller() {
    return GameController::Instance;
}

UIInGame* Hud() {
    GameController* gc = Controller();
    return gc ? gc->hud() : nullptr;
}

}  // namespace

void Player::OnDestroy() {
    // Arrows still in flight would call back into this archer when they land.
    for (Flight& f : flights_) {
        // Killed without completing, so ArrowArrived does not run for these arrows.
        f.tween.kill();
        f.used = false;
    }
}

// The visible body is whichever object carries the animator. It turns and shifts separately from
// the Player object, which holds the position in the arena.
engine::GameObject* Player::model() const {
    engine::Animator* a = anim.get();
    return a ? &a->gameObject() : nullptr;
}

// The camera's parent serves as the pivot: turning it swings the camera around the archer while
// the camera's own local pose stays free for the tweens.
engine::GameObject* Player::orbitPivot() const {
    engine::GameObject* cam = m_Camera.get();
    if (!cam || !cam->transform().parent()) return nullptr;
    return &cam->transform().parent()->gameObject();
}

engine::Camera* Player::camera() const {
    if (engine::GameObject* cam = m_Camera.get()) {
        // The drawing camera is on the camera object or on a child of it (the lens).
        if (auto* c = cam->GetComponentInChildren<engine::Camera>()) return c;
    }
    return engine::Camera::main(scene());
}

void Player::PlayOneShot(std::string_view name, float volume) {
    if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(name, volume);
}

void Player::Update() {
    const float dt = time().deltaTime;

    // Camera orbit, in every state, while on the tower or dead.
    if (!m_IsRun) {
        if (engine::GameObject* pivot = orbitPivot()) pivot->transform().Rotate(Vec3{0.0f, dt, 0.0f});
    }

    GameController* gc = Controller();
    // Below this line everything belongs to a run in progress; in the menu and during the lose
    // sequence only the orbit above goes on.
    if (!gc || gc->stateGame != GameEnum::GameState::Ingame) return;

    // A skill suspends movement, tapping, the shot countdown and automatic aiming; regeneration
    // and the ad timer further down continue.
    if (!isUltimate) {
        engine::Input& input = scene().system<engine::Input>();

        // Ground movement with the joystick.
        if (m_IsRun) {
            // Cleared every frame, so the archer stops as soon as the stick is released instead of
            // keeping its last direction.
            dir = Vec3{};
            if (engine::ui::Joystick* stick = m_Joystick.get()) {
                const bool touched = input.GetMouseButton() || stick->Direction().sqrMagnitude() > 0.0f;
                if (touched) dir = Vec3{stick->Horizontal(), 0.0f, stick->Vertical()};
            }
            if (engine::CharacterController* body = controller.get()) {
                body->Move(dir * dt * speedMove);
            } else {
                transform().Translate(dir * dt * speedMove);
            }
        }

        // Tap to target (a press that a widget took is not a tap on the arena).
        if (input.GetMouseButtonDown() && !input.overUi()) {
            auto& physics = scene().system<engine::PhysicsWorld>();
            const int enemyLayer = physics.name_to_layer("Enemy");
            engine::Camera* cam = camera();
            engine::RaycastHit hit;
            // A negative layer number means that the name was not found, and no mask can be built
            // from it.
            if (cam && enemyLayer >= 0) {
                const engine::Ray ray = cam->ScreenPointToRay(input.mousePosition());
                if (physics.raycast(ray.origin, ray.direction, kTapRayLength,
                                    engine::LayerMask::of(enemyLayer), hit) &&
                    hit.collider) {
                    // A tap aims at once, without waiting for the countdown. TakeAim also clears
                    // isTarget, which normally keeps CheckEnemy from replacing the tapped enemy in
                    // the same frame.
                    m_Target = &hit.collider->gameObject();
                    PlayOneShot("ConnectAllies", 1.0f);
                    TakeAim();
                }
            }
        }

        // Here isTarget means "ready to aim again", not "has a target". TakeAim clears it and sets
        // 0.5 s, so automatic aims come a little over half a second apart.
        if (!isTarget) {
            timeShot -= dt;
            if (timeShot < 0.0f) isTarget = true;
        }
        CheckEnemy();
    }

    // Regeneration, also during a skill.
    if (currHealthPlayer < static_cast<float>(HealthPlayer)) {
        timeCheckRegenHealth -= dt;
        // Heals once per second, not per frame, and is capped at the maximum: with 9.8 of 10
        // health and a regeneration of 0.3 the result is 10, not 10.1. At full health the
        // countdown stands still and keeps its remainder.
        if (timeCheckRegenHealth < 0.0f) {
            timeCheckRegenHealth = 1.0f;
            currHealthPlayer = std::min(currHealthPlayer + HealthRegen, static_cast<float>(HealthPlayer));
            RefreshHealthBar();
        }
    }

    // In-run interstitial.
    timeShowAds -= dt;
    if (timeShowAds < 0.0f) {
        timeShowAds = 47.0f;
        DelayShowAds();
    }
}

// Looks around the range marker, or around the archer if there is none, and aims at what the query
// returns first; distance is not compared. The hit counts only when isTarget is set, so a tapped
// target holds until the next automatic aim.
void Player::CheckEnemy() {
    engine::GameObject* centre = m_PointCheckEnemy.get();
    const Vec3 at = centre ? centre->transform().position() : transform().position();
    // The first enemy in range (the archer's own body excepted).
    engine::Collider* c = scene().system<engine::PhysicsWorld>().overlap_sphere_first(
        at, RangeAttack, m_Layer,
        [this](const engine::Collider& other) { return !other.transform().IsChildOf(transform()); });
    if (c && isTarget) {
        m_Target = &c->gameObject();
        TakeAim();
    }
}

// Turns the model, starts the attack animation and restarts the countdown. No arrow leaves here;
// that is the work of PlayerShoot, which uses m_Target as it stands when it is called.
void Player::TakeAim() {
    engine::GameObject* target = m_Target.get();
    engine::GameObject* mdl = model();
    if (target && mdl) {
        const Vec3 from = mdl->transform().position();
        const Vec3 to = target->transform().position();
        const float dx = to.x - from.x;
        const float dz = to.z - from.z;
        // With the target almost straight above or below there is no usable direction, so the
        // model keeps its present facing.
        if (dx * dx + dz * dz > 1e-8f) {
            // The model faces the target's horizontal position at its own height.
            const float yaw = std::atan2(dx, dz) * engine::kRad2Deg;
            // Stops a turn still under way, so that two tweens do not pull the same rotation
            // toward different angles.
            aimTween_.kill();
            aimTween_ = engine::TweenSystem::of(scene())
                            .local_rotate(mdl->transform(), Vec3{0.0f, yaw, 0.0f}, 0.1f)
                            .set_ease(engine::Ease::Linear);
        }
    }
    CrossFadeAnim("Attack", kCrossFade);
    timeShot = 0.5f;
    isTarget = false;
}

void Player::PlayerShoot() {
    engine::GameObject* target = m_Target.get();
    if (!target) return;  // nothing was ever aimed at
    PlayOneShot("etfx_shoot_lightning2", 0.5f);
    engine::GameObject* start = m_StartPoint.get();
    const Vec3 from = start ? start->transform().position() : transform().position();
    engine::GameObject* arrow = engine::ObjectPool::of(scene()).spawn(m_NameBullet, from);
    if (!arrow) return;  // the pool has logged why

    // Slots are handed out in a ring, so the next slot is also the one used longest ago; after
    // kMaxFlights - 1 comes 0.
    const int slot = nextFlight_;
    nextFlight_ = (nextFlight_ + 1) % kMaxFlights;
    Flight& f = flights_[static_cast<size_t>(slot)];
    // Must come before the slot is refilled: completing the tween runs ArrowArrived, which reads
    // the old target and clears used. Done later, it would consume the new arrow's data.
    if (f.used) f.tween.kill(true);  // more arrows in the air than slots: land the oldest now
    f.used = true;
    f.target = target;
    // Fixes the end of the flight at the target's present position. The arrow does not follow a
    // moving target, and the point also serves as the landing place if the target is gone by then.
    f.point = target->transform().position();
    // The callback captures the slot number and this archer, which is why OnDestroy has to kill
    // flights still in the air.
    f.tween = engine::TweenSystem::of(scene())
                  .move(arrow->transform(), f.point, 0.1f)
                  .set_ease(engine::Ease::Linear)
                  .on_complete([this, slot] { ArrowArrived(slot); });
}

// Frees the slot, shows the impact one unit above the target's current position, or above the
// stored point if the target no longer exists, and feeds the combo gauge. With the default gain of
// 0.05, twenty arrivals add up to a full gauge. The target's health is not touched here.
void Player::ArrowArrived(int slot) {
    Flight& f = flights_[static_cast<size_t>(slot)];
    if (!f.used) return;
    f.used = false;
    engine::GameObject* target = f.target.get();
    const Vec3 at = (target ? target->transform().position() : f.point) + Vec3{0.0f, 1.0f, 0.0f};
    f.target.reset();
    engine::ObjectPool::of(scene()).spawn(m_NameFxBullet, at);
    ++arrivedArrows_;
    GameController* gc = Controller();
    if (UIInGame* hud = Hud(); hud && gc) hud->UpdateFillCombo(gc->upFillCombo);
}

void Player::RefreshHealthBar() {
    if (GameController* gc = Controller()) gc->UpdateHealthBar();
}

// Switches the stick's parent when it has one, so that the whole widget appears or disappears, and
// otherwise the stick alone.
void Player::ShowJoystick(bool show) {
    if (engine::ui::Joystick* stick = m_Joystick.get()) {
        engine::Transform* parent = stick->transform().parent();
        (parent ? parent->gameObject() : stick->gameObject()).SetActive(show);
    }
}

void Player::SetBodyHeight(float height) {
    if (engine::CharacterController* body = controller.get()) {
        body->height = height;
        // The centre at half the height keeps the bottom of the body at the object's origin: 7.7
        // gives 3.85 and 2.5 gives 1.25. Changing the height alone would move the feet.
        body->center = Vec3{0.0f, height * 0.5f, 0.0f};
    }
}

// SetCamUpgrade, OnMenu and Dead share these two handles and call this before starting their own
// move, so an older move cannot fight the new one.
void Player::KillCameraTweens() {
    camMoveTween_.kill();
    camRotateTween_.kill();
}

void Player::SetCamUpgrade(bool _isUpgrade) {
    engine::GameObject* cam = m_Camera.get();
    if (!cam) return;
    KillCameraTweens();
    auto& tweens = engine::TweenSystem::of(scene());
    // The upgrade view sits 2 units farther back and is tilted to 10 degrees instead of 3; the
    // height is the same in both.
    const Vec3 pos = _isUpgrade ? Vec3{0.0f, 28.3f, -27.0f} : Vec3{0.0f, 28.3f, -25.0f};
    const Vec3 angles = _isUpgrade ? Vec3{10.0f, 0.0f, 0.0f} : Vec3{3.0f, 0.0f, 0.0f};
    camMoveTween_ = tweens.local_move(cam->transform(), pos, 0.1f).set_ease(engine::Ease::Linear);
    camRotateTween_ = tweens.local_rotate(cam->transform(), angles, 0.1f).set_ease(engine::Ease::Linear);
}

// Replaces all live stats with the stored ones, which drops whatever the last run's star upgrades
// added. Unusable values fall back to defaults; the limit of -1e30 in effect rejects only values
// that are not finite.
void Player::LoadStats() {
    DamagePlayer = UsableInt("DamagePlayer", PlayerPrefsUtil::DamagePlayer(), 2, 0);
    // The least value is above zero because this number becomes the animator's speed, and at speed
    // 0 the attack animation would not advance.
    AttackSpeed = UsableFloat("AttackSpeed", PlayerPrefsUtil::AttackSpeed(), 1.0f, 1e-3f);
    if (engine::Animator* a = anim.get()) a->speed = AttackSpeed;
    RangeAttack = UsableFloat("RangeAttack", PlayerPrefsUtil::RangeAttack(), 7.2f, 0.0f);
    DamageMetters = UsableFloat("DamageMetters", PlayerPrefsUtil::DamageMetters(), 0.0f, -1e30f);
    CriticalChance = PlayerPrefsUtil::CriticalChance();
    CriticalMultiplier =
        UsableFloat("CriticalMultiplier", PlayerPrefsUtil::CriticalMultiplier(), 1.5f, -1e30f);
    HealthPlayer = UsableInt("HealthPlayer", PlayerPrefsUtil::HealthPlayer(), 10, 1);
    // Has to follow the line above, since full health is taken from the maximum just loaded.
    currHealthPlayer = static_cast<float>(HealthPlayer);
    HealthRegen = UsableFloat("HealthRegen", PlayerPrefsUtil::HealthRegen(), 0.3f, 0.0f);
    ExperiencePerEnemy =
        UsableFloat("ExperiencePerEnemy", PlayerPrefsUtil::ExperiencePerEnemy(), 1.5f, -1e30f);
    ExperiencePerLevel = PlayerPrefsUtil::ExperiencePerLevel();
}

void Player::Init() {
    SetCamUpgrade(false);
    if (engine::GameObject* marker = m_PointCheckEnemy.get()) {
        // Marker scale and field of view return to fixed starting values here because
        // UpgradeRangeAtk enlarges both during a run.
        marker->transform().localScale = kRangeMarkerScale;
        marker->SetActive(true);
    }
    if (engine::Camera* cam = camera()) cam->fieldOfView = kFieldOfView;
    isUltimate = false;
    SetShown(m_FxUlti, false);
    ResetOnTower();
    glowEffect = false;
    LoadStats();
}

void Player::ResetOnTower() {
    // The steps run start and the way back to the menu share, in their order.
    if (engine::GameObject* fire = headFire.get())
        fire->transform().localScale = Vec3::one() * kHeadFireScale;
    m_IsRun = false;
    ShowJoystick(false);
    if (engine::GameObject* mdl = model()) mdl->transform().localPosition = kModelOnTower;
    transform().setPosition(Vec3{});
    // Shows again what Dead has hidden.
    SetParentShown(headFire, true);
    timeShowAds = 47.0f;
    SetBodyHeight(kTowerBodyHeight);
}

void Player::OnMenu() {
    if (engine::GameObject* cam = m_Camera.get()) {
        KillCameraTweens();
        auto& tweens = engine::TweenSystem::of(scene());
        camMoveTween_ =
            tweens.local_move(cam->transform(), Vec3{0.0f, 6.1f, -7.5f}, 0.1f).set_ease(engine::Ease::Linear);
        camRotateTween_ = tweens.local_rotate(cam->transform(), Vec3{-32.0f, 0.0f, 0.0f}, 0.1f)
                              .set_ease(engine::Ease::Linear);
    }
    if (engine::Camera* cam = camera()) cam->fieldOfView = kFieldOfView;
    SetShown(m_PointCheckEnemy, false);
    // The animator may still be in the "Death" animation that Dead started, so it is reset before
    // the menu shows the archer.
    if (engine::Animator* a = anim.get()) a->Rebind();
    ResetOnTower();
}

// Keeps three things in step: the range used by CheckEnemy, the marker that shows it and the view
// that has to fit it. At the default range of 7.2 the marker's 1.8 is a quarter of the range, and
// the step of 0.025 for 0.1 keeps that ratio.
void Player::UpgradeRangeAtk() {
    RangeAttack += 0.1f;
    if (engine::GameObject* marker = m_PointCheckEnemy.get()) {
        marker->transform().localScale += Vec3{0.025f, 0.025f, 0.0f};
    }
    if (engine::Camera* cam = camera()) cam->fieldOfView += 0.5f;
}

void Player::OnDestroyTower() {
    // Integer division: a maximum of 10 leaves 2 health, and 14 also leaves 2.
    currHealthPlayer = static_cast<float>(HealthPlayer / 5);
    // Also stops the orbit in Update, which would otherwise keep turning the pivot while the tween
    // below brings it back to zero.
    m_IsRun = true;
    if (engine::GameObject* mdl = model()) mdl->transform().localPosition = Vec3{};
    ShowJoystick(true);
    if (engine::GameObject* pivot = orbitPivot()) {
        pivotTween_.kill();
        pivotTween_ = engine::TweenSystem::of(scene()).local_rotate(pivot->transform(), Vec3{}, 0.5f);
    }
    if (UIInGame* hud = Hud()) hud->HideBottom();
    PlayOneShot("Tower_Destroyed", 1.0f);
    GameController* gc = Controller();
    engine::GameObject* tower = gc ? gc->tower.get() : nullptr;
    const Vec3 at = (tower ? tower->transform().position() : transform().position()) + Vec3{0.0f, 1.0f, 0.0f};
    engine::ObjectPool::of(scene()).spawn("Expolsion_Fx", at);
    SetBodyHeight(kGroundBodyHeight);
}

void Player::Dead() {
    // Ends joystick movement and lets the camera orbit resume around the fallen archer.
    m_IsRun = false;
    CrossFadeAnim("Death", kCrossFade);
    ShowJoystick(false);
    if (engine::GameObject* cam = m_Camera.get()) {
        // Both tweens are stopped but only the move is replaced, so the camera keeps the angles it
        // has at this moment.
        KillCameraTweens();
        camMoveTween_ =
            engine::TweenSystem::of(scene()).local_move(cam->transform(), Vec3{0.0f, 16.0f, -11.5f}, 1.0f);
    }
    engine::ObjectPool::of(scene()).spawn("MagicAuraDead", transform().position(),
                                          engine::Quat::Euler(Vec3{-90.0f, 0.0f, 0.0f}));
    SetParentShown(headFire, false);
    SetShown(m_PointCheckEnemy, false);
}

void Player::DelayShowAds() {
    zephra::sdk::AdsHelper* ads = zephra::sdk::AdsHelper::Instance;
    if (!ads) return;
    static const std::string kWhere = "show_ingame";
    // The callback only needs the scene's clock, which lives as long as the orchestrator does.
    engine::Time* clock = &scene().time();
    const bool shown = ads->showFull(
        false, zephra::sdk::GameRes::LevelCommon(), false, false, kWhere, true, true,
        [clock](zephra::sdk::AD_State state) {
            // Only these two outcomes restart the clock; other states reported during the ad leave
            // the game paused.
            if (state == zephra::sdk::AD_State::AD_CLOSE || state == zephra::sdk::AD_State::AD_SHOW_FAIL) {
                clock->timeScale = 1.0f;
            }
        });
    if (shown) {
        scene().time().timeScale = 0.0f;
        timeShowAds = 47.0f;
    } else {
        // Without an ad no callback is relied on to restore the time scale, so it is set to normal
        // right here.
        scene().time().timeScale = 1.0f;
        if (zephra::sdk::SDKManager* sdk = zephra::sdk::SDKManager::Instance)
            SetShown(sdk->PopupShowFirstAds, false);
    }
}

void Player::Setup(bool isStop) {
    // Writes the same scene clock that the ad break stops and restarts, so whichever of them
    // writes last decides whether the game runs.
    scene().time().timeScale = isStop ? 0.0f : 1.0f;
}

}  // namespace Quelvane
