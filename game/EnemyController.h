#pragma once
// The spawner: during a run it spawns enemies from the pool at the scene's spawn points at the
// session controller's interval, drawing the kind among the first names as the level allows.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Quelvane {

class BaseEnemy;

class EnemyController final : public engine::Component {
public:
    // Every enemy spawned in the current run, in order of first spawn (each instance listed once);
    // cleared on the way back to the menu.
    std::vector<engine::Handle<BaseEnemy>> m_ListEnemy;
    // Pool template names of the enemy kinds, from the kind that comes first.
    std::vector<std::string> m_NamesEnemy;
    // Spawn points.
    std::vector<engine::Handle<engine::GameObject>> m_PonitsGen;
    // Countdown to the next spawn, in seconds (carries over from run to run).
    float m_TimeGen = 0.0f;
    // How many of the first names of m_NamesEnemy may be drawn.
    int numEnemyLimit = 1;

    // Sets numEnemyLimit from the session controller's in-run level.
    void SetEnemyLimit();
    // Every listed enemy cross-fades to "Idle" (the run was lost).
    void AllVictory();
    // Returns every listed enemy to the pool and clears the list (the way back to the menu).
    void Init();

    // Reserves the list.
    void Awake() override;
    // The spawn loop (only while the state is Ingame).
    void Update() override;

private:
    void SpawnOne();

    uint32_t m_Run = 1;          // bumped by Init; tells listed instances from unlisted ones
    bool m_WarnedEmpty = false;  // the "nothing to spawn" line was logged
};

}  // namespace Quelvane
