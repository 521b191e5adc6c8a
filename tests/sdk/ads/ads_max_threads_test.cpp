// The MAX adapters over the simulated mediation SDK in threaded mode: its events arrive on the
// SDK's own thread and reach the orchestrator only through the callback queue. The scene and the
// SDK run on the machine's clock with tiny latencies; the main thread steps until the outcome
// arrives (bounded by a step count, never by elapsed time).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/adnet/SimMediationSdk.h"
#include "scene/AdsObjects.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/ads/max/AdsMax.h"

namespace {

using host::adnet::AdProfile;
using host::adnet::SimMediationSdk;
using zephra::sdk::AD_State;

AdProfile tinyProfile() {
    AdProfile p = AdProfile::Default();
    p.initMinMs = p.initMaxMs = 1;
    p.countries.clear();
    for (auto& f : p.formats) {
        f.fill = 1.0;
        f.latencyMinMs = f.latencyMaxMs = 1;
        f.displayFailure = 0;
        f.rewardCompletion = 1.0;
        f.countdownSeconds = 0.01;
        f.viewMinSeconds = f.viewMaxSeconds = 0.01;
        f.sources = {{"Google AdMob", 1.0}};
    }
    return p;
}

zephra::sdk::AdapterSettings maxSettings(int id) {
    zephra::sdk::AdapterSettings s;
    s.slot = id == 6 ? "adsApplovinMax" : "adsApplovinMaxLow";
    s.className = "AdsMax";
    s.adsType = id;
    s.android_app_id = "threaded-sdk-key";
    s.android_full_id = "full-unit-" + std::to_string(id);
    s.android_gift_id = "gift-unit-" + std::to_string(id);
    s.android_bn_id = "bn-unit-" + std::to_string(id);
    return s;
}

class AdsMaxThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::install_prefs(nullptr);
        engine::log::set_stderr(false);
        SimMediationSdk::Options o;
        o.mode = SimMediationSdk::Mode::Threaded;
        o.profile = tinyProfile();
        sim = std::make_unique<SimMediationSdk>(o);
        scene = std::make_unique<engine::Scene>();
        zephra::sdk::AdsSettings settings;
        settings.isFullLoadWhenClose = settings.isGiftLoadWhenClose = true;
        settings.adapters = {maxSettings(6), maxSettings(11)};
        objects = Quelvane::BuildAdsObjects(*scene, nullptr, settings, sim.get());
        scene->Step();
    }
    void TearDown() override {
        scene.reset();  // the adapters stop listening before the SDK goes
        sim.reset();
        engine::install_prefs(nullptr);
        engine::log::set_stderr(true);
    }
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            scene->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    std::unique_ptr<SimMediationSdk> sim;
    std::unique_ptr<engine::Scene> scene;
    Quelvane::AdsObjects objects;
};

TEST_F(AdsMaxThreadsTest, RewardedAdLoadedShownAndRewardedAcrossTheThreadHop) {
    zephra::sdk::AdsHelper* h = objects.helper;
    ASSERT_TRUE(stepUntil([&] { return h->isInitSuc && h->isGift4Show(true); }));
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<AD_State> states;
    bool offMain = false;
    ASSERT_EQ(h->showGift(1, "combo",
                          [&](AD_State s) {
                              offMain = offMain || std::this_thread::get_id() != mainId;
                              states.push_back(s);
                          }),
              0);
    ASSERT_TRUE(stepUntil([&] { return !states.empty() && states.back() == AD_State::AD_CLOSE; }));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(states, (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}));
    EXPECT_TRUE(stepUntil([&] { return h->isGift4Show(true); })) << "reloaded after the close";
}

TEST_F(AdsMaxThreadsTest, DestroyingTheAdsWhileTheSdkIsBusyDropsItsLateEvents) {
    zephra::sdk::AdsHelper* h = objects.helper;
    ASSERT_TRUE(stepUntil([&] { return h->isInitSuc; }));
    for (int i = 0; i < 50; ++i) {
        h->loadFull4ThisTurn(false, 99, false, nullptr);
        h->loadGift4ThisTurn(99, nullptr);
        scene->Step();
    }
    const int loadsBefore = sim->stats().loads;
    // The orchestrator and its adapters go while loads are in flight; the SDK's late events then
    // reach queued actions whose owners are gone (the sanitizers watch for any touch).
    scene->Destroy(&h->gameObject());
    for (int i = 0; i < 200; ++i) {
        scene->Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_GT(loadsBefore, 0) << "the SDK was busy when the ads went";
    EXPECT_EQ(zephra::sdk::AdsHelper::Instance, nullptr);
}

}  // namespace
