// The event log client against the development backend on loopback: delivery with the exact
// queries and bodies, the offline start and later delivery, the server's faults, and the queue's
// one-drain-at-a-time rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "sdk/platform/LogQueueFile.h"
#include "tests/sdk/platform/DevServerProcess.h"
#include "tests/sdk/platform/LogEventFixture.h"

namespace {

using Myapi::LogEventApi;
using Myapi::MyEventLog;

// Sends log events to a real backend process and compares what the server stored with what the
// client still holds in memory and in its queue file. An event is queued, sent at once, and
// removed when the server accepts it; that success also starts a drain of older entries, which
// pushMemLog() can start by hand. The server's address reaches the client through a preference, so
// startServer() has to run before events that should arrive. Tests call pump() before they check
// results, since requests finish over later frames.
class LogEventServerTest : public qvtest::LogEventFixture {
protected:
    // Starts the backend (on `port`, 0 for a free one) with its database in the test folder.
    void startServer(int port = 0, int hangMs = 3000) {
        server = std::make_unique<qvtest::DevServerProcess>(
            QV_DEVSERVER_BIN, std::vector<std::string>{"--port", std::to_string(port), "--db",
                                                       (serverDir.path() / "events.db").string(), "--hang-ms",
                                                       std::to_string(hangMs)});
        ASSERT_GT(server->port(), 0) << "the development backend did not start";
        // Written only now because the port is not known until the process has started.
        engine::prefs().SetString("mem_url_log", server->origin() + "/api");
    }
    engine::Json events() const {
        // An answer that does not parse gives an empty array, so callers check the size before
        // they index into it.
        auto doc = engine::parse_json(qvtest::LoopbackHttp(server->port(), "GET", "/events"), "events");
        return doc ? *doc : engine::Json::array();
    }
    void fault(const std::string& path, const std::string& mode) const {
        qvtest::LoopbackHttp(server->port(), "POST", "/admin/fault?path=" + path + "&mode=" + mode);
    }
    std::vector<std::string> queueLines() const {
        // A missing file gives no lines, the same as an empty one.
        std::ifstream in(engine::data_folder() / LogEventApi::kQueueFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string query(int64_t ms) const {
        return "gameid=0&deviceid=ads-id-1&version=3&platform=ANDROID&country=vn&createTime=" +
               std::to_string(ms / 1000);
    }

    qvtest::TempDir serverDir;
    // Declared after serverDir so that it is destroyed first: the process ends before the folder
    // with its database is removed.
    std::unique_ptr<qvtest::DevServerProcess> server;
};

TEST_F(LogEventServerTest, OnlineEventsArriveOnceWithTheirQueriesAndBodies) {
    startServer();
    const int64_t t0 = clock.now_utc_ms();
    log().logLogin();
    log().logResource(1, "source", "GOLD", 1, "GOLD", 25, 100, 125, "reward; \"chest\"");
    log().LogAds(Myapi::AdsTypeLog::Reward, "x2_coin");
    ASSERT_TRUE(pump());

    // The three requests are on their way at once, so the server may store them in any order.
    const engine::Json got = events();
    ASSERT_EQ(got.size(), 3u) << got.dump();
    // Finds an event by kind because the order is open. It returns null when there is none and
    // reports a second one of the same kind.
    auto kind = [&got](const char* k) {
        engine::Json found;
        for (const auto& e : got)
            if (e["kind"] == k) {
                EXPECT_TRUE(found.is_null()) << k << " stored twice: " << got.dump();
                found = e;
            }
        return found;
    };
    const engine::Json login = kind("login"), resource = kind("logResource"), ad = kind("logAd");
    ASSERT_FALSE(login.is_null() || resource.is_null() || ad.is_null()) << got.dump();
    EXPECT_EQ(login["query"], query(t0));
    EXPECT_EQ(login["bodyText"], R"({"country":"vn"})");
    EXPECT_EQ(
        resource["body"],
        engine::Json::parse(R"({"level":1,"flowType":"source","itemType":"GOLD","itemId":1,"currency":"GOLD",
                                      "amount":25,"valueBefore":100,"valueAfter":125,
                                      "dictionaryDetail":"reward; \"chest\""})"));
    EXPECT_EQ(ad["body"],
              engine::Json::parse(R"({"level":1,"typeAd":"Reward","where":"x2_coin","count":1})"));
    EXPECT_EQ(engine::prefs().GetInt("gameResCountAds", 0), 2);
    EXPECT_TRUE(log().listQueueLog.empty());
    EXPECT_TRUE(queueLines().empty());
}

TEST_F(LogEventServerTest, AnOfflineStartQueuesAndTheFirstSuccessDeliversEachEventOnceWithItsTime) {
    // A port with nobody listening: start a server, note its port, stop it.
    startServer();
    const int port = server->port();
    // Stops the process, which frees the port for the restart later in this test.
    server.reset();
    engine::prefs().SetString("mem_url_log", "http://127.0.0.1:" + std::to_string(port) + "/api");

    const int64_t loginTime = clock.now_utc_ms();
    log().logLogin();
    ASSERT_TRUE(pump());
    ASSERT_EQ(log().listQueueLog.size(), 1u);
    // The direct send that failed is not counted as a try; only a failed drain raises the count,
    // as the next step shows.
    EXPECT_EQ(log().listQueueLog[0].tryCount, 0);
    clock.advance_ms(5000);
    log().pushMemLog();
    ASSERT_TRUE(pump());
    ASSERT_EQ(log().listQueueLog.size(), 1u);
    EXPECT_EQ(log().listQueueLog[0].tryCount, 1);
    // The file has to be rewritten with the new count, not only the entry in memory.
    EXPECT_EQ(queueLines(), std::vector<std::string>{Myapi::LogQueueFile::FormatLine(log().listQueueLog[0])});

    // A new process over the same folder, with the server back on the same port.
    LogEventApi::ResetForTests();
    clock.advance_ms(60'000);
    startServer(port);
    const int64_t resourceTime = clock.now_utc_ms();
    log().logResource(1, "sink", "GEM", 1, "GEM", -5, 10, 5, "shop");
    ASSERT_TRUE(pump());

    const engine::Json got = events();
    ASSERT_EQ(got.size(), 2u) << got.dump();
    // The new event goes first and its success starts the drain, so the older login is stored
    // second.
    EXPECT_EQ(got[0]["kind"], "logResource");
    EXPECT_EQ(got[0]["query"], query(resourceTime));
    EXPECT_EQ(got[1]["kind"], "login");
    EXPECT_EQ(got[1]["query"], query(loginTime)) << "a queued event keeps its creation time";
    EXPECT_EQ(got[1]["logId"], loginTime);
    EXPECT_TRUE(log().listQueueLog.empty());
}

TEST_F(LogEventServerTest, AnEventTheServerDoesNotAcceptStaysQueuedUntilADrainDeliversIt) {
    startServer(0, 6000);
    // Far below the server's 6000 ms hang, so in that round the client gives up while the server
    // is still holding its answer.
    api->requestOptions.total_timeout = std::chrono::milliseconds(800);
    for (const char* mode : {"status0", "http500", "drop", "hang", "malformed"}) {
        SCOPED_TRACE(mode);
        fault("/api/logResource", mode);
        log().logResource(1, "source", "GOLD", 1, "GOLD", 1, 0, 1, mode);
        ASSERT_TRUE(pump());
        ASSERT_EQ(log().listQueueLog.size(), 1u);
        EXPECT_EQ(log().listQueueLog[0].tryCount, 0);
        // Clears the fault, so that the drain that follows meets a healthy server.
        fault("/api/logResource", "none");
        log().pushMemLog();
        ASSERT_TRUE(pump());
        EXPECT_TRUE(log().listQueueLog.empty());
        clock.advance_ms(1000);
    }
    // The late answer's event was stored before the client gave up; its resend is not stored again.
    const engine::Json got = events();
    // Five events, each sent at least twice, must leave five records.
    ASSERT_EQ(got.size(), 5u) << got.dump();
    std::vector<std::string> reasons;
    for (const auto& e : got) reasons.push_back(e["body"].value("dictionaryDetail", ""));
    EXPECT_EQ(reasons, (std::vector<std::string>{"status0", "http500", "drop", "hang", "malformed"}));
}

TEST_F(LogEventServerTest, DrainsOverlappingWithNewEventsSendNoEntryTwice) {
    // Three entries left by an earlier launch.
    {
        // Written by hand in the queue file's format: id, try count, address and body, separated
        // by ";s;", one entry to a line.
        std::ofstream out(engine::data_folder() / LogEventApi::kQueueFile);
        for (int i = 0; i < 3; ++i)
            out << (clock.now_utc_ms() - 3000 + i) << ";s;1;s;URL" << i << ";s;{\"old\":" << i << "}\n";
    }
    LogEventApi::ResetForTests();
    startServer();
    const std::string base = server->origin() + "/api/logLevel?gameid=0&deviceid=old";
    // The first log() call after the reset loads the file; its entries are then pointed at the
    // running backend before any drain starts.
    for (auto& e : log().listQueueLog) e.url = base;
    log().pushMemLog();
    log().pushMemLog();  // a second drain while the first waits: refused
    log().logResource(1, "source", "GOLD", 1, "GOLD", 1, 0, 1, "new");  // its success drains too
    log().pushMemLog();
    ASSERT_TRUE(pump());

    const engine::Json got = events();
    // Three old entries and one new event, although four calls each tried to start some sending.
    ASSERT_EQ(got.size(), 4u) << got.dump();
    std::vector<int> old;
    for (const auto& e : got)
        if (e["body"].contains("old")) old.push_back(e["body"]["old"]);
    EXPECT_EQ(old, (std::vector<int>{0, 1, 2})) << "oldest first, each once";
    EXPECT_TRUE(log().listQueueLog.empty());
    EXPECT_TRUE(queueLines().empty());
}

TEST_F(LogEventServerTest, WithTheSendFlagOffNewEventsVanishButTheQueueStillDrains) {
    startServer();
    {
        std::ofstream out(engine::data_folder() / LogEventApi::kQueueFile);
        out << clock.now_utc_ms() - 10 << ";s;0;s;" << server->origin()
            << "/api/login?gameid=0&deviceid=q;s;{\"country\":\"vn\"}\n";
    }
    LogEventApi::ResetForTests();
    // Set after the entry was written to the file, so that the flag meets a queue that is not
    // empty.
    engine::prefs().SetInt("mem_flag_log", 0);
    log().logLogin();
    // The one entry is the one loaded from the file; the login just logged was not added.
    EXPECT_EQ(log().listQueueLog.size(), 1u);
    log().pushMemLog();
    ASSERT_TRUE(pump());
    const engine::Json got = events();
    ASSERT_EQ(got.size(), 1u) << got.dump();
    EXPECT_EQ(got[0]["query"], "gameid=0&deviceid=q");
}

TEST_F(LogEventServerTest, ALogAddressThatIsNotHttpIsNeverAsked) {
    startServer();
    for (const std::string& base :
         {"ftp://127.0.0.1:" + std::to_string(server->port()) + "/api", std::string("api"), std::string()}) {
        // The address is read again for each event, so changing the preference is enough and no
        // reset is needed.
        engine::prefs().SetString("mem_url_log", base);
        log().logLogin();
        ASSERT_TRUE(pump());
    }
    // The events are kept, not dropped. The backend is running all the while, so a request that
    // reached it would show in its list.
    EXPECT_EQ(log().listQueueLog.size(), 3u);
    EXPECT_TRUE(events().empty());
}

TEST_F(LogEventServerTest, TheOnlineTimeComesFromTheDateHeaderOfAnAllowedAddress) {
    startServer();
    struct Case {
        std::string url;
        bool ok;
    };
    const std::vector<Case> cases = {
        {server->origin() + "/time", true},
        {"http://localhost:" + std::to_string(server->port()) + "/time", true},
        {"http://example.org/", false},  // plain http only on loopback
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        api->timeOnlineUrl = c.url;
        bool answered = false, ok = false;
        int64_t ms = 0;
        Myapi::ApiManager::_getTimeOnline([&](bool o, int64_t t) {
            answered = true;
            ok = o;
            ms = t;
        });
        // Holds for refused addresses too: the callback must not run inside the call, even when no
        // request is made.
        EXPECT_FALSE(answered) << "the answer comes on a later frame";
        ASSERT_TRUE(pump());
        // The answer may come a frame after the last request has ended, so two more steps are run
        // before it is checked.
        step(2);
        ASSERT_TRUE(answered);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            // The server's clock, not the scene's fake one: within a day of the machine's time.
            const int64_t machine = engine::SystemClock().now_utc_ms();
            EXPECT_LT(std::llabs(ms - machine), 86'400'000LL);
            // The HTTP Date header has a resolution of one second, so the milliseconds must be a
            // multiple of 1000.
            EXPECT_EQ(ms % 1000, 0);
        } else {
            EXPECT_EQ(ms, -1);
        }
    }
    fault("/time", "http500");
    api->timeOnlineUrl = server->origin() + "/time";
    // Starts at 0, so finding -1 proves that the callback ran and reported a failure.
    int64_t ms = 0;
    Myapi::ApiManager::_getTimeOnline([&](bool, int64_t t) { ms = t; });
    ASSERT_TRUE(pump());
    step(2);
    EXPECT_EQ(ms, -1);
}

}  // namespace
