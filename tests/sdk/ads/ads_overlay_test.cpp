// The scene's two ad nodes driven by the orchestrator: the strip laid out behind a banner of a
// known width (top or bottom, and left alone without a screen size), and the overlay around a
// full-screen ad with its wait panel that shows after a second, its close button, and its end on
// AD_SHOW or a close.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scene/AdWaitSpinner.h"
#include "scene/AdsObjects.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::AD_BANNER_POS;
using zephra::sdk::App_Open_ad_Orien;

// Exercises the banner strip and the full-screen overlay through AdsHelper, while a fake adapter
// reports the outcome of each show. buildWithOverlays comes first, because the helper, the nodes
// and the ready state all depend on it. A show raises the overlay; the test then advances the
// clock or lets the fake report a state, and reads the nodes' active flags and the recorded
// states. Strip tests set a screen size and density instead and compare anchors. The spinner's
// fading is checked on its own, without a scene.
class AdsOverlayTest : public AdsFixture {
protected:
    void buildWithOverlays(std::vector<int> ids = {6}) {
        build(std::move(ids));
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        // Takes the helper as well as the canvas, because it links the new nodes into it.
        // Initialisation is reported only after that.
        nodes = Quelvane::BuildAdsOverlays(*scene, &canvas->transform(), *helper);
        helper->onAdsInitSuc();
    }
    engine::ui::RectTransform& strip() { return *nodes.bannerBg->GetComponent<engine::ui::RectTransform>(); }
    bool overlayUp() const { return nodes.fullGift->activeSelf(); }
    // Reads the panel's own flag, not its visibility, so a panel switched on by mistake under a
    // hidden overlay would still be noticed.
    bool panelUp() const { return nodes.waitPanel->activeSelf(); }
    // Works only when id 6 is among the adapters built, since that is the fake it makes ready. The
    // result is the helper's own answer, so a refused show comes back as false.
    bool showInterstitial(StateLog& log) {
        fakes[6]->fullReady = true;
        return helper->showFull(false, 5, false, false, "show_ingame", false, false, log.cb());
    }

    Quelvane::AdsOverlays nodes;
};

TEST_F(AdsOverlayTest, BothNodesStartHiddenAndTheWaitPanelIsTheOverlaysFirstChild) {
    buildWithOverlays();
    EXPECT_EQ(helper->ImgBgBanner.get(), nodes.bannerBg);
    EXPECT_EQ(helper->bgFullGift.get(), nodes.fullGift);
    EXPECT_FALSE(nodes.bannerBg->activeSelf());
    EXPECT_FALSE(overlayUp());
    // Stops the test on an empty list, because calling front() on it below would be undefined.
    ASSERT_FALSE(nodes.fullGift->transform().children().empty());
    EXPECT_EQ(&nodes.fullGift->transform().children().front()->gameObject(), nodes.waitPanel);
    EXPECT_NE(nodes.waitPanel->GetComponentInChildren<Quelvane::AdWaitSpinner>(true), nullptr);
}

TEST_F(AdsOverlayTest, StripIsLaidOutAroundAFixedWidthBannerAtTheTopOrTheBottom) {
    buildWithOverlays();
    helper->screenDpi = 480;
    scene->system<engine::DeviceInfo>().set_screen_size(1080, 1920);
    // Half the strip's width as a share of the screen. At 480 dpi a 320-unit banner is 960 pixels,
    // 964 with the margin; 964 / 2160 is about 0.446, so the anchors run from about 0.054 to
    // 0.946. The height is 150 + 2 pixels of 1920, about 0.079.
    const float hw = (480.0f * 320 / 160 + 4) / 2160.0f;
    const float hh = (480.0f * 50 / 160 + 2) / 1920.0f;
    struct Case {
        AD_BANNER_POS pos;
        engine::Vec2 min, max;
    };
    const Case cases[] = {
        {AD_BANNER_POS::TOP, {0.5f - hw, 1.0f - hh}, {0.5f + hw, 1.0f}},
        {AD_BANNER_POS::BOTTOM, {0.5f - hw, 0.0f}, {0.5f + hw, hh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pos));
        nodes.bannerBg->SetActive(true);
        // Non-zero leftovers, so that the zeros checked below prove the layout resets size and
        // offset as well as the anchors.
        strip().sizeDelta = {5, 5};
        strip().anchoredPosition = {7, 7};
        helper->showBanner(c.pos, App_Open_ad_Orien::Orien_Portraid, 320, 0);
        EXPECT_FLOAT_EQ(strip().anchorMin.x, c.min.x);
        EXPECT_FLOAT_EQ(strip().anchorMin.y, c.min.y);
        EXPECT_FLOAT_EQ(strip().anchorMax.x, c.max.x);
        EXPECT_FLOAT_EQ(strip().anchorMax.y, c.max.y);
        EXPECT_EQ(strip().sizeDelta.x, 0);
        EXPECT_EQ(strip().anchoredPosition.y, 0);
        EXPECT_FALSE(nodes.bannerBg->activeSelf()) << "hidden in every case";
    }
}

