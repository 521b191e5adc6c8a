// The analytics bridge without threads: events queued until initialisation, ad revenue and the
// daily revenue event, the update decision, and the readers of the remote values.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/services/AnalyticsService.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/RemoteConfigReaders.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::services::AnalyticsRecord;
using host::services::AnalyticsSender;
using zephra::sdk::FIRhelper;
using zephra::sdk::FirParams;
using zephra::sdk::RemoteConfigReaders;

// Drives the analytics bridge without worker threads, on a scene stepped by hand and with
// preferences held in memory, and compares what was logged with what the recording
// AnalyticsService received. The fixture hands over the analytics service alone, so the bridge
// stays uninitialised until a test calls InitializeFirebase. Until then events sit in the static
// waiting list; revenue sums and update values live in the preferences. The tests that do not use
// the fixture install and remove their own store. The update keys written by RemoteConfigReaders
// are the ones checkUpdate decides on.
class FirHelperTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        // The store is global, so a fresh one goes in before any component is built; a revenue sum
        // left by another test would shift the thresholds checked below.
        engine::install_prefs(engine::PreferencesStore::in_memory());
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        // With no dependency check supplied, the step below does not initialise the bridge, and
        // the queueing tests rely on that.
        fir = scene->CreateObject("FIRhelper")
                  ->AddComponent<FIRhelper>(zephra::sdk::FirServices{.analytics = &analytics});
        step();
    }
    // The base class tears down first, while the store is still installed, so code it runs can
    // still reach prefs().
    void TearDown() override {
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
    }

    // Picks one sender's records in the order they were received. An event is recorded once for
    // the SDK and once for the engine, so indexing the unfiltered list would mix the two.
    std::vector<AnalyticsRecord> Sent(AnalyticsSender sender) const {
        std::vector<AnalyticsRecord> out;
        for (const AnalyticsRecord& r : analytics.records()) {
            if (r.sender == sender) out.push_back(r);
        }
        return out;
    }

    // Passed to the bridge by address, so it has to outlive every use the bridge makes of it.
    host::services::AnalyticsService analytics;
    FIRhelper* fir = nullptr;
};

TEST_F(FirHelperTest, EventsBeforeInitialisationAreSentAfterItInOrderOnceWithTheirParameters) {
    engine::log::Capture log;
    FIRhelper::logEvent("first");
    FIRhelper::logEvent("second", FirParams{{"lv", int64_t{4}}});
    // Only the SDK side is held back; the engine's copies are already recorded by now.
    EXPECT_TRUE(Sent(AnalyticsSender::Sdk).empty());
    // The list is static, so the exact size also shows that it started empty for this test.
    EXPECT_EQ(FIRhelper::listWaitLog.size(), 2u);
    EXPECT_TRUE(log.contains("quillo: fir memlog=first"));

    fir->InitializeFirebase();
    FIRhelper::logEvent("third");
    std::vector<AnalyticsRecord> sent = Sent(AnalyticsSender::Sdk);
    // Four records: the bridge's own login, the two queued events, then the one logged after
    // initialisation.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].name, "login");
    EXPECT_EQ(sent[1].name, "first");
    EXPECT_EQ(sent[2].name, "second");
    EXPECT_EQ(std::get<int64_t>(sent[2].params.at("lv")), 4);
    EXPECT_EQ(sent[3].name, "third");
    EXPECT_TRUE(FIRhelper::listWaitLog.empty());
    // The tag tells the path taken: log11 for a queued event without parameters, log21 for a
    // queued one with them, log1 for one sent at once.
    EXPECT_TRUE(log.contains("quillo: fir log11 event=first"));
    EXPECT_TRUE(log.contains("quillo: fir log21 event=second"));
    EXPECT_TRUE(log.contains("quillo: fir log1 event=third"));

    // The engine's own analytics saw every event at the moment it was logged, plus the login.
    std::vector<AnalyticsRecord> mirrored = Sent(AnalyticsSender::Engine);
    ASSERT_EQ(mirrored.size(), 4u);
    // This record stands ahead of "first", so it was made during SetUp, while the SDK's lower-case
    // login had to wait for InitializeFirebase.
    EXPECT_EQ(mirrored[0].name, "Login");
    EXPECT_EQ(mirrored[2].name, "second");
}

