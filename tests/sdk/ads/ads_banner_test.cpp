// The banner half of the orchestrator: waiting for initialisation, the API-level gate, the
// background layout, the waterfall and the 20-second watchdog; and the no-ads windows.

#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::AD_BANNER_POS;
using zephra::sdk::App_Open_ad_Orien;

// Fixture for the banner path and the windows that hold ads back. The tests drive the helper by
// hand: build() starts it with scripted adapters, onAdsInitSuc() ends initialisation without
// waiting for its timer, and advance() moves the clock past the watchdog.
class AdsBannerTest : public AdsFixture {
protected:
    void showTop(int width = -1) {
        helper->showBanner(AD_BANNER_POS::TOP, App_Open_ad_Orien::Orien_Portraid, width, 0);
    }
};

// An early request is kept as a flag and reaches no adapter. The end of initialisation clears the
// flag and sends the request once, so the caller need not ask again.
TEST_F(AdsBannerTest, RequestBeforeInitialisationIsReplayedWhenItEnds) {
    build({6});
    showTop();
    EXPECT_TRUE(helper->isWaitShowBanner);
    EXPECT_EQ(fakes[6]->count("showBanner"), 0);
    helper->onAdsInitSuc();
    EXPECT_FALSE(helper->isWaitShowBanner);
    EXPECT_EQ(fakes[6]->count("showBanner"), 1);
}

// The stored minimum is 34 and the device reports 33. The 60 s wait spans three watchdog periods,
// so a retry that went round the level check would show up too.
TEST_F(AdsBannerTest, DeviceBelowTheBannerApiLevelNeverAsks) {
    prefs().setInt("android_build_ver_show_bn", 34);
    build({6});
    helper->deviceApiLevel = 33;
    helper->onAdsInitSuc();
    showTop();
    advance(60000);
    EXPECT_EQ(fakes[6]->count("showBanner"), 0);
}

TEST_F(AdsBannerTest, BackgroundIsLaidOutAroundAFixedWidthBannerOnly) {
    build({6});
    auto* bg = scene->CreateObject("ImgBgBanner");
    auto* rt = bg->AddComponent<engine::ui::RectTransform>();
    helper->ImgBgBanner = bg;
    helper->screenDpi = 480;
    scene->system<engine::DeviceInfo>().set_screen_size(1080, 1920);
    // Taken by value before the first request, so the check after the -1 width compares against
    // the old anchors.
    const engine::Vec2 untouched = rt->anchorMin;
    showTop(-1);
    EXPECT_EQ(rt->anchorMin.x, untouched.x);
    showTop(320);
    // At 480 dpi a width of 320 is 960 px. With the 4 px margin that is 964, and dividing by twice
    // the 1080 px width gives half the span, about 0.446 on either side of the centre.
    const float hw = (480.0f * 320 / 160 + 4) / 2160.0f;
    // A height of 50 is 150 px, plus 2 px of margin. It is divided by the full 1920 because the
    // strip hangs from the top edge, giving about 0.079 below 1.0.
    const float hh = (480.0f * 50 / 160 + 2) / 1920.0f;
    EXPECT_FLOAT_EQ(rt->anchorMin.x, 0.5f - hw);
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.5f + hw);
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 1.0f - hh);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1.0f);
    // Initialisation has not ended here, so the layout is done ahead of any banner and must not
    // switch the background on.
    EXPECT_FALSE(bg->activeSelf());
}

TEST_F(AdsBannerTest, FailingNetworksAreWalkedThenTheWatchdogAsksAgainWhileNoneEverLoaded) {
    prefs().setString("cf_step_banner", "cir:6,0#re:10");
    build({0, 6, 10});
    helper->onAdsInitSuc();
    showTop();
    EXPECT_EQ(fakes[6]->count("showBanner"), 1);
    EXPECT_EQ(fakes[0]->count("showBanner"), 1);
    EXPECT_EQ(fakes[10]->count("showBanner"), 1);
    helper->onBannerLoadFail(6);
    advance(20000);
    EXPECT_EQ(fakes[6]->count("showBanner"), 2) << "re-requested after 20 s";
    EXPECT_GE(fakes[6]->count("destroyBanner"), 1);
    // Once a banner has loaded, failures are no longer re-requested by the watchdog.
    helper->onBannerLoadOk(6);
    helper->onBannerLoadFail(6);
    advance(20000);
    advance(20000);
    EXPECT_EQ(fakes[6]->count("showBanner"), 2);
}

