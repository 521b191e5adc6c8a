// The in-house AdMob adapters over a plugin driven by hand: price-floor ladders and their walk,
// banner reuse, unusable units, show outcomes, revenue reports, the named-message form of the
// callbacks, and events that outlive their adapter.

#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "host/services/AnalyticsService.h"
#include "sdk/ads/admobmy/AdsAdmobMy.h"
#include "sdk/ads/admobmy/AdsAdmobMyBridge.h"
#include "sdk/ads/admobmy/AdsAdmobMyLow.h"
#include "sdk/ads/admobmy/AdsAdmobMyLowBridge.h"
#include "sdk/ads/admobmy/SdkUtil.h"
#include "tests/sdk/ads/AdsFixture.h"
#include "tests/sdk/ads/admobmy/FakeAdmobPlugin.h"

namespace admobtest {
namespace {

using adstest::StateLog;
using host::adnet::IFAdsAdmobMy;
using zephra::sdk::AD_State;
using zephra::sdk::AdsAdmobMy;
using zephra::sdk::AdsAdmobMyLow;

// Runs two ad adapters, networks 0 and 10, through loading, showing and revenue by raising plugin
// callbacks by hand. buildAdmob() assembles the object tree, a test calls an adapter, and fire()
// raises one callback and steps a frame so that the queue can deliver it. The test then compares
// the calls recorded by the fake plugin with the states collected in a StateLog. The bridges'
// Instance and Events are static and so reach across scenes, which is why the tests that loop over
// cases end one scene before they build the next.
const std::string kPlainFull = "ca-app-pub-1/full";
const std::string kPlainGift = "ca-app-pub-1/gift";
const std::string kPlainBanner = "ca-app-pub-1/banner";
const std::string kSplash = "ca-app-pub-1/static";

// The scene, sdkManager, analytics, queue and helper used below are inherited from AdsFixture.
// buildAdmob() overwrites all but the scene, so a test that builds again must read the members and
// not keep pointers into the earlier tree.
class AdmobMyTest : public adstest::AdsFixture {
protected:
    // One plugin per bridge, so a call made by network 10 can be told from one made by network 0.
    FakeAdmobPlugin plugin, pluginLow;
    host::services::AnalyticsService analyticsService;
    // These point at components of scene objects. After scene.reset() they dangle until
    // buildAdmob() assigns them again.
    AdsAdmobMy* admob = nullptr;
    AdsAdmobMyLow* low = nullptr;