TEST(FirHelperAllocTest, AnEventWithoutParametersAllocatesNothingOnceTheListsAreFull) {
    // Without a counting allocator the count would stay at zero and the test would pass without
    // proving anything.
    if (!qvtest::allocation_counting()) GTEST_SKIP() << "allocations are not counted in this build";
    engine::install_prefs(engine::PreferencesStore::in_memory());
    {
        qvtest::TempDir dir;
        engine::Scene scene;
        scene.CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        // No services are given, so events stay in the waiting list, where the last expectations
        // look for them.
        FIRhelper* fir = scene.CreateObject("FIRhelper")->AddComponent<FIRhelper>();
        scene.Step();
        // Fill both the kept names and the waiting list, so every later event replaces an old one.
        for (size_t i = 0; i < FIRhelper::kMaxWaitLog + 8; ++i) FIRhelper::logEvent("show_ads_full_call");
        // Starts after the fill, so the growth of both lists is not counted.
        qvtest::AllocScope scope;
        // This name has 28 characters against the filler's 18, so a reused entry must already have
        // room for a longer name.
        FIRhelper::logEvent("show_ads_reward_fail_not_con");
        FIRhelper::logEvent("show_ads_total_012");
        EXPECT_EQ(scope.count(), 0u);
        EXPECT_EQ(FIRhelper::listWaitLog.back().name, "show_ads_total_012");
        EXPECT_EQ(fir->events().back(), "show_ads_total_012");
    }
    // Runs after the inner block has destroyed the scene, so the bridge never outlives the store.
    engine::install_prefs(nullptr);
}

TEST_F(FirHelperTest, UserPropertiesAreIgnoredUntilInitialisation) {
    // Unlike an event, a property set this early is dropped, not queued: "3" must not turn up
    // after initialisation.
    FIRhelper::setUserProperty("level", "3");
    fir->InitializeFirebase();
    FIRhelper::setUserProperty("level", "4");
    int properties = 0;
    for (const AnalyticsRecord& r : analytics.records()) {
        if (r.isUserProperty) {
            ++properties;
            EXPECT_EQ(r.value, "4");
        }
    }
    EXPECT_EQ(properties, 1);
}

TEST_F(FirHelperTest, DailyRevenueEventOnceTheThresholdIsReached) {
    fir->InitializeFirebase();
    // Reads all records again on each call, so the size is the number of daily events sent since
    // the test began.
    auto daily = [&] {
        std::vector<double> values;
        for (const AnalyticsRecord& r : Sent(AnalyticsSender::Sdk)) {
            if (r.name == "Daily_Ads_Revenue") values.push_back(std::get<double>(r.params.at("value")));
        }
        return values;
    };
    // The amounts add up to 0.001, 0.002, 0.003. One event carrying 0.003 means that the third
    // call sent it and the first two only added to the sum.
    for (int i = 0; i < 3; ++i) FIRhelper::logEventAdsPaidMax("u", "unit", "net", "INTER", 0.001, "vn", "p");
    ASSERT_EQ(daily().size(), 1u);
    EXPECT_NEAR(daily()[0], 0.003, 1e-6);
    // Sending resets the sum to a stored zero; the fallback of -1 tells that apart from a missing
    // key.
    EXPECT_EQ(engine::prefs().GetFloat("mem_paid_max_ltv", -1.f), 0.f);

    // AdMob units are divided by "ad_va_divide"; networks add up; bad amounts count as nothing.
    FIRhelper::logEventAdsPaidAdmob(1, "admob-unit", 0, "USD", 10000);  // 0.001
    // A NaN added to the sum would stay there and make every later threshold comparison false; a
    // negative amount would eat up real revenue.
    FIRhelper::logEventAdsPaidIron("INTER", "iron", "inst", std::nan(""));
    FIRhelper::logEventAdsPaidIron("INTER", "iron", "inst", -5.0);
    FIRhelper::logEventAdsPaidIron("INTER", "iron", "inst", 0.001);
    // The sum is now 0.001 from AdMob plus 0.001 from the third Iron call, 0.002, so no second
    // event is due.
    EXPECT_EQ(daily().size(), 1u);
    // AdMob revenue is kept undivided as whole units under its own key, apart from the float sum.
    EXPECT_EQ(engine::prefs().GetInt("mem_paid_admob_ltv", 0), 10000);
    FIRhelper::logEventAdsPaidMax("u", "unit", "net", "BANNER", 0.001, "vn", "p");
    ASSERT_EQ(daily().size(), 2u);
    EXPECT_NEAR(daily()[1], 0.003, 1e-6);
    // The AdMob share is cleared together with the rest, or it would be counted again in the next
    // event.
    EXPECT_EQ(engine::prefs().GetInt("mem_paid_admob_ltv", -1), 0);

    size_t impressions = 0;
    for (const AnalyticsRecord& r : Sent(AnalyticsSender::Sdk)) {
        if (r.name != "ad_impression") continue;
        ++impressions;
        EXPECT_TRUE(r.params.count("ad_platform") && r.params.count("currency") && r.params.count("value"));
    }
    // 3 Max, 1 AdMob, 3 Iron and 1 Max call: the two with bad amounts still report their
    // impression.
    EXPECT_EQ(impressions, 8u);
}

