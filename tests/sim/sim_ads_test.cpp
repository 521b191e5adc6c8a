// Ads end to end, headless: the whole scene over the deterministic simulated mediation SDK, played
// through the game's buttons by the bot and by a script. Combo 1 waits for its rewarded ad and
// starts only after it paid; closing it early starts nothing; the result bonus, the ad-gated pack
// and the "watch ads" quest move only with a paid ad; the in-run interstitial stops game time until
// it closes; the trace names what held a request back or what served it; a seed gives the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "host/adnet/SimMediationSdk.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "sim/SimAds.h"
#include "sim/SimBot.h"
#include "sim/SimRunner.h"
#include "tests/support/SceneFixture.h"
#include "ui/ResultUI.h"
#include "ui/UIInGame.h"

namespace {

using host::adnet::AdFormat;
using host::adnet::AdProfile;
using Quelvane::SimAds;

constexpr const char* kCombo1 = "Canvas/Screens/UIInGame/Combo/BtnCombo1";

// Every load fills quickly from one source; rewarded ads count down 3 s and are watched to the end.
AdProfile quickProfile(double rewardCompletion = 1.0) {
    // Giving each range the same lower and upper end removes the spread: start-up takes 300 ms and
    // a load 200 ms, whatever the seed.
    AdProfile p;
    p.initMinMs = p.initMaxMs = 300;
    for (auto& f : p.formats) {
        f.fill = 1;
        f.latencyMinMs = f.latencyMaxMs = 200;
        // No display failures and no clicks, so a shown ad follows the same course each time. A
        // test that wants another outcome changes the profile it gets back.
        f.displayFailure = 0;
        f.clickRate = 0;
        f.rewardCompletion = rewardCompletion;
        f.countdownSeconds = 3;
        f.viewMinSeconds = f.viewMaxSeconds = 0.5;
        // With a single source the serving network is known beforehand, which lets tests compare
        // its name.
        f.sources = {{"Google AdMob", 1}};
    }
    return p;
}

// Progress of the daily quest for watching ads, or -1 when there is no quest manager or no such
// quest among today's. A caller comparing before and after should first check for 0 or more, as -1
// would equal -1.
int watchAdsProgress() {
    Quelvane::QuestManager* q = Quelvane::QuestManager::instance;
    if (!q) return -1;
    for (const auto& d : q->dailyQuestData)
        if (d.questType == Quelvane::DailyQuestType::WATCH3ADS) return d.Progress();
    return -1;
}

// Each test calls build() with its own settings, then moves everything with frame() or until().
// The scene, the simulated SDK and the bot advance together there, so stepping only one of them
// would leave the others behind.
class SimAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
    }
    void TearDown() override {
        // Taken down in reverse order of use: the bot refers to the scene and the SDK, and the
        // scene was handed a pointer to the SDK. The store is removed last, after everything that
        // might still use it.
        bot.reset();
        scene.reset();
        ads.reset();
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
    }
    void build(Quelvane::SimAdSettings settings, const char* botKind = "idle") {
        // The settings are a copy, so filling in the default profile does not reach the caller. A
        // test that brings its own profile keeps it.
        if (!settings.profile) settings.profile = quickProfile();
        ads = std::make_unique<SimAds>(settings, 3, clock);
        engine::SceneOptions opts;
        opts.clock = &clock;
        opts.seed = 3;
        scene = std::make_unique<engine::Scene>(opts);
        engine::ui::UiSystem::Of(*scene).SetScreen({540, 960});
        Quelvane::HostServices services;
        // The scene gets only a raw pointer, so the SimAds behind it has to outlive the scene.
        services.mediation = &ads->sdk();
        refs = Quelvane::BuildGameScene(*scene, services);
        // Attaching needs the ads reference that building the scene returns. One frame then runs
        // before the configuration is applied, and the bot is made only afterwards, which is why
        // frame() accepts a missing bot.
        ads->attach(*scene, refs.ads);
        frame();
        ASSERT_TRUE(ads->applyConfig());
        bot = std::make_unique<Quelvane::SimBot>(*scene, refs, botKind);
        bot->SetAds(&ads->sdk(), settings.skipRewarded);
    }
    // One frame as the sim steps it: the bot, the scene, the clock, the SDK's due events.
    void frame() {
        if (bot) bot->BeforeStep();
        scene->Step(engine::kFixedStep);
        // The clock is stepped in whole milliseconds, so 60 frames amount to 1020 ms. It moves
        // before pump(), so events due at the new time arrive within this same frame.
        clock.advance_ms(17);
        ads->pump();
        if (bot) bot->AfterStep();
    }
    // Checks the condition before each frame and once more after the last, so a change made by the
    // final frame still counts. For example, 2 seconds allow 120 frames, or 2.04 s on the fake
    // clock. Returning false means the time ran out; some callers ignore that on purpose.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    zephra::sdk::AdsHelper* helper() const { return zephra::sdk::AdsHelper::Instance; }
    // Returns a copy of the state at this moment, so a waiting condition has to call it anew each
    // time.
    host::adnet::FullScreenAd screen() const { return ads->sdk().fullScreenAd(); }
    Quelvane::Player* player() const { return refs.archer.player; }
    // A run under way with combo 1 lit and a rewarded ad ready.
    void runWithCombo1Lit() {
        ASSERT_TRUE(bot->PressPlay());
        // The ad must be ready before the button is pressed, otherwise a test would see a missing
        // ad instead of the behaviour it is after.
        ASSERT_TRUE(until([&] { return helper()->isGift4Show(true); }, 10)) << "a rewarded ad loads";
        // Fills the combo directly instead of playing until it is earned.
        refs.screens.hud->UpdateFillCombo(1.0f);
        ASSERT_TRUE(refs.screens.hud->comboBtns[0]->interactable);
    }

    qvtest::TempDir dir;
    // Declared before the ads and the scene, which both use it, so it is destroyed after them.
    engine::FakeClock clock;
    std::unique_ptr<SimAds> ads;
    std::unique_ptr<engine::Scene> scene;
    Quelvane::GameSceneRefs refs;
    std::unique_ptr<Quelvane::SimBot> bot;
};

