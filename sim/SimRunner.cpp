#include "sim/SimRunner.h"

#include <map>

#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "progression/GameRes.h"
#include "progression/ResTypes.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "sim/SimBot.h"

namespace Quelvane {

namespace {

// Kills made in a run that reached `level` with `current` kills in it: level L needs 15 + 10(L-1).
int killsOf(int level, int current) {
    int kills = current;
    for (int l = 1; l < level; ++l) kills += 15 + 10 * (l - 1);
    return kills;
}

std::map<std::string, int> adRequests(const zephra::sdk::AdsHelper* ads) {
    std::map<std::string, int> all;
    if (!ads) return all;
    for (const auto& [k, v] : ads->fullRequests()) all[k] += v;
    for (const auto& [k, v] : ads->giftRequests()) all[k] += v;
    return all;
}

// Steps one frame and moves the wall clock with it (16.666 ms, kept exact over time).
class Stepper {
public:
    Stepper(engine::Scene& scene, engine::FakeClock& clock) : scene_(scene), clock_(clock), start_(clock.now_utc_ms()) {}
    void step() {
        scene_.Step(engine::kFixedStep);
        ++frames_;
        clock_.set(start_ + frames_ * 1000 / 60);
    }
    int64_t frames() const { return frames_; }

private:
    engine::Scene& scene_;
    engine::FakeClock& clock_;
    int64_t start_;
    int64_t frames_ = 0;
};

}  // namespace

bool RunSimulation(const SimConfig& config, const std::function<void(const std::string&)>& emit) {
    using GameState = GameEnum::GameState;
    if (!SimBot::KnownKind(config.bot)) {
        engine::log::error("sim: unknown bot '" + config.bot + "' (known: tapper, idle)");
        return false;
    }
    engine::FakeClock clock(config.clockStartMs);
    engine::SceneOptions opts;
    opts.clock = &clock;
    opts.seed = config.seed;
    engine::Scene scene(opts);
    engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
    GameSceneRefs refs = BuildGameScene(scene);
    Stepper stepper(scene, clock);
    stepper.step();  // loading finishes, the menu comes up

    SimBot bot(scene, refs, config.bot);
    const int64_t maxFrames = static_cast<int64_t>(config.maxMinutes * 60.0 * 60.0);
    for (int run = 1; run <= config.runs; ++run) {
        GameController* gc = GameController::Instance;
        if (!gc) {
            engine::log::error("sim: no session controller in the scene");
            return false;
        }
        // The menu may need a moment (its tweens) before the button is pressable.
        bool started = false;
        for (int tries = 0; tries < 120 && !started; ++tries) {
            started = bot.PressPlay() && gc->stateGame == GameState::Ingame;
            if (!started) stepper.step();
        }
        if (!started) {
            engine::log::error("sim: the play button could not start run " + std::to_string(run));
            return false;
        }
        bot.ResetRunStats();
        const std::map<std::string, int> adsBefore = adRequests(refs.ads);
        const double t0 = scene.time().time;
        const int64_t f0 = stepper.frames();
        bool leftEarly = false;
        int level = 1, current = 0, coins = 0;
        for (;;) {
            bot.BeforeStep();
            stepper.step();
            bot.AfterStep();
            if (gc->stateGame == GameState::Ingame || gc->stateGame == GameState::Lose) {
                level = gc->levelInGame;
                current = gc->m_CurrEnemy;
                coins = gc->totalCoin;
            }
            if (gc->stateGame == GameState::Lose && bot.PressContinue()) break;
            if (gc->stateGame == GameState::Menu) break;
            if (gc->stateGame == GameState::Ingame && stepper.frames() - f0 >= maxFrames) {
                leftEarly = bot.LeaveThroughPause();
                if (!leftEarly) {
                    engine::log::error("sim: run " + std::to_string(run) + " passed its time and could not be left");
                    return false;
                }
                break;
            }
            if (stepper.frames() - f0 > maxFrames + 60 * 60) {
                engine::log::error("sim: run " + std::to_string(run) + " never reached the result screen");
                return false;
            }
        }
        // Let the menu settle (the return's own frame).
        stepper.step();
        engine::prefs().checkpoint();

        const BotRunStats& s = bot.stats();
        std::map<std::string, int> adsAfter = adRequests(refs.ads);
        engine::OrderedJson ads = engine::OrderedJson::object();
        for (const auto& [where, n] : adsAfter) {
            auto it = adsBefore.find(where);
            int d = n - (it == adsBefore.end() ? 0 : it->second);
            if (d > 0) ads[where] = d;
        }
        engine::OrderedJson line;
        line["run"] = run;
        line["seed"] = config.seed;
        line["level"] = level;
        line["best_level"] = zephra::sdk::GameRes::GetLevel(zephra::sdk::Level_type::Normal);
        line["kills"] = killsOf(level, current);
        line["coins"] = coins;
        line["stars_earned"] = s.starsEarned;
        line["stars_spent"] = s.starsSpent;
        line["game_seconds"] = static_cast<double>(static_cast<int64_t>((scene.time().time - t0) * 100.0 + 0.5)) / 100.0;
        line["frames"] = stepper.frames() - f0;
        if (s.towerFallSeconds >= 0)
            line["tower_fall_seconds"] = static_cast<double>(static_cast<int64_t>(s.towerFallSeconds * 100.0 + 0.5)) / 100.0;
        else
            line["tower_fall_seconds"] = nullptr;
        line["ads"] = ads;
        line["gold"] = zephra::sdk::GameRes::getRes(zephra::sdk::RES_type::GOLD, 0);
        line["upgrades_bought"] = s.upgradesBought;
        line["combos"] = s.combosFired;
        if (leftEarly) line["ended"] = "max_minutes";
        emit(line.dump());
    }
    return true;
}

}  // namespace Quelvane
