#pragma once
// An enemy: walks straight at the archer, stops at its attack range and strikes through its
// attack animation; arrows cost it hit points; its death pays stars (and sometimes coins), counts
// as a kill and returns it to the pool after `timeDestroy` seconds.

#include <array>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "game/AttackType.h"
#include "game/BaseCharacter.h"

namespace Quelvane {

class BaseEnemy : public BaseCharacter {
public:
    // Stars paid at death; also the coin amount and the number of coin pickups when coins drop.
    int m_numStar = 1;
    // Declared attack style (all kinds behave alike).
    AttackType attackType = AttackType::MELEE;
    // Distance from the archer at which it stops and attacks; raised to at least boundTower.
    float attackRange = 2.5f;
    // Health taken from the archer per landed strike.
    int damage = 1;
    // Hit points when spawned.
    int maxHp = 4;
    // Run state: current hit points.
    int hp = 0;
    // Run state: the archer's root object (its transform is the target).
    engine::Handle<engine::GameObject> target;
    // Seconds from death to the return to the pool.
    float timeDestroy = 2.0f;
    // Run state: true while walking (or allowed to walk), false while attacking or just hit.
    bool checkMove = true;

    // One hit of `_damage` hit points (999 while the archer's ultimate runs). A dead enemy ignores it.
    void GetHit(int _damage);
    // Death: star pop-up, kill count, body off, "Dead", stars, maybe coins, timed return.
    void Dead();
    // One landed strike: takes `damage` from the archer through the session controller.
    void InteractWithPlayer();
    // Lets the enemy walk (or attack) again; runs 0.8 s after a hit that did not kill.
    void MoveContinue();
    // Returns the enemy to the pool; runs `timeDestroy` s after death.
    void DestroyObj();

    // Whether the enemy is dead (hit points at or below 0).
    bool isDead() const { return hp <= 0; }
    // Most recoveries an enemy keeps pending at once: one per frame of the 0.8 s at the fixed step.
    static constexpr int kMaxPendingMoveContinue = 48;
    // How many MoveContinue calls are pending (one per hit of the last 0.8 s that did not kill).
    int pendingMoveContinueCount() const { return m_MoveContinueCount; }
    // Seconds until DestroyObj runs (negative when none is pending).
    float pendingDestroy() const { return m_TimeDestroyObj; }

    // Activation reset (every spawn); the attack range is raised on the first one.
    void OnEnable() override;
    // The approach and attack loop, and the two pending delays.
    void Update() override;
    // An arrow (tag "Bullet") touched the body: the arrow goes back to the pool, the enemy is hit.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    friend class EnemyController;

    bool m_RangeRaised = false;  // the first-activation rule ran
    // What Update reads every frame comes first, next to the public fields, so that it shares their
    // cache lines; the ring of due times, read only while a recovery is pending, comes last.
    int m_MoveContinueHead = 0;
    int m_MoveContinueCount = 0;
    float m_TimeDestroyObj = -1.0f;  // countdown to DestroyObj
    uint32_t m_ListedRun = 0;        // run of EnemyController in which it was last listed
    // The facing worked out for the direction whose bits are m_FacingBits (an enemy that stands
    // or is held in a crowd faces the same way frame after frame).
    std::array<uint32_t, 2> m_FacingBits{};
    engine::Quat m_Facing{};
    bool m_FacingKnown = false;
    // Game times at which MoveContinue is due, oldest first: a ring of m_MoveContinueCount
    // entries starting at m_MoveContinueHead. Every hit that does not kill adds its own.
    std::array<double, kMaxPendingMoveContinue> m_MoveContinueDue{};

    // Schedules one MoveContinue at game time `due`.
    void scheduleMoveContinue(double due);
    // Runs every MoveContinue due by game time `now`.
    void runDueMoveContinue(double now);
    // The rotation that looks along the ground direction (x, +0, z), as LookRotation gives it
    // (the components come in registers: a Vec3 read back from `dir` just stored would stall).
    engine::Quat facing(float x, float z);
};

}  // namespace Quelvane
