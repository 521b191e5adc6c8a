/*
 * Spawns enemies from the pool in timed waves during play and lists them for the end of the run.
 * The interval and size of a wave come from GameController, and SetEnemyLimit has to follow a
 * level change, since SpawnOne draws only from the names it allows. AllVictory and Init walk the
 * list; Init also starts a new run number, by which SpawnOne tells whether a reused instance is
 * already listed.
 */
#include "game/EnemyController.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "game/BaseEnemy.h"
#include "game/GameController.h"

namespace Quelvane {
namespace {

constexpr float kSpawnJitter = 1.0f;

// How many of the first kinds level `level` draws from (0 = all of them).
int KindsForLevel(int level) {
    // Level 5, for example, fails the first two tests and gives 3 kinds; level 10 fails all four
    // and gives 0.
    if (level <= 1) return 1;
    if (level <= 3) return 2;
    if (level <= 6) return 3;
    if (level <= 9) return 4;
    return 0;
}

}  // namespace

void EnemyController::Awake() {
    m_ListEnemy.reserve(256);
}

void EnemyController::SetEnemyLimit() {
    const int level = GameController::Instance ? GameController::Instance->levelInGame : 1;
    const int names = static_cast<int>(m_NamesEnemy.size());
    const int kinds = KindsForLevel(level);
    numEnemyLimit = kinds == 0 ? names : std::min(kinds, names);
}

void EnemyController::Update() {
    GameController* gc = GameController::Instance;
    if (!gc || gc->stateGame != GameEnum::GameState::Ingame) return;
    m_TimeGen -= time().deltaTime;
    // At exactly zero the wave still waits for another frame.
    if (!(m_TimeGen < 0.0f)) return;
    m_TimeGen = gc->timeGenEnemy;
    for (int n = 0; n < gc->numEnemy; ++n) SpawnOne();
}

void EnemyController::SpawnOne() {
    const int names = static_cast<int>(m_NamesEnemy.size());
    // Bounded again here, because both the limit and the name list are public and may have changed
    // since SetEnemyLimit ran.
    const int limit = std::min(numEnemyLimit, names);
    if (limit <= 0 || m_PonitsGen.empty()) {
        if (!m_WarnedEmpty) {
            m_WarnedEmpty = true;
            engine::log::warning("EnemyController: no enemy kinds or no spawn points; nothing is spawned");
        }
        return;
    }
    engine::Random& rng = scene().random();
    const int kind = rng.Range(0, limit);
    const int point = rng.Range(0, static_cast<int>(m_PonitsGen.size()));
    const float x = rng.Range(-kSpawnJitter, kSpawnJitter);
    const float z = rng.Range(-kSpawnJitter, kSpawnJitter);
    engine::GameObject* p = m_PonitsGen[static_cast<size_t>(point)].get();
    if (!p) {
        if (!m_WarnedEmpty) {
            // The flag is shared with the empty-list case above, so only one of the two warnings
            // is logged.
            m_WarnedEmpty = true;
            engine::log::warning("EnemyController: a spawn point is gone; its spawns are skipped");
        }
        return;
    }
    const engine::Vec3 at = p->transform().position() + engine::Vec3{x, 0.0f, z};
    engine::GameObject* obj =
        engine::ObjectPool::of(scene()).spawn(m_NamesEnemy[static_cast<size_t>(kind)], at);
    if (!obj) return;  // the pool logged the unknown template
    BaseEnemy* enemy = obj->GetComponent<BaseEnemy>();
    if (!enemy) {
        engine::log::warning("EnemyController: template \"" + m_NamesEnemy[static_cast<size_t>(kind)] +
                             "\" has no enemy component; returned");
        engine::ObjectPool::of(scene()).despawn(obj);
        return;
    }
    // An instance reused within the same run is already listed; listing it again would only grow
    // the list without changing what AllVictory and Init do.
    if (enemy->m_ListedRun != m_Run) {
        enemy->m_ListedRun = m_Run;
        m_ListEnemy.emplace_back(enemy);
    }
}

void EnemyController::AllVictory() {
    for (const auto& h : m_ListEnemy) {
        if (BaseEnemy* e = h.get()) e->CrossFadeAnim("Idle", 0.1f);
    }
}

void EnemyController::Init() {
    engine::ObjectPool& pool = engine::ObjectPool::of(scene());
    for (const auto& h : m_ListEnemy) {
        if (BaseEnemy* e = h.get()) pool.despawn(&e->gameObject());
    }
    m_ListEnemy.clear();
    // Makes the run stamps on the enemies stale, so a reused instance is listed again at its next
    // spawn.
    ++m_Run;
}

}  // namespace Quelvane