TEST_F(SimAdsTest, Combo1PlaysARewardedAdAndTheSkillStartsOnlyAfterIt) {
    build({});
    runWithCombo1Lit();
    const int quest = watchAdsProgress();
    ASSERT_GE(quest, 0);
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, kCombo1));
    ASSERT_TRUE(until([&] { return screen().up; }, 2));
    EXPECT_EQ(screen().format, AdFormat::Rewarded);
    EXPECT_EQ(screen().networkName, "Google AdMob");
    // Runs into the last second of the 3 s countdown, while the ad is still up. A skill that
    // started on showing the ad, not on its reward, would be caught by the next check.
    until([&] { return screen().remainingSeconds < 1.0; }, 5);
    EXPECT_FALSE(player()->isUltimate) << "the skill waits for the reward";
    ASSERT_TRUE(until([&] { return player()->isUltimate; }, 10));
    EXPECT_FALSE(screen().up);
    EXPECT_EQ(watchAdsProgress(), quest + 1);
    EXPECT_EQ(ads->totals().rewards, 1);
    // The result bonus reports the same place name, so the name alone does not tell the two apart.
    // Here the combo's ad is the only one expected.
    EXPECT_EQ(ads->totals().shownByPlace.at("bonus_money_game_completed"), 1);
}

TEST_F(SimAdsTest, ClosingTheRewardedAdEarlyStartsNothing) {
    Quelvane::SimAdSettings s;
    s.skipRewarded = true;  // the bot closes it and confirms closing without the reward
    build(s);
    runWithCombo1Lit();
    const int quest = watchAdsProgress();
    ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, kCombo1));
    ASSERT_TRUE(until([&] { return screen().up; }, 2));
    ASSERT_TRUE(until([&] { return !screen().up; }, 2)) << "the bot closed it early";
    // 600 frames are about 10 s, longer than the 3 s countdown and the half second of viewing
    // together, so a reward paid late would still be noticed.
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_FALSE(player()->isUltimate);
    EXPECT_EQ(watchAdsProgress(), quest);
    EXPECT_EQ(ads->totals().rewards, 0);
    // Shows that the ad went away because the bot declined it, not because it ran to its end.
    EXPECT_EQ(bot->stats().rewardedSkipped, 1);
    EXPECT_FALSE(helper()->isAdsShowing);
}

