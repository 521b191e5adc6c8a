#pragma once
// The arena: ground, the tower the archer stands on, the barrier shown after the tower falls,
// the two environments and the enemies' spawn points.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Quelvane {

struct ArenaRefs {
    engine::GameObject* root = nullptr;
    engine::GameObject* tower = nullptr;
    engine::GameObject* wall = nullptr;
    // Index 0: the green meadow (levels below 8); index 1: the frost valley (8 to 11).
    engine::GameObject* enviroments[2] = {nullptr, nullptr};
    // Where enemies come in, around the arena.
    std::vector<engine::Transform*> spawnPoints;
};

// Arena dimensions shared with the camera rig and the tests.
namespace ArenaSize {
inline constexpr float kGroundRadius = 34.0f;
inline constexpr float kSpawnRadius = 23.0f;
inline constexpr int kSpawnPoints = 8;
inline constexpr float kWallRadius = 9.0f;
inline constexpr int kWallSegments = 16;
inline constexpr float kTowerHeight = 2.8f;
}  // namespace ArenaSize

// Builds the arena under a new root object "Arena". The wall starts hidden.
ArenaRefs BuildArena(engine::Scene& scene);

}  // namespace Quelvane
