// The analytics bridge with its services on their threads: the dependency check, the messaging
// token, and the remote configuration from a loopback server, applied once per launch.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/services/AnalyticsService.h"
#include "host/services/DependencyCheck.h"
#include "host/services/MessagingService.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/host/services/LoopbackConfigServer.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::services::DependencyCheck;
using host::services::MessagingService;
using zephra::sdk::FIRhelper;
using Mode = qvtest::LoopbackConfigServer::Mode;

// Runs the bridge with the dependency check, messaging and remote configuration working in the
// background, the configuration coming from a loopback HTTP server. A test first sets the server's
// answer and any stored values, then calls Build, then steps frames until the awaited state or log
// line shows up. Dependency status 0 lets initialisation, the fetch and the token go ahead; status
// 2 stops the bridge before it sends a request.
class FirHelperThreadsTest : public qvtest::SceneFixture {
protected:
    void SetUp() override { engine::install_prefs(engine::PreferencesStore::in_memory()); }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }

    // Kept out of SetUp so that a test can prepare the server, the preferences and the log capture
    // first. It runs no frame, so an event logged right after it still comes before
    // initialisation.
    void Build(int dependencyStatus = 0) {
        deps = std::make_unique<DependencyCheck>(
            DependencyCheck::Settings{.status = dependencyStatus, .delay = std::chrono::milliseconds(0)});
        host::services::RemoteConfigClient::Settings rc;
        rc.url = server.url();
        // With no minimum interval, an earlier fetch cannot hold this one back.
        rc.minimumFetchInterval = std::chrono::milliseconds(0);
        rc.totalTimeout = std::chrono::milliseconds(2000);
        // The cache lives in the fixture's own directory, so values fetched by another test are
        // not picked up.
        rc.cacheFile = dir.path() / "remote_config.json";
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        fir = scene->CreateObject("FIRhelper")
                  ->AddComponent<FIRhelper>(zephra::sdk::FirServices{.analytics = &analytics,
                                                                     .messaging = &messaging,
                                                                     .dependencies = deps.get(),
                                                                     .remoteConfig = rc});
        // Added before the first frame, so no run of the callback can be missed.
        FIRhelper::CBGetconfig.add([this] { ++configRuns; });
    }

    // Steps frames until `done` holds (a hang guard: false when it never does).
    bool StepUntil(const std::function<bool()>& done) {
        // At least 6 seconds of sleeping in total, well above the 2-second limit set for a fetch,
        // so even a fetch that times out ends within the loop.
        for (int i = 0; i < 3000; ++i) {
            step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    qvtest::LoopbackConfigServer server;
    host::services::AnalyticsService analytics;
    MessagingService messaging{{.token = "token-abcdefghijkl", .tokenDelay = std::chrono::milliseconds(0)}};
    // Created in Build, because its status is known only there.
    std::unique_ptr<DependencyCheck> deps;
    FIRhelper* fir = nullptr;
    int configRuns = 0;
};

TEST_F(FirHelperThreadsTest, RemoteValuesAreAppliedOnceAndTheTokenIsKept) {
    server.serve(R"({"LvShowRate":"4,8","cf_flag_mylog":"1","cf_url_mylog":"http://127.0.0.1:9/api",
                    "cf_lv_checkcon":"bad",
                    "cf_game_promo_android":"{\"games\":[{\"name\":\"G\",\"pkg\":\"com.a.b\"}]}",
                    "cf_game_update_android":"{\"status\":0,\"version\":4,\"day\":0,\"gameid\":\"com.x\"}"})");
    // The server sends "bad" for this key, so the 6 has to survive.
    engine::prefs().SetInt("cf_lv_checkcon", 6);
    engine::log::Capture log;
    Build();
    FIRhelper::logEvent("early");
    // The token and the configuration arrive independently, in no fixed order, so both are
    // awaited.
    ASSERT_TRUE(StepUntil([&] { return configRuns == 1 && !fir->gcm_id.empty(); }));
    engine::Prefs& p = engine::prefs();
    EXPECT_EQ(p.GetString("mem_lv_showrate", ""), "4,8");
    EXPECT_EQ(p.GetInt("mem_flag_log", -1), 1);
    EXPECT_EQ(p.GetString("mem_url_log", ""), "http://127.0.0.1:9/api");
    EXPECT_EQ(p.GetInt("cf_lv_checkcon", -1), 6);
    // An announcement of status 0 is still stored.
    EXPECT_EQ(p.GetInt("update_ver", -1), 4);
    EXPECT_NE(p.GetString("cf_game_promo", "").find("com.a.b"), std::string::npos);
    EXPECT_EQ(fir->gcm_id, "token-abcdefghijkl");
    EXPECT_EQ(p.GetString("get_gcm_id", ""), "token-abcdefghijkl");
    EXPECT_EQ(p.GetInt("mem_send_gcm_ok", -1), 0);
    EXPECT_EQ(fir->statusInitFir, 1);
    EXPECT_TRUE(log.contains("quillo: firHelper InitializeFirebase"));
    EXPECT_TRUE(log.contains("quillo: Fetch completed successfully!"));
    EXPECT_TRUE(log.contains("quillo: Remote data loaded and ready (last fetch time"));
    EXPECT_TRUE(log.contains("quillo: parserConfig1"));
    EXPECT_TRUE(log.contains("quillo: fir log11 event=early"));
    // The token is not written out whole.
    EXPECT_FALSE(log.contains("token-abcdefghijkl"));

    // Once per launch: a later completion applies nothing more.
    fir->onFetchComplete({.task = host::services::FetchTaskStatus::Completed,
                          .status = host::services::LastFetchStatus::Success});
    // Still 1 although the second completion reports success too.
    EXPECT_EQ(configRuns, 1);
}

