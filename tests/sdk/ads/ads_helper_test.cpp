// The orchestrator's pacing rules, waterfalls, watchdogs and counters, over scriptable adapters.

#include <gtest/gtest.h>

#include "sdk/ads/AdTrace.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::AdHoldRule;
using zephra::sdk::AdTraceRecord;
using zephra::sdk::AdTraceVerdict;

// Fixture for the pacing and waterfall tests. A test usually stores its settings, builds the
// helper, marks fake adapters as ready and then plays the network's part with reportFull() or
// reportGift(). The showGift() answers checked here are 0 for shown, -1 for too soon after the
// last one, -2 for nothing shown and -3 while another ad is up.
class AdsHelperTest : public AdsFixture {
protected:
    // Requests seen by the trace sink.
    std::vector<AdTraceRecord> traced;
    // Holds its own copy of each record's place, made inside the sink, so the later checks do not
    // depend on the text the record pointed to. Entries match traced by index.
    std::vector<std::string> tracedPlaces;

    // Needs the helper, so it is called after build() and before the first request that should be
    // recorded.
    void traceAll() {
        helper->setTraceSink([this](const AdTraceRecord& r) {
            traced.push_back(r);
            tracedPlaces.emplace_back(r.place);
        });
    }
    // The default level of 1 matters to the tests of level rules. The callback writes into log,
    // which therefore has to outlive the show.
    bool showIngame(StateLog* log = nullptr, int level = 1) {
        return helper->showFull(false, level, false, false, "show_ingame", true, true,
                                log ? log->cb() : nullptr);
    }
};

// The daily counter holds the shows that are left, so one show takes it from 200 to 199, while the
// other two counters go up from zero.
TEST_F(AdsHelperTest, FirstShownInterstitialCountsStoresAndLogs) {
    build({6});
    traceAll();
    fakes[6]->fullReady = true;
    StateLog log;
    ASSERT_TRUE(showIngame(&log));
    EXPECT_TRUE(logged("show_ads_full_call"));
    EXPECT_TRUE(logged("show_ads_full"));
    EXPECT_TRUE(logged("show_ads_full_6"));
    EXPECT_TRUE(logged("show_ads_total"));
    EXPECT_TRUE(logged("show_ads_total_001"));
    EXPECT_EQ(prefs().getInt("mem_count_to_show", -1), 1);
    EXPECT_EQ(prefs().getInt("mem_ads_count_showFull", -1), 199);
    EXPECT_EQ(prefs().getInt("count_full_4_point", -1), 1);
    EXPECT_TRUE(helper->isShowFulled);
    EXPECT_TRUE(helper->isAdsShowing);
    EXPECT_EQ(helper->statuschekAdsFullErr, 1) << "a pending show is marked for the focus-loss watchdog";
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0].verdict, AdTraceVerdict::Shown);
    EXPECT_EQ(traced[0].networkId, 6);
    EXPECT_EQ(tracedPlaces[0], "show_ingame");

    // The close takes the pending mark from 1 back to 0, which leaves the focus-loss watchdog
    // nothing to act on.
    fakes[6]->reportFull(AD_State::AD_SHOW);
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    step();
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_CLOSE}));
    EXPECT_FALSE(helper->isAdsShowing);
    EXPECT_EQ(helper->statuschekAdsFullErr, 0);
    // Closed within 3 s: the watchdog stays quiet.
    advance(3000);
    EXPECT_EQ(log.states.size(), 2u);
}

// The missed-callback report comes at exactly 3000 ms, not at 2999, and is sent once. A late close
// is still passed on, so a caller can get AD_SHOW_MISS_CB followed by AD_CLOSE for the same ad and
// must cope with both.
TEST_F(AdsHelperTest, InterstitialWithoutCloseGetsMissedCallbackAfterThreeSecondsAndLaterClose) {
    build({6});
    fakes[6]->fullReady = true;
    StateLog log;
    ASSERT_TRUE(showIngame(&log));
    fakes[6]->reportFull(AD_State::AD_SHOW);
    advance(2999);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW}));
    advance(1);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_SHOW_MISS_CB}));
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    advance(10000);
    EXPECT_EQ(log.states,
              (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_SHOW_MISS_CB, AD_State::AD_CLOSE}));
}

