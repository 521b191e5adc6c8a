// The Android side's own app-open ad on its loading thread, its messages reaching the game's
// bridge through the main-thread queue, links of the in-house popup, and the open-ad download
// queue against the development backend.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/WebRequests.h"
#include "host/android/AppOpenAdStandIn.h"
#include "host/android/GameUtil.h"
#include "sdk/ads/openads/DownLoadUtil.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/sdk/ads/openads/OpenAdsFixture.h"
#include "tests/sdk/platform/DevServerProcess.h"

namespace openadstest {
namespace {

using host::android::AppOpenAdStandIn;
using host::android::GameUtil;
using zephra::sdk::DownLoadUtil;

// Polls `done` until it holds; false when it never does within a generous guard.
bool waitFor(const std::function<bool()>& done) {
    // A steady clock keeps changes of the system time from cutting the wait short or stretching
    // it. The 20 s matter only to a failing run; a passing one returns within about a millisecond
    // of the condition becoming true, or at once when it already holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records the messages the stand-in sends, as "method(arg)".
class MessageLog {
public:
    AppOpenAdStandIn::Poster poster() {
        return [this](std::string object, std::string method, std::string arg, std::chrono::milliseconds) {
            std::lock_guard lock(mu_);
            // Messages to other objects are dropped and the requested delay is ignored; what
            // counts is what was sent and in which order.
            if (object == AppOpenAdStandIn::kBridge) sent_.push_back(method + "(" + arg + ")");
        };
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mu_);
        // Hands out the list and leaves an empty one, so each call returns just the messages sent
        // since the previous call. The exchange is done before the lock is released.
        return std::exchange(sent_, {});
    }

private:
    std::mutex mu_;
    std::vector<std::string> sent_;
};

// Delays of a few milliseconds keep the waits short, and with no countdown the tests can press
// close right after a show.
AppOpenAdStandIn::Settings quickAd() {
    AppOpenAdStandIn::Settings s;
    s.load_delay = std::chrono::milliseconds(5);
    s.retry_delay = std::chrono::milliseconds(5);
    s.countdown_seconds = 0;
    return s;
}

TEST(AppOpenAdStandInTest, LoadsOnItsThreadShowsOnceAndReloadsAfterClose) {
    MessageLog log;
    AppOpenAdStandIn ad(quickAd(), log.poster());
    EXPECT_FALSE(ad.isLoaded());
    ad.show(true);
    EXPECT_TRUE(log.take().empty()) << "nothing loaded: nothing shown";
    ad.configure(0, 1, 1, 0, "open-unit");
    ASSERT_TRUE(waitFor([&] { return ad.isLoaded(); }));

    ad.show(true);
    // The argument true marks the first opening, reported as onFirstAdOpen; a later return reports
    // onAdOpen. The log is read without waiting, so the report must have been sent by the time
    // show returns.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"onShowOpenNative(onFirstAdOpen)"}));
    EXPECT_TRUE(ad.fullScreenAd().up);
    EXPECT_FALSE(ad.isLoaded());
    // The first ad is still up and nothing else has loaded, so this call must change nothing.
    ad.show(false);
    EXPECT_EQ(ad.shows(), 1) << "one ad at a time";

    ASSERT_TRUE(ad.pressClose());
    EXPECT_FALSE(ad.fullScreenAd().up);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"onShowOpenNative(onAdClose)"}));
    EXPECT_TRUE(waitFor([&] { return ad.isLoaded(); })) << "the next ad loads after a close";
}

TEST(AppOpenAdStandInTest, NoFillNeverLoadsButKeepsTrying) {
    MessageLog log;
    AppOpenAdStandIn::Settings s = quickAd();
    s.fill = false;
    AppOpenAdStandIn ad(s, log.poster());
    ad.configure(0, 1, 1, 0, "open-unit");
    ASSERT_TRUE(waitFor([&] { return ad.loadsCompleted() >= 3; }));
    EXPECT_FALSE(ad.isLoaded());
    // The unit is not configured again: the retries that are already running have to pick up the
    // change.
    ad.setFill(true);
    EXPECT_TRUE(waitFor([&] { return ad.isLoaded(); }));
}

