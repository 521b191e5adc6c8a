// The in-house AdMob adapters over the simulated plugin in threaded mode: the plugin answers on its
// own thread and the adapters hear it only through the callback queue, on the main thread. The
// main thread steps until the outcome arrives (bounded by a step count, never by elapsed time).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/adnet/SimAdmobMyPlugin.h"
#include "scene/AdsObjects.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/admobmy/AdsAdmobMy.h"
#include "sdk/ads/admobmy/AdsAdmobMyLow.h"

namespace {

using host::adnet::AdmobMyProfile;
using host::adnet::SimAdmobMyPlugin;
using zephra::sdk::AD_State;

// Runs both adapters over simulated plugins that answer from their own threads, and checks that
// the outcomes arrive in order on the main thread. The profile leaves nothing to chance: fill and
// reward are 1.0, display failure is 0 and latency is 1 ms, while floors f1 and f2 have fill 0, so
// a walk over them must end at the plain unit. A test calls an adapter and then steps frames until
// the queue has delivered the answer. The scene holds raw pointers to the plugins and must end
// before them.
AdmobMyProfile tinyProfile() {
    AdmobMyProfile p = AdmobMyProfile::Default();
    for (auto& f : p.formats) {
        f.fill = 1.0;
        f.latencyMinMs = f.latencyMaxMs = 1;
        f.displayFailure = 0;
        f.rewardCompletion = 1.0;
        f.countdownSeconds = 0.01;
        f.viewMinSeconds = f.viewMaxSeconds = 0.01;
    }
    p.unitFill = {{"ca-app-pub-9/f1", 0.0}, {"ca-app-pub-9/f2", 0.0}};
    return p;
}

// The id becomes part of each unit name, so a recorded "full-0" shows which adapter asked. Any id
// but 0 selects the lower slot.
zephra::sdk::AdapterSettings admobSettings(int id) {
    zephra::sdk::AdapterSettings s;
    s.slot = id == 0 ? "adsAdmobMy" : "adsAdmobMyLower";
    s.className = id == 0 ? "AdsAdmobMy" : "AdsAdmobMyLow";
    s.adsType = id;
    s.android_full_id = "ca-app-pub-9/full-" + std::to_string(id);
    s.android_gift_id = "ca-app-pub-9/gift-" + std::to_string(id);
    s.android_bn_id = "ca-app-pub-9/bn-" + std::to_string(id);
    return s;
}

class AdmobMyThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::install_prefs(nullptr);
        engine::log::set_stderr(false);
        SimAdmobMyPlugin::Options o;
        o.mode = SimAdmobMyPlugin::Mode::Threaded;
        o.profile = tinyProfile();
        plugin = std::make_unique<SimAdmobMyPlugin>(o);
        pluginLow = std::make_unique<SimAdmobMyPlugin>(o);
        scene = std::make_unique<engine::Scene>();
        zephra::sdk::AdsSettings settings;
        settings.adapters = {admobSettings(0), admobSettings(10)};
        objects =
            Quelvane::BuildAdsObjects(*scene, nullptr, settings, nullptr, plugin.get(), pluginLow.get());
        scene->Step();
        // The cast gives null when the slot is empty or holds another class, so the assertions
        // below also check what the builder made of the settings.
        admob = dynamic_cast<zephra::sdk::AdsAdmobMy*>(objects.helper->adsAdmobMy.get());
        low = dynamic_cast<zephra::sdk::AdsAdmobMyLow*>(objects.helper->adsAdmobMyLower.get());
        ASSERT_NE(admob, nullptr);
        ASSERT_NE(low, nullptr);
        admob->InitAds();
        low->InitAds();
    }
    void TearDown() override {
        scene.reset();  // the bridges detach before the plugins go
        plugin.reset();
        pluginLow.reset();
        engine::install_prefs(nullptr);
        engine::log::set_stderr(true);
    }
    // Delivery needs frames, so waiting alone would never finish. 20000 rounds of at least 200
    // microseconds allow 4 seconds or more before it gives up, and the last done() call decides
    // the result.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            scene->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    // The plugins are declared before the scene, so plain member destruction would also end the
    // scene first.
    std::unique_ptr<SimAdmobMyPlugin> plugin, pluginLow;
    std::unique_ptr<engine::Scene> scene;
    Quelvane::AdsObjects objects;
    zephra::sdk::AdsAdmobMy* admob = nullptr;
    zephra::sdk::AdsAdmobMyLow* low = nullptr;
};

TEST_F(AdmobMyThreadsTest, TheFloorLadderIsWalkedAcrossTheThreadHopAndAnsweredOnTheMainThread) {
    zephra::sdk::ObjectAdsCf cf("threads");
    cf.stepFloorECPMFull = "ca-app-pub-9/f1;ca-app-pub-9/f2";
    admob->initFloorEcpm(cf);
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<AD_State> states;
    bool offMain = false;
    // The vector has no lock, which holds only as long as the callback runs on the main thread.
    // offMain stays true once a single call has come from elsewhere.
    admob->loadFull(false, [&](AD_State s) {
        offMain = offMain || std::this_thread::get_id() != mainId;
        states.push_back(s);
    });
    ASSERT_TRUE(stepUntil([&] { return !states.empty(); }));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    // Both floors have fill 0, so each is asked once and fails before the plain unit fills.
    EXPECT_EQ(plugin->unitsOf("loadFull"),
              (std::vector<std::string>{"ca-app-pub-9/f1", "ca-app-pub-9/f2", "ca-app-pub-9/full-0"}));
    EXPECT_TRUE(pluginLow->unitsOf("loadFull").empty());
}

TEST_F(AdmobMyThreadsTest, RewardedAdOfTheSecondAdapterShownAndRewarded) {
    std::vector<AD_State> states;
    low->loadGift([&](AD_State s) { states.push_back(s); });
    ASSERT_TRUE(stepUntil([&] { return low->getGiftLoaded(); }));
    // Drops the load result, so that the comparison below sees only the show.
    states.clear();
    ASSERT_TRUE(low->showGift([&](AD_State s) { states.push_back(s); }));
    ASSERT_TRUE(stepUntil([&] { return !states.empty() && states.back() == AD_State::AD_CLOSE; }));
    EXPECT_EQ(states, (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}));
    EXPECT_EQ(pluginLow->stats().rewards, 1);
}

TEST_F(AdmobMyThreadsTest, DestroyingTheAdsWhileThePluginIsBusyDropsItsLateEvents) {
    for (int i = 0; i < 50; ++i) {
        // Clearing first makes each round send a new load, since an ad already loaded would leave
        // loadFull() with nothing to ask.
        admob->clearCurrFull();
        admob->loadFull(false, nullptr);
        admob->showBanner(0, 1, 320, nullptr, 0);
        low->clearCurrGift();
        low->loadGift(nullptr);
        scene->Step();
    }
    // Read before the destruction, so the count proves that the adapters had given the plugins
    // work.
    const int loadsBefore = plugin->stats().loads + pluginLow->stats().loads;
    scene->Destroy(&objects.helper->gameObject());
    // 200 rounds of at least 100 microseconds last 20 ms or more against a latency of 1 ms, so
    // answers still under way arrive while frames are running and their adapters are gone.
    for (int i = 0; i < 200; ++i) {
        scene->Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_GT(loadsBefore, 0) << "the plugins were busy when the ads went";
    EXPECT_EQ(zephra::sdk::AdsHelper::Instance, nullptr);
}

}  // namespace
