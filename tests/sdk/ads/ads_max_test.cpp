// The MAX adapter over a mediation SDK driven by hand: unit ids, the AppLovin modes, show outcomes
// and rewards, two adapters on one event stream, and events that outlive their adapter.

#include <gtest/gtest.h>

#include <algorithm>

#include "sdk/ads/max/AdsMax.h"
#include "tests/sdk/ads/AdsFixture.h"
#include "tests/sdk/ads/FakeMediationSdk.h"

namespace adstest {
namespace {

using zephra::sdk::AdsMax;

// Puts two AdsMax adapters, ids 6 and 11, under one AdsHelper and fires mediation events at them
// by hand through a shared FakeMediationSdk. buildMax has to run first, as it creates the scene
// objects and wires them; initSdk then reports initialisation and lets the first loads start.
// After that a test marks a unit ready, fires an event and steps the scene, which delivers the
// queued outcome to a callback recorded by a StateLog. Both adapters hear the same stream, so the
// unit id in an event decides which one reacts. The adapter pointers lead into the scene and are
// stale once it is replaced, until buildMax runs again.
class AdsMaxTest : public AdsFixture {
protected:
    FakeMediationSdk sdk;
    AdsMax* max6 = nullptr;
    AdsMax* max11 = nullptr;

    // The default splash id has 13 characters and so clears the ten-character minimum; a test that
    // wants it refused passes a shorter one. Adapter 11 gets an empty splash id in either case.
    void buildMax(const std::string& splash6 = "static-unit-6") {
        engine::GameObject* root0 = scene->CreateObject("SDK");
        sdkManager = root0->AddComponent<zephra::sdk::SDKManager>();
        analytics = scene->CreateObject("FIRhelper")->AddComponent<zephra::sdk::FIRhelper>();
        queue = scene->CreateObject("AdsProcessCB")->AddComponent<zephra::sdk::AdsProcessCB>();
        engine::GameObject* root = scene->CreateObject("AdsHelper");
        // The ad objects are built under an inactive root and switched on only when ids, units and
        // links are all set, so that they start with complete settings rather than with empty unit
        // ids.
        root->SetActive(false);
        helper = root->AddComponent<zephra::sdk::AdsHelper>();
        auto make = [&](int id, const std::string& splash) {
            auto* m = scene->CreateObject("max", &root->transform())->AddComponent<AdsMax>();
            m->adsType = id;
            m->sdk = &sdk;
            m->android_app_id = "sdk-key";
            m->android_bn_id = "bn-unit-" + std::to_string(id);
            m->android_full_id = "full-unit-" + std::to_string(id);
            m->android_splash_id = splash;
            m->android_gift_id = "gift-unit-" + std::to_string(id);
            m->advhelper = helper;
            return m;
        };
        max6 = make(6, splash6);
        max11 = make(11, "");
        // The helper needs both links before the root is activated below, because its first loads
        // go through them.
        helper->adsApplovinMax = max6;
        helper->adsApplovinMaxLow = max11;
        root->SetActive(true);
        step();
    }
    // Initialises the SDK and lets the orchestrator's first loads (0.1 s later) start.
    void initSdk() {
        sdk.initDone();
        step();
        advance(100);
    }
    void loaded(const std::string& unit, const std::string& network) {
        // Readiness is set before the event goes out because the adapter looks at it while
        // handling the load. A test that needs a fill that is loaded but not ready fires the event
        // itself and leaves this out.
        sdk.ready[unit] = true;
        sdk.fire([&](auto& l) { l.onInterstitialLoaded(unit, FakeMediationSdk::info(unit, network)); });
        step();
    }
    void giftLoaded(const std::string& unit, const std::string& network) {
        sdk.ready[unit] = true;
        sdk.fire([&](auto& l) { l.onRewardedAdLoaded(unit, FakeMediationSdk::info(unit, network)); });
        step();
    }
    // The threshold is fixed at 10, so a request level of 5 is below it and 10 just reaches it.
    // The one level applies to interstitial and rewarded requests alike. It writes into the
    // helper's current configuration, so it can only follow buildMax.
    void mode(int m, int requestLevel) {
        helper->currConfig->stateShowAppLlovin = m;
        helper->currConfig->levelShowAppLovin = 10;
        helper->level4ApplovinFull = helper->level4ApplovinGift = requestLevel;
    }
};

TEST_F(AdsMaxTest, LoadsFailUntilTheSdkReportsInitialisedThenThePreloadsStart) {
    buildMax();
    EXPECT_EQ(sdk.count("setSdkKey:sdk-key"), 1);
    EXPECT_EQ(sdk.count("initialize"), 1) << "only network 6 starts the SDK";
    StateLog log;
    // The refusal arrives inside the call, with no step in between, and nothing is sent to the
    // SDK: the count of 1 checked after initialisation belongs to the orchestrator's own first
    // load.
    max6->loadFull(false, log.cb());
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    initSdk();
    EXPECT_TRUE(max6->isAdsInited);
    EXPECT_TRUE(max11->isAdsInited);
    EXPECT_TRUE(helper->isInitSuc);
    EXPECT_EQ(sdk.count("loadInterstitial:full-unit-6"), 1);
    EXPECT_EQ(sdk.count("loadRewardedAd:gift-unit-6"), 1);
}

// "static-09" has nine characters, one short of the minimum, so a splash request falls back to the
// interstitial unit both when loading and when showing.
TEST_F(AdsMaxTest, StaticUnitShorterThanTenCharactersIsNeverUsed) {
    buildMax("static-09");
    initSdk();
    StateLog load, show;
    max6->loadFull(true, load.cb());
    // Still one request: the orchestrator's first load for this unit is already in flight, and the
    // splash request only attaches its callback to it.
    EXPECT_EQ(sdk.count("loadInterstitial:full-unit-6"), 1);
    loaded("full-unit-6", "Google AdMob");
    EXPECT_EQ(load.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_EQ(max6->adsFullSubType, 0);
    ASSERT_TRUE(max6->showFull(true, show.cb()));
    EXPECT_EQ(sdk.count("showInterstitial:full-unit-6"), 1);
}

// The splash unit has a valid id here but no fill. A splash query must then answer from the
// interstitial unit, and the show must use the unit that is really ready.
TEST_F(AdsMaxTest, SplashRequestWithOnlyTheInterstitialUnitReadyShowsThatUnit) {
    buildMax();
    initSdk();
    loaded("full-unit-6", "Pangle");  // the orchestrator's first load asked for this unit
    EXPECT_EQ(max6->getFullLoaded(true), 1);
    ASSERT_TRUE(max6->showFull(true, nullptr));
    EXPECT_EQ(sdk.count("showInterstitial:full-unit-6"), 1);
    EXPECT_EQ(sdk.count("showInterstitial:static-unit-6"), 0);
}

// Level 5 is below the threshold of 10, so the AppLovin fill is kept but reported as
// AD_LOAD_OK_WAIT. The two 30,000 ms advances add up to the minute after which the same fill
// counts as loaded, without another request to the SDK.
TEST_F(AdsMaxTest, ModeOneHoldsAnAppLovinFillBackForAMinuteBelowTheLevel) {
    buildMax();
    initSdk();
    mode(1, 5);
    StateLog first, again, after;
    max6->loadFull(false, first.cb());
    loaded("full-unit-6", "AppLovin");
    EXPECT_EQ(first.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK_WAIT}));
    EXPECT_EQ(max6->getFullLoaded(false), 0);
    advance(30000);
    // Asking again halfway through gets the same answer and does not restart the minute: 30
    // seconds later the fill is available.
    max6->loadFull(false, again.cb());
    step();
    EXPECT_EQ(again.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK_WAIT}));
    advance(30000);
    EXPECT_EQ(max6->getFullLoaded(false), 1);
    max6->loadFull(false, after.cb());
    EXPECT_EQ(after.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
}

