/*
 * Drives the simulated ad SDK on a fake clock and checks which listener events come, in what order
 * and after how much simulated time. The fixture builds an SDK in deterministic mode, attaches a
 * recording listener and moves time in 10 ms steps, pumping after each one. Most fixture tests
 * call make, then init, then load and show ads, and compare the listener's space-separated event
 * names. The tests outside the fixture build their own SDK and clock to check seeding, demand
 * source weights and country overrides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "host/adnet/SimMediationSdk.h"
#include "tests/host/adnet/RecordingListener.h"

namespace {

using adnet_test::RecordingListener;
using host::adnet::AdFormat;
using host::adnet::AdProfile;
using host::adnet::BannerPosition;
using host::adnet::FormatProfile;
using host::adnet::SimMediationSdk;
using host::adnet::AdErrorCode::kAdNotReady;
using host::adnet::AdErrorCode::kDisplayFailed;
using host::adnet::AdErrorCode::kNoFill;
using host::adnet::AdErrorCode::kNotInitialized;

// A profile without chance: fixed delays, every load fills from AppLovin, nothing fails.
AdProfile plainProfile() {
    AdProfile p;
    // Equal minimum and maximum values make each delay exact: initialisation is due after 100 ms
    // and a load answers after 500 ms. The tests step just short of these times and then just past
    // them.
    p.initMinMs = p.initMaxMs = 100;
    p.country = "US";
    for (FormatProfile& f : p.formats) {
        f.fill = 1.0;
        f.latencyMinMs = f.latencyMaxMs = 500;
        f.revenueMin = f.revenueMax = 0.01;
        f.displayFailure = 0;
        f.clickRate = 0;
        f.rewardCompletion = 1.0;
        // A full-screen ad stays for the 5 s countdown plus 1 s of viewing when the viewer acts by
        // itself, so the waits in the tests are sized around 6 s.
        f.countdownSeconds = 5;
        f.viewMinSeconds = f.viewMaxSeconds = 1;
        f.expireSeconds = 60;
        f.refreshSeconds = 30;
        f.sources = {{"AppLovin", 1}};
    }
    return p;
}

// Holds one SDK with its clock and listener. make must run before the other helpers, because sdk
// and listener are empty until then. Calling it again replaces both but leaves the clock where it
// was, so a test counts time from its latest call.
class SimSdkTest : public ::testing::Test {
protected:
    // The default seed is fixed, so whatever the SDK still draws at random repeats from run to
    // run.
    void make(AdProfile profile, SimMediationSdk::Viewer viewer = SimMediationSdk::Viewer::Auto,
              uint64_t seed = 7) {
        SimMediationSdk::Options o;
        o.mode = SimMediationSdk::Mode::Deterministic;
        o.viewer = viewer;
        o.seed = seed;
        o.clock = &clock;
        o.profile = std::move(profile);
        sdk = std::make_unique<SimMediationSdk>(o);
        // The fixture has to own this pointer: the SDK holds its listeners weakly and would lose
        // one that nobody else keeps.
        listener = std::make_shared<RecordingListener>();
        sdk->addListener(listener);
    }
    // Moves the clock in frame-sized steps, pumping each, as the programs do.
    void advance(int64_t ms) {
        // Rounds up to whole steps: advance(25) runs for t = 0, 10 and 20 and moves the clock 30
        // ms. Small steps matter because one event can start the wait for the next, as a display
        // starts a countdown.
        for (int64_t t = 0; t < ms; t += 10) {
            clock.advance_ms(10);
            sdk->pump();
        }
    }
    // The 200 ms wait covers the 100 ms delay of plainProfile; a profile with a longer delay needs
    // a longer wait here. Clearing the listener drops the init event, so later checks of the names
    // start from nothing.
    void init() {
        sdk->setSdkKey("test-sdk-key");
        sdk->initialize();
        advance(200);
        ASSERT_TRUE(sdk->isInitialized());
        listener->clear();
    }

    // Declared before sdk so that it is destroyed after it, since the SDK is given a raw pointer
    // to this clock.
    engine::FakeClock clock;
    std::unique_ptr<SimMediationSdk> sdk;
    std::shared_ptr<RecordingListener> listener;
};

TEST_F(SimSdkTest, InitialisesAfterItsDelayAndReportsTheProfileCountry) {
    AdProfile p = plainProfile();
    p.country = "VN";
    make(p);
    sdk->setSdkKey("key");
    sdk->initialize();
    sdk->initialize();  // a second call changes nothing
    // Nine steps stop at 90 ms, before the 100 ms delay has passed; the two steps further down
    // reach 110 ms.
    advance(90);
    EXPECT_FALSE(sdk->isInitialized());
    EXPECT_EQ(sdk->configuration().countryCode, "");
    advance(20);
    EXPECT_TRUE(sdk->isInitialized());
    EXPECT_EQ(listener->names(), "init");
    // The recorder stores the country of an init event in the unit field, as that event belongs to
    // no ad unit.
    EXPECT_EQ(listener->last("init").unit, "VN");
    EXPECT_EQ(sdk->configuration().countryCode, "VN");
}

// Each pass has one cause for staying uninitialised: the first leaves out the key with the fault
// off, the second sets the key with the fault on. The wait of 10 s is a hundred times the normal
// delay.
TEST_F(SimSdkTest, NeverInitialisesWithoutAKeyOrWithTheFaultSwitch) {
    for (bool withKey : {false, true}) {
        SCOPED_TRACE(withKey ? "fault switch" : "no key");
        AdProfile p = plainProfile();
        p.faults.neverInitialize = withKey;
        make(p);
        if (withKey) sdk->setSdkKey("key");
        // Capturing starts just before initialize, so the message looked for below cannot come
        // from building the SDK.
        engine::log::Capture log;
        sdk->initialize();
        advance(10000);
        EXPECT_FALSE(sdk->isInitialized());
        EXPECT_EQ(listener->names(), "");
        if (!withKey) {
            EXPECT_TRUE(log.contains("without an SDK key"));
        }
        // Loads before initialisation fail rather than hang.
        sdk->loadInterstitial("inter-1");
        // This wait is shorter than the 500 ms load latency, so the failure comes from the missing
        // initialisation and not from a load that ran its course.
        advance(100);
        EXPECT_EQ(listener->names(), "inter_load_failed");
        EXPECT_EQ(listener->last("inter_load_failed").error.code, kNotInitialized);
    }
}

// The last case keeps the fill rate at 1.0 with the switch on, which shows that the switch wins
// over the rate. A failed load takes as long as a filled one: nothing at 490 ms, one event by 510
// ms.
TEST_F(SimSdkTest, LoadAnswersAfterItsLatencyByFillOrNoFill) {
    struct Case {
        const char* name;
        double fill;
        bool noFillFault;
        const char* expected;
    };
    const Case cases[] = {
        {"fills", 1.0, false, "rw_loaded"},
        {"never fills", 0.0, false, "rw_load_failed"},
        {"no-fill switch", 1.0, true, "rw_load_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdProfile p = plainProfile();
        p.formats[static_cast<int>(AdFormat::Rewarded)].fill = c.fill;
        p.faults.noFill = c.noFillFault;
        make(p);
        init();
        sdk->loadRewardedAd("rw-1");
        advance(490);
        EXPECT_EQ(listener->names(), "");
        EXPECT_FALSE(sdk->isRewardedAdReady("rw-1"));
        advance(20);
        EXPECT_EQ(listener->names(), c.expected);
        // Copied by value, so the event stays valid whatever events() hands back.
        const auto e = listener->events().front();
        EXPECT_EQ(e.unit, "rw-1");
        if (std::string(c.expected) == "rw_loaded") {
            EXPECT_EQ(e.info.networkName, "AppLovin");
            EXPECT_EQ(e.info.adFormat, "REWARDED");
            EXPECT_TRUE(sdk->isRewardedAdReady("rw-1"));
            EXPECT_FALSE(sdk->isInterstitialReady("rw-1"));  // a unit is of one format
        } else {
            EXPECT_EQ(e.error.code, kNoFill);
            EXPECT_FALSE(sdk->isRewardedAdReady("rw-1"));
        }
    }
}

TEST_F(SimSdkTest, AHangingLoadNeverAnswersAndASecondLoadJoinsIt) {
    AdProfile p = plainProfile();
    p.faults.hangOnLoad = true;
    make(p);
    init();
    sdk->loadInterstitial("inter-1");
    sdk->loadInterstitial("inter-1");
    // Two minutes go far past both the 500 ms latency and the 60 s expiry, so neither of them ends
    // a hung load.
    advance(120000);
    EXPECT_EQ(listener->names(), "");
    EXPECT_FALSE(sdk->isInterstitialReady("inter-1"));
    // The switch off: the unit still waits for the load under way (as a real hung request would).
    sdk->setFaults({});
    sdk->loadInterstitial("inter-1");
    advance(1000);
    EXPECT_EQ(listener->names(), "");
    // Three load calls count as one, because a call for a unit with a load under way starts
    // nothing new.
    EXPECT_EQ(sdk->stats().loads, 1);
}

TEST_F(SimSdkTest, ALoadedAdExpiresAndThenFailsToShow) {
    make(plainProfile());
    init();
    sdk->loadInterstitial("inter-1");
    advance(600);
    ASSERT_TRUE(sdk->isInterstitialReady("inter-1"));
    // The ad loaded 500 ms after the request, so it is 100 ms old here. This wait makes it 59.1 s
    // old, just inside its 60 s life, and the next second makes it 60.1 s, just outside.
    advance(59000);
    EXPECT_TRUE(sdk->isInterstitialReady("inter-1"));
    advance(1000);
    EXPECT_FALSE(sdk->isInterstitialReady("inter-1"));  // loaded, but no longer ready
    listener->clear();
    sdk->showInterstitial("inter-1");
    advance(100);
    EXPECT_EQ(listener->names(), "inter_display_failed");
    EXPECT_EQ(listener->last("inter_display_failed").error.code, kAdNotReady);
    EXPECT_FALSE(sdk->fullScreenAd().up);
}

TEST_F(SimSdkTest, AnInterstitialDisplaysPaysCountsDownAndHidesByItself) {
    make(plainProfile());
    init();
    sdk->loadInterstitial("inter-1");
    advance(600);
    listener->clear();
    sdk->showInterstitial("inter-1", "back_menu");
    // The show call itself uses up the ad, before any pump, so a second show in the same frame
    // finds nothing ready.
    EXPECT_FALSE(sdk->isInterstitialReady("inter-1"));  // an ad shows once
    ASSERT_TRUE(sdk->fullScreenAd().up);
    EXPECT_EQ(sdk->fullScreenAd().networkName, "AppLovin");
    EXPECT_EQ(sdk->fullScreenAd().placement, "back_menu");
    // Display and revenue both fall within these 400 ms. At most 0.4 s of the 5 s countdown has
    // gone by then, so more than 4 s must remain.
    advance(400);
    EXPECT_EQ(listener->names(), "inter_displayed inter_revenue");
    EXPECT_DOUBLE_EQ(listener->last("inter_revenue").info.revenue, 0.01);
    EXPECT_FALSE(sdk->fullScreenAd().canClose);
    EXPECT_GT(sdk->fullScreenAd().remainingSeconds, 4.0);
    // Now 5.4 s after the show, the countdown is over but the extra second of viewing is not. The
    // 1.2 s wait below brings the total to 6.6 s, enough for the 6 s stay and the short delay
    // before display.
    advance(5000);
    EXPECT_TRUE(sdk->fullScreenAd().canClose);  // countdown over, the viewer stays a second
    EXPECT_DOUBLE_EQ(sdk->fullScreenAd().remainingSeconds, 0.0);
    advance(1200);
    EXPECT_EQ(listener->names(), "inter_displayed inter_revenue inter_hidden");
    EXPECT_FALSE(sdk->fullScreenAd().up);
    EXPECT_EQ(sdk->stats().impressions[static_cast<int>(AdFormat::Interstitial)], 1);
}

// Rates of 1.0 and 0.0 leave nothing to chance, so one ad each is enough. An abandoned ad still
// brings revenue, which is paid on display; only the reward event is missing.
TEST_F(SimSdkTest, TheHeadlessViewerFinishesOrAbandonsRewardedAdsByTheCompletionRate) {
    for (double completion : {1.0, 0.0}) {
        SCOPED_TRACE(completion);
        AdProfile p = plainProfile();
        p.formats[static_cast<int>(AdFormat::Rewarded)].rewardCompletion = completion;
        make(p);
        init();
        sdk->loadRewardedAd("rw-1");
        advance(600);
        listener->clear();
        sdk->showRewardedAd("rw-1");
        advance(10000);
        if (completion == 1.0)
            EXPECT_EQ(listener->names(), "rw_displayed rw_revenue rw_reward rw_hidden");
        else
            EXPECT_EQ(listener->names(), "rw_displayed rw_revenue rw_hidden");
        EXPECT_EQ(sdk->stats().rewards, completion == 1.0 ? 1 : 0);
    }
}

TEST_F(SimSdkTest, InteractiveRewardedAdAsksBeforeClosingEarlyAndEarnsOnlyAtTheEnd) {
    make(plainProfile(), SimMediationSdk::Viewer::Interactive);
    init();
    sdk->loadRewardedAd("rw-1");
    advance(600);
    listener->clear();
    sdk->showRewardedAd("rw-1");
    EXPECT_FALSE(sdk->pressClose());  // not on screen yet
    advance(400);
    // The profile has a click rate of 0, so the rw_clicked event below can only come from this
    // press.
    EXPECT_TRUE(sdk->pressAd());
    EXPECT_TRUE(sdk->pressClose());
    EXPECT_TRUE(sdk->fullScreenAd().asking);
    EXPECT_TRUE(sdk->answerClose(false));  // keep watching
    EXPECT_FALSE(sdk->fullScreenAd().asking);
    advance(100);
    EXPECT_EQ(listener->names(), "rw_displayed rw_revenue rw_clicked");
    // The 5 s countdown ends early in this minute and earns the reward. If staying longer paid
    // again, the names below would hold a second rw_reward.
    advance(60000);  // nobody closes it: it stays up, earned once
    EXPECT_TRUE(sdk->fullScreenAd().up);
    EXPECT_TRUE(sdk->fullScreenAd().rewardEarned);
    EXPECT_TRUE(sdk->pressClose());  // earned: closes without asking
    advance(200);
    EXPECT_EQ(listener->names(), "rw_displayed rw_revenue rw_clicked rw_reward rw_hidden");

    // A second ad closed early: the question, then no reward.
    sdk->loadRewardedAd("rw-1");
    advance(600);
    listener->clear();
    sdk->showRewardedAd("rw-1");
    // Two seconds in, the 5 s countdown is still running and no reward is earned, which is why the
    // close press leads to a question.
    advance(2000);
    EXPECT_FALSE(sdk->answerClose(true));  // nothing asked yet
    EXPECT_TRUE(sdk->pressClose());
    EXPECT_TRUE(sdk->answerClose(true));
    EXPECT_FALSE(sdk->fullScreenAd().up);
    // The ad is already down; this wait gives a reward wrongly left pending time to show up in the
    // names.
    advance(10000);
    EXPECT_EQ(listener->names(), "rw_displayed rw_revenue rw_hidden");
}

// At 400 ms the press is refused outright, without the question a rewarded ad would ask. After 5 s
// more the countdown has ended and the same press is accepted.
TEST_F(SimSdkTest, InteractiveInterstitialClosesOnlyAfterItsCountdown) {
    make(plainProfile(), SimMediationSdk::Viewer::Interactive);
    init();
    sdk->loadInterstitial("inter-1");
    advance(600);
    sdk->showInterstitial("inter-1");
    advance(400);
    EXPECT_FALSE(sdk->pressClose());
    EXPECT_FALSE(sdk->fullScreenAd().asking);  // interstitials never ask
    advance(5000);
    EXPECT_TRUE(sdk->pressClose());
    advance(200);
    EXPECT_TRUE(listener->has("inter_hidden"));
}

// Both ads are loaded in each case, so the refusal is not for want of an ad and the code is
// kDisplayFailed, not kAdNotReady. The interactive viewer keeps the first ad on screen, because
// nobody presses close.
TEST_F(SimSdkTest, ShowsThatCannotDisplayReportADisplayFailureAndNoImpression) {
    struct Case {
        const char* name;
        bool fault;
        bool secondWhileUp;
    };
    for (const Case& c : {Case{"display-fails switch", true, false}, Case{"another ad up", false, true}}) {
        SCOPED_TRACE(c.name);
        AdProfile p = plainProfile();
        p.faults.displayFails = c.fault;
        make(p, SimMediationSdk::Viewer::Interactive);
        init();
        sdk->loadInterstitial("inter-1");
        sdk->loadRewardedAd("rw-1");
        advance(600);
        listener->clear();
        if (c.secondWhileUp) {
            sdk->showInterstitial("inter-1");
            advance(400);
            // Drops the interstitial's own display and revenue events, so that only the answer to
            // the refused show is compared.
            listener->clear();
        }
        sdk->showRewardedAd("rw-1");
        advance(600);
        EXPECT_EQ(listener->names(), "rw_display_failed");
        EXPECT_EQ(listener->last("rw_display_failed").error.code, kDisplayFailed);
        EXPECT_EQ(sdk->stats().impressions[static_cast<int>(AdFormat::Rewarded)], 0);
    }
}

TEST_F(SimSdkTest, EveryListenerHearsEveryUnitAndAGoneListenerHearsNothing) {
    make(plainProfile());
    auto second = std::make_shared<RecordingListener>();
    auto removed = std::make_shared<RecordingListener>();
    auto dropped = std::make_shared<RecordingListener>();
    sdk->addListener(second);
    sdk->addListener(removed);
    sdk->addListener(dropped);
    // The test keeps its own pointer to this listener, so its later silence comes from the removal
    // and not from its destruction.
    sdk->removeListener(removed.get());
    std::weak_ptr<RecordingListener> droppedWeak = dropped;
    dropped.reset();  // the SDK holds it weakly: it is gone now
    EXPECT_TRUE(droppedWeak.expired());
    init();
    // init clears only the fixture's listener; this one still holds its init event.
    second->clear();
    sdk->loadInterstitial("inter-a");
    sdk->loadInterstitial("inter-b");
    advance(600);
    EXPECT_EQ(listener->names(), "inter_loaded inter_loaded");
    EXPECT_EQ(second->names(), "inter_loaded inter_loaded");
    // The names do not tell the two units apart. A set compares the units without depending on
    // which of the two loads answers first.
    std::set<std::string> units;
    for (const auto& e : second->events()) units.insert(e.unit);
    EXPECT_EQ(units, (std::set<std::string>{"inter-a", "inter-b"}));
    EXPECT_EQ(removed->names(), "");
}

TEST_F(SimSdkTest, ABannerLoadsPaysWhenShownAndRefreshesOnlyWhileShown) {
    make(plainProfile());
    init();
    sdk->createBanner("bn-1", BannerPosition::TopCenter);
    sdk->setBannerExtraParameter("bn-1", "adaptive_banner", "false");
    sdk->setBannerWidth("bn-1", 320);
    advance(600);
    EXPECT_EQ(listener->names(), "banner_loaded");  // loaded but hidden: no impression
    EXPECT_FALSE(sdk->bannerView().visible);
    EXPECT_TRUE(sdk->bannerView().filled);
    sdk->showBanner("bn-1");
    advance(20);
    EXPECT_EQ(listener->names(), "banner_loaded banner_revenue");
    host::adnet::BannerView v = sdk->bannerView();
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.position, BannerPosition::TopCenter);
    EXPECT_FALSE(v.adaptive);
    EXPECT_FLOAT_EQ(v.widthDp, 320);
    EXPECT_EQ(v.networkName, "AppLovin");
    // The 30 s interval plus the 500 ms load make 30.5 s, so this wait has room for one refresh
    // but not for two.
    advance(31000);  // one refresh: a new ad, a new impression
    EXPECT_EQ(listener->names(), "banner_loaded banner_revenue banner_loaded banner_revenue");
    sdk->hideBanner("bn-1");
    listener->clear();
    // Four refresh intervals pass while the banner is hidden, and none of them may load anything.
    advance(120000);
    EXPECT_EQ(listener->names(), "");
    // Destroyed while a refresh load is under way: the load reports nothing.
    sdk->showBanner("bn-1");
    advance(30000);
    listener->clear();
    sdk->destroyBanner("bn-1");
    // Ten times the load latency, so an answer that outlived the banner would have arrived by now.
    advance(5000);
    EXPECT_FALSE(sdk->bannerView().visible);
    EXPECT_EQ(listener->names(), "");
}

// Neither a key nor initialize is given here. Creating a banner starts its load by itself, which
// is why a failure arrives without any load call.
TEST_F(SimSdkTest, ABannerCreatedBeforeInitialisationFails) {
    make(plainProfile());
    sdk->createBanner("bn-1", BannerPosition::BottomCenter);
    advance(100);
    EXPECT_EQ(listener->names(), "banner_load_failed");
    EXPECT_EQ(listener->last("banner_load_failed").error.code, kNotInitialized);
}

// The events of a busy minute, with their times, as text.
std::string busyMinute(uint64_t seed) {
    engine::FakeClock clock;
    SimMediationSdk::Options o;
    o.mode = SimMediationSdk::Mode::Deterministic;
    o.seed = seed;
    o.clock = &clock;
    SimMediationSdk sdk(o);
    auto l = std::make_shared<RecordingListener>();
    sdk.addListener(l);
    sdk.setSdkKey("key");
    sdk.initialize();
    std::string out;
    // 6000 steps of 10 ms make one minute, in twelve rounds of 5 s. The first round loads at step
    // 300 and shows at step 450, 1.5 s later; the last does so at 5800 and 5950.
    for (int step = 0; step < 6000; ++step) {
        clock.advance_ms(10);
        sdk.pump();
        if (step % 500 == 300) {
            sdk.loadInterstitial("inter-1");
            sdk.loadRewardedAd("rw-1");
        }
        if (step % 500 == 450) {
            // Shown without asking whether it is ready, so a missing ad leaves its failure in the
            // text too. The rewarded show may then meet the interstitial on screen, and that
            // outcome is compared as well.
            sdk.showInterstitial("inter-1");
            if (sdk.isRewardedAdReady("rw-1")) sdk.showRewardedAd("rw-1");
        }
        // Emptying the listener after each step writes an event once, under the step in which it
        // came.
        for (const auto& e : l->events())
            out += std::to_string(step) + ":" + e.name + ":" + e.info.networkName + " ";
        l->clear();
    }
    return out;
}

// A different seed must change the text, or the seed would not be in use. The last check makes
// sure that the compared runs really showed an ad.
TEST(SimSdkDeterminism, TheSameSeedGivesTheSameEventsAtTheSameSteps) {
    const std::string a = busyMinute(42);
    EXPECT_EQ(a, busyMinute(42));
    EXPECT_NE(a, busyMinute(43));
    EXPECT_NE(a.find("inter_displayed"), std::string::npos);
}

// Weights of 3, 1 and 0 should give AppLovin 3/4 of the fills and the last source none. Over 2000
// draws the standard deviation is about 0.01, so the tolerance of 0.04 is some four deviations
// wide.
TEST(SimSdkMix, FillsFollowTheDemandSourceWeights) {
    engine::FakeClock clock;
    AdProfile p = plainProfile();
    FormatProfile& inter = p.formats[static_cast<int>(AdFormat::Interstitial)];
    inter.sources = {{"AppLovin", 3}, {"Google AdMob", 1}, {"Never", 0}};
    SimMediationSdk::Options o;
    o.mode = SimMediationSdk::Mode::Deterministic;
    o.clock = &clock;
    o.profile = p;
    SimMediationSdk sdk(o);
    auto l = std::make_shared<RecordingListener>();
    sdk.addListener(l);
    sdk.setSdkKey("key");
    sdk.initialize();
    clock.advance_ms(200);
    sdk.pump();
    std::map<std::string, int> bySource;
    for (int i = 0; i < 2000; ++i) {
        // Each load needs a unit of its own: loads for one unit would join the request under way
        // and give a single draw.
        sdk.loadInterstitial("inter-" + std::to_string(i));
    }
    clock.advance_ms(1000);
    sdk.pump();
    for (const auto& e : l->events())
        if (e.name == "inter_loaded") ++bySource[e.info.networkName];
    EXPECT_EQ(bySource["Never"], 0);
    EXPECT_EQ(bySource["AppLovin"] + bySource["Google AdMob"], 2000);
    EXPECT_NEAR(bySource["AppLovin"] / 2000.0, 0.75, 0.04);
}

// The base profile fills every interstitial and the VN section fills none. The reported country is
// VN, so a failed load proves that the override was applied; without it the second event would be
// inter_loaded.
TEST(SimSdkCountry, TheReportedCountryChoosesItsOverrides) {
    std::string error;
    auto p = AdProfile::Parse(R"({"country": "VN", "init_ms": [10, 10],
        "interstitial": {"fill": 1, "latency_ms": [100, 100]},
        "countries": {"VN": {"interstitial": {"fill": 0}}}})",
                              error);
    ASSERT_TRUE(p) << error;
    engine::FakeClock clock;
    SimMediationSdk::Options o;
    o.mode = SimMediationSdk::Mode::Deterministic;
    o.clock = &clock;
    o.profile = *p;
    SimMediationSdk sdk(o);
    auto l = std::make_shared<RecordingListener>();
    sdk.addListener(l);
    sdk.setSdkKey("key");
    sdk.initialize();
    clock.advance_ms(20);
    sdk.pump();
    sdk.loadInterstitial("inter-1");
    clock.advance_ms(200);
    sdk.pump();
    EXPECT_EQ(l->names(), "init inter_load_failed");
}

}  // namespace
