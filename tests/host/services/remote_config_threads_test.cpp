// The remote-configuration client against a loopback server: fetch then activate, the minimum
// interval and its cache, throttling, errors, malformed and oversized documents, an answer that
// never comes, a second fetch while one is in flight, and the checks of the address.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/dispatch/Dispatcher.h"
#include "engine/web/WebClient.h"
#include "host/services/RemoteConfigClient.h"
#include "tests/host/services/LoopbackConfigServer.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::services::FetchFailureReason;
using host::services::FetchOutcome;
using host::services::FetchTaskStatus;
using host::services::LastFetchStatus;
using host::services::RemoteConfigClient;
using Mode = qvtest::LoopbackConfigServer::Mode;

// Each test gets its own directory, server, web client and clock, so nothing carries over between
// tests. Time as the client sees it moves only when a test changes `now`.
class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigClient::Settings Settings(std::chrono::milliseconds interval = std::chrono::milliseconds(0)) {
        RemoteConfigClient::Settings s;
        s.url = server.url();
        s.minimumFetchInterval = interval;
        s.totalTimeout = std::chrono::milliseconds(1500);
        // The path is the same for each client made within one test. That is how a second client
        // stands for a restart: it finds what the first one left on disk.
        s.cacheFile = dir.path() / "remote_config.json";
        return s;
    }

    std::unique_ptr<RemoteConfigClient> Client(RemoteConfigClient::Settings s) {
        // The clock reads `now` through `this` at each call, so a test can move time after the
        // client exists. The client must therefore not outlive the fixture.
        return std::make_unique<RemoteConfigClient>(web, mainThread, std::move(s), [this] { return now; });
    }

    // Fetches and pumps the main thread until the completion ran (a hang guard, not a timing check).
    std::optional<FetchOutcome> FetchNow(RemoteConfigClient& rc) {
        std::optional<FetchOutcome> got;
        rc.Fetch([&](const FetchOutcome& o) { got = o; });
        // The completion runs inside RunPending on this thread, so sleeping alone would never
        // produce it. 5000 rounds of 2 ms give at least ten seconds, well past the 1.5 second
        // request timeout.
        for (int i = 0; i < 5000 && !got; ++i) {
            mainThread.RunPending();
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    qvtest::TempDir dir;
    qvtest::LoopbackConfigServer server;
    // Must stay above `web`, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    engine::Dispatcher mainThread;
    engine::WebClient web{mainThread};
    int64_t now = 1'767'225'600'000;
};

TEST_F(RemoteConfigTest, FetchedValuesAreReadOnlyAfterActivationAndNumbersBecomeText) {
    // One value of each JSON kind: a string, a number, a boolean, an object and null. The first
    // four are read back as text, and the null leaves no key.
    server.serve(R"({"LvShowRate":"3,6","cf_flag_mylog":1,"flag":true,"nested":{"a":1},"gone":null})");
    auto rc = Client(Settings());
    rc->SetDefaults(R"({"LvShowRate":"2","only_default":"d"})");
    auto o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->task, FetchTaskStatus::Completed);
    EXPECT_EQ(o->status, LastFetchStatus::Success);
    EXPECT_EQ(o->fetchTimeMs, now);
    // The fetch has succeeded, but the default still answers because nothing has been activated.
    EXPECT_EQ(rc->GetString("LvShowRate"), "2");
    EXPECT_TRUE(rc->Activate());
    // The second call returns false because the first one already took the fetched values into
    // use.
    EXPECT_FALSE(rc->Activate());
    EXPECT_EQ(rc->GetString("LvShowRate"), "3,6");
    EXPECT_EQ(rc->GetString("cf_flag_mylog"), "1");
    EXPECT_EQ(rc->GetString("flag"), "true");
    EXPECT_EQ(rc->GetString("nested"), R"({"a":1})");
    // Activation lays the fetched values over the defaults, so a key the server did not send keeps
    // its default. A key found in neither place reads as empty text.
    EXPECT_EQ(rc->GetString("only_default"), "d");
    EXPECT_FALSE(rc->HasKey("gone"));
    EXPECT_EQ(rc->GetString("missing"), "");
}

TEST_F(RemoteConfigTest, WithinTheMinimumIntervalTheCacheAnswersAndSurvivesARestart) {
    server.serve(R"({"k":"v1"})");
    {
        // This client ends with the block, so whatever the next one knows has to come from the
        // cache file.
        auto rc = Client(Settings(std::chrono::hours(1)));
        ASSERT_TRUE(FetchNow(*rc).has_value());
        rc->Activate();
    }
    server.serve(R"({"k":"v2"})");
    now += 30 * 60 * 1000;
    auto rc = Client(Settings(std::chrono::hours(1)));
    // Read before any fetch by the new client, so "v1" comes from the disk and was kept as active.
    EXPECT_EQ(rc->GetString("k"), "v1");
    auto o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->fromCache);
    EXPECT_EQ(o->status, LastFetchStatus::Success);
    EXPECT_EQ(server.requests(), 1);
    // 30 and 31 minutes make 61 since the only real request, just past the one-hour interval, so
    // this fetch goes to the server again.
    now += 31 * 60 * 1000;
    o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_FALSE(o->fromCache);
    rc->Activate();
    EXPECT_EQ(rc->GetString("k"), "v2");
}

