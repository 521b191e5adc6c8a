// The simulated in-house AdMob plugin in deterministic mode on a fake clock: fills per ad unit,
// invalid units, fault switches, the show sequence with its revenue, the early-close question,
// the banner view, the call record and the profile reader.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "host/adnet/SimAdmobMyPlugin.h"

namespace {

using host::adnet::AdFormat;
using host::adnet::AdmobMyFaults;
using host::adnet::AdmobMyProfile;
using host::adnet::FormatProfile;
using host::adnet::IFAdsAdmobMy;
using host::adnet::SimAdmobMyPlugin;

// Writes every callback as a line ("fullLoadFail:No fill.", "fullPaid:1:USD:10000", ...).
class Recorder final : public IFAdsAdmobMy {
public:
    std::vector<std::string> lines;
    void onBannerLoaded() override { lines.push_back("bannerLoaded"); }
    void onBannerLoadFail(const std::string& e) override { lines.push_back("bannerLoadFail:" + e); }
    void onBannerClose() override { lines.push_back("bannerClose"); }
    void onBannerOpen() override { lines.push_back("bannerOpen"); }
    void onBannerClick() override { lines.push_back("bannerClick"); }
    void onBannerImpression() override { lines.push_back("bannerImpression"); }
    void onBannerPaidEvent(int p, const std::string& c, int64_t v) override { paid("banner", p, c, v); }
    void onFullLoaded() override { lines.push_back("fullLoaded"); }
    void onFullLoadFail(const std::string& e) override { lines.push_back("fullLoadFail:" + e); }
    void onFullFailedToShow(const std::string& e) override { lines.push_back("fullFailedToShow:" + e); }
    void onFullShowed() override { lines.push_back("fullShowed"); }
    void onFullDismissed() override { lines.push_back("fullDismissed"); }
    void onFullImpresstion() override { lines.push_back("fullImpression"); }
    void onFullPaidEvent(int p, const std::string& c, int64_t v) override { paid("full", p, c, v); }
    void onGiftLoaded() override { lines.push_back("giftLoaded"); }
    void onGiftLoadFail(const std::string& e) override { lines.push_back("giftLoadFail:" + e); }
    void onGiftFailedToShow(const std::string& e) override { lines.push_back("giftFailedToShow:" + e); }
    void onGiftShowed() override { lines.push_back("giftShowed"); }
    void onGiftDismissed() override { lines.push_back("giftDismissed"); }
    void onGiftImpresstion() override { lines.push_back("giftImpression"); }
    void onGiftReward() override { lines.push_back("giftReward"); }
    void onGiftPaidEvent(int p, const std::string& c, int64_t v) override { paid("gift", p, c, v); }

private:
    void paid(const char* kind, int p, const std::string& c, int64_t v) {
        lines.push_back(std::string(kind) + "Paid:" + std::to_string(p) + ":" + c + ":" + std::to_string(v));
    }
};

// No chance: fixed delays, fills unless a unit says otherwise, nothing fails to show.
AdmobMyProfile plainProfile() {
    AdmobMyProfile p;
    for (FormatProfile& f : p.formats) {
        f.fill = 1.0;
        // Equal bounds leave no range to draw from, so a load answers 500 ms after the request;
        // the run() lengths in the tests are worked out from that.
        f.latencyMinMs = f.latencyMaxMs = 500;
        // One impression pays 0.01, which the plugin reports in millionths as 10000, so two banner
        // impressions add up to 20000.
        f.revenueMin = f.revenueMax = 0.01;
        f.displayFailure = 0;
        f.rewardCompletion = 1.0;
        f.countdownSeconds = 5;
        f.viewMinSeconds = f.viewMaxSeconds = 1;
        f.expireSeconds = 60;
    }
    // refreshSeconds is not set here and keeps the value a fresh profile starts with; the banner
    // tests count on 30 s, while the embedded Default() profile has 60.
    return p;
}

// Holds a plugin driven by the fake clock: make() builds it, run() moves time and pumps, and the
// callbacks end up in rec->lines. A test must call make() before it touches plugin, which is null
// until then.
class SimAdmobMyPluginTest : public ::testing::Test {
protected:
    // Can be called repeatedly in one test: each call replaces the plugin, dropping its loaded ads
    // and faults, but keeps the clock's time and the recorded lines.
    void make(SimAdmobMyPlugin::Viewer viewer = SimAdmobMyPlugin::Viewer::Auto) {
        SimAdmobMyPlugin::Options o;
        o.mode = SimAdmobMyPlugin::Mode::Deterministic;
        o.viewer = viewer;
        o.clock = &clock;
        o.profile = plainProfile();
        plugin = std::make_unique<SimAdmobMyPlugin>(o);
        plugin->setListener(rec);
    }
    // Moves the clock in 10 ms steps, pumping each.
    void run(int64_t ms) {
        // Pumping at every step delivers answers close to their due time instead of in one batch
        // after a long jump. A length that is not a multiple of 10 is rounded up: 15 moves the
        // clock 20 ms.
        for (int64_t t = 0; t < ms; t += 10) {
            clock.advance_ms(10);
            plugin->pump();
        }
    }
    void SetUp() override { engine::log::set_stderr(false); }
    void TearDown() override { engine::log::set_stderr(true); }