TEST_F(FirHelperTest, UpdateDecision) {
    struct Case {
        const char* what;
        int ver, status, dayCf, verShow, minutesSinceShown;
        const char* gameid;
        const char* link;
        bool offered;
    };
    // Neighbouring rows pin the limits: version 2 is too old and 3 is not; 1800 minutes is still
    // too soon and 1801 is enough; a link of 10 characters is refused and one of 11 is taken. With
    // verShow 0 the time since the last showing does not matter.
    const Case cases[] = {
        {"older version", 2, 2, 0, 0, 99999, "com.x.game", "", false},
        {"status 0", 3, 0, 0, 0, 99999, "com.x.game", "", false},
        {"forced", 3, 2, 0, 0, 99999, "com.x.game", "", true},
        {"status 1, never shown", 3, 1, 0, 0, 0, "com.x.game", "", true},
        {"status 1, shown 1800 min ago", 3, 1, 0, 3, 1800, "com.x.game", "", false},
        {"status 1, shown 1801 min ago", 3, 1, 0, 3, 1801, "com.x.game", "", true},
        {"too early after install", 3, 2, 5, 0, 99999, "com.x.game", "", false},
        {"no target", 3, 2, 0, 0, 99999, "abc", "http://a.b", false},
        {"link long enough", 3, 2, 0, 0, 99999, "abc", "https://a.b", true},
    };
    // Taken from the fixture's clock, not the system's, so that the one-minute difference between
    // two rows stays exact.
    const int nowMinutes = static_cast<int>(clock.now_utc_ms() / 60000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs& p = engine::prefs();
        p.SetInt("update_ver", c.ver);
        p.SetInt("update_status", c.status);
        p.SetInt("update_day_cf", c.dayCf);
        p.SetInt("update_ver_show", c.verShow);
        p.SetInt("update_memtime_show", nowMinutes - c.minutesSinceShown);
        p.SetString("update_gameid", c.gameid);
        p.SetString("update_link", c.link);
        // A new capture for each case, so an offer logged by an earlier row cannot be found here.
        engine::log::Capture log;
        fir->checkUpdate();
        EXPECT_EQ(log.contains("quillo: checkUpdate offer"), c.offered);
        // Nothing but an offer of status 1 changes the stored announcement.
        if (!(c.offered && c.status == 1)) {
            EXPECT_EQ(p.GetInt("update_status", -1), c.status);
        }
    }
}