// The comparison includes the threshold itself: a request level of 10 against a threshold of 10 is
// no longer held back, and the fill is reported at once.
TEST_F(AdsMaxTest, ModeOneAtTheLevelThresholdReportsTheFillLoaded) {
    buildMax();
    initSdk();
    mode(1, 10);
    StateLog log;
    max6->loadFull(false, log.cb());
    loaded("full-unit-6", "AppLovin");
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
}

// The first AppLovin fill triggers a reload instead of a report. The second is kept although the
// level is still 5 of 10, so this mode discards once and does not go on reloading for as long as
// AppLovin keeps filling.
TEST_F(AdsMaxTest, ModeThreeThrowsTheFirstAppLovinFillAwayAndKeepsTheSecond) {
    buildMax();
    initSdk();
    mode(3, 5);
    StateLog log;
    max6->loadFull(false, log.cb());
    loaded("full-unit-6", "AppLovin");
    // One request from the orchestrator's first load plus one for the replacement. The loadFull
    // above adds none, since it finds a load in flight.
    EXPECT_EQ(sdk.count("loadInterstitial:full-unit-6"), 2) << "thrown away and loaded again";
    loaded("full-unit-6", "AppLovin");
    EXPECT_TRUE(log.states.empty()) << "the request's callback is dropped";
    EXPECT_EQ(max6->getFullLoaded(false), 1);
}