// Of the three watchdog calls, the first finds no show and the third finds the second already
// waiting, so one report results. The network never reports AD_SHOW here, which is why the log
// holds nothing else.
TEST_F(AdsHelperTest, FocusLossWatchdogActsOnlyOnAPendingShowAndOnce) {
    build({6});
    StateLog log;
    helper->waitStatusAdsCloseErr();  // nothing pending: nothing happens
    fakes[6]->fullReady = true;
    ASSERT_TRUE(showIngame(&log));
    helper->statuschekAdsFullErr = 2;  // the app lost focus during the show
    helper->waitStatusAdsCloseErr();
    helper->waitStatusAdsCloseErr();
    advance(5000);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW_MISS_CB}));
}

// Removal treats the calls differently: a show returns false without calling back, a load calls
// back with a failure, and a banner request reaches no adapter. The rewarded request still returns
// 0.
TEST_F(AdsHelperTest, RemovedAdsStopInterstitialsAndBannersButNotRewardedAds) {
    prefs().setInt("key_mem_rm_ads", 1);
    build({6});
    traceAll();
    fakes[6]->fullReady = fakes[6]->giftReady = true;
    StateLog full, load, gift;
    EXPECT_FALSE(showIngame(&full));
    helper->loadFull4ThisTurn(false, 5, false, load.cb());
    EXPECT_EQ(load.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    helper->showBanner(zephra::sdk::AD_BANNER_POS::TOP, zephra::sdk::App_Open_ad_Orien::Orien_Portraid, -1,
                       0);
    // Eight seconds is past the 7 s initialisation, so a banner request that was merely waiting
    // would have been replayed by now.
    advance(8000);
    EXPECT_EQ(fakes[6]->count("showBanner"), 0);
    EXPECT_EQ(helper->showGift(1, "bonus_money_game_completed", gift.cb()), 0);
    EXPECT_TRUE(full.states.empty());
    ASSERT_GE(traced.size(), 1u);
    EXPECT_EQ(traced[0].rule, AdHoldRule::AdsRemoved);
}

// With the band "1,10,3" and requests at level 1, the sequence is shown, held, held, shown: after
// a show the third request passes. The spacing is set to 0 so that time cannot be the cause of a
// hold.
TEST_F(AdsHelperTest, LevelBandAllowsOneInNRequestsAfterAShow) {
    prefs().setString("cf_fullNumover", "1,10,3");
    prefs().setInt("cf_fullDeltatime", 0);
    build({6});
    traceAll();
    fakes[6]->fullReady = true;
    EXPECT_TRUE(showIngame()) << "the first request after a start passes the band rule";
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    step();
    // Made ready again so that the next two refusals come from the band and not from a lack of
    // ads.
    fakes[6]->fullReady = true;
    EXPECT_FALSE(showIngame());
    EXPECT_FALSE(showIngame());
    EXPECT_TRUE(showIngame());
    ASSERT_EQ(traced.size(), 4u);
    EXPECT_EQ(traced[1].rule, AdHoldRule::LevelBand);
    EXPECT_EQ(traced[2].rule, AdHoldRule::LevelBand);
    EXPECT_EQ(traced[3].verdict, AdTraceVerdict::Shown);
}

// With a wait of 60 s, a load is allowed at 30 s because 2 x 30 reaches 60, while a show still
// answers 0. The show is allowed at 60 s, so loading can begin at half the wait.
TEST_F(AdsHelperTest, TimeSinceFirstLaunchCountsDoubleForLoadsAndOnceForShows) {
    prefs().setInt("cf_fullTimeStart", 60);
    build({6});
    fakes[6]->fullLoadAnswer = AD_State::AD_LOAD_OK;
    StateLog early, later;
    helper->loadFull4ThisTurn(false, 5, false, early.cb());
    EXPECT_EQ(early.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
    clock.advance_ms(30000);
    helper->loadFull4ThisTurn(false, 5, false, later.cb());
    EXPECT_EQ(later.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_EQ(helper->checkShowFull(false, 5), 0);
    clock.advance_ms(30000);
    EXPECT_EQ(helper->checkShowFull(false, 5), 1);
}

// The two networks of the first list and the one after "re:" are each asked once. The caller gets
// a single failure for the whole walk, not one per network. The preload has no callback and is
// counted under its own name, so it does not disturb the count for adapter 0.
TEST_F(AdsHelperTest, LoadWaterfallAsksEachListedNetworkOnceThenFailsOnce) {
    prefs().setString("cf_step_full", "cir:6,0#re:10");
    build({0, 6, 10});
    StateLog log;
    helper->loadFull4ThisTurn(false, 5, false, log.cb());
    step();
    EXPECT_EQ(fakes[0]->count("loadFull:nocb"), 1) << "the preload of the in-house adapter";
    EXPECT_EQ(fakes[6]->count("loadFull"), 1);
    EXPECT_EQ(fakes[0]->count("loadFull"), 1);
    EXPECT_EQ(fakes[10]->count("loadFull"), 1);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
}

// The request is at level 5, below the stored 10, so network 6 is held back when 0 can serve
// instead. Listed alone it is asked anyway, since skipping it would leave nobody to ask.
TEST_F(AdsHelperTest, AppLovinHoldBackSkipsMaxOnlyWhenAnotherNetworkIsListed) {
    struct Case {
        const char* step;
        int maxAsked;
    };
    for (const Case& c : {Case{"cir:6,0#re:", 0}, Case{"cir:6#re:", 1}}) {
        SCOPED_TRACE(c.step);
        // Settings of the previous case must not leak into this one, and the new ones are written
        // before relaunch() so that the helper starts with them.
        engine::install_prefs(nullptr);
        prefs().setString("cf_step_full", c.step);
        prefs().setInt("cf_state_show_applovin", 2);
        prefs().setInt("lv_show_apploovin", 10);
        relaunch(0, {0, 6});
        helper->loadFull4ThisTurn(false, 5, false, nullptr);
        step(3);
        EXPECT_EQ(fakes[6]->count("loadFull"), c.maxAsked);
    }
}

TEST_F(AdsHelperTest, RewardedLoadMovesOnAtWaitAndReportsAnyOtherAnswerAsLoaded) {
    struct Case {
        AD_State first;
        std::vector<AD_State> expected;
        int secondAsked;
    };
    // Waiting or failing passes the request on to network 11, whose answer then ends it. Any other
    // state stops at network 6, and the caller is told AD_LOAD_OK even when the adapter said
    // AD_SHOW.
    const Case cases[] = {
        {AD_State::AD_LOAD_OK_WAIT, {AD_State::AD_LOAD_OK}, 1},
        {AD_State::AD_LOAD_FAIL, {AD_State::AD_LOAD_OK}, 1},
        {AD_State::AD_LOAD_OK, {AD_State::AD_LOAD_OK}, 0},
        {AD_State::AD_SHOW, {AD_State::AD_LOAD_OK}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        engine::install_prefs(nullptr);
        prefs().setString("cf_step_gift", "cir:6,11#re:");
        relaunch(0, {6, 11});
        fakes[6]->giftLoadAnswer = c.first;
        fakes[11]->giftLoadAnswer = AD_State::AD_LOAD_OK;
        StateLog log;
        helper->loadGift4ThisTurn(5, log.cb());
        EXPECT_EQ(log.states, c.expected);
        EXPECT_EQ(fakes[11]->count("loadGift"), c.secondAsked);
    }
}

// The interstitial never reports a close, so nothing but time can release the block. At 10 s the
// answer is -3, and at 31 s the 30 s limit has passed and the rewarded ad shows.
TEST_F(AdsHelperTest, RewardedRequestWhileAnotherAdIsUpWaitsThirtySeconds) {
    build({6});
    fakes[6]->fullReady = true;
    ASSERT_TRUE(showIngame());
    advance(10000);
    fakes[6]->giftReady = true;
    EXPECT_EQ(helper->showGift(1, "combo", nullptr), -3);
    advance(21000);
    EXPECT_EQ(helper->showGift(1, "combo", nullptr), 0);
}

TEST_F(AdsHelperTest, RewardedShowReportsRewardThenCloseAndCountsIt) {
    build({6});
    fakes[6]->giftReady = true;
    StateLog log;
    ASSERT_EQ(helper->showGift(1, "bonus_money_game_completed", log.cb()), 0);
    EXPECT_TRUE(logged("show_ads_reward_call"));
    EXPECT_TRUE(logged("show_ads_reward_6"));
    EXPECT_EQ(prefs().getInt("mem_ads_count_showGift", -1), 199);
    EXPECT_EQ(prefs().getInt("count_gift_4_point", -1), 1);
    fakes[6]->reportGift(AD_State::AD_SHOW);
    fakes[6]->reportGift(AD_State::AD_REWARD_OK);
    fakes[6]->reportGift(AD_State::AD_CLOSE);
    step();
    EXPECT_EQ(log.states,
              (std::vector<AD_State>{AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}));
    // Within the spacing of 5 s another rewarded ad is refused and a load starts.
    fakes[6]->giftReady = true;
    EXPECT_EQ(helper->showGift(1, "bonus_money_game_completed", nullptr), -1);
    // The spacing is inclusive: exactly 5000 ms after the refusal the next request passes.
    advance(5000);
    EXPECT_EQ(helper->showGift(1, "bonus_money_game_completed", nullptr), 0);
}

// Being ready is not enough to count as shown. Network 6 refuses, 11 takes over, and the daily
// counter drops by one instead of two.
TEST_F(AdsHelperTest, AnAdapterThatRefusesItsShowCountsAsNotShownAndTheNextOneShows) {
    prefs().setString("cf_step_full", "cir:6,11#re:");
    prefs().setString("cf_step_gift", "cir:6,11#re:");
    build({6, 11});
    traceAll();
    for (int id : {6, 11}) fakes[id]->fullReady = fakes[id]->giftReady = true;
    fakes[6]->refuseShow = true;
    ASSERT_TRUE(showIngame());
    EXPECT_EQ(traced.back().networkId, 11);
    EXPECT_EQ(prefs().getInt("mem_ads_count_showFull", -1), 199) << "one show counted";
    EXPECT_EQ(helper->showGift(1, "combo", nullptr), -3) << "the interstitial is up";
    // The interstitial was never closed, so the test waits out the 30 s block. Otherwise the
    // answer would be -3 again and the refusals would not be reached.
    advance(31000);
    fakes[11]->refuseShow = true;
    EXPECT_EQ(helper->showGift(1, "combo", nullptr), -2) << "every ready adapter refused";
    // The flag must not stay set after a show that came to nothing, or the next rewarded request
    // would be turned away as if an ad were up.
    EXPECT_FALSE(helper->isAdsShowing);
    EXPECT_EQ(prefs().getInt("mem_ads_count_showGift", -1), 200) << "nothing counted";
}

// Both requests start a reload and leave the callback uncalled, so a caller has to go by the
// return value. The trace keeps the order of the calls: the rewarded request first, the
// interstitial second.
TEST_F(AdsHelperTest, NothingReadyReloadsAndAnswersNothingShown) {
    build({6});
    traceAll();
    StateLog log;
    EXPECT_EQ(helper->showGift(1, "combo", log.cb()), -2);
    EXPECT_FALSE(showIngame(&log));
    EXPECT_GE(fakes[6]->count("loadGift"), 1);
    EXPECT_GE(fakes[6]->count("loadFull"), 1);
    EXPECT_TRUE(log.states.empty());
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].rule, AdHoldRule::NoFill);
    EXPECT_EQ(traced[1].verdict, AdTraceVerdict::Failed);
}

// The counter runs down from the cap: 2, 1, 0. A restart two hours later keeps the 0, and one a
// further 24 hours on puts it back to 2, in the field as well as in the preferences.
TEST_F(AdsHelperTest, DailyCapRefusesTheThirdAndResetsOnTheNextDay) {
    prefs().setInt("cf_fullTotalOfday", 2);
    prefs().setInt("cf_fullDeltatime", 0);
    build({6});
    traceAll();
    for (int i = 0; i < 2; ++i) {
        fakes[6]->fullReady = true;
        ASSERT_TRUE(showIngame()) << i;
        fakes[6]->reportFull(AD_State::AD_CLOSE);
        step();
    }
    fakes[6]->fullReady = true;
    // The cap answers -1, unlike the 0 given when a show comes too soon after the first launch.
    EXPECT_EQ(helper->checkShowFull(false, 1), -1);
    EXPECT_FALSE(showIngame());
    EXPECT_EQ(traced.back().rule, AdHoldRule::DailyCap);
    relaunch(2, {6});
    EXPECT_EQ(helper->countFullShowOfDay, 0) << "same day: the count stays";
    // Created after the same-day restart, so the reset message can come from the next-day restart
    // alone.
    engine::log::Capture capture;
    relaunch(24, {6});
    EXPECT_TRUE(sdkManager->flagNewDay);
    EXPECT_TRUE(capture.contains("quillo: ads helper reset TotalShowGift"));
    EXPECT_EQ(helper->countFullShowOfDay, 2);
    EXPECT_EQ(prefs().getInt("mem_ads_count_showFull", -1), 2);
}

// A cap of 0 leaves no rewarded ads from the start, and the load still calls back so that the
// caller is not left waiting.
TEST_F(AdsHelperTest, RewardedLoadAtTheDailyCapAnswersFail) {
    prefs().setInt("cf_giftTotalOfday", 0);
    build({6});
    StateLog log;
    helper->loadGift4ThisTurn(5, log.cb());
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
}

// Network 3 is built as inactive, which would leave the configured rotation empty. The enabled
// adapters take its place, so 6 is asked and 3 is not.
TEST_F(AdsHelperTest, RotationOfOnlyAnInactiveNetworkFallsBackToEveryEnabledAdapter) {
    prefs().setString("cf_step_full", "cir:3#re:");
    build({3, 6}, {3});
    ASSERT_EQ(helper->listStepShowFullCircle.size(), 1u);
    EXPECT_EQ(helper->listStepShowFullCircle[0]->adsType, 6);
    StateLog log;
    fakes[6]->fullLoadAnswer = AD_State::AD_LOAD_OK;
    helper->loadFull4ThisTurn(false, 5, false, log.cb());
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_OK}));
    EXPECT_EQ(fakes[3]->count("loadFull"), 0);
}

