#pragma once
// A bot that plays the game through its own buttons, the way a player would: it starts a run
// with the menu's play button, taps enemies, buys in-run upgrades it can afford, fires the combo
// skills when they are ready (1 and 2 through a rewarded ad), steers with the joystick on foot,
// claims the result screen's bonus through a rewarded ad and leaves with its continue button.
// While an ad is on screen it only watches (or, when told to, closes a rewarded ad early).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Vec.h"

namespace host::adnet {
class AdScreenSource;
}

namespace Quelvane {

struct GameSceneRefs;

// What the bot saw of one run.
struct BotRunStats {
    int starsEarned = 0;
    int starsSpent = 0;
    int taps = 0;
    int upgradesBought = 0;
    int combosFired = 0;
    int bonusPresses = 0;            // result-screen bonus presses
    int rewardedSkipped = 0;         // rewarded ads the bot closed early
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
    // On the result screen: claims the bonus once, waits for its ad, then continues; true once
    // the continue button was pressed.
    bool HandleResult();
    // The stand-ins whose ads the bot watches (null entries skipped); with `skipRewarded` it
    // closes every rewarded ad early, declining the reward.
    void SetAds(std::vector<host::adnet::AdScreenSource*> sources, bool skipRewarded);
    void SetAds(host::adnet::AdScreenSource* source, bool skipRewarded) {
        SetAds(std::vector<host::adnet::AdScreenSource*>{source}, skipRewarded);
    }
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
    // Whether an ad is on screen; acts on it first when told to skip rewarded ads.
    bool watchAd();
    // Closes the rating popup as a player would ("Later"); true when it was up.
    bool closeRatePopup();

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
    std::vector<host::adnet::AdScreenSource*> ads_;
    // Ad-gated combo skills: which one to ask next (0 or 1) and the frame from which to ask.
    int nextAdCombo_ = 0;
    int64_t adComboFrame_ = 0;
    bool skipRewarded_ = false;
    // Result screen: whether the bonus was tried, frames since, frames since an ad was last up.
    bool bonusTried_ = false;
    int resultFrames_ = 0;
    int framesSinceAd_ = 0;
};

}  // namespace Quelvane