TEST_F(FirHelperThreadsTest, AFailedFetchLeavesEveryKeyAsStoredAndNeverRunsTheCallback) {
    // Set before Build, since the fetch starts once frames run.
    server.set_mode(Mode::Error500);
    engine::prefs().SetString("mem_lv_showrate", "2,3");
    engine::log::Capture log;
    Build();
    ASSERT_TRUE(StepUntil([&] { return log.contains("quillo: Fetch failed for unknown reason"); }));
    EXPECT_TRUE(log.contains("quillo: Fetch encountered an error."));
    // More frames give a late callback its chance; checking at once could miss it.
    step(5);
    EXPECT_EQ(configRuns, 0);
    EXPECT_EQ(engine::prefs().GetString("mem_lv_showrate", ""), "2,3");
}

TEST_F(FirHelperThreadsTest, ThrottledFetchIsReportedWithItsEnd) {
    server.set_mode(Mode::Throttle429);
    engine::log::Capture log;
    Build();
    ASSERT_TRUE(StepUntil([&] { return log.contains("quillo: Fetch throttled until "); }));
    EXPECT_EQ(configRuns, 0);
}

TEST_F(FirHelperThreadsTest, UnavailableServicesKeepEventsQueued) {
    engine::log::Capture log;
    Build(/*dependencyStatus=*/2);
    FIRhelper::logEvent("kept");
    // The bridge records the status before the checks below, which would also hold if the
    // dependency check had not answered yet.
    ASSERT_TRUE(StepUntil([&] { return FIRhelper::dependencyStatus == 2; }));
    EXPECT_TRUE(log.contains("quillo: Could not resolve all Firebase dependencies: 2"));
    EXPECT_EQ(fir->statusInitFir, 0);
    ASSERT_EQ(FIRhelper::listWaitLog.size(), 1u);
    EXPECT_EQ(FIRhelper::listWaitLog[0].name, "kept");
    // No request at all: the fetch depends on initialisation.
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace
