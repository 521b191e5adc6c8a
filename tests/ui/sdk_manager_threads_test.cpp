// The start-up object: launch and install-version counters, the new-day test, the splash and the
// end of loading, the first-opening wait in each mode, game time held for an ad, and the escape from
// a pause that no ad gives back. (The fixture's recording Android side runs on its own thread.)

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/ui/StartupFixture.h"
#include "ui/SplashLoadingCtr.h"

namespace {

using zephra::sdk::SDKManager;

class SdkManagerTest : public qvtest::StartupFixture {
protected:
    int storedInt(const char* key, int def = -99) { return engine::prefs().GetInt(key, def); }
    int retentionEvents() {
        int n = 0;
        for (const auto& e : zephra::sdk::AdjustHelper::RecordedEvents())
            n += e.nameEvent == static_cast<int>(zephra::sdk::AdjustEventName::Retention);
        return n;
    }
    // First-opening settings as the remote configuration stores them, with the orchestrator's verdict
    // allowing an ad at this first opening (verdict `firstOpen`).
    void storeOpenAdConfig(int type, int waitSeconds, int firstOpen = 2) {
        engine::Prefs& p = engine::prefs();
        p.SetInt("cf_open_ad_type", type);
        p.SetInt("cf_open_ad_wait_first", waitSeconds);
        p.SetInt("cf_open_ad_show_firstopen", firstOpen);
        p.SetInt("cf_open_ad_showat", 1);
        p.SetInt("cf_open_ad_level_show", 1);
    }
    int tries() const { return lines("quillo: doShowFirst isSetAllowShowFirst="); }
};

TEST_F(SdkManagerTest, LaunchCountersOverTwoLaunchesAndTheNewDayOnlyOnTheFirst) {
    build({});
    step();
    EXPECT_EQ(storedInt("mem_gl_count_play"), 1);
    EXPECT_EQ(storedInt("mem_ver_app_ins"), 3);
    EXPECT_GE(lines("quillo: ver app install=3"), 1);
    EXPECT_TRUE(sdk->flagNewDay);
    EXPECT_EQ(lines("quillo: SdkManager new day"), 1);

    engine::prefs().SetInt("mem_ver_app_ins", 7);  // an install of another version stays as stored
    relaunch(2.0, {});
    step();
    EXPECT_EQ(storedInt("mem_gl_count_play"), 2);
    EXPECT_EQ(storedInt("mem_ver_app_ins"), 7);
    EXPECT_FALSE(sdk->flagNewDay) << "same calendar day";

    relaunch(24.0, {});
    step();
    EXPECT_EQ(storedInt("mem_gl_count_play"), 3);
    EXPECT_TRUE(sdk->flagNewDay);
    EXPECT_EQ(retentionEvents(), 1) << "the retention event goes at most once per process";
}

TEST_F(SdkManagerTest, NewDayAgainstTheStoredDate) {
    // The fixture's clock reads 2026-01-01 (UTC, no offset).
    struct Case {
        const char* name;
        int y, m, d;  // stored; -1 when never stored
        bool newDay;
    };
    const Case cases[] = {
        {"never stored", -1, -1, -1, true},
        {"same day", 2026, 1, 1, false},
        {"previous year", 2025, 12, 31, true},
        {"clock turned back a day", 2026, 1, 2, false},
        {"clock turned back a year", 2027, 1, 1, false},
        {"earlier month, later day", 2025, 11, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs& p = engine::prefs();
        p.SetInt("mem_year_4new", c.y);
        p.SetInt("mem_month_4new", c.m);
        p.SetInt("mem_day_4new", c.d);
        relaunch(0.0, {});
        EXPECT_EQ(sdk->flagNewDay, c.newDay);
        if (c.newDay) {
            EXPECT_EQ(storedInt("mem_year_4new"), 2026);
            EXPECT_EQ(storedInt("mem_month_4new"), 1);
            EXPECT_EQ(storedInt("mem_day_4new"), 1);
        } else {
            EXPECT_EQ(storedInt("mem_year_4new"), c.y) << "a later stored date is not overwritten";
            EXPECT_EQ(storedInt("mem_day_4new"), c.d);
        }
    }
}

TEST_F(SdkManagerTest, SplashReadsItsPercentagesAndEndsLoadingAtThreeSeconds) {
    build({.splash = true});
    int finishedAtFrame = -1;
    std::string textAtFinish;
    SDKManager::CBFinishloadDing.add([&] {
        finishedAtFrame = scene->time().frameCount;
        textAtFinish = read("Canvas/PopupSplashLoading/TxtFill");
    });
    step();  // start: the splash is up at 0 %
    ASSERT_TRUE(shown("Canvas/PopupSplashLoading"));
    EXPECT_EQ(read("Canvas/PopupSplashLoading/TxtFill"), "0%");
    EXPECT_FALSE(SDKManager::loadingFinished());
    zephra::sdk::SplashLoadingCtr* splash = sdk->splashLoadingCtr.get();
    ASSERT_NE(splash, nullptr);
    EXPECT_DOUBLE_EQ(splash->length(), 3.0);

    // Seconds of splash -> the percentage shown (90 % at three quarters, the last 10 % after).
    const std::pair<int, const char*> marks[] = {{45, "30%"}, {90, "60%"}, {135, "90%"}, {165, "96%"}};
    int frames = 0;
    for (const auto& [atFrame, percent] : marks) {
        while (sdk->splashLoadingCtr.get() && sdk->splashLoadingCtr->timeRun < atFrame / 60.0 - 1e-6) {
            step();
            ++frames;
        }
        ASSERT_NE(sdk->splashLoadingCtr.get(), nullptr);
        EXPECT_EQ(read("Canvas/PopupSplashLoading/TxtFill"), percent) << "after " << atFrame << " frames";
        EXPECT_FALSE(SDKManager::loadingFinished());
        EXPECT_FALSE(sdk->isAllowShowFirstOpen) << "no first-opening ad during the splash";
    }
    const int startFrame = scene->time().frameCount - frames;
    step_seconds(1.0f);
    EXPECT_TRUE(SDKManager::loadingFinished());
    EXPECT_EQ(finishedAtFrame - startFrame, 180) << "the callbacks run when 3 s of splash have passed";
    EXPECT_EQ(textAtFinish, "100%");
    EXPECT_EQ(scene->Find("Canvas/PopupSplashLoading"), nullptr) << "the splash is gone";
}

TEST_F(SdkManagerTest, WithoutTheSplashLoadingEndsInTheFirstFrameAndALateCallbackNeverRuns) {
    build({});
    int early = 0, late = 0;
    SDKManager::CBFinishloadDing.add([&] { ++early; });
    step();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(scene->Find("Canvas/PopupSplashLoading"), nullptr);
    SDKManager::CBFinishloadDing.add([&] { ++late; });
    step_seconds(5.0f);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
}

// Without an app-open ad loaded and without an interstitial ready, each mode tries once at the end
// of loading; modes 2 and 3 try again when the wait runs out.
TEST_F(SdkManagerTest, FirstOpeningWaitInEachModeWithNothingReady) {
    struct Case {
        int type;
        int firstOpen;
        int triesAfterWait;
    };
    const Case cases[] = {{0, 2, 1},
                          {1, 2, 1},
                          {2, 2, 2},
                          {3, 2, 2},
                          {4, 2, 1},
                          // mode 1 of the first opening: tried once at the end of loading only
                          {2, 1, 1},
                          {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " first-open " + std::to_string(c.firstOpen));
        storeOpenAdConfig(c.type, 5, c.firstOpen);
        relaunch(0.0, {.ads = true});
        const int before = tries();
        step();
        EXPECT_EQ(tries() - before, 1) << "tried once when loading finished";
        step_seconds(6.0f);
        EXPECT_EQ(tries() - before, c.triesAfterWait);
        EXPECT_GE(sdk->tcheckFirstShow, 5.0f) << "the wait is over";
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(shown("Canvas/PopupShowFirstAds"));
    }
}

TEST_F(SdkManagerTest, InterstitialFirstModeHoldsTimeBehindTheOverlayShowsTheAdASecondLaterAndGivesTimeBack) {
    storeOpenAdConfig(1, 30);
    build({.ads = true});
    step();
    scene->time().timeScale = 0.5f;  // a slowed game: given back as it was
    full->fullReady = true;
    // The wait is checked every half second of (here slowed) game time.
    for (int i = 0; i < 120 && !shown("Canvas/PopupShowFirstAds"); ++i) step();
    EXPECT_TRUE(shown("Canvas/PopupShowFirstAds"));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(sdk->stateShowFirstAds, 1);
    EXPECT_EQ(lines("quillo: sdkmanager wait show first ok"), 1);
    const int before = tries();
    step_seconds(0.9f);
    EXPECT_EQ(tries(), before) << "still counting down";
    step_seconds(0.2f);
    EXPECT_EQ(tries(), before + 1);
    // The ready interstitial is the first-opening ad: game time stays held while it is up.
    EXPECT_EQ(lines("quillo: doShowFirst show"), 1);
    EXPECT_EQ(full->count("showFull"), 1);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_GE(sdk->flagTimeScale, 1);
    full->reportFull(zephra::sdk::AD_State::AD_SHOW);
    step();
    EXPECT_FALSE(shown("Canvas/PopupShowFirstAds"));
    full->reportFull(zephra::sdk::AD_State::AD_CLOSE);
    step();
    EXPECT_FLOAT_EQ(timeScale(), 0.5f) << "the scale in force before the overlay";
    EXPECT_EQ(sdk->flagTimeScale, 0);
}

TEST_F(SdkManagerTest, OpenAdFirstModeTwoFallsBackToAReadyInterstitialAfterTwelveSeconds) {
    storeOpenAdConfig(2, 30);
    build({.ads = true});
    step();
    full->fullReady = true;
    const int before = tries();
    step_seconds(11.0f);
    EXPECT_EQ(tries(), before);
    step_seconds(1.5f);
    EXPECT_EQ(tries(), before + 1);
    EXPECT_GE(sdk->tcheckFirstShow, 10000.0f) << "the wait stopped";
}

TEST_F(SdkManagerTest, RemovedAdsSwitchTheWaitOffAndAskTheAndroidSideForNothing) {
    storeOpenAdConfig(2, 5);
    engine::prefs().SetInt("key_mem_rm_ads", 1);
    build({.ads = true});
    step();
    EXPECT_EQ(lines("quillo: sdkmanager removeads not show first"), 1);
    EXPECT_FALSE(sdk->doShowFirst(false, false));
    step_seconds(6.0f);
    EXPECT_EQ(lines("quillo: showAppOpenAdFirst"), 0) << "no native request";
    EXPECT_EQ(tries(), 2) << "the end of loading and the direct call; the wait stays off";
}

TEST_F(SdkManagerTest, AnOpenAdVerdictOfZeroOrOneSwitchesTheWaitOff) {
    storeOpenAdConfig(2, 5, /*firstOpen=*/1);
    build({.ads = true});
    step();
    EXPECT_EQ(lines("quillo: sdkmanager isshowopen=1"), 1);
    EXPECT_FLOAT_EQ(sdk->tcheckFirstShow, 1000.0f);
}

TEST_F(SdkManagerTest, GameTimeHeldForAnAdIsGivenBackAsItWasAndOnlyWhenTheAdCodeHeldIt) {
    build({});
    step();
    std::vector<bool> told;
    sdk->CBPauseGame = [&](bool paused) { told.push_back(paused); };

    struct Case {
        const char* name;
        float before;
    };
    for (const Case& c : {Case{"normal speed", 1.0f}, Case{"pause panel up", 0.0f}, Case{"slowed", 0.25f}}) {
        SCOPED_TRACE(c.name);
        scene->time().timeScale = c.before;
        sdk->flagTimeScale = 1;
        sdk->pauseGameForAd();
        sdk->pauseGameForAd();  // a second hold keeps the first scale
        EXPECT_EQ(timeScale(), 0.0f);
        sdk->resumeGameAfterAd();
        EXPECT_FLOAT_EQ(timeScale(), c.before);
        EXPECT_EQ(sdk->flagTimeScale, 0);
    }
    EXPECT_EQ(told, (std::vector<bool>{false, false, false}));

    // The ad code did not stop the game (the pause panel did): a close leaves it stopped.
    told.clear();
    scene->time().timeScale = 0.0f;
    sdk->resumeGameAfterAd();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(told.empty());
}

TEST_F(SdkManagerTest, StuckPauseIsReleasedByATouchAfterTwoHundredFrames) {
    build({});
    step();
    // The release line is a debug line (set after start: the start-up log switch sets the level).
    engine::log::set_min_level(engine::log::Level::Debug);
    scene->time().timeScale = 0.75f;
    sdk->showWaitCommon();
    sdk->flagTimeScale = 1;
    sdk->pauseGameForAd();  // an ad stopped the game and its close never came
    auto& input = scene->system<engine::Input>();
    input.PointerDown({10, 10}, false);
    step(150);
    EXPECT_EQ(timeScale(), 0.0f) << "too early: a touch does not release it";
    input.PointerUp({10, 10});
    step(100);
    EXPECT_EQ(timeScale(), 0.0f) << "no touch, no release";
    EXPECT_GE(sdk->flagTimeScale, 201);
    input.PointerDown({10, 10}, false);
    step();
    EXPECT_EQ(sdk->flagTimeScale, 0);
    EXPECT_FLOAT_EQ(timeScale(), 0.75f);
    EXPECT_FALSE(shown("Canvas/PopupShowFirstAds"));
    EXPECT_EQ(lines("ads SDKManager flagTimeScale resumegame"), 1);
    engine::log::set_min_level(engine::log::Level::Info);
}

TEST_F(SdkManagerTest, TheWaitOverlayCountsDownNinetyFramesAndAPauseNoticeClosesIt) {
    build({});
    step();
    sdk->showWait4ShowFull();
    EXPECT_TRUE(shown("Canvas/PopupShowFirstAds"));
    step(89);
    EXPECT_TRUE(shown("Canvas/PopupShowFirstAds"));
    step();
    EXPECT_FALSE(shown("Canvas/PopupShowFirstAds"));

    sdk->showWait4ShowFull();
    sdk->OnApplicationPause(true);
    EXPECT_FALSE(shown("Canvas/PopupShowFirstAds"));
    EXPECT_EQ(lines("quillo: SDKManager OnApplicationPause=True"), 1);
}

}  // namespace
