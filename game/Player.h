#pragma once
// The archer. In a run it stands on the tower, aims at the first enemy its range search lists (or
// the one the player taps), plays its attack animation whose shoot event fires an arrow, regains
// health over time and asks for an interstitial every 47 s of play. When the tower falls it goes on
// from the ground, moved with the joystick, at a fifth of its maximum health. It also owns the
// camera rig (orbit pivot and framings) and runs the three combo skills.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/physics/LayerMask.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/BaseCharacter.h"

namespace engine {
class Camera;
class Collider;
namespace ui {
class Joystick;
}
}  // namespace engine

namespace Quelvane {

class Player final : public BaseCharacter {
public:
    // Scene-wired references.

    // The game camera object; its parent is the orbit pivot at the arena centre.
    engine::Handle<engine::GameObject> m_Camera;
    // The on-screen joystick; its parent object is what is shown or hidden.
    engine::Handle<engine::ui::Joystick> m_Joystick;
    // Physics layers searched for enemies.
    engine::LayerMask m_Layer;
    // Where arrows are spawned.
    engine::Handle<engine::GameObject> m_StartPoint;
    // Pool template name of the arrow.
    std::string m_NameBullet = "Arrow";
    // Pool template name of the arrow's impact effect.
    std::string m_NameFxBullet = "Fx_Hit";
    // Centre of the enemy search; also the visible range marker, scaled with the range.
    engine::Handle<engine::GameObject> m_PointCheckEnemy;
    // The ultimate effect object above the arena: shown in skill 1, origin of skill projectiles.
    engine::Handle<engine::GameObject> m_FxUlti;
    // Its children, in child order, are the target points of the skill projectiles.
    engine::Handle<engine::GameObject> m_PointsFxUlti;
    // Fire effect on the archer's head; its parent object is hidden at death.
    engine::Handle<engine::GameObject> headFire;

    // Aiming and timers.

    // The current target.
    engine::Handle<engine::GameObject> m_Target;
    // Ready to take a new target.
    bool isTarget = true;
    // Countdown until isTarget is set again, s.
    float timeShot = 0.0f;
    // A combo skill is running: aiming is suspended and every hit kills.
    bool isUltimate = false;
    // Ground phase: from the tower's fall to the death.
    bool m_IsRun = false;
    // Countdown to the next regeneration tick, s.
    float timeCheckRegenHealth = 1.0f;
    // Countdown to the in-run interstitial, s.
    float timeShowAds = 47.0f;
    // The glow post-effect is on (read by the presentation layer).
    bool glowEffect = false;

    // Stats, loaded from the store at run start.

    // Hit points an arrow takes from an enemy.
    int DamagePlayer = 2;
    // Playback speed of the archer's animator.
    float AttackSpeed = 1.0f;
    // Radius of the automatic enemy search, units.
    float RangeAttack = 7.2f;
    // Maximum health.
    int HealthPlayer = 10;
    // Current health.
    float currHealthPlayer = 10.0f;
    // Health added per regeneration tick.
    float HealthRegen = 0.3f;
    // Stored, upgraded and shown; no rule of play reads it.
    float DamageMetters = 0.0f;
    // Stored, upgraded and shown; no rule of play reads it.
    int CriticalChance = 1;
    // Stored, upgraded and shown; no rule of play reads it.
    float CriticalMultiplier = 1.5f;
    // Stored, upgraded and shown; no rule of play reads it.
    float ExperiencePerEnemy = 1.5f;
    // Stored, upgraded and shown; no rule of play reads it.
    int ExperiencePerLevel = 3;

    // Lands no arrow on a destroyed archer.
    void OnDestroy() override;
    // The archer's per-frame loop.
    void Update() override;

    // Run start: framing, flags, position and the stored stats (after the state became Ingame).
    void Init();
    // Menu framing on the way back to the menu.
    void OnMenu();
    // The automatic search: the first enemy the range query lists, when ready for a new target.
    void CheckEnemy();
    // Fires one arrow at the current target; called by the attack animation's shoot event.
    void PlayerShoot();
    // Camera framing for the in-run upgrade panel (true open, false closed).
    void SetCamUpgrade(bool _isUpgrade);
    // The in-run range upgrade: range +0.1, marker scale +0.025, field of view +0.5.
    void UpgradeRangeAtk();
    // The tower fell: a fifth of the maximum health, down to the ground, joystick shown.
    void OnDestroyTower();
    // Death: animation, camera pull-back, joystick and range marker hidden.
    void Dead();
    // Asks for the in-run interstitial and pauses the game while one is on screen.
    void DelayShowAds();
    // Sets the game time scale to 0 when isStop, else to 1.
    void Setup(bool isStop);

    // Starts the request of combo skill _id (1, 2 or 3).
    void ComboSkill(int _id);
    // The request: lowers the gauge gain, then starts skill 3 after a frame or asks for a
    // rewarded ad for skills 1 and 2.
    engine::Routine IE_ComboSkill(int _id);
    // Skill 1: the ultimate effect and a volley of light projectiles.
    engine::Routine IE_Combo1();
    // Skill 2: a wave and five blasts around the archer.
    engine::Routine IE_Combo2();
    // Skill 3: a volley of meteors.
    engine::Routine IE_Combo3();
    // One skill projectile per target point, one every 0.04 s.
    engine::Routine BulletUltiMove(std::string nameAudio, std::string nameFx, float timeMove);

    // The archer's model (the object its animator is on), or null.
    engine::GameObject* model() const;
    // The orbit pivot (the camera's parent), or null.
    engine::GameObject* orbitPivot() const;
    // The game camera (on m_Camera, else the main camera), or null.
    engine::Camera* camera() const;
    // Arrows fired so far whose flight ended (each fills the combo gauge once).
    int64_t arrivedArrows() const { return arrivedArrows_; }

private:
    // Head fire at its normal size, on foot no more, joystick hidden, model up on the tower, root at
    // the origin, head fire shown, ad countdown at 47 s, tower body height.
    void ResetOnTower();
    // An arrow in flight: where it aims and what it aims at.
    struct Flight {
        engine::Handle<engine::GameObject> target;
        engine::Vec3 point{};
        engine::Tween tween;
        bool used = false;
    };
    static constexpr int kMaxFlights = 64;

    // Turns the model toward the target and restarts the attack.
    void TakeAim();
    // The flight `slot` has reached its point: impact effect and gauge.
    void ArrowArrived(int slot);
    // Writes the health to the HUD.
    void RefreshHealthBar();
    // Reads the ten stats from the store, refusing values play cannot use.
    void LoadStats();
    // Shows or hides the joystick's parent object.
    void ShowJoystick(bool show);
    // Sets the body height.
    void SetBodyHeight(float height);
    // Kills the camera framing tweens still running.
    void KillCameraTweens();
    // Waits until the sequence clock `elapsed` (advanced here by the frame's game time) reaches
    // `due`, so a sequence keeps its timetable instead of gathering a frame of delay per step.
    engine::Routine SeqWait(float* elapsed, float due);
    // The end of every skill: ultimate off, head fire back to 1.5, glow off.
    void EndUltimate();
    // Plays an effect through the audio manager.
    void PlayOneShot(std::string_view name, float volume);

    std::array<Flight, kMaxFlights> flights_{};
    int nextFlight_ = 0;
    int64_t arrivedArrows_ = 0;
    engine::Tween aimTween_;
    engine::Tween camMoveTween_;
    engine::Tween camRotateTween_;
    engine::Tween pivotTween_;
};

}  // namespace Quelvane
