#pragma once
// A bot that plays the game through its own buttons, the way a player would: it starts a run
// with the menu's play button, taps enemies, buys in-run upgrades it can afford, fires combo 3
// when it is ready, steers with the joystick on foot, and leaves the result screen with its
// continue button.

#include <cstdint>
#include <string>

#include "engine/core/Scene.h"
#include "engine/math/Vec.h"

namespace Quelvane {

struct GameSceneRefs;

// What the bot saw of one run.
struct BotRunStats {
    int starsEarned = 0;
    int starsSpent = 0;
    int taps = 0;
    int upgradesBought = 0;
    int combosFired = 0;
    double towerFallSeconds = -1.0;  // game seconds from the run's start; -1 while standing
};

class SimBot {
public:
    // Bot kinds: "tapper" (taps, upgrades, combos, steers), "idle" (only starts and ends runs).
    SimBot(engine::Scene& scene, GameSceneRefs& refs, std::string kind);

    // Acts before one frame is stepped.
    void BeforeStep();
    // Reads the frame's result after it was stepped.
    void AfterStep();

    // A new run begins: counters start again.
    void ResetRunStats();
    const BotRunStats& stats() const { return stats_; }
    // Presses the menu's play button; false when it cannot be pressed.
    bool PressPlay();
    // Presses the result screen's continue button; false when it cannot be pressed.
    bool PressContinue();
    // Leaves the run through the pause panel (credits no coins).
    bool LeaveThroughPause();
    static bool KnownKind(const std::string& kind);

private:
    void tapEnemy();
    void buyUpgrade();
    void fireCombo();
    void steer();
    void releaseStick();
    bool screenPointOf(engine::Vec3 world, engine::Vec2& screen) const;
    bool press(const char* path);

    engine::Scene& scene_;
    GameSceneRefs& refs_;
    std::string kind_;
    BotRunStats stats_;
    int64_t frame_ = 0;
    int lastStar_ = 0;
    double runStart_ = 0.0;
    bool stickHeld_ = false;
    bool tapHeld_ = false;
    engine::Vec2 stickCentre_{};
    float steerAngle_ = 0.0f;
};

}  // namespace Quelvane