TEST_F(RemoteConfigTest, ANewAddressIsAskedAtOnceWhileTheOldValuesStayUntilItAnswers) {
    server.serve(R"({"k":"old"})");
    {
        auto rc = Client(Settings(std::chrono::hours(1)));
        ASSERT_TRUE(FetchNow(*rc).has_value());
        rc->Activate();
    }
    // A second server gives a different address. `now` has not moved, so the hour is far from
    // over, and the request happens only because the address changed.
    qvtest::LoopbackConfigServer other;
    other.serve(R"({"k":"new"})");
    auto settings = Settings(std::chrono::hours(1));
    settings.url = other.url();
    auto rc = Client(settings);
    EXPECT_EQ(rc->GetString("k"), "old");
    auto o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_FALSE(o->fromCache);
    rc->Activate();
    EXPECT_EQ(rc->GetString("k"), "new");
    EXPECT_EQ(other.requests(), 1);
}

TEST_F(RemoteConfigTest, ServerFaultsEndAsFailuresThatChangeNothing) {
    struct Case {
        const char* what;
        Mode mode;
        const char* body;
        FetchFailureReason reason;
    };
    const Case cases[] = {
        {"HTTP 500", Mode::Error500, "", FetchFailureReason::Error},
        {"throttled", Mode::Throttle429, "", FetchFailureReason::Throttled},
        {"malformed", Mode::Ok, R"({"k": )", FetchFailureReason::Error},
        {"not an object", Mode::Ok, R"(["k"])", FetchFailureReason::Error},
        {"never answers", Mode::Hang, "", FetchFailureReason::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the throttle left by the second case would still hold for the third, as
        // `now` never moves here, and its reason would be Throttled instead of Error.
        std::filesystem::remove(dir.path() / "remote_config.json");
        server.serve(c.body);
        server.set_mode(c.mode);
        auto rc = Client(Settings());
        rc->SetDefaults(R"({"k":"default"})");
        auto o = FetchNow(*rc);
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->task, FetchTaskStatus::Faulted);
        EXPECT_EQ(o->status, LastFetchStatus::Failure);
        EXPECT_EQ(o->reason, c.reason);
        EXPECT_FALSE(o->error.empty());
        // A failed fetch leaves nothing to activate, so the default stays readable.
        EXPECT_FALSE(rc->Activate());
        EXPECT_EQ(rc->GetString("k"), "default");
    }
}

TEST_F(RemoteConfigTest, ThrottleHoldsUntilItsEndEvenAcrossRestarts) {
    server.set_mode(Mode::Throttle429);
    // The temporary client lives until the end of this statement, long enough for the fetch, and
    // is gone before the next client is made. The end of the throttle therefore has to survive on
    // disk.
    auto o = FetchNow(*Client(Settings()));
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->throttleEndMs, now + 120'000);
    server.serve(R"({"k":"v"})");
    auto rc = Client(Settings());
    o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->reason, FetchFailureReason::Throttled);
    // The server would answer properly by now, yet its count stays at 1: the client refused the
    // fetch itself without sending a request.
    EXPECT_EQ(server.requests(), 1);
    // One millisecond past the 120,000 ms throttle.
    now += 120'001;
    o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->status, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, ASecondFetchWhileOneIsInFlightIsPending) {
    server.set_mode(Mode::Hang);
    auto rc = Client(Settings());
    // The server hangs and nothing is pumped yet, so this request is still open when FetchNow
    // starts the second. Its completion captures nothing and can run at any time.
    rc->Fetch([](const FetchOutcome&) {});
    auto o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->status, LastFetchStatus::Pending);
    // Ends the request that is still hanging before the fixture is torn down.
    web.CancelAll();
}

TEST_F(RemoteConfigTest, OversizedDocumentIsRefused) {
    // The document is well-formed JSON with a value of 307,200 characters, so only its size can be
    // the reason for refusal.
    server.serve("{\"k\":\"" + std::string(300 * 1024, 'x') + "\"}");
    auto rc = Client(Settings());
    auto o = FetchNow(*rc);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->status, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, CorruptCacheIsIgnored) {
    {
        // The block closes the stream, so the text is on disk before the client looks for it. The
        // outer object lacks its closing brace, which makes the whole file unparsable.
        std::ofstream out(dir.path() / "remote_config.json");
        out << "{\"active\": {\"k\": 5}";
    }
    auto rc = Client(Settings());
    EXPECT_EQ(rc->GetString("k"), "");
}

TEST(RemoteConfigUrlTest, OnlyHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The host has to match as a whole: 127.0.0.1.evil.org merely begins like the loopback
    // address. User information before the host is refused even when the host itself is loopback.
    const Case cases[] = {
        {"https://config.example.org/v1", true}, {"http://127.0.0.1:8080/config", true},
        {"http://localhost/config", true},       {"http://[::1]:9/c", true},
        {"http://example.org/config", false},    {"http://127.0.0.1.evil.org/", false},
        {"http://user@127.0.0.1/", false},       {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},           {"https:///nohost", false},
        {"https://a.org/with space", false},     {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteConfigClient::IsAllowedUrl(c.url), c.ok) << c.url;
}

}  // namespace