    // Declared before plugin so that it is destroyed after it: the plugin is given this clock's
    // address.
    engine::FakeClock clock;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    std::unique_ptr<SimAdmobMyPlugin> plugin;
};

TEST_F(SimAdmobMyPluginTest, LoadsFillOrFailPerUnitAndInvalidUnitsFailQuickly) {
    make();
    plugin->setUnitFill("ca-app-pub-1/floor", 0.0);
    plugin->loadFull("ca-app-pub-1/floor");
    run(600);
    plugin->loadFull("ca-app-pub-1/plain");
    // Stops 10 ms short of the 500 ms latency, so the second load is still unanswered; the run(10)
    // below completes it.
    run(490);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"fullLoadFail:No fill."})) << "answers after the latency";
    run(10);
    plugin->loadGift("not-an-admob-unit");
    // A malformed id is turned down within 40 ms, well under the normal latency, and does not
    // count as a no-fill in the stats below.
    run(40);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"fullLoadFail:No fill.", "fullLoaded",
                                                    "giftLoadFail:Invalid ad unit id"}));
    EXPECT_EQ(plugin->unitsOf("loadFull"),
              (std::vector<std::string>{"ca-app-pub-1/floor", "ca-app-pub-1/plain"}));
    EXPECT_EQ(plugin->stats().noFills, 1);
    EXPECT_EQ(plugin->stats().fills, 1);
}

TEST_F(SimAdmobMyPluginTest, ANewerLoadSupersedesAnAnswerStillOnItsWay) {
    make();
    plugin->setUnitFill("ca-app-pub-1/a", 0.0);
    plugin->loadFull("ca-app-pub-1/a");
    run(200);
    plugin->loadFull("ca-app-pub-1/b");
    // The first answer would be due at 500 and the second at 700, and this runs to 1200. The first
    // unit cannot fill, so a stale answer would show as an extra fullLoadFail line.
    run(1000);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"fullLoaded"}));
}

TEST_F(SimAdmobMyPluginTest, FaultSwitches) {
    struct Case {
        const char* name;
        AdmobMyFaults faults;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hang", {.hangOnLoad = true}, {}},
        {"no fill", {.noFill = true}, {"fullLoadFail:No fill."}},
        {"display fails", {.displayFails = true}, {"fullLoaded", "fullFailedToShow:The ad failed to show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->lines.clear();
        // A new plugin for each case keeps the faults and ads of the previous one out; the
        // recorder is shared, hence the clear above.
        make();
        plugin->setFaults(c.faults);
        plugin->loadFull("ca-app-pub-1/x");
        run(600);
        // Without a loaded ad showFull() returns false, so the hang and no-fill cases have nothing
        // more to run; the third has an ad to show.
        if (plugin->showFull()) run(100);
        EXPECT_EQ(rec->lines, c.lines);
    }
}

TEST_F(SimAdmobMyPluginTest, AShownInterstitialReportsItsImpressionAndRevenueThenIsDismissedByTheViewer) {
    make();
    EXPECT_FALSE(plugin->showFull()) << "nothing loaded";
    plugin->loadFull("ca-app-pub-1/x");
    run(500);
    ASSERT_TRUE(plugin->showFull());
    EXPECT_FALSE(plugin->showFull()) << "an ad shows once";
    run(300);
    EXPECT_TRUE(plugin->fullScreenAd().up);
    EXPECT_EQ(plugin->fullScreenAd().networkName, "Google AdMob");
    // Longer than the 5 s countdown and 1 s of viewing together, so the Auto viewer has closed the
    // ad without any pressClose() from the test.
    run(6500);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"fullLoaded", "fullShowed", "fullImpression",
                                                    "fullPaid:1:USD:10000", "fullDismissed"}));
    EXPECT_FALSE(plugin->fullScreenAd().up);
    EXPECT_EQ(plugin->stats().revenueMicros, 10000);
}

