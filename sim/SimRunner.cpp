#include "sim/SimRunner.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerRouter.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/WebRequests.h"
#include "game/GameController.h"
#include "host/adnet/SimAdmobMyPlugin.h"
#include "host/adnet/SimMediationSdk.h"
#include "progression/GameRes.h"
#include "progression/ResTypes.h"
#include "scene/AppLifecycle.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "sim/ScriptRunner.h"
#include "sim/SimBot.h"
#include "sim/SimDump.h"
#include "ui/SDKManager.h"

namespace Quelvane {

namespace {

// Adds both request tables together by place: 2 in the first and 1 in the second under the same
// key give 3. The counts run on across runs, so the caller takes one map before a run and one
// after it and subtracts.
std::map<std::string, int> adRequests(const zephra::sdk::AdsHelper* ads) {
    std::map<std::string, int> all;
    if (!ads) return all;
    for (const auto& [k, v] : ads->fullRequests()) all[k] += v;
    for (const auto& [k, v] : ads->giftRequests()) all[k] += v;
    return all;
}

// Steps one frame and moves the wall clock with it (16.666 ms a frame, kept exact over time; moves
// of the clock made in between, such as a script's, are kept), then releases the ad SDK's events
// that fell due (they reach the game through its callback queue on the next frame it runs).
class Stepper {
public:
    Stepper(engine::Scene& scene, engine::FakeClock& clock, SimAds* ads = nullptr)
        : scene_(scene), clock_(clock), ads_(ads) {}
    // Frames are counted even when the scene is held back by an ad; otherwise the clock would
    // stand still and the ad could not reach its end. Without ads the scene steps every time and
    // nothing is pumped.
    void step() {
        // While an ad's own screen is up the app is in the background and its frames wait (the
        // clock and the ad stand-ins go on); the ad's outcomes reach it when it comes back.
        if (!ads_ || !ads_->fullScreenUp()) scene_.Step(engine::kFixedStep);
        ++frames_;
        // The total is worked out afresh from the frame count, so rounding never piles up: frames
        // 1, 2 and 3 give 16, 33 and 50 ms, hence advances of 16, 17 and 17, and 60 frames make
        // exactly 1000 ms.
        const int64_t elapsed = frames_ * 1000 / 60;
        clock_.advance_ms(elapsed - elapsedMs_);
        elapsedMs_ = elapsed;
        if (ads_) ads_->pump();
    }
    int64_t frames() const { return frames_; }

private:
    engine::Scene& scene_;
    engine::FakeClock& clock_;
    SimAds* ads_;
    int64_t frames_ = 0;
    int64_t elapsedMs_ = 0;
};

}  // namespace

// Stops at the first failure and returns false; lines of runs finished before it have already been
// emitted.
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
    // Declared after the clock it refers to and before the scene: locals are destroyed in reverse
    // order, so the scene goes first, then the ads, then the clock. Moving these declarations
    // would break that.
    SimAds ads(config.ads, config.seed, clock);
    HostServices services = config.services;
    if (!services.mediation) services.mediation = &ads.sdk();
    if (!services.admobMy) services.admobMy = &ads.admobMy();
    if (!services.admobMyLow) services.admobMyLow = &ads.admobMyLow();
    engine::Scene scene(opts);
    engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
    GameSceneRefs refs = BuildGameScene(scene, services);
    ads.attach(scene, refs.ads);
    Stepper stepper(scene, clock, &ads);
    stepper.step();  // loading finishes, the menu comes up
    // With the splash, loading ends when it does (3 s); the bot plays from the menu after it.
    for (int f = 0; f < 60 * 10 && !zephra::sdk::SDKManager::loadingFinished(); ++f) stepper.step();
    if (!ads.applyConfig()) return false;