TEST_F(AdsOverlayTest, AZeroScreenSizeReportedLaterLeavesTheLayoutOfTheLastRealSize) {
    buildWithOverlays();
    helper->screenDpi = 320;
    scene->system<engine::DeviceInfo>().set_screen_size(720, 1280);
    helper->showBanner(AD_BANNER_POS::TOP, App_Open_ad_Orien::Orien_Portraid, 320, 0);
    const engine::Vec2 min = strip().anchorMin, max = strip().anchorMax;
    // At 320 dpi the banner is 640 pixels wide, 644 with the margin, which puts the left anchor at
    // about 0.053.
    EXPECT_FLOAT_EQ(min.x, 0.5f - (320.0f * 2 + 4) / 1440.0f);
    // Either dimension at zero is enough to skip the layout. Dividing by it would put infinite or
    // undefined anchors on the strip.
    for (auto size : {std::pair{0, 1280}, std::pair{720, 0}, std::pair{0, 0}}) {
        scene->system<engine::DeviceInfo>().set_screen_size(size.first, size.second);
        helper->showBanner(AD_BANNER_POS::TOP, App_Open_ad_Orien::Orien_Portraid, 320, 0);
        EXPECT_EQ(strip().anchorMin, min);
        EXPECT_EQ(strip().anchorMax, max);
        EXPECT_TRUE(std::isfinite(strip().anchorMin.x) && std::isfinite(strip().anchorMin.y));
    }
    // One call with the real size and three with a zero in it.
    EXPECT_EQ(fakes[6]->count("showBanner"), 4) << "the banner is asked for every time";
}

TEST_F(AdsOverlayTest, HidingTheBannerOrRemovedAdsHideTheStrip) {
    buildWithOverlays();
    helper->showBanner(AD_BANNER_POS::BOTTOM, App_Open_ad_Orien::Orien_Portraid, -1, 0);
    // Switched on by hand before each call, because showBanner itself leaves the strip hidden and
    // the check would otherwise prove nothing.
    nodes.bannerBg->SetActive(true);
    helper->hideBanner(0);
    EXPECT_FALSE(nodes.bannerBg->activeSelf());
    nodes.bannerBg->SetActive(true);
    helper->destroyBanner(0);
    EXPECT_FALSE(nodes.bannerBg->activeSelf());
    prefs().setInt("key_mem_rm_ads", 1);
    nodes.bannerBg->SetActive(true);
    helper->showBanner(AD_BANNER_POS::TOP, App_Open_ad_Orien::Orien_Portraid, 320, 0);
    EXPECT_FALSE(nodes.bannerBg->activeSelf());
}

TEST_F(AdsOverlayTest, OverlayGoesUpWithAShowAndItsWaitPanelFollowsASecondLaterOnTheSdkClock) {
    buildWithOverlays();
    StateLog log;
    ASSERT_TRUE(showInterstitial(log));
    EXPECT_TRUE(overlayUp());
    EXPECT_FALSE(panelUp());
    // Tests both sides of the limit: still hidden at 999 ms, up at 1000 ms.
    advance(999);
    EXPECT_FALSE(panelUp());
    // Game time stands still during an ad; the wait runs on the SDK's clock all the same.
    scene->time().timeScale = 0;
    advance(1);
    EXPECT_TRUE(panelUp());
    fakes[6]->reportFull(AD_State::AD_SHOW);
    step();
    EXPECT_FALSE(overlayUp()) << "the ad itself is on screen";
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW}));
}

TEST_F(AdsOverlayTest, AnAdOnScreenWithinTheSecondNeverShowsTheWaitPanel) {
    buildWithOverlays();
    StateLog log;
    ASSERT_TRUE(showInterstitial(log));
    fakes[6]->reportFull(AD_State::AD_SHOW);
    advance(100);
    EXPECT_FALSE(overlayUp());
    // Goes well past the one-second mark, so the delayed step has had its chance to run with the
    // overlay already down.
    advance(2000);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(panelUp()) << "the delayed step acts only while the overlay is up";
    // The next show starts with its panel hidden again.
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    step();
    // Puts ten minutes between the two interstitials before asking for the second.
    clock.advance_ms(600000);
    ASSERT_TRUE(showInterstitial(log));
    EXPECT_TRUE(overlayUp());
    EXPECT_FALSE(panelUp());
}