// Unlike mode 1, this rule ignores which network filled: the rewarded fill comes from Google AdMob
// and is still hidden, while an interstitial filled by AppLovin itself stays available at the same
// level.
TEST_F(AdsMaxTest, ModeTwoHidesEveryRewardedFillBelowTheLevelButNotInterstitials) {
    buildMax();
    initSdk();
    mode(2, 5);
    max6->loadGift(nullptr);
    giftLoaded("gift-unit-6", "Google AdMob");
    max6->loadFull(false, nullptr);
    loaded("full-unit-6", "AppLovin");
    EXPECT_FALSE(max6->getGiftLoaded());
    EXPECT_EQ(max6->getFullLoaded(false), 1);
    // The rule is applied when readiness is asked for, not when the ad loads, so raising the level
    // uncovers the fill that is already there.
    helper->level4ApplovinGift = 10;
    EXPECT_TRUE(max6->getGiftLoaded());
}

TEST_F(AdsMaxTest, LoadedButNotReadyReportsWaitOnlyWhenTheConfigurationAsks) {
    for (int loadOther : {0, 1}) {
        SCOPED_TRACE(loadOther);
        engine::install_prefs(nullptr);
        // The old scene is gone before the next one is built, so its adapters no longer listen to
        // the fake SDK, which is shared by both passes.
        scene.reset();
        engine::SceneOptions opts;
        opts.clock = &clock;
        scene = std::make_unique<engine::Scene>(opts);
        buildMax();
        initSdk();
        // Set on every pass after the rebuild, because the configuration belongs to the helper
        // that buildMax has just created.
        helper->currConfig->loadOtherWhenLoadedApplovinButNotReady = loadOther;
        StateLog log;
        max6->loadFull(false, log.cb());
        // Fired directly and not through loaded(), which would also mark the unit ready.
        sdk.fire([&](auto& l) {
            l.onInterstitialLoaded("full-unit-6", FakeMediationSdk::info("full-unit-6", "Pangle"));
        });
        step();  // the SDK says loaded, but the unit is not ready
        EXPECT_EQ(log.states,
                  (std::vector<AD_State>{loadOther ? AD_State::AD_LOAD_OK_WAIT : AD_State::AD_LOAD_OK}));
    }
}