TEST_F(SimAdmobMyPluginTest, ARewardedAdClosedEarlyByTheUserAsksFirstAndGivesNoReward) {
    make(SimAdmobMyPlugin::Viewer::Interactive);
    plugin->loadGift("ca-app-pub-1/g");
    run(500);
    ASSERT_TRUE(plugin->showGift());
    run(300);
    // pressClose() returns true here although the ad stays up: it only raises the question, and
    // answerClose() decides, false to go on and true to close.
    EXPECT_TRUE(plugin->pressClose()) << "asks";
    EXPECT_TRUE(plugin->fullScreenAd().asking);
    EXPECT_TRUE(plugin->answerClose(false)) << "keeps watching";
    // At most the full 5 s were left when the question was answered, so this reaches the reward,
    // after which a press closes without asking.
    run(5000);
    EXPECT_TRUE(plugin->fullScreenAd().rewardEarned);
    EXPECT_TRUE(plugin->pressClose());
    run(100);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"giftLoaded", "giftShowed", "giftImpression",
                                                    "giftPaid:1:USD:10000", "giftReward", "giftDismissed"}));

    rec->lines.clear();
    plugin->loadGift("ca-app-pub-1/g");
    run(500);
    ASSERT_TRUE(plugin->showGift());
    run(300);
    plugin->pressClose();
    EXPECT_TRUE(plugin->answerClose(true));
    run(100);
    EXPECT_EQ(rec->lines.back(), "giftDismissed");
    EXPECT_EQ(std::count(rec->lines.begin(), rec->lines.end(), "giftReward"), 0);
}

TEST_F(SimAdmobMyPluginTest, TheEarlyCloseQuestionStopsTheCountdownToTheReward) {
    make(SimAdmobMyPlugin::Viewer::Interactive);
    plugin->loadGift("ca-app-pub-1/g");
    run(500);
    ASSERT_TRUE(plugin->showGift());
    run(300);
    ASSERT_TRUE(plugin->fullScreenAd().up);
    run(2000);
    ASSERT_TRUE(plugin->pressClose());
    // Taken as the reference instead of a fixed number, because the countdown starts at display,
    // somewhere within the 300 ms run after showGift().
    const double left = plugin->fullScreenAd().remainingSeconds;
    run(20000);
    EXPECT_DOUBLE_EQ(plugin->fullScreenAd().remainingSeconds, left) << "stands while the question is up";
    EXPECT_FALSE(plugin->fullScreenAd().rewardEarned);
    ASSERT_TRUE(plugin->answerClose(false));
    // Stops just short of the reward and then steps over it: with 2.9 s left this would run 2850
    // ms, and the next 100 ms reach 2950.
    run(static_cast<int64_t>(left * 1000) - 50);
    EXPECT_FALSE(plugin->fullScreenAd().rewardEarned);
    run(100);
    EXPECT_TRUE(plugin->fullScreenAd().rewardEarned);
    EXPECT_EQ(plugin->stats().rewards, 1);
}

TEST_F(SimAdmobMyPluginTest, TheBannerViewShowsTheUnitThatLoadedAndPaysOnlyWhenVisible) {
    make();
    plugin->showBanner("ca-app-pub-1/b", 0, 0, false, 3.0f);
    plugin->hideBanner();
    run(500);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"bannerLoaded"})) << "a hidden view pays nothing";
    EXPECT_FALSE(plugin->bannerView().visible);
    plugin->showBanner("ca-app-pub-1/b", 1, 0, true, 0.0f);
    run(500);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"bannerLoaded", "bannerLoaded", "bannerImpression",
                                                    "bannerPaid:1:USD:10000"}));
    EXPECT_TRUE(plugin->bannerView().visible);
    EXPECT_EQ(plugin->bannerView().adUnitId, "ca-app-pub-1/b");
    plugin->setBannerPos(0, 1.0f);
    EXPECT_EQ(plugin->bannerView().position, host::adnet::BannerPosition::TopCenter);
    const auto calls = plugin->calls();
    // showBanner, hideBanner, showBanner and setBannerPos are recorded in order, so index 2 is the
    // second showBanner; reading bannerView() adds no entry.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].method, "showBanner");
    EXPECT_TRUE(calls[2].iPad);
    EXPECT_EQ(calls[2].pos, 1);
}