TEST_F(AdsOverlayTest, CloseOrDisplayFailureTakesTheOverlayDown) {
    for (AD_State end : {AD_State::AD_CLOSE, AD_State::AD_SHOW_FAIL}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Each pass starts from a relaunched orchestrator, so the canvas and the nodes are built
        // again for it; those of the previous pass must not be reused.
        relaunch(1, {6});
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        nodes = Quelvane::BuildAdsOverlays(*scene, &canvas->transform(), *helper);
        StateLog log;
        clock.advance_ms(600000);
        ASSERT_TRUE(showInterstitial(log));
        // Reported without an AD_SHOW before it, so the overlay is still up and this state alone
        // has to take it down.
        fakes[6]->reportFull(end);
        step();
        EXPECT_FALSE(overlayUp());
        EXPECT_FALSE(helper->isAdsShowing);
    }
}

TEST_F(AdsOverlayTest, AShowWhoseOutcomeNeverComesLeavesTheGameUncoveredAtTheThreeSecondWatchdog) {
    buildWithOverlays();
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        StateLog log;
        clock.advance_ms(600000);
        if (rewarded) {
            fakes[6]->giftReady = true;
            ASSERT_EQ(helper->showGift(5, "bonus_money_game_completed", log.cb()), 0);
        } else {
            ASSERT_TRUE(showInterstitial(log));
        }
        // One millisecond short of the three seconds the overlay must stay; the next one brings it
        // down and reports AD_SHOW_MISS_CB.
        advance(2999);
        EXPECT_TRUE(overlayUp());
        advance(1);
        EXPECT_FALSE(overlayUp());
        EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW_MISS_CB}));
        (rewarded ? fakes[6]->reportGift(AD_State::AD_CLOSE) : fakes[6]->reportFull(AD_State::AD_CLOSE));
        // Delivers the late close while this show's log still exists, and ends the interstitial
        // before the rewarded pass begins.
        step();
    }
}

TEST_F(AdsOverlayTest, ItsCloseButtonGivesUpOnTheInterstitialItWaitsFor) {
    buildWithOverlays();
    StateLog log;
    ASSERT_TRUE(showInterstitial(log));
    EXPECT_FALSE(nodes.closeButton->Press()) << "the button comes with the wait panel";
    advance(1000);
    ASSERT_TRUE(panelUp());
    // Moves the clock without stepping the scene, so the moment of the press differs from the
    // start of the show by 1500 ms. A tFullShow equal to it can only have been stamped by the
    // press.
    clock.advance_ms(500);
    const int64_t pressedAt = clock.now_utc_ms();
    EXPECT_TRUE(nodes.closeButton->Press());
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(helper->isAdsShowing);
    EXPECT_EQ(helper->tFullShow, pressedAt);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW_FAIL}));
    // The 3-second watchdog has nothing left to report.
    advance(3000);
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_SHOW_FAIL}));
}

TEST_F(AdsOverlayTest, ItsCloseButtonGivesUpOnTheRewardedAdItWaitsFor) {
    buildWithOverlays();
    StateLog gift;
    fakes[6]->giftReady = true;
    ASSERT_EQ(helper->showGift(5, "bonus_money_game_completed", gift.cb()), 0);
    EXPECT_TRUE(overlayUp());
    advance(1000);
    // Kept to show that giving up on a rewarded ad stamps tGiftShow and leaves the interstitial's
    // time alone.
    const int64_t tFull = helper->tFullShow;
    EXPECT_TRUE(nodes.closeButton->Press());
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(helper->tGiftShow, clock.now_utc_ms());
    EXPECT_EQ(helper->tFullShow, tFull);
    EXPECT_EQ(gift.states, (std::vector<AD_State>{AD_State::AD_SHOW_FAIL}));
}

// Brightness falls by one eighth for each dot of distance behind the bright position and stops at
// the floor given last. Dot 4 is 7 behind position 3, which gives 1 - 7/8 = 0.125 and is raised to
// 0.2.
TEST(AdWaitSpinner, TheBrightDotLeadsAndTheOthersFadeBehindIt) {
    EXPECT_FLOAT_EQ(Quelvane::AdWaitSpinner::AlphaOf(3, 8, 3.0f, 0.2f), 1.0f);
    EXPECT_FLOAT_EQ(Quelvane::AdWaitSpinner::AlphaOf(2, 8, 3.0f, 0.2f), 1.0f - 1.0f / 8);
    // The dot just ahead of the bright one is the farthest behind it (the ring wraps).
    EXPECT_FLOAT_EQ(Quelvane::AdWaitSpinner::AlphaOf(4, 8, 3.0f, 0.2f), 0.2f);
    // The position may lie between dots: from 0.5 back round the ring to dot 7 is 1.5 dots, giving
    // 0.8125.
    EXPECT_FLOAT_EQ(Quelvane::AdWaitSpinner::AlphaOf(7, 8, 0.5f, 0.0f), 1.0f - 1.5f / 8);
    // A ring of no dots returns the floor, since there is no count to divide by.
    EXPECT_FLOAT_EQ(Quelvane::AdWaitSpinner::AlphaOf(0, 0, 0.0f, 0.3f), 0.3f);
}

}  // namespace
}  // namespace adstest
