/*
 * Runs the simulated SDK in its default threaded mode, where a worker thread delivers the events
 * in real time. Very short delays keep the tests fast, and waitFor on the recording listener takes
 * the place of moving a clock. The tests check which thread calls the listeners, calls into the
 * SDK from handlers and from several threads at once, the silence of a removed listener, and
 * destruction with a load still pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "host/adnet/SimMediationSdk.h"
#include "tests/host/adnet/RecordingListener.h"

namespace {

using adnet_test::RecordingListener;
using host::adnet::AdFormat;
using host::adnet::AdProfile;
using host::adnet::SimMediationSdk;

// Short real delays, so a test waits milliseconds for the worker.
AdProfile quickProfile() {
    AdProfile p;
    p.initMinMs = p.initMaxMs = 1;
    for (auto& f : p.formats) {
        f.fill = 1;
        f.latencyMinMs = 1;
        f.latencyMaxMs = 3;
        f.displayFailure = 0;
        f.clickRate = 0;
        f.rewardCompletion = 1;
        // An ad stays up for about 15 ms: 10 ms of countdown and 5 ms of viewing.
        f.countdownSeconds = 0.01;
        f.viewMinSeconds = f.viewMaxSeconds = 0.005;
        f.sources = {{"AppLovin", 1}, {"Google AdMob", 1}};
    }
    return p;
}

// Records the thread each event came on.
class ThreadListener : public RecordingListener {
public:
    void onSdkInitialized(const host::adnet::SdkConfiguration& c) override {
        // Stored before the base class records the event, because that record is what waitFor
        // looks for. Once waitFor("init") has succeeded, the id is in place.
        thread = std::this_thread::get_id();
        RecordingListener::onSdkInitialized(c);
    }
    // Atomic because the SDK's thread writes it and the test's thread reads it.
    std::atomic<std::thread::id> thread{};
};

TEST(SimSdkThreads, EventsComeOnTheSdkThreadNotTheCaller) {
    SimMediationSdk::Options o;
    o.profile = quickProfile();
    SimMediationSdk sdk(o);
    auto l = std::make_shared<ThreadListener>();
    sdk.addListener(l);
    sdk.setSdkKey("key");
    sdk.initialize();
    ASSERT_TRUE(l->waitFor("init"));
    EXPECT_NE(l->thread.load(), std::this_thread::get_id());
    EXPECT_EQ(sdk.pump(), 0);  // nothing to pump in threaded mode
    sdk.loadRewardedAd("rw-1");
    ASSERT_TRUE(l->waitFor("rw_loaded"));
    ASSERT_TRUE(sdk.isRewardedAdReady("rw-1"));
    sdk.showRewardedAd("rw-1");
    ASSERT_TRUE(l->waitFor("rw_hidden"));
    // The listener is not cleared on the way, so this compares the whole run from initialisation
    // on, including the order of reward and hiding.
    EXPECT_EQ(l->names(), "init rw_loaded rw_displayed rw_revenue rw_reward rw_hidden");
}

// A listener that calls back into the SDK from its handlers, as the adapters do.
class ReloadingListener : public RecordingListener {
public:
    // Keeps a reference only, so the SDK must outlive the calls made to this listener.
    explicit ReloadingListener(SimMediationSdk& sdk) : sdk_(sdk) {}
    void onInterstitialLoaded(const std::string& id, const host::adnet::AdInfo& i) override {
        RecordingListener::onInterstitialLoaded(id, i);
        // Together with the handler below this forms an endless cycle of load, show, hide and load
        // again, all from inside callbacks. A failed load or display would end it, which
        // quickProfile rules out with a fill of 1 and a display failure of 0.
        if (sdk_.isInterstitialReady(id)) sdk_.showInterstitial(id);
    }
    void onInterstitialHidden(const std::string& id, const host::adnet::AdInfo& i) override {
        RecordingListener::onInterstitialHidden(id, i);
        sdk_.loadInterstitial(id);
    }

private:
    SimMediationSdk& sdk_;
};

TEST(SimSdkThreads, ManyCallersAndReentrantHandlersWhileTheWorkerRuns) {
    SimMediationSdk::Options o;
    o.profile = quickProfile();
    o.seed = 3;
    SimMediationSdk sdk(o);
    auto l = std::make_shared<ReloadingListener>(sdk);
    sdk.addListener(l);
    sdk.setSdkKey("key");
    sdk.initialize();
    ASSERT_TRUE(l->waitFor("init"));
    sdk.loadInterstitial("inter-1");
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        callers.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Four threads with seven units each give 28 units for 1200 loads, so many calls
                // meet a unit that is already loading or loaded.
                const std::string unit = "rw-" + std::to_string(t) + "-" + std::to_string(i % 7);
                sdk.loadRewardedAd(unit);
                (void)sdk.isRewardedAdReady(unit);
                (void)sdk.fullScreenAd();
                (void)sdk.stats();
            }
        });
    }
    // Listeners come and go while events fly.
    for (int i = 0; i < 200; ++i) {
        auto extra = std::make_shared<RecordingListener>();
        sdk.addListener(extra);
        sdk.removeListener(extra.get());
    }
    for (auto& t : callers) t.join();
    // Five hidden events mean that the cycle survived the load from the other threads. Each hidden
    // ad was displayed first, hence at least five impressions.
    EXPECT_TRUE(l->waitFor("inter_hidden", 5));
    EXPECT_GE(sdk.stats().impressions[static_cast<int>(AdFormat::Interstitial)], 5);
}

TEST(SimSdkThreads, ARemovedListenerHearsNothingAfterRemovalReturns) {
    SimMediationSdk::Options o;
    o.profile = quickProfile();
    SimMediationSdk sdk(o);
    auto keep = std::make_shared<RecordingListener>();
    auto gone = std::make_shared<RecordingListener>();
    sdk.addListener(keep);
    sdk.addListener(gone);
    sdk.setSdkKey("key");
    sdk.initialize();
    ASSERT_TRUE(gone->waitFor("init"));
    for (int i = 0; i < 20; ++i) sdk.loadInterstitial("inter-" + std::to_string(i));
    sdk.removeListener(gone.get());
    // Counted after removeListener has returned, so any event delivered later would make the two
    // numbers differ. Events that came before the removal are allowed.
    const size_t heard = gone->events().size();
    sdk.loadRewardedAd("rw-last");
    ASSERT_TRUE(keep->waitFor("rw_loaded"));
    // The listener that stayed must hear all twenty interstitials and the rewarded ad, which shows
    // that events went on after the removal.
    ASSERT_TRUE(keep->waitFor("inter_loaded", 20));
    EXPECT_EQ(gone->events().size(), heard);
}

TEST(SimSdkThreads, DestroyingTheSdkWithEventsPendingStopsItsThread) {
    // Lives outside the block, so its events can still be read once the SDK is destroyed.
    auto l = std::make_shared<RecordingListener>();
    {
        SimMediationSdk::Options o;
        o.profile = quickProfile();
        o.profile.formats[static_cast<int>(AdFormat::Interstitial)].latencyMinMs = 60000;
        o.profile.formats[static_cast<int>(AdFormat::Interstitial)].latencyMaxMs = 60000;
        SimMediationSdk sdk(o);
        sdk.addListener(l);
        sdk.setSdkKey("key");
        sdk.initialize();
        ASSERT_TRUE(l->waitFor("init"));
        sdk.loadInterstitial("inter-1");  // due in a minute; the SDK goes first
    }
    EXPECT_EQ(l->names(), "init");
}

}  // namespace