TEST_F(SimAdsTest, TheResultBonusPaysOneAndAHalfTimesAfterTheBotWatchedItsAd) {
    build({}, "tapper");
    ASSERT_TRUE(bot->PressPlay());
    auto* gc = Quelvane::GameController::Instance;
    ASSERT_TRUE(until([&] { return helper()->isGift4Show(true); }, 10));
    // A fixed amount makes the bonus checkable: 200 coins times one and a half gives the 300
    // expected below.
    gc->totalCoin = 200;
    gc->GameLose();  // the run ends as a felled archer's does
    ASSERT_TRUE(until([&] { return gc->stateGame == Quelvane::GameEnum::GameState::Lose; }, 30));
    Quelvane::ResultUI* result = refs.screens.resultUI;
    // HandleResult() acts as well as reports: polled once per frame, it works through the result
    // screen and returns true when that is done.
    ASSERT_TRUE(until([&] { return bot->HandleResult(); }, 60))
        << "bonus claimed, ad watched, continue pressed";
    EXPECT_EQ(bot->stats().bonusPresses, 1);
    EXPECT_EQ(result->coinLoot, 300);
    EXPECT_EQ(ads->totals().shownByPlace.at("bonus_money_game_completed"), 1);
}

TEST_F(SimAdsTest, TheInRunInterstitialStopsTheRunUntilItCloses) {
    build({});
    ASSERT_TRUE(bot->PressPlay());
    // The archer asks every 47 s of play; the first ad after that is up with game time stopped.
    ASSERT_TRUE(until([&] { return screen().up; }, 90));
    ASSERT_EQ(screen().format, AdFormat::Interstitial);
    // The next 60 frames move the clock by 1020 ms, so the SDK can carry on with its ad, while the
    // scene's own time has to stay at exactly this value.
    const double gameTime = scene->time().time;
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.0f);
    EXPECT_DOUBLE_EQ(scene->time().time, gameTime);
    ASSERT_TRUE(until([&] { return !screen().up; }, 10));
    ASSERT_TRUE(until([&] { return scene->time().timeScale == 1.0f; }, 2)) << "the run resumes";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(scene->time().time, gameTime);
    EXPECT_EQ(ads->totals().shownByPlace.at("show_ingame"), 1);
}

// Runs a script through the headless program's runner, with the simulated SDK's ads.
std::string runScript(const std::filesystem::path& dir, const std::string& text, Quelvane::SimAdSettings s) {
    const auto path = dir / "script.txt";
    std::ofstream(path) << text;
    std::string out;
    // The runner plays the script without the fixture's build(); only the preferences from SetUp
    // are shared. Each reported line gets a newline so that callers can split the text again.
    EXPECT_TRUE(Quelvane::RunScriptFile(
        path.string(), 5, [&](const std::string& l) { out += l + "\n"; }, {}, s));
    return out;
}

TEST_F(SimAdsTest, AScriptWatchesAnAdForAPackThatPaysOnceComplete) {
    Quelvane::SimAdSettings s;
    // build() is not called here, so its default profile would not be filled in.
    s.profile = quickProfile();
    std::string trace;
    s.traceLine = [&](const std::string& l) { trace += l + "\n"; };
    // The first press starts the ad, and the 8 s wait covers its countdown and closing. The second
    // press claims the pack. A dump after each press shows the state in between and at the end.
    const std::string out = runScript(dir.path(),
                                      "wait 3\n"
                                      "press Canvas/BottomUI/TabShop/Btn\n"
                                      "wait 1\n"
                                      "press Canvas/Screens/ShopUI/Free/Hold/PackGem\n"
                                      "wait 8\n"
                                      "dump\n"
                                      "press Canvas/Screens/ShopUI/Free/Hold/PackGem\n"
                                      "wait 1\n"
                                      "dump\n",
                                      s);
    std::vector<engine::Json> dumps;
    // Each line was stored with its newline, so the search finds one for every line and the loop
    // ends exactly at the end of the text.
    size_t at = 0;
    while (at < out.size()) {
        const size_t nl = out.find('\n', at);
        dumps.push_back(engine::Json::parse(out.substr(at, nl - at)));
        at = nl + 1;
    }
    ASSERT_EQ(dumps.size(), 2u);
    auto watch = [](const engine::Json& d) {
        for (const auto& q : d["daily_quests"])
            if (q["type"] == "WATCH3ADS") return q["progress"].get<int>();
        return -1;
    };
    EXPECT_EQ(dumps[0]["gem"], 0) << "the ad counted toward the pack; it pays only when claimed";
    EXPECT_EQ(watch(dumps[0]), 1);
    EXPECT_EQ(dumps[1]["gem"], 10);
    // Looks for the three fields as one piece of text, so their order in the trace line matters as
    // well as their values.
    EXPECT_NE(trace.find("\"kind\":\"rewarded\",\"verdict\":\"shown\",\"network\":\"max\""),
              std::string::npos)
        << trace;
}