TEST_F(AdsBannerTest, RemovingAdsHidesTheBannerOnEveryAdapterAndEndsTheWatchdog) {
    build({0, 6});
    helper->onAdsInitSuc();
    showTop();
    zephra::sdk::AdsHelper::setRemoveAds();
    EXPECT_EQ(prefs().getInt("key_mem_rm_ads", 0), 1);
    EXPECT_FALSE(helper->isShowBanner);
    EXPECT_EQ(fakes[6]->count("hideBanner"), 2);
    EXPECT_EQ(fakes[0]->count("hideBanner"), 2);
    // The entry queued by the earlier request falls due now and has to end without queuing a
    // successor.
    advance(20000);
    EXPECT_EQ(zephra::sdk::AdsProcessCB::pending(), 0u) << "no watchdog entry is queued again";
}

TEST_F(AdsBannerTest, NoAdsWindowLastsTwoHundredFortyMinutes) {
    build({6});
    clock.advance_hours(10);
    helper->setStartTimeNoAds();
    // The ad is ready in both halves, so the refusal at exactly 240 minutes and the show at 241
    // differ by the clock alone.
    fakes[6]->fullReady = true;
    clock.advance_ms(240LL * 60000);
    EXPECT_TRUE(helper->isNoAdsTime());
    EXPECT_FALSE(helper->showFull(false, 1, false, false, "show_ingame", false, true, nullptr));
    clock.advance_ms(60000);
    EXPECT_FALSE(helper->isNoAdsTime());
    EXPECT_TRUE(helper->showFull(false, 1, false, false, "show_ingame", false, true, nullptr));
}

TEST_F(AdsBannerTest, OnlineTimeForTheTimedWindowIsTriedFourTimesAMinuteApart) {
    prefs().setInt("ads_remove_inval", 120);
    build({6});  // no backend manager: every attempt answers (false, -1)
    for (int i = 0; i < 6; ++i) advance(60000);
    EXPECT_EQ(helper->countTryCheckRemoveInterval, 4);
    EXPECT_FALSE(helper->isRemoveAdsInterval());
}

TEST_F(AdsBannerTest, TimedWindowFromTheServerTimeHoldsInterstitialsBack) {
    prefs().setInt("ads_remove_inval", 120);
    prefs().setInt("ads_remove_inval_tbegin", 1000);
    build({6});
    sdkManager->timeOnline = 1030;  // 30 of the 120 minutes gone at the server
    // The server time was fetched one minute ago by the local clock, so 31 minutes are gone at
    // first. After 90 more the total is 121, just past the 120.
    sdkManager->timeWhenGetOnline = static_cast<int>(clock.now_utc_ms() / 60000) - 1;
    EXPECT_TRUE(helper->isRemoveAdsInterval());
    fakes[6]->fullReady = true;
    EXPECT_FALSE(helper->showFull(false, 1, false, false, "show_ingame", false, true, nullptr));
    clock.advance_ms(90LL * 60000);
    EXPECT_FALSE(helper->isRemoveAdsInterval());
}

TEST_F(AdsBannerTest, AppOpenVerdictFollowsLaunchCountLevelAndFirstOpenSetting) {
    struct Case {
        int showat, launches, firstopen;
        bool isFirst;
        int expected;
    };
    const Case cases[] = {
        {0, 5, 0, false, 0},  // switched off
        {3, 2, 0, false, 0},  // not enough launches
        {3, 3, 0, false, 1}, {3, 3, 0, true, 0}, {3, 3, 2, true, 2},
    };
    build({6});
    prefs().setInt("cf_open_ad_level_show", 1);
    for (const Case& c : cases) {
        prefs().setInt("cf_open_ad_showat", c.showat);
        prefs().setInt("mem_gl_count_play", c.launches);
        prefs().setInt("cf_open_ad_show_firstopen", c.firstopen);
        EXPECT_EQ(helper->isShowOpenAds(c.isFirst), c.expected) << c.showat << " " << c.launches;
    }
    // The launch count is still 3 from the last case and now needs to reach just 1, so the level
    // is what refuses.
    prefs().setInt("cf_open_ad_level_show", 3);
    prefs().setInt("cf_open_ad_showat", 1);
    EXPECT_EQ(helper->isShowOpenAds(false), 0) << "the common level 1 is below 3";
}

}  // namespace
}  // namespace adstest
