// The backend event log as far as this build goes: event addresses, the resource event's body, the
// send flag, and the offline queue with its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/device/DataFolder.h"
#include "engine/device/DeviceInfo.h"
#include "engine/json/Json.h"
#include "sdk/platform/LogEventApi.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using Myapi::LogEventApi;
using Myapi::MyEventLog;

// Each test raises events on the one LogEventApi instance and then looks at the same event from
// several sides: the address from getbaseParam, the in-memory listQueueLog and the lines of the
// queue file. Settings enter through the fixture's store and time through its clock, so the
// expected strings can be spelled out in full. A test that writes the queue file by hand has to
// call ResetForTests before the next Instance(), because the queue is read from the file when the
// instance is made anew.
class LogEventApiTest : public qvtest::ProgressionFixture {
protected:
    std::filesystem::path queueFile() const { return engine::data_folder() / LogEventApi::kQueueFile; }
    // A missing file gives an empty list, because getline fails at once on a stream that did not
    // open.
    std::vector<std::string> queueLines() const {
        std::ifstream in(queueFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Addresses carry whole seconds while logId carries milliseconds. The integer division drops
    // the rest, so 1767225600999 becomes "1767225600".
    std::string createTime() const { return std::to_string(clock.now_utc_ms() / 1000); }
    // The amounts agree with each other: 3 before plus 12 gives 15 after. The body expected in the
    // queue test repeats these values, so the two must change together.
    void logGold(std::string_view des = "add_coin_complete") {
        LogEventApi::Instance().logResource(1, "source", "gold", 1, "gold", 12, 3, 15, des);
    }
};

TEST_F(LogEventApiTest, AddressUsesTheStoredBaseAndDeviceValues) {
    store().SetString("mem_url_log", "https://log.test/api");
    store().SetString("mem_countryCode", "vn");
    store().SetString("key_ads_identify", "5f2c-aa");
    EXPECT_EQ(
        LogEventApi::Instance().getbaseParam(MyEventLog::logResource),
        "https://log.test/api/logResource?gameid=0&deviceid=5f2c-aa&version=3&platform=ANDROID&country=vn"
        "&createTime=" +
            createTime());
}

TEST_F(LogEventApiTest, AddressFallsBackToTheDefaultBaseAndTheDeviceIdWithoutAUsableAdvertisingId) {
    const std::string expected = std::string(LogEventApi::kDefaultLogUrl) + "/login?gameid=0&deviceid=" +
                                 scene->system<engine::DeviceInfo>().device_id() +
                                 "&version=3&platform=ANDROID&country=&createTime=" + createTime();
    // Each round overwrites the key, and each must give the same address with the device id in
    // place of the stored value.
    for (const char* ads_id : {"", "ab", "00000000-0000-0000-0000-000000000000"}) {
        store().SetString("key_ads_identify", ads_id);
        EXPECT_EQ(LogEventApi::Instance().getbaseParam(MyEventLog::login), expected) << ads_id;
    }
}

TEST_F(LogEventApiTest, ANewEventIsQueuedUndeliveredInMemoryAndInTheFile) {
    logGold();
    const auto& queue = LogEventApi::Instance().listQueueLog;
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].tryCount, 0);
    // The equality needs the fixture's clock to stand still between the event and this line.
    EXPECT_EQ(queue[0].logId, clock.now_utc_ms());
    EXPECT_EQ(queue[0].url, LogEventApi::Instance().getbaseParam(MyEventLog::logResource));
    EXPECT_EQ(
        queue[0].jsonData,
        "{\"level\":1,\"flowType\":\"source\",\"itemType\":\"gold\",\"itemId\":1,\"currency\":\"gold\","
        "\"amount\":12,\"valueBefore\":3,\"valueAfter\":15,\"dictionaryDetail\":\"add_coin_complete\"}");
    // A queue line is id, try count, address and body joined by ";s;", in the order the loading
    // test below also writes them.
    EXPECT_EQ(queueLines(), std::vector<std::string>{std::to_string(queue[0].logId) + ";s;0;s;" +
                                                     queue[0].url + ";s;" + queue[0].jsonData});
}

TEST_F(LogEventApiTest, TheSendFlagDropsNewEventsUnlessItIsOne) {
    // The values 2 and -1 show that the flag is compared with exactly 1 and is not treated as
    // "anything but zero".
    for (int flag : {0, 2, -1}) {
        store().SetInt("mem_flag_log", flag);
        logGold();
        EXPECT_TRUE(LogEventApi::Instance().listQueueLog.empty()) << flag;
    }
    // A dropped event must not create the file either, so this comes before the flag is set to 1.
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
    store().SetInt("mem_flag_log", 1);
    logGold();
    EXPECT_EQ(LogEventApi::Instance().listQueueLog.size(), 1u);
}

TEST_F(LogEventApiTest, AReasonTextCannotBreakTheDocumentOrTheQueueLine) {
    // The quote and backslash could break the JSON body, the line feed could split the queue line,
    // and ";s;" is the separator between its pieces.
    const std::string des = "say \"hi\"\\\nnext;s;line";
    logGold(des);
    const auto& queue = LogEventApi::Instance().listQueueLog;
    ASSERT_EQ(queue.size(), 1u);
    const auto parsed = engine::parse_json(queue[0].jsonData, "event");
    ASSERT_TRUE(parsed.has_value()) << queue[0].jsonData;
    EXPECT_EQ(parsed->value("dictionaryDetail", ""), des);
    EXPECT_EQ(queueLines().size(), 1u);
}

TEST_F(LogEventApiTest, LoadingTheQueueKeepsRecentOrRarelyTriedEntries) {
    // Read once, so that the entry aged exactly three days sits on the boundary and not a moment
    // past it.
    const int64_t now = clock.now_utc_ms();
    const int64_t day = 86400000;
    {
        // The inner block closes the stream, which flushes the rows to disk before the queue is
        // loaded.
        std::ofstream out(queueFile());
        out << (now - 2 * day) << ";s;4;s;u1;s;j1\n"   // tried 4 times, 2 days old: kept
            << (now - 4 * day) << ";s;4;s;u2;s;j2\n"   // tried 4 times, 4 days old: dropped
            << (now - 10 * day) << ";s;3;s;u3;s;j3\n"  // tried 3 times: kept whatever its age
            << "abc;s;0;s;u4;s;j4\n"                   // not a number
            << now << ";s;x;s;u5;s;j5\n"               // try count not a number
            << now << ";s;0;s;u6\n"                    // three pieces
            << now << ";s;0;s;u7;s;j7;s;extra\n"       // five pieces
            << (now - 3 * day) << ";s;9;s;u8;s;j8\n";  // exactly 3 days: kept
    }
    LogEventApi::ResetForTests();
    const auto& queue = LogEventApi::Instance().listQueueLog;
    std::vector<std::string> urls;
    urls.reserve(queue.size());
    for (const auto& e : queue) urls.push_back(e.url);
    // An entry survives with at most three tries or an age of at most three days: u3 passes on its
    // tries, u1 and u8 on their age, and u2 fails both. Survivors keep the file's order.
    EXPECT_EQ(urls, (std::vector<std::string>{"u1", "u3", "u8"}));
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].tryCount, 4);
    EXPECT_EQ(queue[0].jsonData, "j1");
    EXPECT_EQ(queueLines().size(), 8u) << "loading does not rewrite the file";

    logGold();
    // The reference still names the live queue, so the new event shows without fetching it again:
    // 3 loaded plus 1 makes 4.
    EXPECT_EQ(queue.size(), 4u) << "new events go to the end";
}

}  // namespace
