// The platform bridge over the Android stand-in: stored identity values, the questions asked at
// start, answers arriving on the Android side's thread, failing calls and the checked operations.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/android/GameUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::android::GameUtil;
using host::android::JavaValue;
using zephra::sdk::GameHelper;
using zephra::sdk::Type_vibreate;

class GameHelperTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::in_memory());
        // This flag is static and outlives the bridge; without the reset, the consent test would
        // depend on which tests ran before it.
        GameHelper::isShowCMP = false;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        android.reset();
        engine::install_prefs(nullptr);
    }

    // Builds the dispatcher and the bridge over a stand-in with `settings`, then runs the first frame.
    GameHelper* Build(GameUtil::Settings settings) {
        // Overrides the caller's delay, so no test waits longer than the thread needs.
        settings.answer_delay = std::chrono::milliseconds(0);
        android = std::make_unique<GameUtil>(std::move(settings));
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        helper = scene->CreateObject("GameHelper")->AddComponent<GameHelper>(android.get());
        step();
        return helper;
    }

    // Steps frames until `done` holds (a hang guard: false when it never does).
    bool StepUntil(const std::function<bool()>& done) {
        // Sleeps at least 2 seconds in total before giving up.
        for (int i = 0; i < 2000; ++i) {
            step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    size_t CallsOf(const char* method) const { return android->calls_of(method).size(); }

    std::unique_ptr<GameUtil> android;
    GameHelper* helper = nullptr;
};

TEST_F(GameHelperTest, StoredCountryDecidesWhetherTheAndroidSideIsAsked) {
    struct Case {
        const char* stored;
        bool asks;
    };
    // The word "default" counts as no country, just like an empty value, so both lead to a
    // question.
    for (const Case& c : {Case{"vn", false}, Case{"default", true}, Case{"", true}}) {
        SCOPED_TRACE(c.stored);
        // A new store for each round, so nothing the previous bridge wrote is taken for this
        // round's stored value.
        engine::install_prefs(engine::PreferencesStore::in_memory());
        engine::prefs().SetString("mem_countryCode", c.stored);
        scene = std::make_unique<engine::Scene>();
        Build(GameUtil::Settings{.country = "", .language = "en"});
        EXPECT_EQ(CallsOf("getCountryCode"), c.asks ? 1u : 0u);
        if (!c.asks) {
            EXPECT_EQ(helper->countryCode, "vn");
        }
        scene.reset();
    }
}

TEST_F(GameHelperTest, AllZeroAdvertisingIdIsDiscardedAndAskedAgain) {
    engine::prefs().SetString("key_ads_identify", "00000000-0000-0000-0000-000000000000");
    Build(GameUtil::Settings{.ads_id = "4f1c2a55-1b2c-4d3e-8f90-0a1b2c3d4e5f"});
    // The stored value counts as no id, so one question goes out during the first frame.
    EXPECT_EQ(CallsOf("getAdsIdentify"), 1u);
    ASSERT_TRUE(StepUntil([&] { return !helper->AdsIdentify.empty(); }));
    EXPECT_EQ(helper->AdsIdentify, "4f1c2a55-1b2c-4d3e-8f90-0a1b2c3d4e5f");
    EXPECT_EQ(engine::prefs().GetString("key_ads_identify", ""), "4f1c2a55-1b2c-4d3e-8f90-0a1b2c3d4e5f");
}

TEST_F(GameHelperTest, AllZeroAdvertisingIdArrivingLaterIsFiltered) {
    Build(GameUtil::Settings{.ads_id = "00000000-0000-0000-0000-000000000000"});
    ASSERT_TRUE(StepUntil([&] { return android->messages_sent() == 1; }));
    // The message may have been sent after the last frame had run but before the count was read;
    // this step makes sure it is handled before the checks.
    step();
    EXPECT_EQ(helper->AdsIdentify, "");
    // The filtered id leaves no key behind, not even an empty one.
    EXPECT_FALSE(engine::prefs().HasKey("key_ads_identify"));
}

TEST_F(GameHelperTest, AnswersFromTheAndroidThreadChangeNothingBeforeTheMainThreadRunsThem) {
    engine::log::Capture log;
    // Default settings send no answers of their own here, so the count of 2 below comes from the
    // two posts alone.
    Build({});
    android->PostMessage("GameHelper", "HandleGetCountryCode", "VN", std::chrono::milliseconds(0));
    android->PostMessage("GameHelper", "HandleGetAdsIdentify", "id-1", std::chrono::milliseconds(0));
    // Wait for both answers to have left the Android side without stepping the scene.
    for (int i = 0; i < 5000 && android->messages_sent() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(android->messages_sent(), 2);
    // Both messages have left the other thread, yet the fields are unchanged: they wait for the
    // dispatcher, so game code never sees a value change in the middle of a frame.
    EXPECT_EQ(helper->countryCode, "");
    EXPECT_EQ(helper->AdsIdentify, "");
    step();
    // One step runs both answers, and the country is lower-cased before it is kept and stored.
    EXPECT_EQ(helper->countryCode, "vn");
    EXPECT_EQ(engine::prefs().GetString("mem_countryCode", ""), "vn");
    EXPECT_EQ(helper->AdsIdentify, "id-1");
    EXPECT_TRUE(log.contains("quillo: countryCode=vn"));
    EXPECT_TRUE(log.contains("quillo: AdsIdentify=id-1"));
    EXPECT_TRUE(log.contains("quillo: call getAdsIdentify"));
}

TEST_F(GameHelperTest, ArrivingCountryReappliesTheRegionalAdConfiguration) {
    // Must exist before the country arrives, since the new configuration is applied to it at that
    // moment.
    scene->CreateObject("AdsHelper")->AddComponent<zephra::sdk::AdsHelper>();
    engine::log::Capture log;
    Build(GameUtil::Settings{.country = "TH"});
    ASSERT_TRUE(StepUntil([&] { return helper->countryCode == "th"; }));
    EXPECT_TRUE(log.contains("quillo: ads helper cf ads=th"));
}

TEST_F(GameHelperTest, LanguageIsAskedAtCreationLowerCasedAndStored) {
    struct Case {
        const char* reported;
        const char* kept;
    };
    // "VI" is lower-cased; an empty answer, or one with characters such as a space or semicolon,
    // falls back to "default".
    for (const Case& c : {Case{"VI", "vi"}, Case{"", "default"}, Case{"e n;rm", "default"}}) {
        SCOPED_TRACE(c.reported);
        engine::install_prefs(engine::PreferencesStore::in_memory());
        scene = std::make_unique<engine::Scene>();
        Build(GameUtil::Settings{.language = c.reported});
        // No waiting here: the language comes back as the result of the call itself, not as a
        // posted message.
        EXPECT_EQ(helper->languageCode, c.kept);
        EXPECT_EQ(engine::prefs().GetString("mem_languageCode", ""), c.kept);
        scene.reset();
    }
}

TEST_F(GameHelperTest, FailingAndroidCallsAnswerNeutralValuesAndAreLogged) {
    engine::log::Capture log;
    // The language and the memory size are set so that "default" and 0 below can only come from
    // the failure path.
    android = std::make_unique<GameUtil>(GameUtil::Settings{.language = "fr", .free_mem_mb = 512});
    // Has to come before the bridge is created, because the language is asked for at creation;
    // that is why Build is not used.
    android->FailMethod("*");
    scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
    helper = scene->CreateObject("GameHelper")->AddComponent<GameHelper>(android.get());
    step();
    EXPECT_EQ(helper->languageCode, "default");
    EXPECT_EQ(GameHelper::getFreeMem(), 0);
    EXPECT_FALSE(GameHelper::isOpenAdLoaded());
    // The review request reports success even though its call failed, unlike the two queries
    // above.
    EXPECT_TRUE(helper->appReview());
    EXPECT_TRUE(log.contains("quillo: android call getLanguageCode failed"));
    EXPECT_TRUE(log.contains("quillo: android call getCountryCode failed"));
}

TEST_F(GameHelperTest, ConsentFormIsRequestedOncePerProcess) {
    Build({});
    helper->showCMP();
    // The second request is dropped because the first one set the static flag.
    helper->showCMP();
    EXPECT_EQ(CallsOf("ShowconsentCMP"), 1u);
}

TEST_F(GameHelperTest, VibrationKindsPassTheirAmplitudeAndLength) {
    Build({});
    struct Case {
        Type_vibreate type;
        int amplitude, length;
    };
    // Three kinds pass an amplitude of -1. The value 42 matches no kind and gets the same pair as
    // Vib_Min, 60 and 35.
    const Case cases[] = {{Type_vibreate::Vib_Max, 100, 200},      {Type_vibreate::Vib_Error, -1, 70},
                          {Type_vibreate::Vib_Success, -1, 60},    {Type_vibreate::Vib_Waring, -1, 50},
                          {Type_vibreate::Vib_Light, 70, 40},      {Type_vibreate::Vib_Medium, 85, 55},
                          {Type_vibreate::Vib_Heavy, 100, 70},     {Type_vibreate::Vib_Min, 60, 35},
                          {static_cast<Type_vibreate>(42), 60, 35}};
    for (const Case& c : cases) helper->Vibrate(c.type);
    auto calls = android->calls_of("vibrate");
    // Stops the test on a mismatch, since the loop below indexes both lists with the same number.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].args, (std::vector<JavaValue>{cases[i].amplitude, cases[i].length}));
    }
    // A stored 0 switches vibration off, so the count stays at nine; with the key absent, as
    // above, it is on.
    engine::prefs().SetInt("key_config_vibrate", 0);
    helper->Vibrate(Type_vibreate::Vib_Light);
    EXPECT_EQ(android->calls_of("vibrate").size(), std::size(cases));
}

TEST_F(GameHelperTest, OnlyCheckedLinksReachTheOpener) {
    std::vector<std::string> opened;
    std::mutex mu;
    GameUtil::Settings s;
    // Records the address instead of opening it, under a lock so that it may be called from any
    // thread.
    s.opener = [&](const std::string& url) {
        std::lock_guard lock(mu);
        opened.push_back(url);
        return true;
    };
    Build(std::move(s));
    helper->gotoLink("https://example.org/page?a=1");
    // The scheme is matched without regard to case, and the address is passed on as written.
    helper->gotoLink("HTTP://example.org/");
    // The store address is built from the package id; the same scheme given to gotoLink below is
    // refused.
    helper->gotoStore("com.quelvane.other_game2");
    // Refused: other schemes, spaces and control characters, package ids with other characters.
    helper->gotoLink("file:///etc/passwd");
    helper->gotoLink("javascript:alert(1)");
    helper->gotoLink("https://example.org/a b");
    helper->gotoLink("https://example.org/\n--x");
    // A scheme with nothing after it is not a link.
    helper->gotoLink("https://");
    helper->gotoLink("market://details?id=com.x&referrer=y");
    helper->gotoStore("com.x;rm -rf");
    helper->gotoStore("");
    std::lock_guard lock(mu);
    // The whole list is compared, so a refused link that got through would fail the test as surely
    // as a missing one.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page?a=1", "HTTP://example.org/",
                                                "market://details?id=com.quelvane.other_game2"}));
}

