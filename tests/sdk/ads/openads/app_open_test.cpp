// App-open ads on return to the app and at the first opening: which source is tried, when nothing
// is shown, and the game time an ad stops given back as it was. The in-house campaign: reading it
// from the remote configuration, its shows left and its popup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "sdk/ads/openads/MyAdsOpenBridge.h"
#include "tests/sdk/ads/openads/OpenAdsFixture.h"

namespace openadstest {
namespace {

using adstest::AD_State;
using zephra::sdk::GameAdsHelperBridge;
using zephra::sdk::MyOpenAdsManager;
using zephra::sdk::MyOpenAdsStaticCtrl;

// Sends the Android side's messages to the bridge of a freshly built ad scene, or calls the
// first-opening entry points directly, and checks which source answers: the in-house campaign, an
// interstitial from the fake MAX adapter, or nothing. Interstitial endings are reported by hand
// through the fake, so each test decides when an ad closes or fails. Game time, the pause callback
// and the stored preferences are then compared with their state before the show. The campaign
// tests work on MyOpenAdsManager, whose id, remaining count and data live in the preferences.
class AppOpenTest : public OpenAdsFixture {};

TEST_F(AppOpenTest, ReturnToAppShowsNothingWhenTheRulesSayNo) {
    struct Case {
        const char* name;
        bool adOnScreen;
        bool allowOpen;
        int showat;  // -1 closes the app-open verdict
        bool keepsFirst;
    };
    const Case cases[] = {
        {"an interstitial is on screen", true, true, 1, true},
        {"the open-ad flag is off", false, false, 1, true},
        {"the verdict is no", false, true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOpenAds();
        setMode(1);
        // An interstitial is ready in every row, so only the rule under test can hold the show
        // back.
        fakes[6]->fullReady = true;
        helper->isAdsShowing = c.adOnScreen;
        gameHelper->isAlowShowOpen = c.allowOpen;
        // Has to follow buildOpenAds, which stores 1 under this key and would overwrite the -1 of
        // the last row.
        prefs().setInt("cf_open_ad_showat", c.showat);
        GameAdsHelperBridge::isFirst = true;

        objects.bridge->OnAndroidMessage("showOpenAd", "resume");
        step();
        EXPECT_EQ(fakes[6]->count("showFull"), 0);
        EXPECT_EQ(timeScale(), 1.0f);
        // A refusal must not use up the first-opening flag; the next test shows that a real show
        // clears it.
        EXPECT_EQ(GameAdsHelperBridge::isFirst, c.keepsFirst);
        // A refused turn re-arms the flag, so the next return may show.
        EXPECT_TRUE(gameHelper->isAlowShowOpen);
        // The scene is dropped after each row, so flags such as isAdsShowing cannot leak into the
        // next one.
        freshScene();
    }
}

TEST_F(AppOpenTest, ReturnToAppInterstitialStopsGameTimeAndGivesBackTheScaleInForce) {
    struct Case {
        const char* name;
        float scaleBefore;  // 0: the run was paused by focus loss or the pause panel
        AD_State ending;
    };
    const Case cases[] = {
        {"running game, closed", 1.0f, AD_State::AD_CLOSE},
        {"paused run, closed", 0.0f, AD_State::AD_CLOSE},
        {"paused run, show failed", 0.0f, AD_State::AD_SHOW_FAIL},
        {"slowed game, closed", 0.5f, AD_State::AD_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOpenAds();
        setMode(1);
        std::vector<bool> pauses;
        // The callback refers to the local pauses; freshScene destroys the scene before that local
        // goes out of scope.
        sdkManager->CBPauseGame = [&pauses](bool p) { pauses.push_back(p); };
        fakes[6]->fullReady = true;
        // Set after the build and just before the message, because the scale in force at the
        // moment of the show is the one to give back. In the slowed row it goes 0.5, then 0 while
        // the ad is up, then 0.5 again; code that put back a fixed 1 would restart the paused
        // rows.
        setTimeScale(c.scaleBefore);

        objects.bridge->OnAndroidMessage("showOpenAd", "resume");
        step();
        ASSERT_EQ(fakes[6]->count("showFull"), 1);
        EXPECT_EQ(helper->fullShown().at("OpenAds"), 1);
        EXPECT_EQ(timeScale(), 0.0f);
        EXPECT_FALSE(GameAdsHelperBridge::isFirst);

        fakes[6]->reportFull(c.ending);
        step();
        EXPECT_EQ(timeScale(), c.scaleBefore);
        // Stopping and restarting must stay paired on each ending, a failed show included: the
        // flag is back at 0 and the game heard one pause and one resume.
        EXPECT_EQ(sdkManager->flagTimeScale, 0);
        EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
        freshScene();
    }
}

TEST_F(AppOpenTest, SecondRequestIsAnsweredInModeTwoOnly) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        buildOpenAds();
        setMode(mode);
        fakes[6]->fullReady = true;
        objects.bridge->OnAndroidMessage("showOpenAdsRe", "again");
        step();
        // The interstitial is ready in all three modes, so the zero in modes 1 and 3 comes from
        // the mode and not from a lack of ads.
        EXPECT_EQ(fakes[6]->count("showFull"), mode == 2 ? 1 : 0);
        freshScene();
    }
}

TEST_F(AppOpenTest, FirstOpeningInterstitialCloseLeavesGameTimeItDidNotStop) {
    buildOpenAds();
    setMode(1);
    fakes[6]->fullReady = true;
    // The pause panel stopped the run; the first-opening ad is shown outside the start-up object.
    setTimeScale(0.0f);
    ASSERT_TRUE(gameHelper->showAppOpenAdFirst());
    // First openings are counted under their own name, apart from the OpenAds count that a return
    // to the app uses.
    EXPECT_EQ(helper->fullShown().at("OpenAds_first"), 1);
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    step();
    EXPECT_EQ(timeScale(), 0.0f) << "the ad code did not stop the game, so it does not restart it";
}

TEST_F(AppOpenTest, FirstOpeningThroughTheStartUpObjectRestoresTheScale) {
    buildOpenAds();
    setMode(1);
    fakes[6]->fullReady = true;
    ASSERT_TRUE(sdkManager->doShowFirst(false, false));
    // Game time stops inside doShowFirst, before the adapter has reported anything.
    EXPECT_EQ(timeScale(), 0.0f);
    // Both reports arrive before the next step; the scale is checked after it.
    fakes[6]->reportFull(AD_State::AD_SHOW);
    fakes[6]->reportFull(AD_State::AD_CLOSE);
    step();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(sdkManager->flagTimeScale, 0);
}

TEST_F(AppOpenTest, FirstOpeningRefusalsAnswerFalseAndReArmTheFlag) {
    buildOpenAds();
    setMode(1);
    fakes[6]->fullReady = true;
    gameHelper->isAlowShowOpen = false;
    EXPECT_FALSE(gameHelper->showAppOpenAdFirst());
    EXPECT_TRUE(gameHelper->isAlowShowOpen);
    // The refusal above re-armed the flag, so this second call is stopped by the verdict alone.
    prefs().setInt("cf_open_ad_showat", -1);
    EXPECT_FALSE(gameHelper->showAppOpenAdFirst());
    EXPECT_EQ(fakes[6]->count("showFull"), 0);
    // Mode 0: the Android side shows its own ad; the game keeps running.
    prefs().setInt("cf_open_ad_showat", 1);
    // The verdict is open again by now, which leaves mode 0 as the only reason for the refusal
    // below.
    setMode(0);
    EXPECT_FALSE(gameHelper->showAppOpenAdFirst());
    EXPECT_EQ(fakes[6]->count("showFull"), 0);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(AppOpenTest, NativeReportsReachAnalyticsAndTheStartUpObject) {
    buildOpenAds();
    objects.bridge->OnAndroidMessage("onShowOpenNative", "onAdClose");
    objects.bridge->OnAndroidMessage("onShowOpenNative", "onFirstAdOpen");
    objects.bridge->OnAndroidMessage("onShowOpenNative", "somethingElse");
    step();
    // The event name is built from the report text: onAdClose becomes show_ads_open_onAdClose.
    EXPECT_TRUE(logged("show_ads_open_onAdClose"));
    EXPECT_FALSE(sdkManager->isAdsShowFirsted) << "the first-opening wait ends";
    // A method name the bridge does not know is answered with false.
    EXPECT_FALSE(objects.bridge->OnAndroidMessage("noSuchMethod", ""));
}

TEST_F(AppOpenTest, FocusLossDuringAShowArmsTheCloseWatchdog) {
    buildOpenAds();
    fakes[6]->fullReady = true;
    ASSERT_TRUE(helper->showFull(false, 1, false, false, "show_ingame", false, true, nullptr));
    // The status goes 1 while the show is up, 2 once focus is lost, and 0 after the check. No
    // close is reported here, so only the check can bring it back to 0. The steps are 1900 ms
    // after the return, still 2, and 2100 ms, past the 2 s mark.
    ASSERT_EQ(helper->statuschekAdsFullErr, 1);
    objects.bridge->OnAndroidMessage("gameIsResignActive", "");
    EXPECT_EQ(helper->statuschekAdsFullErr, 2);
    objects.bridge->OnAndroidMessage("gameIsBecomeActive", "");
    advance(1900);
    EXPECT_EQ(helper->statuschekAdsFullErr, 2) << "checked 2 s after the return";
    advance(200);
    EXPECT_EQ(helper->statuschekAdsFullErr, 0);
}

TEST_F(AppOpenTest, ConsentRelayStoresFormAndConsentString) {
    buildOpenAds();
    objects.bridge->OnAndroidMessage("AndroidCBOnShowCMP", "");
    EXPECT_EQ(prefs().getInt("mem_show_CMP", 0), 1);
    objects.bridge->OnAndroidMessage("AndroidCBCMP", "abc");
    EXPECT_EQ(prefs().getString("mem_iab_tcv2", ""), "") << "too short for a consent string";
    // A lone 0xFF byte is not valid UTF-8; it is stored as the replacement character U+FFFD, whose
    // three bytes are EF BF BD.
    objects.bridge->OnAndroidMessage("AndroidCBCMP", "CPXxRfAPXxRfA\xff");
    EXPECT_EQ(prefs().getString("mem_iab_tcv2", ""), "CPXxRfAPXxRfA\xEF\xBF\xBD") << "bad bytes replaced";
    objects.bridge->OnAndroidMessage("requestIDFACallBack", "status=3");
    // The 0 passed to getInt is just the default for a missing key, so 1 and -1 are both stored
    // answers.
    EXPECT_EQ(prefs().getInt("user_allow_track_ads", 0), 1);
    objects.bridge->OnAndroidMessage("requestIDFACallBack", "denied");
    EXPECT_EQ(prefs().getInt("user_allow_track_ads", 0), -1);
}

// ---- The in-house campaign ----

TEST_F(AppOpenTest, RemoteCampaignIsTakenOnlyWhenWholeAndNewer) {
    struct Case {
        const char* name;
        std::string json;
        bool taken;
    };
    // Shared tail of most rows: their JSON stops after a comma, and appending the link and a brace
    // completes the object.
    const std::string link = R"("linkAds":"https://cdn.example.org/open/ad_6.png")";
    // Id 5 is the one already stored, so the row that repeats it is refused. The other refused
    // rows each carry a single defect: 2.5 must not be cut down to 2, and 99999999999 is far above
    // 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"new and whole", R"({"id":6,"status":1,"countShow":4,"playOnClient":0,"isStatic":1,)" + link + "}",
         true},
        {"numbers as texts",
         R"({"id":"6","status":"1","countShow":"4","playOnClient":"0","isStatic":"1",)" + link + "}", true},
        {"same id as stored",
         R"({"id":5,"status":1,"countShow":4,"playOnClient":0,"isStatic":1,)" + link + "}", false},
        {"status not a number",
         R"({"id":6,"status":"on","countShow":4,"playOnClient":0,"isStatic":1,)" + link + "}", false},
        {"count with a fraction",
         R"({"id":6,"status":1,"countShow":2.5,"playOnClient":0,"isStatic":1,)" + link + "}", false},
        {"id too large",
         R"({"id":99999999999,"status":1,"countShow":4,"playOnClient":0,"isStatic":1,)" + link + "}", false},
        {"missing isStatic", R"({"id":6,"status":1,"countShow":4,"playOnClient":0,)" + link + "}", false},
        {"link not a text", R"({"id":6,"status":1,"countShow":4,"playOnClient":0,"isStatic":1,"linkAds":7})",
         false},
        {"button not a text",
         R"({"id":6,"status":1,"countShow":4,"playOnClient":0,"isStatic":1,"buttonNo":1,)" + link + "}",
         false},
        {"not an object", R"([6,1,4])", false},
        {"malformed", R"({"id":6,)", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same id, count and data, since a taken campaign overwrites all
        // three.
        MyOpenAdsManager::ResetForTests();
        prefs().setInt(MyOpenAdsManager::kKeyId, 5);
        prefs().setInt(MyOpenAdsManager::kKeyCount, 1);
        prefs().setString(MyOpenAdsManager::kKeyData, "");
        EXPECT_EQ(MyOpenAdsManager::parserOpenAds(c.json), c.taken);
        EXPECT_EQ(prefs().getInt(MyOpenAdsManager::kKeyId, 0), c.taken ? 6 : 5);
        EXPECT_EQ(prefs().getInt(MyOpenAdsManager::kKeyCount, 0), c.taken ? 4 : 1)
            << "count reset when taken";
        if (c.taken) {
            // Both accepted rows must give this same text, so numbers sent as quoted texts leave
            // no trace in the stored form.
            EXPECT_EQ(prefs().getString(MyOpenAdsManager::kKeyData, ""),
                      "id:6,sta:1,cou:4,play:0,stic:1,link:https://cdn.example.org/open/ad_6.png");
        }
    }
}

TEST_F(AppOpenTest, EveryShowAttemptUsesAShowEvenWhenItFails) {
    buildOpenAds();
    // Status 0 makes the show fail, yet the count drops from 1 to 0. The second attempt finds 0
    // and leaves it there instead of going to -1; reading with -1 as default also tells a missing
    // key from a count of 0.
    storeCampaign(/*status=*/0, /*count=*/1);
    EXPECT_FALSE(MyOpenAdsManager::showMyOpenAds());
    EXPECT_EQ(prefs().getInt(MyOpenAdsManager::kKeyCount, -1), 0);
    EXPECT_FALSE(MyOpenAdsManager::showMyOpenAds()) << "exhausted";
    EXPECT_EQ(prefs().getInt(MyOpenAdsManager::kKeyCount, -1), 0);
}

TEST_F(AppOpenTest, ImageCampaignPopupClosesByItsButtonOnlyWhenClosable) {
    // Status 1 is a campaign the player can close, status 2 one without a close button.
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        buildOpenAds();
        storeCampaign(status, 2);
        ASSERT_TRUE(MyOpenAdsManager::showMyOpenAds());
        MyOpenAdsStaticCtrl* popup = objects.popup;
        ASSERT_TRUE(popup->isOpen());
        EXPECT_FALSE(popup->btCclose->activeSelf());
        advance(2900);
        EXPECT_FALSE(popup->btCclose->activeSelf());
        // The two advances add up to 3100 ms, so for status 1 the button must appear between 2.9 s
        // and 3.1 s after the popup opened, and for status 2 it must still be hidden.
        advance(200);
        EXPECT_EQ(popup->btCclose->activeSelf(), status == 1);
        // A click on the picture closes it either way; the campaign's link is empty, so nothing opens.
        popup->onClickAds();
        EXPECT_FALSE(popup->isOpen());
        freshScene();
    }
}

TEST_F(AppOpenTest, ReturnToAppPrefersTheInHouseCampaign) {
    buildOpenAds();
    setMode(1);
    // One show left: the first return uses it up and the second finds none.
    storeCampaign(1, 1);
    fakes[6]->fullReady = true;
    objects.bridge->OnAndroidMessage("showOpenAd", "resume");
    step();
    EXPECT_TRUE(objects.popup->isOpen());
    EXPECT_EQ(fakes[6]->count("showFull"), 0);
    // The popup leaves game time running, unlike the interstitial.
    EXPECT_EQ(timeScale(), 1.0f);
    // Closed by hand before the second return. The interstitial was ready the whole time, so the
    // change of source comes from the count going from 1 to 0.
    objects.popup->onClose();
    objects.bridge->OnAndroidMessage("showOpenAd", "resume");
    step();
    EXPECT_EQ(fakes[6]->count("showFull"), 1) << "no shows left: the interstitial";
}

TEST_F(AppOpenTest, MediaCampaignIsNeverShownWithoutAPlayer) {
    buildOpenAds();
    MyOpenAdsManager::addCbMyOpenAds();
    // Capturing has to begin before load, whose failure is logged during the call.
    engine::log::Capture lines;
    zephra::sdk::MyAdsOpenBridge::Instance->load("a.mp", true);
    EXPECT_TRUE(lines.contains("quillo: Sdkmanager onMyAdsOpenLoadFail"));
    zephra::sdk::MyOpenAdsOb media;
    media.idOb = 4;
    media.status = 1;
    media.countShow = 2;
    // storeCampaign writes image campaigns only, with isStatic 1, so the media campaign is put
    // together by hand.
    media.isStatic = 0;
    media.linkAds = "https://cdn.example.org/open/clip.mp4";
    prefs().setString(MyOpenAdsManager::kKeyData, media.ToString());
    prefs().setInt(MyOpenAdsManager::kKeyCount, 2);
    // Data and count must be in the preferences first: the link that this call starts downloading
    // comes from the stored text.
    MyOpenAdsManager::loadMyOpenAds();
    EXPECT_TRUE(lines.contains("quillo: downloadText=https://cdn.example.org/open/clip.mp4"))
        << "the media file is downloaded";
    EXPECT_FALSE(MyOpenAdsManager::showMyOpenAds()) << "the media file never reports loaded";
    // The failed show still used one of the two shows.
    EXPECT_EQ(prefs().getInt(MyOpenAdsManager::kKeyCount, -1), 1);
    EXPECT_FALSE(objects.popup->isOpen());
}

}  // namespace
}  // namespace openadstest