    SimBot bot(scene, refs, config.bot);
    // The bot watches (or skips) the ads of the stand-ins made here, whichever network shows them.
    std::vector<host::adnet::AdScreenSource*> screens;
    if (services.mediation == &ads.sdk()) screens.push_back(&ads.sdk());
    if (services.admobMy == &ads.admobMy()) screens.push_back(&ads.admobMy());
    if (services.admobMyLow == &ads.admobMyLow()) screens.push_back(&ads.admobMyLow());
    bot.SetAds(screens, config.ads.skipRewarded);
    // Minutes to frames at 60 a second: 2 minutes become 7200, and a fraction of a frame is cut
    // off.
    const int64_t maxFrames = static_cast<int64_t>(config.maxMinutes * 60.0 * 60.0);
    for (int run = 1; run <= config.runs; ++run) {
        GameController* gc = GameController::Instance;
        if (!gc) {
            engine::log::error("sim: no session controller in the scene");
            return false;
        }
        // The menu may need a moment (its tweens) before the button is pressable.
        bool started = false;
        // A press counts only if the game is in play right after it; otherwise one frame passes
        // and the button is pressed again, for up to 120 frames, about two seconds.
        for (int tries = 0; tries < 120 && !started; ++tries) {
            started = bot.PressPlay() && gc->stateGame == GameState::Ingame;
            if (!started) stepper.step();
        }
        if (!started) {
            engine::log::error("sim: the play button could not start run " + std::to_string(run));
            return false;
        }
        // The baselines below are taken after the start succeeded and before the run's first
        // frame. The ad counts and the scene's time go on from run to run, so a run's own figures
        // are differences from these values.
        bot.ResetRunStats();
        ads.setRun(run);
        const std::map<std::string, int> adsBefore = adRequests(refs.ads);
        const SimAds::Totals adTotalsBefore = ads.totals();
        const double t0 = scene.time().time;
        const int64_t f0 = stepper.frames();
        bool leftEarly = false;
        int level = 1, coins = 0;
        for (;;) {
            // The bot's input goes in before the frame so that this step sees it, and the bot
            // reads the star count after it, to notice what the frame earned.
            bot.BeforeStep();
            stepper.step();
            bot.AfterStep();
            // Copied only in play or on the lost screen, so the emitted line keeps the last values
            // seen there once the state has moved on to the menu.
            if (gc->stateGame == GameState::Ingame || gc->stateGame == GameState::Lose) {
                level = gc->levelInGame;
                coins = gc->totalCoin;
            }
            if (gc->stateGame == GameState::Lose && bot.HandleResult()) break;
            // Also ends a run that got back to the menu without the bot pressing continue.
            if (gc->stateGame == GameState::Menu) break;
            // The time limit applies only in play; a run already lost may still finish its result
            // screen.
            if (gc->stateGame == GameState::Ingame && stepper.frames() - f0 >= maxFrames) {
                // An ad on its way lies over the game (its wait overlay): the bot lets it come and
                // go before it leaves, as a player would (for at most a minute).
                if (refs.ads && refs.ads->isAdsShowing && stepper.frames() - f0 < maxFrames + 60 * 60)
                    continue;
                leftEarly = bot.LeaveThroughPause();
                if (!leftEarly) {
                    engine::log::error("sim: run " + std::to_string(run) +
                                       " passed its time and could not be left");
                    return false;
                }
                break;
            }
            // In play, the branch above has left, failed or waited by now, so this catches other
            // states that hang on for a minute past the limit: with 7200 frames allowed, it gives
            // up after 10800.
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
        engine::OrderedJson adsAsked = engine::OrderedJson::object();
        for (const auto& [where, n] : adsAfter) {
            auto it = adsBefore.find(where);
            // A place first asked during this run has no earlier count and starts from zero; 3
            // before and 5 after give 2. Places without new requests are left out of the line.
            int d = n - (it == adsBefore.end() ? 0 : it->second);
            if (d > 0) adsAsked[where] = d;
        }
        engine::OrderedJson line;
        line["run"] = run;
        line["seed"] = config.seed;
        line["level"] = level;
        line["best_level"] = zephra::sdk::GameRes::GetLevel(zephra::sdk::Level_type::Normal);
        line["kills"] = gc->runKills();
        line["coins"] = coins;
        line["stars_earned"] = s.starsEarned;
        line["stars_spent"] = s.starsSpent;
        // Rounded to hundredths by adding a half and truncating, which suits values that are not
        // negative: 12.346 becomes 1235.1, then 1235, then 12.35.
        line["game_seconds"] =
            static_cast<double>(static_cast<int64_t>((scene.time().time - t0) * 100.0 + 0.5)) / 100.0;
        line["frames"] = stepper.frames() - f0;
        // The bot keeps -1 until it has seen the archer on foot, so a tower that stood to the end
        // is written as null, not as a time.
        if (s.towerFallSeconds >= 0)
            line["tower_fall_seconds"] =
                static_cast<double>(static_cast<int64_t>(s.towerFallSeconds * 100.0 + 0.5)) / 100.0;
        else
            line["tower_fall_seconds"] = nullptr;
        line["ads"] = adsAsked;
        const SimAds::Totals adRun = ads.totals() - adTotalsBefore;
        engine::OrderedJson shown = engine::OrderedJson::object();
        for (const auto& [where, n] : adRun.shownByPlace) shown[where] = n;
        line["ads_shown"] = shown;
        line["rewards"] = adRun.rewards;
        // Rounded to a millionth of a dollar, because single impressions can earn far less than a
        // cent: 0.0123456 becomes 0.012346.
        line["ad_revenue"] = static_cast<double>(static_cast<int64_t>(adRun.revenue * 1e6 + 0.5)) / 1e6;
        // The balance after the run, not the run's gain.
        line["gold"] = zephra::sdk::GameRes::getRes(zephra::sdk::RES_type::GOLD, 0);
        line["upgrades_bought"] = s.upgradesBought;
        line["combos"] = s.combosFired;
        // The key is present only when the bot left through the pause panel at the time limit.
        if (leftEarly) line["ended"] = "max_minutes";
        emit(line.dump());
    }
    return true;
}

namespace {

// What script commands act on in the headless program.
class SimScriptHost final : public ScriptRunner::Host {
public:
    // The emit function is held by reference, so it has to outlive this host; the android pointer
    // may be null.
    SimScriptHost(engine::Scene& scene, engine::FakeClock& clock,
                  const std::function<void(const std::string&)>& emit,
                  host::android::GameUtil* android = nullptr)
        : scene_(scene), clock_(clock), emit_(emit), android_(android) {}
    bool press(const std::string& path) override { return engine::ui::UiProbe::PressButton(scene_, path); }
    // Down and up are routed in one call with no frame between them, and the result is true
    // whether or not anything was hit. Pointer 7 keeps clear of the bot's 1 and 2.
    bool tap(float x, float y) override {
        engine::RoutePointerDown(scene_, 7, {x, y});
        engine::RoutePointerUp(scene_, 7, {x, y});
        return true;
    }
    // Only the clock jumps; no frames are stepped for the hours skipped. The stepper adds
    // differences, so the jump stays in.
    bool advanceClock(double hours) override {
        clock_.advance_hours(hours);
        return true;
    }
    bool key(const std::string& name) override {
        engine::log::warning("sim: key '" + name + "' has no meaning without a keyboard; skipped");
        return false;
    }
    bool screenshot(const std::string& path) override {
        engine::log::warning("sim: screenshot " + path + " needs the desktop program (quelvane --script)");
        return false;
    }
    bool dump() override {
        emit_(DumpProgressLine());
        return true;
    }
    // An object that does not exist counts as not shown, the same as one that is inactive or under
    // an inactive parent.
    bool shown(const std::string& path) override {
        engine::GameObject* g = scene_.Find(path);
        return g && g->activeInHierarchy();
    }
    // Busy while a web request is in flight or log events are being sent; a scene without the web
    // system counts as having no requests.
    bool busy() override {
        auto* web = scene_.find_system<engine::WebRequests>();
        return (web && web->client().in_flight() > 0) || Myapi::LogEventApi::Instance().sending();
    }
    bool focus(bool back) override {
        SendAppFocus(scene_, android_, back);
        return true;
    }

private:
    engine::Scene& scene_;
    engine::FakeClock& clock_;
    const std::function<void(const std::string&)>& emit_;
    host::android::GameUtil* android_ = nullptr;
};

}  // namespace

// The script is loaded before anything is built, so an unreadable one fails early.
bool RunScriptFile(const std::string& path, uint64_t seed,
                   const std::function<void(const std::string&)>& emit, const HostServices& services,
                   const SimAdSettings& adSettings, double maxGameSeconds) {
    std::string error;
    auto commands = ScriptRunner::Load(path, error);
    if (!commands) {
        engine::log::error("sim: script " + path + ": " + error);
        return false;
    }
    // Scripts start at the default configuration's time, which keeps their dates independent of
    // the machine's clock.
    engine::FakeClock clock(SimConfig{}.clockStartMs);
    engine::SceneOptions opts;
    opts.clock = &clock;
    opts.seed = seed;
    SimAds ads(adSettings, seed, clock);
    HostServices withAds = services;
    if (!withAds.mediation) withAds.mediation = &ads.sdk();
    if (!withAds.admobMy) withAds.admobMy = &ads.admobMy();
    if (!withAds.admobMyLow) withAds.admobMyLow = &ads.admobMyLow();
    engine::Scene scene(opts);
    engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
    GameSceneRefs refs = BuildGameScene(scene, withAds);
    ads.attach(scene, refs.ads);
    Stepper stepper(scene, clock, &ads);
    stepper.step();
    if (!ads.applyConfig()) return false;
    SimScriptHost host(scene, clock, emit, withAds.android);
    ScriptRunner runner(std::move(*commands));
    // Bounded: a script that waits longer is cut short, and that is a failure.
    const int64_t maxFrames = static_cast<int64_t>(std::max(0.0, maxGameSeconds) * 60.0);
    for (int64_t f = 0; !runner.finished() && f < maxFrames; ++f) {
        // Commands run before the step, so their input is there for the frame that follows.
        runner.update(engine::kFixedStep, host);
        stepper.step();
    }
    engine::prefs().checkpoint();
    bool ok = true;
    if (!runner.finished()) {
        engine::log::error("sim: script " + path + " was cut short after " + std::to_string(maxFrames / 60) +
                           " s of game time, at its line " + std::to_string(runner.currentLine()));
        ok = false;
    }
    // Checked apart from the cut-off, so a script that was both cut short and had failing commands
    // logs both errors.
    if (runner.failures() > 0) {
        engine::log::error("sim: " + std::to_string(runner.failures()) + " script command(s) failed");
        ok = false;
    }
    return ok;
}

}  // namespace Quelvane
