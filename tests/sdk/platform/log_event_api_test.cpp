// The event log client without a server: what counts as accepted, the query's encoding, unique
// entry ids, ad numbering and bodies that survive the queue file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "tests/sdk/platform/LogEventFixture.h"

namespace {

using Myapi::LogEventApi;

// Checks the log client through what it builds and keeps, with no backend started: the answer
// test, the request address, the entry ids and the queued bodies. Each logging call adds an entry
// to listQueueLog, which the tests read directly. ResetForTests drops the client's memory, so the
// next log() call acts as a new process and has only the queue file and the preferences to go on.
class LogEventClientTest : public qvtest::LogEventFixture {};

TEST(LogEventAnswer, OnlyAnObjectWhoseStatusIsTheIntegerOneAccepts) {
    struct Case {
        const char* answer;
        bool accepted;
    };
    // The rejected answers would fool a plain text search: 10 begins with 1, the escaped text sits
    // inside another value, and the cut-off objects still contain "status":1. The answer has to
    // parse as a whole, as an object with an integer 1.
    for (const Case& c :
         {Case{R"({"status":1})", true}, Case{R"({"msg":"ok","status":1})", true},
          Case{R"({ "status" : 1 })", true}, Case{R"({"status":0})", false}, Case{R"({"status":10})", false},
          Case{R"({"status":"1"})", false}, Case{R"({"status":1.5})", false},
          Case{R"({"x":"\"status\":1"})", false}, Case{R"([{"status":1}])", false},
          Case{R"({"status":1)", false}, Case{R"("status":1)", false}, Case{"", false}}) {
        EXPECT_EQ(LogEventApi::IsAccepted(c.answer), c.accepted) << c.answer;
    }
}

TEST_F(LogEventClientTest, QueryValuesArePercentEncoded) {
    engine::prefs().SetString("mem_url_log", "http://127.0.0.1:9/api");
    engine::prefs().SetString("mem_countryCode", "v n&x=1");
    engine::prefs().SetString("key_ads_identify", "id/with?odd#chars");
    // A space turns into a plus sign, while reserved characters turn into percent codes, so a
    // value cannot end its parameter early. createTime is in whole seconds.
    EXPECT_EQ(
        log().getbaseParam(Myapi::MyEventLog::logAd),
        "http://127.0.0.1:9/api/logAd?gameid=0&deviceid=id%2Fwith%3Fodd%23chars&version=3&platform=ANDROID"
        "&country=v+n%26x%3D1&createTime=" +
            std::to_string(clock.now_utc_ms() / 1000));
}

TEST_F(LogEventClientTest, EntryIdsStayUniqueInOneMillisecondAndWhenTheClockGoesBack) {
    log().logLogin();
    log().logLogin();
    ASSERT_EQ(log().listQueueLog.size(), 2u);
    const int64_t t = clock.now_utc_ms();
    EXPECT_EQ(log().listQueueLog[0].logId, t);
    EXPECT_EQ(log().listQueueLog[1].logId, t + 1);
    // Delivered and gone, a new process, the clock an hour back: still no id used before.
    LogEventApi::ResetForTests();
    // With memory and queue file both gone, the last id used must have been kept somewhere else.
    std::filesystem::remove(engine::data_folder() / LogEventApi::kQueueFile);
    clock.advance_hours(-1);
    log().logLogin();
    ASSERT_EQ(log().listQueueLog.size(), 1u);
    // The clock alone would now give about t - 3,600,000, which is below both earlier ids.
    EXPECT_GT(log().listQueueLog[0].logId, t + 1);
}

TEST_F(LogEventClientTest, AdsAreNumberedAcrossKindsAndBodiesSurviveTheQueueFile) {
    log().LogAds(Myapi::AdsTypeLog::Interstitial, "back_menu");
    // This text holds the queue file's field separator, quotes and a line break, each of which
    // could split the entry when it is read back.
    log().LogAds(Myapi::AdsTypeLog::Reward, "x2;s;coin\n\"now\"");
    // The counter holds the next number to give out: two ads took 1 and 2, so 3 is stored.
    EXPECT_EQ(engine::prefs().GetInt("gameResCountAds", 0), 3);
    LogEventApi::ResetForTests();  // a new process reads the queue file back
    ASSERT_EQ(log().listQueueLog.size(), 2u);
    const auto first = engine::Json::parse(log().listQueueLog[0].jsonData);
    const auto second = engine::Json::parse(log().listQueueLog[1].jsonData);
    EXPECT_EQ(first,
              engine::Json::parse(R"({"level":1,"typeAd":"Interstitial","where":"back_menu","count":1})"));
    EXPECT_EQ(second["typeAd"], "Reward");
    EXPECT_EQ(second["where"], "x2;s;coin\n\"now\"");
    EXPECT_EQ(second["count"], 2);
}

TEST_F(LogEventClientTest, TheOtherEventKindsCarryTheirMembersInOrderWithoutThePurchaseToken) {
    log().logInApp("pack_1", "tx-9", "secret-token", "USD", 1.99, "shop");
    log().logSessionMode(4, "endless", 100, 160, 60);
    log().logLevel(2, "normal", Myapi::TypeDif::Hard, Myapi::LevelPassStatus::Lose, "result");
    ASSERT_EQ(log().listQueueLog.size(), 3u);
    // Compared as text, not as parsed JSON, because the order of the members matters. The token
    // passed in must not appear; a fixed word takes its place.
    EXPECT_EQ(log().listQueueLog[0].jsonData,
              R"({"level":1,"productId":"pack_1","transactionId":"tx-9","purchaseToken":"purchaseToken",)"
              R"("currencyCode":"USD","price":1.99,"where":"shop"})");
    EXPECT_EQ(log().listQueueLog[1].jsonData,
              R"({"level":4,"mode":"endless","startTime":100,"endTime":160,"duration":60})");
    EXPECT_EQ(
        log().listQueueLog[2].jsonData,
        R"({"level":2,"mode":"normal","levelDifficulty":"Hard","duration":"0","passLevelStatus":"Lose",)"
        R"("where":"result"})");
    EXPECT_NE(log().listQueueLog[0].url.find("/logInApp?"), std::string::npos);
}

}  // namespace