TEST_F(SimAdsTest, TheTraceNamesTheRuleThatHeldARequestBackOrTheSourceThatServedIt) {
    struct Case {
        const char* name;
        bool noFill;
        const char* config;  // the advertising keys as a document, or empty
        const char* expected;
    };
    const Case cases[] = {
        {"nothing fills", true, "",
         R"("place":"bonus_money_game_completed","level":1,"kind":"rewarded","verdict":"failed","rule":"no_fill")"},
        {"served", false, "",
         R"("kind":"rewarded","verdict":"shown","network":"max","network_id":6,"source":"Google AdMob")"},
        {"level threshold from the configuration", false,
         R"({"ads_region_android": {"default": {"fullLevelStart": 5, "fullShowPlaying": 1}}})",
         R"("place":"show_ingame","level":1,"kind":"interstitial","verdict":"held","rule":"level_threshold")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not once per case, so the fixture is taken down
        // and set up by hand. In the first turn nothing is built yet, and resetting the empty
        // pointers does nothing.
        TearDown();
        SetUp();
        Quelvane::SimAdSettings s;
        AdProfile p = quickProfile();
        // The fault has to win over the profile's fill of 1 for the first case to report no_fill.
        p.faults.noFill = c.noFill;
        s.profile = p;
        s.configDocument = c.config;
        std::string trace;
        s.traceLine = [&](const std::string& l) { trace += l + "\n"; };
        build(s);
        ASSERT_TRUE(bot->PressPlay());
        // The result is ignored because in the no-fill case no ad ever gets ready; the 5 s then
        // simply pass.
        until([&] { return helper()->isGift4Show(true); }, 5);
        refs.screens.hud->UpdateFillCombo(1.0f);
        ASSERT_TRUE(engine::ui::UiProbe::PressButton(*scene, kCombo1));
        // Plays on until the in-run request has been traced and no ad is up. The archer asks only
        // every 47 s, so 60 s leave room for it. The third case depends on this: level 1 is below
        // its threshold of 5, so the request is held.
        until([&] { return !screen().up && trace.find("show_ingame") != std::string::npos; }, 60);
        EXPECT_NE(trace.find(c.expected), std::string::npos) << trace;
    }
}

TEST(SimAdsRun, SeededRunsGiveTheSameLinesAndTraceAndReportTheirAds) {
    auto run = [](uint64_t seed, std::string& trace) {
        // A folder of its own gives each run an empty store; progress saved by the first run would
        // otherwise change the second.
        qvtest::TempDir dir;
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        Quelvane::SimConfig config;
        config.seed = seed;
        config.maxMinutes = 3;
        config.ads.profile = quickProfile();
        trace.clear();
        config.ads.traceLine = [&trace](const std::string& l) { trace += l + "\n"; };
        std::string out;
        EXPECT_TRUE(Quelvane::RunSimulation(config, [&out](const std::string& l) { out += l + "\n"; }));
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        return out;
    };
    std::string traceA, traceB;
    const std::string a = run(9, traceA);
    EXPECT_EQ(a, run(9, traceB));
    EXPECT_EQ(traceA, traceB);
    const engine::Json line = engine::Json::parse(a.substr(0, a.find('\n')));
    ASSERT_TRUE(line.contains("ads_shown")) << a;
    EXPECT_FALSE(line["ads_shown"].empty()) << a;
    EXPECT_GT(line["ad_revenue"].get<double>(), 0.0);
    EXPECT_GE(line["rewards"].get<int>(), 0);
    // Every shown request of the trace is one of the line's shows.
    int shown = 0;
    for (size_t at = 0; at < traceA.size();) {
        const size_t nl = traceA.find('\n', at);
        const engine::Json t = engine::Json::parse(traceA.substr(at, nl - at));
        // Banners are traced too but are not among the line's shows, so they are left out of the
        // comparison.
        if (t["verdict"] == "shown" && t["kind"] != "banner") ++shown;
        at = nl + 1;
    }
    int total = 0;
    for (const auto& [k, v] : line["ads_shown"].items()) total += v.get<int>();
    EXPECT_EQ(shown, total);
}

}  // namespace