// An empty name and an unknown one both fall back to 6, the id AppLovin has. "Google AdMob" and
// "Google Ad Manager" begin alike but map to 0 and 43, so matching on the shared beginning would
// mix them up.
TEST_F(AdsMaxTest, NetworkNamesMapToNetworkIds) {
    const std::pair<const char*, int> cases[] = {
        {"", 6},          {"Google AdMob", 0}, {"Google AdMob Native", 0}, {"Facebook", 1},
        {"Unity Ads", 2}, {"IronSource", 3},   {"Google Ad Manager", 43},  {"Pangle", 47},
        {"AppLovin", 6},  {"Someone", 6},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(AdsMax::getAdsType(name), id) << name;
}

// Each case fires its whole script before a single step, so the expected list also fixes the order
// in which queued outcomes come out. The reward verdict precedes the final AD_CLOSE or
// AD_SHOW_FAIL in every case.
TEST_F(AdsMaxTest, RewardedOutcomesFollowClicksRewardsAndDisplayFailures) {
    struct Case {
        const char* name;
        std::function<void(FakeMediationSdk&)> events;
        std::vector<AD_State> expected;
    };
    const std::string u = "gift-unit-6";
    const auto info = FakeMediationSdk::info(u, "Mintegral");
    const Case cases[] = {
        {"reward then close",
         [&](FakeMediationSdk& s) {
             s.fire([&](auto& l) { l.onRewardedAdDisplayed(u, info); });
             s.fire([&](auto& l) { l.onRewardedAdRewardReceived(u, info); });
             s.fire([&](auto& l) { l.onRewardedAdHidden(u, info); });
         },
         {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}},
        {"clicked, closed before the reward",
         [&](FakeMediationSdk& s) {
             s.fire([&](auto& l) { l.onRewardedAdDisplayed(u, info); });
             // No reward event follows in this script: the click alone is enough for the close to
             // report AD_REWARD_OK.
             s.fire([&](auto& l) { l.onRewardedAdClicked(u, info); });
             s.fire([&](auto& l) { l.onRewardedAdHidden(u, info); });
         },
         {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}},
        {"closed early",
         [&](FakeMediationSdk& s) {
             s.fire([&](auto& l) { l.onRewardedAdDisplayed(u, info); });
             // With neither a click nor a reward event before it, the close reports AD_REWARD_FAIL
             // first and then AD_CLOSE.
             s.fire([&](auto& l) { l.onRewardedAdHidden(u, info); });
         },
         {AD_State::AD_SHOW, AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}},
        {"display failed",
         [&](FakeMediationSdk& s) {
             // The ad never came up, so there is no AD_SHOW; the caller still hears that no reward
             // is due before it hears of the failed show.
             s.fire([&](auto& l) { l.onRewardedAdDisplayFailed(u, host::adnet::AdError{-23, "x"}, info); });
         },
         {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::install_prefs(nullptr);
        scene.reset();
        engine::SceneOptions opts;
        opts.clock = &clock;
        scene = std::make_unique<engine::Scene>(opts);
        buildMax();
        initSdk();
        max6->loadGift(nullptr);
        giftLoaded(u, "Mintegral");
        StateLog log;
        ASSERT_TRUE(max6->showGift(log.cb()));
        EXPECT_EQ(sdk.count("showRewardedAd:" + u), 1);
        c.events(sdk);
        step();
        EXPECT_EQ(log.states, c.expected);
        // The fake SDK outlives the scene, so its call list is emptied between cases; otherwise
        // the check for one showRewardedAd call would find two in the second case.
        sdk.calls.clear();
    }
}

// The reward event belongs to the first show but comes after its close. If it were remembered, the
// second show, closed without a click or a reward, would report AD_REWARD_OK.
TEST_F(AdsMaxTest, ALateRewardEventNeverPaysTheNextShow) {
    buildMax();
    initSdk();
    const std::string u = "gift-unit-6";
    const auto info = FakeMediationSdk::info(u, "Mintegral");
    max6->loadGift(nullptr);
    giftLoaded(u, "Mintegral");
    ASSERT_TRUE(max6->showGift(nullptr));
    sdk.fire([&](auto& l) { l.onRewardedAdHidden(u, info); });
    sdk.fire([&](auto& l) { l.onRewardedAdRewardReceived(u, info); });  // late, after the close
    // Runs the first show's events to the end before the next load, so that whatever the late
    // reward leaves behind would already be in place.
    step();
    max6->loadGift(nullptr);
    giftLoaded(u, "Mintegral");
    StateLog log;
    ASSERT_TRUE(max6->showGift(log.cb()));
    sdk.fire([&](auto& l) { l.onRewardedAdHidden(u, info); });
    step();
    // AD_SHOW is absent because the test fires no displayed event for this show.
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}));
}

// Both adapters have a load in flight when the event for unit 11 arrives. Adapter 6 hears it too
// and must go on waiting, with its loading flag set and its callback not called.
TEST_F(AdsMaxTest, EventsOfTheOtherAdaptersUnitsChangeNothing) {
    buildMax();
    initSdk();
    StateLog log6, log11;
    max6->loadFull(false, log6.cb());
    max11->loadFull(false, log11.cb());
    loaded("full-unit-11", "Pangle");
    EXPECT_TRUE(log6.states.empty());
    EXPECT_TRUE(max6->isFullLoading);
    EXPECT_EQ(log11.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_TRUE(max11->isFullLoaded);
}

// Covers both orders: an event queued before the adapter is destroyed and handled afterwards, and
// an event fired once the adapter is gone.
TEST_F(AdsMaxTest, AnEventForADestroyedAdapterDoesNothing) {
    buildMax();
    initSdk();
    StateLog log;
    max6->loadFull(false, log.cb());
    sdk.ready["full-unit-6"] = true;
    sdk.fire([&](auto& l) {
        l.onInterstitialLoaded("full-unit-6", FakeMediationSdk::info("full-unit-6", "Pangle"));
    });
    scene->Destroy(&max6->gameObject());  // queued but not yet run
    step(2);
    EXPECT_TRUE(log.states.empty());
    sdk.fire([&](auto& l) {
        l.onInterstitialHidden("full-unit-6", FakeMediationSdk::info("full-unit-6", "Pangle"));
    });
    step(2);
    // Two adapters were listening, so the one left is adapter 11.
    EXPECT_EQ(sdk.listenerCount(), 1u) << "the destroyed adapter stopped listening";
}

// Firing an event only queues its outcome. One step then delivers both in the order they were
// fired, and once the show is over the fill counts as spent.
TEST_F(AdsMaxTest, InterstitialShowOutcomesArriveThroughTheQueueInOrder) {
    buildMax();
    initSdk();
    max6->loadFull(false, nullptr);
    loaded("full-unit-6", "Pangle");
    StateLog log;
    ASSERT_TRUE(max6->showFull(false, log.cb()));
    const auto info = FakeMediationSdk::info("full-unit-6", "Pangle");
    sdk.fire([&](auto& l) { l.onInterstitialDisplayed("full-unit-6", info); });
    sdk.fire([&](auto& l) { l.onInterstitialHidden("full-unit-6", info); });
    EXPECT_TRUE(log.states.empty()) << "nothing is delivered inside the SDK's call";
    step();
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_CLOSE}));
    EXPECT_FALSE(max6->isFullLoaded);
}

