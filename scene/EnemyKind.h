#pragma once
// One enemy kind of the arena, as read from assets/enemies.json.

#include <string>

#include "engine/math/Vec.h"
#include "game/AttackType.h"

namespace Quelvane {

// The tunable numbers and looks of one enemy kind.
struct EnemyKind {
    // Short lower-case id ("grunt"); the template is "Enemy_<name>", the mesh "enemy_<name>".
    std::string name;
    // Colour of the mesh.
    engine::Color color{1, 1, 1, 1};
    // Uniform size of the model and body (1 = a 2-unit tall body).
    float scale = 1.0f;
    // Hit points when spawned.
    int maxHp = 4;
    // Health taken from the archer per landed strike.
    int damage = 1;
    // Walking speed, units per second.
    float speedMove = 2.0f;
    // Distance from the archer at which it stops to attack (raised to the tower's bound).
    float attackRange = 2.5f;
    // Stars paid at death (and coins when coins drop).
    int m_numStar = 1;
    // Seconds from death to the return to the pool.
    float timeDestroy = 1.5f;
    // Length in seconds of one pass of the looping attack animation.
    float attackLength = 1.2f;
    // Normalised time of the strike event within the attack animation.
    float attackEvent = 0.5f;
    // Declared attack style.
    AttackType attackType = AttackType::MELEE;

    // The pool template name of this kind.
    std::string templateName() const { return "Enemy_" + name; }
    // The renderer's mesh name of this kind.
    std::string meshName() const { return "enemy_" + name; }
};

}  // namespace Quelvane