TEST(RemoteConfigReadersTest, GeneralKeysAreEachReadOnTheirOwn) {
    engine::install_prefs(engine::PreferencesStore::in_memory());
    engine::Prefs& p = engine::prefs();
    // These stored values differ from the remote ones, so a kept value and an overwritten one can
    // be told apart.
    p.SetInt("mem_flag_log", 1);
    p.SetInt("cf_lv_checkcon", 4);
    p.SetString("mem_lv_showrate", "3,5");
    p.SetInt("lv_show_request_idfa", 0);
    const std::map<std::string, std::string> remote = {
        {"cf_flag_mylog", "x1"},            // bad: kept
        {"cf_lv_checkcon", "7"},            // good
        {"cf_count_open_checkcon", "2.5"},  // bad: not written
        {"cf_adcanvas_enable", "+2"},
        {"cf_adcanvas_click", "99999999999"},  // out of range: not written
        {"LvShowRate", ""},                    // empty: kept
        {"cf_url_mylog", "http://127.0.0.1:8080/api"},
        {"level_show_request_IDFA_iOS", "5"},  // stored value 0: not taken
    };
    // A missing key yields an empty string, so the reader sees it just as it sees the empty
    // LvShowRate.
    auto get = [&](std::string_view k) {
        auto it = remote.find(std::string(k));
        return it == remote.end() ? std::string() : it->second;
    };
    // The three taken are cf_lv_checkcon, cf_adcanvas_enable and cf_url_mylog.
    EXPECT_EQ(RemoteConfigReaders::readGeneralKeys(get), 3);
    EXPECT_EQ(p.GetInt("mem_flag_log", -1), 1);
    EXPECT_EQ(p.GetInt("cf_lv_checkcon", -1), 7);
    // "2.5" is refused as a whole, not cut down to 2.
    EXPECT_FALSE(p.HasKey("cf_count_open_checkcon"));
    EXPECT_EQ(p.GetInt("cf_adcanvas_enable", -1), 2);
    EXPECT_FALSE(p.HasKey("cf_adcanvas_click"));
    EXPECT_EQ(p.GetString("mem_lv_showrate", ""), "3,5");
    EXPECT_EQ(p.GetString("mem_url_log", ""), "http://127.0.0.1:8080/api");
    EXPECT_EQ(p.GetInt("lv_show_request_idfa", -1), 0);
    engine::install_prefs(nullptr);
}

TEST(RemoteConfigReadersTest, UpdateAnnouncementIsCheckedWholeBeforeAnyMemberIsStored) {
    engine::install_prefs(engine::PreferencesStore::in_memory());
    engine::Prefs& p = engine::prefs();
    // In order: version as text, gameid as a number, day missing, day with a fraction, day beyond
    // int, not an object, cut off. The objects begin with a valid status, so storing members while
    // reading would leave update_status behind.
    const char* bad[] = {
        R"({"status":1,"version":"4","day":0,"gameid":"com.x"})",
        R"({"status":1,"version":4,"day":0,"gameid":7})",
        R"({"status":1,"version":4})",
        R"({"status":1,"version":4,"day":1.5})",
        R"({"status":1,"version":4,"day":99999999999})",
        R"([1,2])",
        R"({"status":1,)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(RemoteConfigReaders::readUpdateAnnouncement(text));
        // The store is shared by all rows, so one leaked key fails this row and those after it.
        EXPECT_EQ(p.size(), 0u);
    }
    EXPECT_TRUE(RemoteConfigReaders::readUpdateAnnouncement(
        R"({"status":2,"version":5,"day":1,"gameid":"com.x.y","title":"New","des":"Better","link":"https://x.y/z"})"));
    EXPECT_EQ(p.GetInt("update_status", -1), 2);
    EXPECT_EQ(p.GetInt("update_ver", -1), 5);
    EXPECT_EQ(p.GetInt("update_day_cf", -1), 1);
    EXPECT_EQ(p.GetString("update_gameid", ""), "com.x.y");
    EXPECT_EQ(p.GetString("update_link", ""), "https://x.y/z");
    engine::install_prefs(nullptr);
}

}  // namespace