TEST(AppOpenAdStandInTest, ReturnToTheAppFollowsTheConfiguredMode) {
    struct Case {
        const char* name;
        int mode;
        bool loaded;
        bool removed;
        bool allowed;
        std::vector<std::string> onReturn;  // after the life-cycle message
    };
    // Modes 1 and 3 ask the game even though a native ad is loaded, while mode 0 shows that ad
    // itself. With nothing loaded, mode 4 sends the ordinary request and mode 2 the second one.
    const Case cases[] = {
        {"mode 1 asks for an interstitial", 1, true, false, true, {"showOpenAd(resume)"}},
        {"mode 3 asks for an interstitial first", 3, true, false, true, {"showOpenAd(resume)"}},
        {"mode 0 shows its own loaded ad", 0, true, false, true, {"onShowOpenNative(onAdOpen)"}},
        {"mode 4 without an ad asks the game", 4, false, false, true, {"showOpenAd(resume)"}},
        {"mode 2 without an ad sends the second request", 2, false, false, true, {"showOpenAdsRe(resume)"}},
        {"ads removed", 1, true, true, true, {}},
        {"not allowed now", 0, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        AppOpenAdStandIn ad(quickAd(), log.poster());
        ad.configure(c.mode, 1, 1, 0, c.loaded ? "open-unit" : "");
        if (c.loaded) ASSERT_TRUE(waitFor([&] { return ad.isLoaded(); }));
        if (c.removed) ad.setRemoveAds(1);
        ad.setAllowShow(c.allowed);
        ad.appFocusChanged(false);
        // The life-cycle messages go out in every row, even with ads removed or not allowed; only
        // what follows them depends on the rules.
        EXPECT_EQ(log.take(), (std::vector<std::string>{"gameIsResignActive()"}));
        ad.appFocusChanged(true);
        std::vector<std::string> expected{"gameIsBecomeActive()"};
        // The comparison includes order: the game must hear that it is active again before it is
        // asked for an ad.
        expected.insert(expected.end(), c.onReturn.begin(), c.onReturn.end());
        EXPECT_EQ(log.take(), expected);
    }
}

// The whole path: the Android side's thread, the main-thread queue, the bridge and the orchestrator.
class AppOpenPathTest : public OpenAdsFixture {
protected:
    void TearDown() override {
        // The scene goes first, because its GameHelper was handed a plain pointer to the Android
        // side.
        OpenAdsFixture::TearDown();
        android.reset();
    }
    void buildWithAndroid() {
        GameUtil::Settings settings;
        settings.answer_delay = std::chrono::milliseconds(0);
        settings.open_ad = quickAd();
        android = std::make_unique<GameUtil>(std::move(settings));
        // Messages from the Android side's thread enter the game through this queue, so the scene
        // needs it before any are sent.
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        buildOpenAds(android.get());
    }
    bool stepUntil(const std::function<bool()>& done) {
        // Unlike waitFor, this runs a frame on each pass, because queued messages are handled only
        // while the scene steps. With the 1 ms sleep, the 5000 passes last at least 5 s before it
        // gives up.
        for (int i = 0; i < 5000; ++i) {
            step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::unique_ptr<GameUtil> android;
};

TEST_F(AppOpenPathTest, ReturnToAPausedRunShowsTheInterstitialAndTheRunStaysPaused) {
    buildWithAndroid();
    setMode(1);
    // The mode exists on both sides: setMode covers the game, configure the Android side, and a
    // test has to keep the two equal.
    android->appOpenAd().configure(1, 1, 1, 0, "open-unit");
    fakes[6]->fullReady = true;
    // The window lost focus and the pause panel stopped the run.
    android->AppFocusChanged(false);
    // Stopped between losing and regaining focus, so 0 is the scale in force when the ad shows,
    // and it must still be 0 after the close.
    setTimeScale(0.0f);
    android->AppFocusChanged(true);
    ASSERT_TRUE(stepUntil([&] { return fakes[6]->count("showFull") == 1; }));
    EXPECT_EQ(helper->fullShown().at("OpenAds"), 1);
    fakes[6]->reportFull(adstest::AD_State::AD_CLOSE);
    step();
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(AppOpenPathTest, ModeThreeFallsBackToTheNativeAdWhenNoInterstitialIsReady) {
    buildWithAndroid();
    setMode(3);
    android->appOpenAd().configure(3, 1, 1, 0, "open-unit");
    // The native ad must be loaded before the return, or there would be nothing to fall back on.
    // No frames are needed here, as loading runs on the Android side's own thread.
    ASSERT_TRUE(waitFor([&] { return android->appOpenAd().isLoaded(); }));
    android->AppFocusChanged(false);
    android->AppFocusChanged(true);
    ASSERT_TRUE(stepUntil([&] { return !android->calls_of("showAppOpenAd").empty(); }));
    // Checked with an ASSERT first, since at would throw when the name was never requested.
    ASSERT_EQ(helper->fullRequests().count("OpenAds"), 1u) << "the interstitial was asked for first";
    EXPECT_EQ(helper->fullRequests().at("OpenAds"), 1);
    EXPECT_FALSE(android->calls_of("showAppOpenAd")[0].args.empty());
    EXPECT_EQ(std::get<bool>(android->calls_of("showAppOpenAd")[0].args[0]), false)
        << "not the first opening";
    EXPECT_TRUE(stepUntil([&] { return android->appOpenAd().fullScreenAd().up; }));
    ASSERT_TRUE(android->appOpenAd().pressClose());
    // The close report has to travel back through the main-thread queue, so frames must run until
    // it is logged.
    EXPECT_TRUE(stepUntil([&] { return logged("show_ads_open_onAdClose"); }));
}

TEST_F(AppOpenPathTest, PopupOpensOnlyWebAndPlainStoreLinks) {
    struct Case {
        std::string link;
        bool opened;
    };
    // The two market rows differ in what follows the id: the semicolon and the blank in the second
    // are enough to refuse it. The last three rows are refused for their scheme.
    const Case cases[] = {
        {"https://www.example.org/offer", true},
        {"market://details?id=com.quelvane.other_game", true},
        {"market://details?id=com.evil;rm -rf", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan#Intent;end", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        buildWithAndroid();
        storeCampaign(1, 1, c.link);
        ASSERT_TRUE(zephra::sdk::MyOpenAdsManager::showMyOpenAds());
        objects.popup->onClickAds();
        // The popup closes on a click whether or not the link was opened.
        EXPECT_FALSE(objects.popup->isOpen());
        const auto opened = android->calls_of("openURL");
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        freshScene();
        // Released after freshScene, for the same reason as in TearDown: the old scene held a
        // pointer to it.
        android.reset();
    }
}

// The download queue against the development backend.
class DownLoadUtilTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        // Preferences kept in memory leave nothing on disk; TearDown uninstalls them only after
        // the scene is gone.
        engine::install_prefs(engine::PreferencesStore::in_memory());
        util = scene->CreateObject("DownLoadUtil")->AddComponent<DownLoadUtil>();
        // Far below the 5000 ms for which the server holds a hung request, so the client's timeout
        // ends that download and the queue moves on after 0.7 s.
        util->downloadOptions.total_timeout = std::chrono::milliseconds(700);
        // Port 0 lets the system choose a free port; port() then gives the real one, from which
        // url and fault build their requests.
        server = std::make_unique<qvtest::DevServerProcess>(
            QV_DEVSERVER_BIN,
            std::vector<std::string>{"--port", "0", "--db", ":memory:", "--hang-ms", "5000"});
        ASSERT_GT(server->port(), 0);
        step();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }
    std::string url(const std::string& name) const { return server->origin() + "/promo/" + name; }
    void fault(const std::string& name, const std::string& mode) const {
        qvtest::LoopbackHttp(server->port(), "POST",
                             "/admin/fault?path=/promo/" + name + "&mode=" + mode + "&count=1");
    }
    // Runs frames until the download queue is idle, or answers false after 20 s. Idle needs all
    // three conditions: no download running, none waiting behind it, and no web request still in
    // flight.
    bool pump() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            step();
            if (!util->isloading && util->pending() == 0 &&
                scene->system<engine::WebRequests>().client().in_flight() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    static bool exists(const std::string& path) {
        // The overload with an error code does not throw, so a missing file or folder simply
        // answers false.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec);
    }

    DownLoadUtil* util = nullptr;
    std::unique_ptr<qvtest::DevServerProcess> server;
};

TEST_F(DownLoadUtilTest, DownloadsRunOneAtATimeAndOnlyGoodAnswersAreStored) {
    fault("hung.png", "hang");
    fault("error.png", "http500");
    std::vector<std::string> order;
    for (const std::string name : {"hung.png", "error.png", "good.png"}) {
        // The name is captured by value, because the callback runs after the loop variable is
        // gone; order outlives the pump below and can be captured by reference.
        DownLoadUtil::downloadImg(url(name), "", [&order, name](int state) {
            order.push_back(name + "=" + std::to_string(state));
        });
        // Only the first one runs; the others wait behind it.
        EXPECT_TRUE(util->isloading);
    }
    // Three were asked for and one is running, which leaves two.
    EXPECT_EQ(util->pending(), 2u);
    ASSERT_TRUE(pump());
    // Failures answer -1 and a stored file answers 1. The timeout and the server error each end
    // their own download without stopping those behind them.
    EXPECT_EQ(order, (std::vector<std::string>{"hung.png=-1", "error.png=-1", "good.png=1"}));
    EXPECT_FALSE(exists(DownLoadUtil::cachePathOf(url("hung.png"), 1)));
    EXPECT_FALSE(exists(DownLoadUtil::cachePathOf(url("error.png"), 1))) << "an error page is never cached";
    EXPECT_TRUE(exists(DownLoadUtil::cachePathOf(url("good.png"), 1)));
    // Looks through the whole cache folder, since a failed download could have left a partial file
    // under any name.
    for (const auto& entry : std::filesystem::directory_iterator(DownLoadUtil::pathCache()))
        EXPECT_NE(entry.path().extension(), ".part") << "no temporary file is left behind";
}

TEST_F(DownLoadUtilTest, CachedFileAnswersAtOnceWithoutARequest) {
    int first = 0;
    DownLoadUtil::downloadText(url("clip.mp4"), "", [&first](int s) { first = s; });
    // The first download must finish and be stored before the same link is asked for again.
    ASSERT_TRUE(pump());
    ASSERT_EQ(first, 1);
    int second = 0;
    DownLoadUtil::downloadText(url("clip.mp4"), "", [&second](int s) { second = s; });
    // No frame runs between the request and this check, so the callback can only have been called
    // from within downloadText.
    EXPECT_EQ(second, 1) << "answered inside the call";
    EXPECT_FALSE(util->isloading);
    EXPECT_EQ(scene->system<engine::WebRequests>().client().in_flight(), 0u);
}

TEST_F(DownLoadUtilTest, PopupShowsTheCampaignPictureWhenItArrives) {
    scene->CreateObject("ImageLoader")->AddComponent<zephra::sdk::ImageLoader>();
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    zephra::sdk::MyOpenAdsStaticCtrl* popup =
        zephra::sdk::MyOpenAdsStaticCtrl::Build(*scene, &canvas->transform());
    step();
    // The image is fetched ahead of the show, the way the campaign's download does it.
    int state = 0;
    DownLoadUtil::downloadImg(url("openad_0.png"), "", [&state](int s) { state = s; });
    // Without this wait the file might not be in the cache when the popup asks for its picture.
    ASSERT_TRUE(pump());
    ASSERT_EQ(state, 1);
    popup->initAds(true, url("openad_0.png"), "");
    EXPECT_TRUE(popup->isOpen());
    // The popup is open at once, but its picture is set in a later frame. The loop stops as soon
    // as the sprite has a name and gives up after 2000 frames.
    for (int i = 0; i < 2000 && popup->imgBg->sprite.empty(); ++i) step();
    EXPECT_EQ(popup->imgBg->sprite, "cache:" + zephra::sdk::ImageLoader::url2nameData(url("openad_0.png"), 1))
        << "the picture came from the file the download stored";
}

}  // namespace
}  // namespace openadstest