// Level 3 is within the limit of 5, so adapter 0 leads alone and 6 becomes the fallback. Level 6
// is beyond it, and the load has to restore the configured order 6, 0 and empty the fallback list.
// The same helper serves both calls, so lists left over from static mode would be seen.
TEST_F(AdsHelperTest, StaticAdModeLeadsWithTheInHouseAdapterUpToItsLevel) {
    prefs().setInt("cf_fullLoadAdsMobStatic", 1);
    prefs().setInt("cf_lv_static_ads", 5);
    prefs().setString("cf_step_full", "cir:6,0#re:");
    build({0, 6});
    fakes[0]->splashId = "static-unit";
    auto ids = [](const std::vector<engine::Handle<zephra::sdk::AdsBase>>& list) {
        std::vector<int> out;
        for (const auto& a : list) out.push_back(a->adsType);
        return out;
    };
    helper->loadFull4ThisTurn(false, 3, false, nullptr);
    EXPECT_TRUE(helper->isChangeToStaticAds);
    EXPECT_EQ(ids(helper->listStepShowFullCircle), (std::vector<int>{0}));
    EXPECT_EQ(ids(helper->listStepShowFullRe), (std::vector<int>{6})) << "the first other rotation network";
    helper->loadFull4ThisTurn(false, 6, false, nullptr);
    EXPECT_FALSE(helper->isChangeToStaticAds);
    EXPECT_EQ(ids(helper->listStepShowFullCircle), (std::vector<int>{6, 0}));
    EXPECT_TRUE(ids(helper->listStepShowFullRe).empty());
}