    // The queue, an orchestrator (whose ad lists do not hold these adapters, so it asks them
    // nothing by itself), both bridges over the fake plugins and both adapters.
    void buildAdmob(const std::string& fullUnit = kPlainFull, const std::string& giftUnit = kPlainGift,
                    const std::string& bannerUnit = kPlainBanner) {
        engine::GameObject* sdk = scene->CreateObject("SDK");
        sdkManager = sdk->AddComponent<zephra::sdk::SDKManager>();
        analytics = scene->CreateObject("FIRhelper", &sdk->transform())
                        ->AddComponent<zephra::sdk::FIRhelper>(
                            zephra::sdk::FirServices{.analytics = &analyticsService});
        queue =
            scene->CreateObject("AdsProcessCB", &sdk->transform())->AddComponent<zephra::sdk::AdsProcessCB>();
        engine::GameObject* root = scene->CreateObject("AdsHelper", &sdk->transform());
        // The tree is filled under an inactive root, so the plugin pointers, unit ids and
        // advhelper are in place before SetActive(true) brings the components to life.
        root->SetActive(false);
        helper = root->AddComponent<zephra::sdk::AdsHelper>();
        scene->CreateObject("bridge", &root->transform())
            ->AddComponent<zephra::sdk::AdsAdmobMyBridge>()
            ->plugin = &plugin;
        scene->CreateObject("bridgeLow", &root->transform())
            ->AddComponent<zephra::sdk::AdsAdmobMyLowBridge>()
            ->plugin = &pluginLow;
        admob = scene->CreateObject("admob", &root->transform())->AddComponent<AdsAdmobMy>();
        low = scene->CreateObject("admobLow", &root->transform())->AddComponent<AdsAdmobMyLow>();
        // AdsAdmobMyLow derives from AdsAdmobMy, so one loop can configure both. They get the same
        // units and differ in adsType, 0 or 10.
        for (AdsAdmobMy* a : {static_cast<AdsAdmobMy*>(admob), static_cast<AdsAdmobMy*>(low)}) {
            a->adsType = a == admob ? 0 : 10;
            a->android_full_id = fullUnit;
            a->android_gift_id = giftUnit;
            a->android_bn_id = bannerUnit;
            a->android_splash_id = kSplash;
            a->advhelper = helper;
        }
        root->SetActive(true);
        // A frame passes between activation and InitAds(), so the components have started before
        // the adapters are initialised.
        step();
        analytics->InitializeFirebase();
        admob->InitAds();
        low->InitAds();
        step();
    }
    // Floors as a newly chosen configuration brings them (banner and interstitial ladders).
    void floors(const std::string& banner, const std::string& full) {
        // Both adapters receive the same floors on purpose: that lets a test show that network 10
        // keeps to its plain unit even when floors are offered.
        zephra::sdk::ObjectAdsCf cf("test");
        cf.stepFloorECPMBanner = banner;
        cf.stepFloorECPMFull = full;
        admob->initFloorEcpm(cf);
        low->initFloorEcpm(cf);
    }
    // A plugin callback, then the frame in which the queue hands it to the adapter.
    void fire(const std::function<void(IFAdsAdmobMy&)>& event, FakeAdmobPlugin* p = nullptr) {
        // A fatal assertion here leaves only this helper and not the calling test. It fails when
        // the bridge has no live listener, in which case the event would reach nobody.
        ASSERT_TRUE((p ? p : &plugin)->fire(event));
        step();
    }
    // Unit ids from the top rung down, so that one assertion covers both the content and the order
    // of a ladder.
    std::vector<std::string> ladder(const std::vector<zephra::sdk::AdsECPM>& l) {
        std::vector<std::string> ids;
        for (const auto& r : l) ids.push_back(r.adsid);
        return ids;
    }
};

// ---- ladders ----

TEST(AdmobMyLadder, FloorTextBecomesTheRungsAboveThePlainUnit) {
    struct Case {
        std::string text;
        std::vector<std::string> ids;
    };
    const std::string plain = "ca-app-pub-1/plain";
    // Empty pieces between semicolons drop out, and so do "junk" and "pub-1/f1". The piece with a
    // leading space drops out too, so pieces are not trimmed before the check. The plain unit
    // closes the ladder in each row, even when no floor survives.
    const Case cases[] = {
        {"ca-app-pub-1/f1;ca-app-pub-1/f2", {"ca-app-pub-1/f1", "ca-app-pub-1/f2", plain}},
        {"", {plain}},
        {";;;", {plain}},
        {"junk;pub-1/f1; ca-app-pub-1/space", {plain}},
        {";ca-app-pub-1/f1;;x;ca-app-pub-1/f2;", {"ca-app-pub-1/f1", "ca-app-pub-1/f2", plain}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const auto& r : AdsAdmobMy::buildLadder(c.text, plain)) {
            ids.push_back(r.adsid);
            // A new rung must not count as loaded, because showBanner() asks a loaded rung first.
            EXPECT_FALSE(r.isLoaded);
        }
        EXPECT_EQ(ids, c.ids) << "floors \"" << c.text << "\"";
    }
}

TEST_F(AdmobMyTest, ANewConfigurationRebuildsBannerAndInterstitialLaddersButNotTheRewardedOne) {
    buildAdmob();
    // initGift() builds the rewarded ladder from floorGift, so the text has to be set before the
    // call. The later floors() call must leave this ladder alone.
    admob->floorGift = "ca-app-pub-1/g1";
    admob->initGift();
    floors("ca-app-pub-1/b1", "ca-app-pub-1/f1");
    EXPECT_EQ(ladder(admob->listBannerEcpm), (std::vector<std::string>{"ca-app-pub-1/b1", kPlainBanner}));
    EXPECT_EQ(ladder(admob->listFullEcpm), (std::vector<std::string>{"ca-app-pub-1/f1", kPlainFull}));
    EXPECT_EQ(ladder(admob->listGiftEcpm), (std::vector<std::string>{"ca-app-pub-1/g1", kPlainGift}));
    EXPECT_EQ(ladder(low->listFullEcpm), (std::vector<std::string>{kPlainFull}))
        << "network 10 has no floors";
}

// ---- interstitial ----

TEST_F(AdmobMyTest, InterstitialWalksEveryFloorAtOnceThenFailsOneSecondAfterThePlainUnit) {
    buildAdmob();
    floors("", "ca-app-pub-1/f1;ca-app-pub-1/f2");
    StateLog log;
    admob->loadFull(false, log.cb());
    EXPECT_EQ(plugin.of("loadFull"), (std::vector<std::string>{"loadFull:ca-app-pub-1/f1"}));
    // Each failure moves the walk down one rung in the same frame: the first asks for f2, the
    // second for the plain unit. No state is reported while a rung remains.
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); });
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); });
    EXPECT_EQ(plugin.of("loadFull"),
              (std::vector<std::string>{"loadFull:ca-app-pub-1/f1", "loadFull:ca-app-pub-1/f2",
                                        "loadFull:" + kPlainFull}));
    EXPECT_TRUE(admob->isFullLoading);
    // This failure is on the plain unit, the last rung. It starts the one-second wait instead of
    // another request, and 999 + 1 ms below pins its length.
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); });
    EXPECT_TRUE(log.states.empty());
    advance(999);
    EXPECT_TRUE(log.states.empty()) << "the last rung waits a second";
    advance(1);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    EXPECT_EQ(plugin.of("loadFull").size(), 3u) << "toTryLoad 1: no further attempt";
    EXPECT_FALSE(admob->isFullLoading);
}