TEST_F(GameHelperTest, OpenAdFlagFollowsTheOrchestratorAndTheSwitch) {
    Build({});
    // Before each call the field is set to the opposite of the value expected, so passing on the
    // old field would fail.
    helper->isAlowShowOpen = false;
    helper->setFlagAdShowing();  // no orchestrator: allowed
    helper->isAlowShowOpen = true;
    GameHelper::setAllowShowOpenAd(false);
    auto calls = android->calls_of("setAllowShowOpen");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<JavaValue>{true});
    EXPECT_EQ(calls[1].args, std::vector<JavaValue>{false});
}

TEST_F(GameHelperTest, AMessageArrivingAfterTheBridgeIsGoneIsDropped) {
    Build(GameUtil::Settings{.country = "de"});
    ASSERT_TRUE(StepUntil([&] { return helper->countryCode == "de"; }));
    scene->Destroy(&helper->gameObject());
    // Lets the destruction finish before the next message is posted.
    step();
    android->PostMessage("GameHelper", "HandleGetCountryCode", "fr", std::chrono::milliseconds(0));
    // The count starts at 1 from the "de" answer, so 2 means that "fr" has been sent.
    for (int i = 0; i < 5000 && android->messages_sent() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    step();
    // Read from the store, because the helper pointer is no longer valid after the object is
    // destroyed.
    EXPECT_EQ(engine::prefs().GetString("mem_countryCode", ""), "de");
}

}  // namespace