// build() has already initialised the adapters, so the explicit call must change nothing. The
// boundary is exact, with initialisation unfinished at 6999 ms and finished at 7000 ms, and it
// holds with game time stopped.
TEST_F(AdsHelperTest, InitialisationRunsOnceAndFinishesAfterSevenSecondsOfSdkTime) {
    build({6});
    EXPECT_EQ(fakes[6]->initCount, 1);
    helper->initAds();
    EXPECT_EQ(fakes[6]->initCount, 1) << "a second call would subscribe every network twice";
    EXPECT_FALSE(helper->isInitSuc);
    scene->time().timeScale = 0;  // an interstitial stops game time: SDK timers go on
    advance(6999);
    EXPECT_FALSE(helper->isInitSuc);
    advance(1);
    EXPECT_TRUE(helper->isInitSuc);
}

// The adapter is ready, so the refusal comes from the level rule and not from a missing ad. Both
// menu places are held at level 0.
TEST_F(AdsHelperTest, MenuRequestsAtLevelZeroNeverShowAnInterstitial) {
    build({6});
    traceAll();
    fakes[6]->fullReady = true;
    for (const char* where : {"back_menu", "continue_game_completed"}) {
        EXPECT_FALSE(helper->showFull(false, 0, false, false, where, true, true, nullptr)) << where;
        EXPECT_EQ(traced.back().rule, AdHoldRule::LevelThreshold) << where;
    }
}

// The preference holds seconds, which fit in 32 bits. The field holds milliseconds, and 1767225600
// x 1000 is far beyond the 32-bit maximum of 2147483647, so the value has to be widened before it
// is multiplied.
TEST_F(AdsHelperTest, FirstLaunchTimeIsKeptInSixtyFourBits) {
    prefs().setInt("mem_topen_game", 1767225600);
    build({6});
    EXPECT_EQ(helper->timeOpenGame, 1767225600000LL);
}

// An interstitial is worth two points, so the eighth takes the total from 14 to 16 and crosses the
// step at 15. The event name and the stored point carry the step, 15, and not the total.
TEST_F(AdsHelperTest, VipAdEventsAtEachStepAboveTheLowPoint) {
    prefs().setInt("cf_fullDeltatime", 0);
    prefs().setInt("count_full_4_point", 7);  // 14 points
    build({6});
    fakes[6]->fullReady = true;
    ASSERT_TRUE(showIngame());  // 16 points -> 15
    EXPECT_TRUE(logged("SR_015"));
    EXPECT_EQ(prefs().getInt("point_last_log_vipads", -1), 15);
}

}  // namespace
}  // namespace adstest
