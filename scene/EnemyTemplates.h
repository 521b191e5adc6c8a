#pragma once
// Registers one pool template per enemy kind: root "Enemy_<name>" on the "Enemy" layer with its
// body and Enemy component, and a "Model" child with the visual, the animator states "Walk"
// (default), "Attack" (strike event "OnHitPlayer"), "Beaten", "Dead", "Idle" and AnimationHandle.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "scene/EnemyKindTable.h"
#include "scene/Layers.h"

namespace Quelvane {

// The physics layer of the enemies' bodies when the scene has not named "Enemy" yet.
inline constexpr int kEnemyLayer = Layers::Enemy;
// The name of that layer.
inline constexpr std::string_view kEnemyLayerName = "Enemy";

// Names the enemy layer in the scene's physics (idempotent).
void EnsureEnemyLayer(engine::Scene& scene);
// Builds one enemy of `kind`, inactive, as the pool would (also used by tests).
engine::GameObject* BuildEnemy(engine::Scene& scene, const EnemyKind& kind);
// Registers every kind of `table` with the scene's pool; returns the template names in table order
// (for EnemyController.m_NamesEnemy).
std::vector<std::string> RegisterEnemyTemplates(engine::Scene& scene, const EnemyKindTable& table);

}  // namespace Quelvane