TEST_F(AdmobMyTest, AFillOnASecondFloorStopsTheWalkAndReportsOnce) {
    buildAdmob();
    floors("", "ca-app-pub-1/f1;ca-app-pub-1/f2");
    StateLog log;
    admob->loadFull(false, log.cb());
    // f1 fails and f2 fills, so the plain unit is never asked for and the plugin sees two loads.
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); });
    fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });
    fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });  // a late duplicate
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_EQ(admob->getFullLoaded(false), 1);
    // The index counts from zero: rung 0 is f1, rung 1 is f2.
    EXPECT_EQ(admob->idxCurrEcpmFull, 1);
    // Already loaded: a new request keeps its callback and hears nothing.
    StateLog again;
    admob->loadFull(false, again.cb());
    step();
    EXPECT_TRUE(again.states.empty());
    EXPECT_EQ(plugin.of("loadFull").size(), 2u);
}

TEST_F(AdmobMyTest, NetworkTenRetriesItsOnlyUnitAfterOneSecond) {
    buildAdmob();
    // The offered floor f1 is ignored, so the plain unit is both first and last rung. A single
    // failure therefore ends the walk and starts the one-second wait.
    floors("", "ca-app-pub-1/f1");
    StateLog log;
    low->loadFull(false, log.cb());
    EXPECT_EQ(pluginLow.of("loadFull"), (std::vector<std::string>{"loadFull:" + kPlainFull}));
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); }, &pluginLow);
    advance(1000);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    EXPECT_TRUE(plugin.of("loadFull").empty()) << "network 0's plugin heard nothing";
    EXPECT_TRUE(pluginLow.of("Initialize").empty()) << "network 10 does not start the SDK";
    EXPECT_EQ(plugin.of("Initialize").size(), 1u);
}

