#pragma once
// The session controller: owns the state of play between the main menu and a run. It starts a
// run, counts kills toward the next in-run level, keeps the run's stars and coins, applies enemy
// hits to the archer, fells the tower on the first loss of all health and runs the lose sequence
// on the second, and takes the player back to the menu. Reached through its static Instance.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/GameEnum.h"

namespace Quelvane {

class Player;
class EnemyController;
class UIInGame;

class GameController final : public engine::Component {
public:
    // The live controller; set when created, cleared when destroyed.
    static GameController* Instance;

    // Current state of play (Menu when the scene loads).
    GameEnum::GameState stateGame = GameEnum::GameState::Menu;

    // The archer (scene).
    engine::Handle<Player> player;
    // The enemy spawner (scene).
    engine::Handle<EnemyController> enemyController;
    // The tower the archer stands on (scene).
    engine::Handle<engine::GameObject> tower;
    // The barrier shown once the tower has fallen (scene).
    engine::Handle<engine::GameObject> wall;
    // The two arena environments, index 0 and 1 (scene).
    std::array<engine::Handle<engine::GameObject>, 2> enviroments;

    // Coins gathered in this run.
    int totalCoin = 0;
    // Stars held in this run, never negative.
    int totalStar = 0;
    // Seconds between two spawns.
    float timeGenEnemy = 1.5f;
    // Enemies per spawn.
    int numEnemy = 1;
    // Combo-gauge gain per arrow that reaches its point (gauge full at 1).
    float upFillCombo = 0.05f;
    // Least attack range of an enemy, world units.
    float boundTower = 2.5f;
    // In-run level.
    int levelInGame = 1;
    // Seconds of the projectile phase of combos 1 and 3.
    float timeCombo = 3.0f;
    // Kills needed to finish the current level.
    int m_RequireEnemy = 15;
    // Kills made in the current level.
    int m_CurrEnemy = 0;

    // Registers the instance and the end-of-loading callback.
    void Awake() override;
    // Clears the instance if it is this one.
    void OnDestroy() override;
    // The controller does no per-frame work.
    bool wants_update() const override { return false; }

    // Shows one of the two environments, chosen from the best level ever reached.
    void LoadEnvir();
    // Starts a run (the main menu's play button).
    void LoadGame();
    // Goes back to the menu (pause popup's leave button, result screen).
    void OnMenu();
    // Adds coins to the run total and shows it.
    void UpdateCoin(int _coin);
    // Adds (or, negative, takes) stars; the total never goes below 0.
    void UpdateStar(int _star);
    // Applies one enemy hit to the archer; ignored outside Ingame.
    void CheckLose(int _damage);
    // Counts one kill; finishes the level when enough kills were made.
    void CheckUpLevel();
    // Starts the lose sequence now (once per run).
    void GameLose();
    // The lose sequence: death, enemies idle, 6 s of game time, then the result screen.
    engine::Routine IE_Lose();

    // In-run upgrade of a feature paid in stars; returns the live value.
    float UpgradeIndex(GameEnum::Features features, int star, int level, bool isInit);
    // Permanent upgrade of a feature paid in gold; returns the stored value.
    float UpgradeIndexMenu(GameEnum::Features features, int gold, int level, bool isInit);

    // Writes the archer's health to the HUD by the health display rule.
    void UpdateHealthBar();
    // The HUD of the run, or null when it is not loaded.
    UIInGame* hud() const;
    // Counts the runs started since the scene loaded (a run's identity for timed sequences).
    uint32_t runSerial() const { return runSerial_; }
    // Kills counted since the current (or last) run started, after the loss included.
    int runKills() const { return runKills_; }

private:
    // Waits 1 s of game time, then opens the rating prompt.
    engine::Routine IE_ShowRate();
    // The end-of-loading callback: top banner, menu music, environment.
    void OnFinishLoading();

    uint32_t runSerial_ = 0;
    int runKills_ = 0;
    bool loseStarted_ = false;
};

}  // namespace Quelvane