TEST_F(SimAdmobMyPluginTest, AShownBannerLoadsANewAdEveryRefreshPeriodAndPaysForEach) {
    make();  // fills after 500 ms, refreshes every 30 s
    plugin->showBanner("ca-app-pub-1/b", 1, 0, false, 0.0f);
    run(500);
    const std::vector<std::string> oneAd{"bannerLoaded", "bannerImpression", "bannerPaid:1:USD:10000"};
    EXPECT_EQ(rec->lines, oneAd);
    rec->lines.clear();
    run(29990);
    EXPECT_TRUE(rec->lines.empty()) << "not before its period";
    // The refresh is due 30000 ms after the fill and its answer 500 ms later: 29990 + 510 = 30500.
    run(510);
    EXPECT_EQ(rec->lines, oneAd) << "a new ad in the same view";
    EXPECT_EQ(plugin->stats().impressions[static_cast<int>(AdFormat::Banner)], 2);
    EXPECT_EQ(plugin->stats().revenueMicros, 20000);
    EXPECT_EQ(plugin->unitsOf("showBanner").size(), 1u) << "the game asked once";

    // A refresh that finds no ad keeps the one on show and tries again a period later.
    rec->lines.clear();
    plugin->setFaults(AdmobMyFaults{.noFill = true});
    run(30500);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"bannerLoadFail:No fill."}));
    EXPECT_TRUE(plugin->bannerView().visible);
    plugin->setFaults(AdmobMyFaults{});
    rec->lines.clear();
    run(30500);
    EXPECT_EQ(rec->lines, oneAd);

    // A hidden view does not refresh.
    rec->lines.clear();
    plugin->hideBanner();
    run(95000);
    EXPECT_TRUE(rec->lines.empty());
    // The first load, the paid refresh, the failed refresh and the one after the fault was
    // cleared; the 95 s hidden, over three periods long, add none.
    EXPECT_EQ(plugin->stats().loads, 4);
}

TEST_F(SimAdmobMyPluginTest, AViewThatNeverFilledDoesNotRefreshAndANewRequestReplacesTheOldCycle) {
    make();
    plugin->setUnitFill("ca-app-pub-1/floor", 0.0);
    plugin->showBanner("ca-app-pub-1/floor", 1, 0, false, 0.0f);
    run(500);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"bannerLoadFail:No fill."}));
    run(61000);
    EXPECT_EQ(plugin->stats().loads, 1) << "no ad in the view, nothing to refresh";
    plugin->showBanner("ca-app-pub-1/b", 1, 0, false, 0.0f);
    run(10000);
    plugin->showBanner("ca-app-pub-1/b", 1, 0, false, 0.0f);  // asked again 10 s after its fill
    run(500);
    rec->lines.clear();
    // Counting from the first request for this unit, the fills come at 500 and 10500, so the
    // dropped cycle would have refreshed at 30500 and the new one does at 40500. This run ends at
    // 39500, between them, and the next ends at 41000, when the refreshed ad arrives.
    run(29000);
    EXPECT_TRUE(rec->lines.empty()) << "the first cycle was dropped with its request";
    run(1500);
    EXPECT_EQ(rec->lines,
              (std::vector<std::string>{"bannerLoaded", "bannerImpression", "bannerPaid:1:USD:10000"}));
}

TEST_F(SimAdmobMyPluginTest, NoListenerNoDelivery) {
    make();
    plugin->loadFull("ca-app-pub-1/x");
    // Removed while the answer is still pending; the later pumps must cope with having no listener
    // and must not reach the old one.
    plugin->setListener(nullptr);
    run(600);
    EXPECT_TRUE(rec->lines.empty());
}

TEST(AdmobMyProfileTest, ReadsOverTheEmbeddedDefaultAndRefusesBadDocuments) {
    engine::log::set_stderr(false);
    std::string error;
    auto p = AdmobMyProfile::Parse(
        R"({"interstitial": {"fill": 0.5}, "units": {"ca-app-pub-1/f1": 0.1}, "faults": {"no_fill": true}})",
        error);
    ASSERT_TRUE(p) << error;
    // A unit listed under units takes its own fill (0.1), another one the format's 0.5, and a
    // format the document leaves out stays at the embedded default.
    EXPECT_DOUBLE_EQ(p->fillOf(AdFormat::Interstitial, "ca-app-pub-1/f1"), 0.1);
    EXPECT_DOUBLE_EQ(p->fillOf(AdFormat::Interstitial, "ca-app-pub-1/other"), 0.5);
    EXPECT_DOUBLE_EQ(p->fillOf(AdFormat::Rewarded, "x"), AdmobMyProfile::Default().formats[2].fill);
    EXPECT_TRUE(p->faults.noFill);
    EXPECT_DOUBLE_EQ(AdmobMyProfile::Default().formats[0].refreshSeconds, 60.0);
    auto refresh = AdmobMyProfile::Parse(R"({"banner": {"refresh_s": 45}})", error);
    ASSERT_TRUE(refresh) << error;
    EXPECT_DOUBLE_EQ(refresh->formats[0].refreshSeconds, 45.0);
    for (const char* bad :
         {"[]", "{", R"({"banner": {"fill": 2}})", R"({"units": []})", R"({"banner": {"refresh_s": 0}})",
          R"({"units": {"a": "x"}})", R"({"currency": "DOLLAR"})", R"({"faults": {"no_fill": 1}})",
          R"({"rewarded": {"latency_ms": [5, 1]}})"}) {
        // Among the refusals are a refresh of 0 s and a latency range whose minimum 5 exceeds its
        // maximum 1; each has to come with a reason in error.
        EXPECT_FALSE(AdmobMyProfile::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    engine::log::set_stderr(true);
}

}  // namespace