TEST_F(AdsMaxTest, RevenueOfItsOwnUnitsIsReportedOnceAndOtherUnitsAreIgnored) {
    buildMax();
    initSdk();
    // Counts every ad_impression logged so far, so the test compares against a count taken
    // beforehand instead of expecting an absolute number.
    auto impressions = [&] {
        const auto ev = analytics->events();
        return std::count(ev.begin(), ev.end(), std::string("ad_impression"));
    };
    const auto before = impressions();
    sdk.fire([&](auto& l) {
        l.onInterstitialRevenuePaid("full-unit-6", FakeMediationSdk::info("full-unit-6", "Pangle", 0.25));
    });
    sdk.fire([&](auto& l) {
        l.onRewardedAdRevenuePaid("someone-elses-unit", FakeMediationSdk::info("x", "Pangle", 9.0));
    });
    step();
    // Both MAX adapters hear every event; only the owner of the unit reports it.
    EXPECT_EQ(impressions(), before + 1);
}

// The adapter's debug lines, read with the log at its debug level: each path names itself.
class AdsMaxDebugLinesTest : public AdsMaxTest {
protected:
    // The level is read before it is lowered so that TearDown can put it back, and the capture
    // starts last, leaving out lines written during the base set-up.
    void SetUp() override {
        AdsMaxTest::SetUp();
        level_ = engine::log::min_level();
        engine::log::set_min_level(engine::log::Level::Debug);
        capture_ = std::make_unique<engine::log::Capture>();
    }
    // Undoes SetUp in reverse. The log level is not part of the fixture, so leaving it at debug
    // would carry over into later tests.
    void TearDown() override {
        capture_.reset();
        engine::log::set_min_level(level_);
        AdsMaxTest::TearDown();
    }
    // Every line in `lines` was written since the last call; starts a new capture.
    void expectLines(const std::vector<std::string>& lines) {
        // Looks for each text within the captured lines, in no particular order. Expected texts
        // may therefore stop at "dt=" and leave the changing number out.
        for (const std::string& l : lines) EXPECT_TRUE(capture_->contains(l)) << "missing: " << l;
        capture_ = std::make_unique<engine::log::Capture>();
    }
    // None of `lines` was written since the last expectLines.
    void expectNone(const std::vector<std::string>& lines) {
        // Does not start a new capture, so it has to come before the expectLines call for the same
        // stretch; after it, the capture would be empty and the check would pass for nothing.
        for (const std::string& l : lines) EXPECT_FALSE(capture_->contains(l)) << "unexpected: " << l;
    }
    engine::log::Level level_ = engine::log::Level::Info;
    std::unique_ptr<engine::log::Capture> capture_;
};

