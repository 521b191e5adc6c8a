// The game's ad calls get real outcomes through the whole scene over the simulated mediation SDK
// (deterministic mode, pumped each frame): the result bonus, the ad-gated pack counter and the
// in-run interstitial, and a warm frame between shows allocates nothing.

#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "host/adnet/SimMediationSdk.h"
#include "progression/GameRes.h"
#include "progression/PackGemProgress.h"
#include "progression/QuestManager.h"
#include "scene/GameScene.h"
#include "scene/HostServices.h"
#include "sdk/ads/AdsHelper.h"
#include "sim/SimBot.h"
#include "tests/sdk/ads/AdsFixture.h"
#include "tests/support/AllocCounter.h"
#include "ui/ResultUI.h"

namespace adstest {
namespace {

using host::adnet::AdFormat;
using host::adnet::AdProfile;
using host::adnet::SimMediationSdk;

AdProfile quickProfile() {
    AdProfile p = AdProfile::Default();
    p.initMinMs = p.initMaxMs = 500;
    p.countries.clear();
    for (auto& f : p.formats) {
        f.fill = 1.0;
        f.latencyMinMs = f.latencyMaxMs = 200;
        f.displayFailure = 0;
        f.rewardCompletion = 1.0;
        f.countdownSeconds = 1.0;
        f.viewMinSeconds = f.viewMaxSeconds = 0.5;
        f.sources = {{"Google AdMob", 1.0}};
    }
    return p;
}

class AdsGameTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        SimMediationSdk::Options o;
        o.mode = SimMediationSdk::Mode::Deterministic;
        o.clock = &clock;
        o.profile = quickProfile();
        sim = std::make_unique<SimMediationSdk>(o);
        engine::ui::UiSystem::Of(*scene).SetScreen({540, 960});
        Quelvane::HostServices services;
        services.mediation = sim.get();
        refs = Quelvane::BuildGameScene(*scene, services);
        frame();
    }
    void TearDown() override {
        AdsFixture::TearDown();
        sim.reset();
    }
    // One frame: the SDK clock moves with the frame and the SDK's due events are raised.
    void frame() {
        clock.advance_ms(17);
        sim->pump();
        scene->Step();
    }
    // Steps frames until `done` holds or `seconds` of SDK time passed.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    zephra::sdk::AdsHelper* ads() { return zephra::sdk::AdsHelper::Instance; }

    std::unique_ptr<SimMediationSdk> sim;
    Quelvane::GameSceneRefs refs;
};

TEST_F(AdsGameTest, ResultBonusPaysOneAndAHalfTimesAfterARewardedAd) {
    ASSERT_NE(ads(), nullptr);
    ASSERT_TRUE(until([&] { return ads()->isGift4Show(true); }, 10)) << "the first rewarded load fills";
    Quelvane::ResultUI* result = refs.screens.resultUI;
    ASSERT_NE(result, nullptr);
    result->coinLoot = 100;
    result->OnClaimBonus();
    ASSERT_TRUE(until([&] { return result->coinLoot == 150; }, 10));
    EXPECT_EQ(ads()->giftShown().at("bonus_money_game_completed"), 1);
    EXPECT_FALSE(ads()->isAdsShowing);
    // The ad reloads after its close, so the next request in this run finds one.
    EXPECT_TRUE(until([&] { return ads()->isGift4Show(true); }, 10));
}

TEST_F(AdsGameTest, AdGatedPackCountsARewardedAdAndTheWatchAdsQuestAdvances) {
    ASSERT_TRUE(until([&] { return ads()->isGift4Show(true); }, 10));
    Quelvane::DataPackGem pack;
    pack.id = 901;
    pack.amount = 5;
    pack.requireAds = 2;
    Quelvane::PackGemProgress progress;
    progress.Init(pack);
    const int questBefore =
        Quelvane::QuestManager::GetDailyQuestProgress(Quelvane::DailyQuestType::WATCH3ADS);
    bool changed = false;
    EXPECT_EQ(progress.onClickPack([&] { changed = true; }), Quelvane::PackGemProgress::Press::AdRequested);
    ASSERT_TRUE(until([&] { return changed; }, 10));
    EXPECT_EQ(progress.watchedAds(), 1);
    EXPECT_EQ(progress.CounterText(), "1/2");
    EXPECT_EQ(Quelvane::QuestManager::GetDailyQuestProgress(Quelvane::DailyQuestType::WATCH3ADS),
              questBefore + 1);
}

TEST_F(AdsGameTest, InRunInterstitialStopsGameTimeUntilItCloses) {
    ASSERT_TRUE(until([&] { return ads()->isFull4Show(false, true, false); }, 10));
    bool closed = false;
    ASSERT_TRUE(
        ads()->showFull(false, 1, false, false, "show_ingame", true, true, [&](zephra::sdk::AD_State s) {
            if (s == zephra::sdk::AD_State::AD_CLOSE) closed = true;
        }));
    scene->time().timeScale = 0;  // as the archer's call does
    ASSERT_TRUE(until([&] { return closed; }, 10)) << "SDK timers and the ad run with game time stopped";
}

TEST_F(AdsGameTest, WarmFrameAtLevelTenWithAdsEnabledAllocatesNothingBetweenShows) {
    if (!qvtest::allocation_counting()) GTEST_SKIP() << "allocation counting is off in this build";
    Quelvane::SimBot bot(*scene, refs, "tapper");
    ASSERT_TRUE(bot.PressPlay());
    auto* gc = Quelvane::GameController::Instance;
    ASSERT_NE(gc, nullptr);
    // Allocations made inside the game's frames (the bot and the SDK stand-in are not the game).
    uint64_t frameAllocs = 0;
    auto botFrame = [&] {
        bot.BeforeStep();
        clock.advance_ms(17);
        const int events = sim->pump();
        const uint64_t before = qvtest::allocation_count();
        scene->Step();
        frameAllocs += qvtest::allocation_count() - before;
        bot.AfterStep();
        return events;
    };
    for (int frames = 0; gc->levelInGame < 10 && frames < 60 * 60 * 20; ++frames) botFrame();
    ASSERT_GE(gc->levelInGame, 10);
    ASSERT_GT(sim->stats().fills, 0) << "ads are enabled and filling in this run";
    for (int i = 0; i < 600; ++i) botFrame();
    // Count over a window with no ad request, no ad on screen and no event of the SDK stand-in.
    auto requests = [&] {
        int n = ads()->bannerRequests();
        for (const auto& [k, v] : ads()->fullRequests()) n += v;
        for (const auto& [k, v] : ads()->giftRequests()) n += v;
        return n;
    };
    bool measured = false;
    for (int attempt = 0; attempt < 20 && !measured; ++attempt) {
        const int before = requests();
        int events = 0;
        frameAllocs = 0;
        for (int i = 0; i < 120; ++i) events += botFrame();
        const uint64_t allocs = frameAllocs;
        if (events > 0 || requests() != before || ads()->isAdsShowing ||
            gc->stateGame != Quelvane::GameEnum::GameState::Ingame)
            continue;
        measured = true;
        EXPECT_EQ(allocs, 0u) << "a warm frame between shows allocated on the heap";
    }
    EXPECT_TRUE(measured) << "no quiet window between shows was found";
}

}  // namespace
}  // namespace adstest