TEST_F(AdmobMyTest, AMissingOrForeignUnitFailsAtOnceWithoutAskingThePlugin) {
    // The three ways to be unusable: no id at all, an id without the prefix, and one that begins
    // with ca-app but does not go on with -pub.
    for (const std::string unit : {"", "1234567/full", "ca-app-xyz"}) {
        SCOPED_TRACE("unit \"" + unit + "\"");
        scene = std::make_unique<engine::Scene>(engine::SceneOptions{.clock = &clock});
        // The fake outlives the scene, so calls recorded in the previous round would otherwise be
        // counted in this one.
        plugin.calls.clear();
        buildAdmob(unit, unit, unit);
        StateLog full, gift, banner;
        admob->loadFull(false, full.cb());
        admob->loadGift(gift.cb());
        admob->loadBanner(0, banner.cb());
        // No frame is stepped between the requests and these checks: an unusable unit fails inside
        // the load call itself and does not pass through the queue.
        EXPECT_EQ(full.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        EXPECT_EQ(gift.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        EXPECT_EQ(banner.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        // of() matches by prefix, so "load" covers both loadFull and loadGift.
        EXPECT_TRUE(plugin.of("load").empty());
        EXPECT_TRUE(plugin.of("showBanner").empty());
        // A flag left up would mark a request as under way that the plugin never received, and
        // nothing would come to end it.
        EXPECT_FALSE(admob->isFullLoading || admob->isGiftLoading || admob->isProcessShowBN);
        // The adapters go while the logs their callbacks write to are still in scope.
        scene.reset();
    }
}

TEST_F(AdmobMyTest, AForeignFloorIsPassedOverOnTheWayDown) {
    buildAdmob();
    floors("", "ca-app-foreign;ca-app-pub-1/f2");
    // One call is enough to get past the foreign floor. The plugin is not asked for it, so there
    // is no failure callback to wait for.
    admob->loadFull(false, nullptr);
    EXPECT_EQ(plugin.of("loadFull"), (std::vector<std::string>{"loadFull:ca-app-pub-1/f2"}));
}

TEST_F(AdmobMyTest, StaticModeLoadsTheStaticUnitAndShortSplashIdsAreNotStatic) {
    buildAdmob();
    floors("", "ca-app-pub-1/f1");
    admob->splashId = "stat06";
    // The switch sits on the helper and the argument to loadFull() stays false, so the helper
    // alone makes the adapter ask for splashId in place of floor f1.
    helper->isChangeToStaticAds = true;
    admob->loadFull(false, nullptr);
    EXPECT_EQ(plugin.of("loadFull"), (std::vector<std::string>{"loadFull:stat06"}));
    fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });

    helper->isChangeToStaticAds = false;
    // Without this the loaded static ad would still count, and the next loadFull() would keep its
    // callback and ask the plugin for nothing.
    admob->clearCurrFull();
    admob->splashId = "short";
    admob->loadFull(true, nullptr);  // a splash id of 9 characters or fewer is no static unit
    EXPECT_EQ(plugin.of("loadFull").back(), "loadFull:ca-app-pub-1/f1");
    EXPECT_FALSE(admob->isSplash);
    EXPECT_EQ(plugin.of("clearCurrFull").size(), 1u);
}

TEST_F(AdmobMyTest, ARetryLeftFromAnEarlierRequestDoesNotFailTheNextOne) {
    buildAdmob();
    StateLog first, second;
    admob->loadFull(false, first.cb());
    // With no floors the plain unit is the only rung, so this failure starts the one-second wait
    // that the next request has to cancel.
    fire([](IFAdsAdmobMy& l) { l.onFullLoadFail("No fill."); });
    admob->loadFull(false, second.cb());  // within the second: starts over
    // The first request's wait would have run out by now. Had it survived, it would report
    // AD_LOAD_FAIL to the second callback although the plugin has not answered that load.
    advance(1000);
    EXPECT_TRUE(second.states.empty()) << "its load is still under way";
    EXPECT_TRUE(admob->isFullLoading);
    fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });
    EXPECT_EQ(second.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
}

TEST_F(AdmobMyTest, InterstitialShowOutcomesArriveThroughTheQueue) {
    struct Case {
        const char* name;
        bool pluginShows;
        std::function<void(FakeAdmobPlugin&)> events;
        std::vector<AD_State> states;
    };
    const Case cases[] = {
        {"shown and dismissed",
         true,
         [](FakeAdmobPlugin& p) {
             // The plugin's own fire() steps no frame, so both events wait in the queue together
             // and must come out in the order they were raised.
             p.fire([](IFAdsAdmobMy& l) { l.onFullShowed(); });
             p.fire([](IFAdsAdmobMy& l) { l.onFullDismissed(); });
         },
         {AD_State::AD_SHOW, AD_State::AD_CLOSE}},
        {"failed to show",
         true,
         [](FakeAdmobPlugin& p) { p.fire([](IFAdsAdmobMy& l) { l.onFullFailedToShow("x"); }); },
         {AD_State::AD_SHOW_FAIL}},
        {"plugin had nothing", false, [](FakeAdmobPlugin&) {}, {AD_State::AD_SHOW_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = std::make_unique<engine::Scene>(engine::SceneOptions{.clock = &clock});
        // The fake is assigned in place, so its address stays the same while its calls, answer and
        // listener start afresh. This is done once the previous scene and its bridges are gone.
        plugin = FakeAdmobPlugin{};
        buildAdmob();
        plugin.showAnswer = c.pluginShows;
        StateLog log;
        // The refused show gets the same log as the real one below, so the check for an empty log
        // also proves that a refusal reports nothing.
        EXPECT_FALSE(admob->showFull(false, log.cb())) << "nothing loaded yet";
        admob->loadFull(false, nullptr);
        fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });
        // True even in the case where the plugin answers false: the adapter accepts the show
        // because an ad was loaded, and the failure follows later as AD_SHOW_FAIL.
        ASSERT_TRUE(admob->showFull(false, log.cb()));
        // The loaded ad is used up as soon as the show starts, before any event says how it went.
        EXPECT_EQ(admob->getFullLoaded(false), 0);
        c.events(plugin);
        EXPECT_TRUE(log.states.empty()) << "never inside the plugin's call";
        // Spare frames for the queue, since the first case has two events waiting.
        step(3);
        EXPECT_EQ(log.states, c.states);
        scene.reset();
    }
}