TEST_F(AdsMaxDebugLinesTest, BannerPathsFromRefusalToAShownBanner) {
    buildMax();
    // Asking for a banner before initialisation goes all the way down to tryLoadBanner, which
    // stops there without creating one.
    max6->showBanner(0, 0, -1, nullptr, 0);
    expectLines({"ads max6 showBanner", "ads max6 showBanner not load and load", "ads max6 loadBanner",
                 "ads max6 tryLoadBanner = bn-unit-6", "ads max6 tryLoadBanner not init"});
    initSdk();
    expectLines({"ads max6 init suc", "ads max11 init suc"});
    max6->showBanner(0, 0, -1, nullptr, 0);
    expectLines({"ads max6 tryLoadBanner CreateBanner show"});
    // Hidden while its load is still pending: the loaded event that follows must take the hide
    // branch and not bring the banner back.
    max6->hideBanner(0);
    expectLines({"ads max6 hideBanner"});
    sdk.fire([](auto& l) { l.onBannerLoaded("bn-unit-6", FakeMediationSdk::info("bn-unit-6", "Pangle")); });
    step();
    expectLines({"ads max6 OnBannerAdLoadedEvent=bn-unit-6", "ads max6 OnBannerAdLoadedEvent hide"});
    max6->showBanner(0, 1, 320, nullptr, 0);
    expectLines({"ads max6 showBanner loaded and show"});
    sdk.fire([](auto& l) { l.onBannerLoadFailed("bn-unit-6", {204, "No Fill"}); });
    step();
    expectLines({"ads max6 OnBannerAdLoadFailedEvent=bn-unit-6, err=No Fill"});
    // Two characters are treated like an empty id, so no load is attempted.
    max11->bannerId = "bn";
    max11->loadBanner(0, nullptr);
    expectLines({"ads max11 tryLoadBanner bannerid is empty"});
}

// Follows one held fill through its minute. The splash id is too short, so the splash request is
// turned into an ordinary interstitial one, and the log says so for the load and again for the
// show.
TEST_F(AdsMaxDebugLinesTest, AnAppLovinFillHeldBackSaysSoUntilItsMinuteIsOver) {
    buildMax("static-09");
    initSdk();
    mode(1, 5);
    max6->loadFull(true, nullptr);
    expectLines(
        {"ads max6 loadFull isSplash=True, stateShowAppLlovin=1", "ads max6 loadFull change is splash"});
    loaded("full-unit-6", "AppLovin");
    max6->loadFull(false, nullptr);
    expectLines({"ads max6 loadFull loading=False or loaded=True",
                 "ads max6 loadFull load ok and wait -> call cb AD_LOAD_OK_WAIT"});
    EXPECT_EQ(max6->getFullLoaded(false), 0);
    expectLines({"ads max6 getFullLoaded issplash=False, stateShowAppLlovin=1",
                 "ads max6 getFullLoaded 1 check reject applovin", "ads max6 getFullLoaded 1 reject applovin",
                 "ads max6 getFullLoaded1 re=0, dt="});
    advance(60000);
    // After the minute loadFull checks readiness itself, which is why getFullLoaded lines are
    // expected below without a direct call.
    max6->loadFull(false, nullptr);
    expectNone({"ads max6 getFullLoaded 1 reject applovin"});
    expectLines({"ads max6 loadFull load ok and overtime wait -> call cb AD_LOAD_OK",
                 "ads max6 loadFull loaded and ready", "ads max6 getFullLoaded 1 check reject applovin",
                 "ads max6 getFullLoaded1 re=1, dt="});
    ASSERT_TRUE(max6->showFull(true, nullptr));
    expectLines({"ads max6 showFull isspalsh=True", "ads max6 showFull change is splash",
                 "ads max6 showFull isspalsh netname=AppLovin"});
}

TEST_F(AdsMaxDebugLinesTest, RewardedReadinessNamesTheRuleThatRejectedIt) {
    buildMax();
    initSdk();
    mode(2, 5);
    max6->loadGift(nullptr);
    giftLoaded("gift-unit-6", "Unity Ads");
    EXPECT_FALSE(max6->getGiftLoaded());
    expectLines({"ads max6 loadGift stateShowAppLlovin=2",
                 "ads max6 getGiftLoaded getGiftLoaded stateShowAppLlovin=2",
                 "ads max6 getGiftLoaded 2 reject applovin", "ads max6 getGiftLoaded re=False, dt="});
    // Mode 2 hides the fill from getGiftLoaded but does not discard it: a further loadGift finds
    // it loaded and reports AD_LOAD_OK without a new request.
    max6->loadGift(nullptr);
    expectLines({"ads max6 loadGift loading=False or loaded=True",
                 "ads max6 loadGift load ok -> call cb AD_LOAD_OK"});
    // The same Unity Ads fill is judged again under mode 1 with no reload in between.
    mode(1, 5);
    EXPECT_TRUE(max6->getGiftLoaded()) << "mode 1 holds only AppLovin's own fills";
    expectLines({"ads max6 getGiftLoaded re=True, dt="});
    ASSERT_TRUE(max6->showGift(nullptr));
    expectLines({"ads max6 showGift", "ads max6 showGift netname=Unity Ads"});
}

}  // namespace
}  // namespace adstest