// ---- rewarded ----

TEST_F(AdmobMyTest, RewardedOutcomesFollowTheRewardCallback) {
    struct Case {
        const char* name;
        std::vector<std::function<void(IFAdsAdmobMy&)>> events;
        std::vector<AD_State> states;
    };
    // Whether the reward callback came before the end decides the outcome. A dismissal without it
    // gives AD_REWARD_FAIL and then AD_CLOSE, and a failed show gives AD_REWARD_FAIL ahead of
    // AD_SHOW_FAIL.
    const Case cases[] = {
        {"rewarded then dismissed",
         {[](IFAdsAdmobMy& l) { l.onGiftShowed(); }, [](IFAdsAdmobMy& l) { l.onGiftReward(); },
          [](IFAdsAdmobMy& l) { l.onGiftDismissed(); }},
         {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}},
        {"dismissed early",
         {[](IFAdsAdmobMy& l) { l.onGiftShowed(); }, [](IFAdsAdmobMy& l) { l.onGiftDismissed(); }},
         {AD_State::AD_SHOW, AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}},
        {"failed to show",
         {[](IFAdsAdmobMy& l) { l.onGiftFailedToShow("x"); }},
         {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = std::make_unique<engine::Scene>(engine::SceneOptions{.clock = &clock});
        plugin = FakeAdmobPlugin{};
        buildAdmob();
        admob->loadGift(nullptr);
        fire([](IFAdsAdmobMy& l) { l.onGiftLoaded(); });
        ASSERT_TRUE(admob->getGiftLoaded());
        StateLog log;
        ASSERT_TRUE(admob->showGift(log.cb()));
        // Here the fixture's fire() is used, so each event is delivered in its own frame before
        // the next is raised.
        for (const auto& e : c.events) fire(e);
        step(2);
        EXPECT_EQ(log.states, c.states);
        // If the flag stayed set, a later show dismissed early would pass for a rewarded one.
        EXPECT_FALSE(admob->isRewardCom) << "cleared for the next show";
        scene.reset();
    }
}

TEST_F(AdmobMyTest, RewardedWalksItsFloorsToo) {
    buildAdmob();
    admob->floorGift = "ca-app-pub-1/g1";
    admob->initGift();
    StateLog log;
    admob->loadGift(log.cb());
    // g1 fails and the plain unit fills. The caller hears only the final AD_LOAD_OK, not the
    // failure on the way.
    fire([](IFAdsAdmobMy& l) { l.onGiftLoadFail("No fill."); });
    fire([](IFAdsAdmobMy& l) { l.onGiftLoaded(); });
    EXPECT_EQ(plugin.of("loadGift"),
              (std::vector<std::string>{"loadGift:ca-app-pub-1/g1", "loadGift:" + kPlainGift}));
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
}

// ---- banner ----

TEST_F(AdmobMyTest, ABannerThatLoadedOnAFloorIsAskedForFirstAtTheNextShowAndItsRealAnswerReported) {
    buildAdmob();
    floors("ca-app-pub-1/b1;ca-app-pub-1/b2", "");
    scene->system<engine::DeviceInfo>().set_screen_size(768, 1024);
    // Landscape reaches the plugin as orien 1, checked below.
    helper->bnOrien = zephra::sdk::App_Open_ad_Orien::Orien_Landscape;
    StateLog first;
    // False because no banner has loaded yet. The request still goes out, with the position and
    // the offset passed on unchanged.
    EXPECT_FALSE(admob->showBanner(0, 1, 320, first.cb(), 12.5f));
    EXPECT_EQ(plugin.of("showBanner"), (std::vector<std::string>{"showBanner:ca-app-pub-1/b1"}));
    EXPECT_EQ(plugin.lastBanner.pos, 1);
    EXPECT_EQ(plugin.lastBanner.orien, 1);
    EXPECT_TRUE(plugin.lastBanner.iPad) << "a 768x1024 screen is tablet-shaped";
    EXPECT_EQ(plugin.lastBanner.dx, 12.5f);
    // b1 fails and b2 fills, so rung 1 is marked as loaded. The next show starts from that mark.
    fire([](IFAdsAdmobMy& l) { l.onBannerLoadFail("No fill."); });
    fire([](IFAdsAdmobMy& l) { l.onBannerLoaded(); });
    EXPECT_EQ(first.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_TRUE(admob->listBannerEcpm[1].isLoaded);
    EXPECT_EQ(helper->statusLoadBanner, 1);

    // The next show asks b2 first; the plugin now has no fill there, so the walk goes on.
    StateLog second;
    // True because a rung had loaded before. It does not promise a banner this time, and the
    // callback waits for the plugin's real answer.
    EXPECT_TRUE(admob->showBanner(0, 0, 320, second.cb(), 0));
    EXPECT_EQ(plugin.of("showBanner").back(), "showBanner:ca-app-pub-1/b2");
    EXPECT_TRUE(second.states.empty()) << "no success before the plugin answers";
    // b2 now fails and the walk goes on below it to the plain unit, without going back up to b1.
    // When that fails too, AD_LOAD_FAIL is reported and the helper's status falls from 1 to -1.
    fire([](IFAdsAdmobMy& l) { l.onBannerLoadFail("No fill."); });
    EXPECT_EQ(plugin.of("showBanner").back(), "showBanner:" + kPlainBanner);
    fire([](IFAdsAdmobMy& l) { l.onBannerLoadFail("No fill."); });
    step();
    EXPECT_EQ(second.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    EXPECT_EQ(helper->statusLoadBanner, -1);
    EXPECT_FALSE(admob->isProcessShowBN);
}

TEST_F(AdmobMyTest, AShowWhileABannerRequestIsUnderWayOnlyMovesIt) {
    buildAdmob();
    admob->showBanner(0, 1, 320, nullptr, 0);
    StateLog log;
    // The first request has had no answer yet, so this call sends only a new position and returns
    // false. Its callback hears nothing in the next frame.
    EXPECT_FALSE(admob->showBanner(0, 0, 320, log.cb(), 4.0f));
    EXPECT_EQ(plugin.of("showBanner").size(), 1u);
    EXPECT_EQ(plugin.of("setBannerPos").size(), 1u);
    step();
    EXPECT_TRUE(log.states.empty());
}

TEST_F(AdmobMyTest, AHiddenBannerStopsTheWalkAtTheNextFailure) {
    buildAdmob();
    floors("ca-app-pub-1/b1", "");
    StateLog log;
    admob->showBanner(0, 1, 320, log.cb(), 0);
    // Hiding does not end the request already with the plugin. Its failure still arrives, and then
    // the walk stops instead of asking for the plain unit.
    admob->hideBanner(0);
    fire([](IFAdsAdmobMy& l) { l.onBannerLoadFail("No fill."); });
    step();
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    EXPECT_EQ(plugin.of("showBanner").size(), 1u);
    EXPECT_EQ(plugin.of("hideBanner").size(), 1u);
}

TEST(AdmobMyScreen, TabletShapeAndZeroSizedScreens) {
    struct Case {
        int w, h;
        bool iPad;
    };
    // The long side over the short side decides, whichever way the screen is turned: 1024/768 is
    // about 1.33 and counts as a tablet, while 1650/1000 = 1.65 and 960/540, about 1.78, do not. A
    // zero or negative side gives no usable ratio and answers false.
    const Case cases[] = {{540, 960, false}, {768, 1024, true}, {1024, 768, true}, {1000, 1650, false},
                          {0, 960, false},   {0, 0, false},     {-5, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(zephra::sdk::SdkUtil::isiPad(c.w, c.h), c.iPad) << c.w << "x" << c.h;
}

// ---- revenue and messages ----

TEST_F(AdmobMyTest, RevenueIsReportedWithThePlainUnitOfItsKind) {
    buildAdmob();
    // Floors are set so that the banner and interstitial reports could name a floor. The expected
    // units below show that they name the plain one.
    floors("ca-app-pub-1/b1", "ca-app-pub-1/f1");
    fire([](IFAdsAdmobMy& l) { l.onBannerPaidEvent(1, "USD", 1200); });
    fire([](IFAdsAdmobMy& l) { l.onFullPaidEvent(1, "EUR", 25000); });
    fire([](IFAdsAdmobMy& l) { l.onGiftPaidEvent(3, "USD", 40000); });
    std::vector<std::pair<std::string, std::string>> seen;
    // The name and sender filter keeps other analytics records out of the comparison.
    for (const auto& r : analyticsService.records())
        if (r.name == "ad_impression" && r.sender == host::services::AnalyticsSender::Sdk)
            seen.emplace_back(std::get<std::string>(r.params.at("ad_unit_name")),
                              std::get<std::string>(r.params.at("ad_format")));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {kPlainBanner, "Banner"}, {kPlainFull, "Interstitial"}, {kPlainGift, "Rewarded"}}));
    // 1200 + 25000 + 40000 = 66200 micros, which is 0.0662 units. The sum mixes USD and EUR
    // because it checks only the scaling, not any exchange.
    double value = 0;
    for (const auto& r : analyticsService.records())
        if (r.name == "ad_impression" && r.sender == host::services::AnalyticsSender::Sdk)
            value += std::get<double>(r.params.at("value"));
    EXPECT_NEAR(value, 0.0662, 1e-9) << "micros as currency units";
}

TEST(AdmobMyPaidMessage, OnlyThreeFieldsWithWholeNumbersAreRead) {
    struct Case {
        std::string msg;
        bool ok;
        int precision;
        std::string currency;
        int64_t micros;
    };
    // The message must split into exactly three parts. The currency may be empty, but both numbers
    // must be whole and present, so "12.5" and a trailing empty amount are refused. The
    // twenty-digit amount is refused because it exceeds the int64_t maximum of about 9.22e18.
    const Case cases[] = {
        {"1;USD;2500", true, 1, "USD", 2500},
        {"0;;0", true, 0, "", 0},
        {"1;USD", false, 0, "", 0},
        {"1;USD;25;9", false, 0, "", 0},
        {"a;USD;1", false, 0, "", 0},
        {"1;USD;12.5", false, 0, "", 0},
        {"1;USD;", false, 0, "", 0},
        {"", false, 0, "", 0},
        {"1;USD;99999999999999999999", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        // Start values that no valid row produces, so an output that was not written shows up.
        int p = -1;
        std::string cur = "unchanged";
        int64_t v = -1;
        EXPECT_EQ(zephra::sdk::AdsAdmobMyBridgeBase::parsePaid(c.msg, p, cur, v), c.ok) << c.msg;
        if (!c.ok) {
            // The currency must not be written until the whole message has passed. In "1;USD;12.5"
            // it is readable before the bad amount is reached.
            EXPECT_EQ(cur, "unchanged") << c.msg;
            continue;
        }
        EXPECT_EQ(p, c.precision);
        EXPECT_EQ(cur, c.currency);
        EXPECT_EQ(v, c.micros);
    }
}

TEST_F(AdmobMyTest, NamedMessagesDriveTheSameHandlers) {
    buildAdmob();
    floors("", "ca-app-pub-1/f1");
    auto* bridge = zephra::sdk::AdsAdmobMyBridge::Instance;
    ASSERT_NE(bridge, nullptr);
    StateLog log;
    admob->loadFull(false, log.cb());
    // True means that the message was recognised and accepted. The adapter acts on it only in the
    // next frame, when the queue hands it over.
    EXPECT_TRUE(bridge->onMessage("iOSCBonFullLoadFail", "No fill."));
    step();
    EXPECT_EQ(plugin.of("loadFull").back(), "loadFull:" + kPlainFull);
    EXPECT_TRUE(bridge->onMessage("iOSCBFullLoaded", ""));
    // False covers two cases: a known message whose content cannot be parsed, and on the next line
    // a name that is not known. Neither may disturb the load event already waiting in the queue.
    EXPECT_FALSE(bridge->onMessage("iOSCBFullPaid", "1;USD;abc"));
    EXPECT_FALSE(bridge->onMessage("iOSCBNoSuchThing", ""));
    step();
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    size_t impressions = 0;
    // The comparison adds 1 or 0, so this counts matching records from any sender.
    for (const auto& r : analyticsService.records()) impressions += r.name == "ad_impression";
    EXPECT_EQ(impressions, 0u) << "a malformed paid message reports nothing";
}

// ---- life ----

TEST_F(AdmobMyTest, EventsQueuedForADestroyedAdapterReachNobody) {
    buildAdmob();
    StateLog log;
    admob->loadFull(false, log.cb());
    // Raised on the plugin directly, because the fixture's fire() would step a frame and deliver
    // the event before the adapter is destroyed.
    plugin.fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); });  // queued, not yet handed over
    scene->Destroy(&admob->gameObject());
    step(2);
    EXPECT_TRUE(log.states.empty());
    // Events is static and outlives the adapter, so a subscription left behind would call into a
    // destroyed object.
    EXPECT_EQ(zephra::sdk::AdsAdmobMyBridge::Events.onInterstitialLoaded.hasSubscribers(), false);
    // The other bridge's adapter is untouched.
    low->loadFull(false, log.cb());
    // The log is shared with the destroyed adapter and was still empty, so the single AD_LOAD_OK
    // can only come from network 10.
    fire([](IFAdsAdmobMy& l) { l.onFullLoaded(); }, &pluginLow);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
}

TEST_F(AdmobMyTest, ASecondBridgeLeavesTheFirstRegisteredAndTakesNoListener) {
    buildAdmob();
    auto* first = zephra::sdk::AdsAdmobMyBridge::Instance;
    FakeAdmobPlugin other;
    auto* second = scene->CreateObject("bridge2")->AddComponent<zephra::sdk::AdsAdmobMyBridge>();
    second->plugin = &other;
    step();
    EXPECT_EQ(zephra::sdk::AdsAdmobMyBridge::Instance, first);
    // The fixture created this object under the name "bridge", so registering also renamed it.
    EXPECT_EQ(first->gameObject().name, "AdsAdmobMyBridge");
    // The plugin was assigned, yet the second bridge does not keep it. Otherwise two bridges could
    // feed the same static events.
    EXPECT_FALSE(second->hasPlugin());
    EXPECT_TRUE(other.listener.expired());
    // The second bridge goes before the local plugin it was given leaves scope.
    scene->Destroy(&second->gameObject());
    step();
    EXPECT_EQ(zephra::sdk::AdsAdmobMyBridge::Instance, first) << "the second one's end leaves the first";
    EXPECT_FALSE(plugin.listener.expired());
}

TEST_F(AdmobMyTest, WithoutAPluginEveryLoadFailsAtOnce) {
    sdkManager = scene->CreateObject("SDK")->AddComponent<zephra::sdk::SDKManager>();
    engine::GameObject* root = scene->CreateObject("AdsHelper");
    root->SetActive(false);
    scene->CreateObject("AdsProcessCB")->AddComponent<zephra::sdk::AdsProcessCB>();
    helper = root->AddComponent<zephra::sdk::AdsHelper>();
    // The bridge's plugin pointer is left unset, which is the condition under test.
    scene->CreateObject("bridge", &root->transform())->AddComponent<zephra::sdk::AdsAdmobMyBridge>();
    admob = scene->CreateObject("admob", &root->transform())->AddComponent<AdsAdmobMy>();
    admob->android_full_id = kPlainFull;
    admob->advhelper = helper;
    root->SetActive(true);
    step();
    admob->InitAds();
    EXPECT_FALSE(admob->isEnable);
    StateLog log;
    // The unit id is valid, so the missing plugin alone causes the failure. It arrives inside the
    // call, with no frame stepped.
    admob->loadFull(false, log.cb());
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    EXPECT_FALSE(admob->showFull(false, log.cb()));
}

}  // namespace
}  // namespace admobtest
