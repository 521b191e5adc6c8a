// Subscription records and their daily rewards: first handling, one reward per local day, the day
// numbers across local midnight, a year end and time zones, a clock turned back, expiry, and
// records that do not parse.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "tests/sdk/purchase/PurchaseFixture.h"

namespace {

using zephra::sdk::HandleSub;
using zephra::sdk::InappHelper;
using zephra::sdk::SubResultOb;

// Tests subscription rewards against a clock that the test sets by hand. A record is three
// preference entries per product: status (1 bought, 2 running, 0 ended), the count of rewards
// given, and a text with purchase, expiry and last reward in seconds. checkStartSub loads the
// records into the handler's list and checkHandSub gives what is due, so they run in that order.
// Each reward reaches the listener registered in SetUp, which keeps the day number and the count
// stored at that moment.
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;
constexpr int64_t kMinute = 60;

// UTC seconds of a local date and time in a zone `offsetMinutes` ahead of UTC.
int64_t localSeconds(int y, int m, int d, int64_t hh, int64_t mm, int64_t offsetMinutes) {
    // The offset is taken off the minutes: 00:30 at offset -300 becomes 330 minutes, which is
    // 05:30 UTC.
    return engine::days_from_civil(y, m, d) * kDay + hh * kHour + (mm - offsetMinutes) * kMinute;
}

class HandleSubTest : public qvtest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Two passes whose periods, 30 and 2 days, let one test run long and another reach the
        // end. The text must be written before build() loads it.
        writeOverride(R"({"default": {"sub": [
            {"id": "month", "pkg": "com.quelvane.app.month", "price": "$5", "period": 30},
            {"id": "duo", "pkg": "com.quelvane.app.duo", "price": "$1", "period": 2}],
            "consum": [{"id": "gems", "pkg": "com.quelvane.app.gems", "price": "$1"}]}})");
        // No store and no rewarder: records are written by the tests, and rewards are only
        // announced.
        build(false, true, false);
        listener = InappHelper::SubscribeSub([this](const std::string& id, int day) {
            // What the store holds when the reward is announced.
            announced.push_back({id, day, store().GetInt(id + "_countRcv", -1)});
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it is removed before anything is torn down.
        InappHelper::UnsubscribeSub(listener);
        PurchaseFixture::TearDown();
    }
    // The clock counts in milliseconds, the records in seconds.
    void setNow(int64_t seconds) { clock.set(seconds * 1000); }
    void writeRecord(const std::string& id, int status, int count, int64_t bought, int64_t expires,
                     int64_t last) {
        store().SetInt(id + "_status", status);
        store().SetInt(id + "_countRcv", count);
        // The order in the text is purchase, expiry, last reward.
        store().SetString(id + "_date", std::to_string(bought) + "," + std::to_string(expires) + "," +
                                            std::to_string(last));
    }
    // Rebuilds the list from the store and runs both reward steps, as a caller would each day.
    void handle() {
        handler->checkStartSub();
        handler->checkHandSub();
    }
    std::vector<int> daysOf(const std::string& id) const {
        std::vector<int> days;
        for (const auto& a : announced)
            if (a.id == id) days.push_back(a.day);
        return days;
    }

    struct Announced {
        std::string id;
        int day;
        int storedCount;
    };
    std::vector<Announced> announced;
    int listener = 0;
};

TEST_F(HandleSubTest, ABoughtRecordAnnouncesDayOneOnceThenOneRewardPerLocalDay) {
    const int64_t now = localSeconds(2026, 3, 10, 15, 0, 0);
    setNow(now);
    // Bought a day ago and not handled yet. The first handling still announces day 1 and moves the
    // status from 1 to 2.
    writeRecord("month", 1, 0, now - kDay, now + 29 * kDay, now - kDay);
    handle();
    ASSERT_EQ(daysOf("month"), (std::vector<int>{1}));
    EXPECT_EQ(announced[0].storedCount, 1) << "the record is saved before the reward is announced";
    EXPECT_EQ(store().GetInt("month_status", -1), 2);
    handle();
    setNow(now + 8 * kHour);  // 23:00, same day
    handle();
    EXPECT_EQ(daysOf("month"), (std::vector<int>{1}));
    setNow(now + 9 * kHour + 60);  // 00:01 the next day
    handle();
    handle();
    // Bought on 9 March and rewarded on the 11th, which is day 3, although it is only the second
    // reward.
    EXPECT_EQ(daysOf("month"), (std::vector<int>{1, 3})) << "day numbers count from the purchase";
    EXPECT_EQ(announced.back().storedCount, 2);
    EXPECT_EQ(store().GetInt("month_countRcv", -1), 2);
    EXPECT_FALSE(handler->isExpired("month"));
    EXPECT_TRUE(handler->hasSub("month"));
}

TEST_F(HandleSubTest, TheLastRewardEndsTheSubscriptionInTheSameStep) {
    const int64_t now = localSeconds(2026, 3, 10, 9, 0, 0);
    setNow(now);
    // Expiry is 30 days off, so what ends this pass is its period of 2 and not its date.
    writeRecord("duo", 1, 0, now, now + 30 * kDay, now);
    handle();
    setNow(now + kDay);
    handle();
    EXPECT_EQ(daysOf("duo"), (std::vector<int>{1, 2}));
    // The second reward fills the period, and the status is already 0 without another call.
    EXPECT_EQ(store().GetInt("duo_status", -1), 0);
    setNow(now + 2 * kDay);
    handle();
    EXPECT_EQ(daysOf("duo"), (std::vector<int>{1, 2}));
    EXPECT_FALSE(handler->hasSub("duo"));
    EXPECT_TRUE(handler->isExpired("duo"));
}

TEST_F(HandleSubTest, ExpiryStopsRewardsOnLoadAndBeforeEachReward) {
    const int64_t now = localSeconds(2026, 5, 1, 12, 0, 0);
    setNow(now);
    // Expired one second ago: loading alone must drop the pass and save status 0.
    writeRecord("month", 2, 4, now - 10 * kDay, now - 1, now - kDay);
    handle();
    EXPECT_EQ(store().GetInt("month_status", -1), 0) << "expired on load and saved";
    EXPECT_FALSE(handler->hasSub("month"));

    // The last reward was a day ago, so one would be due if the expiry did not stop it.
    writeRecord("month", 2, 4, now - 10 * kDay, now + 3600, now - kDay);
    handler->checkStartSub();
    ASSERT_TRUE(handler->hasSub("month"));
    // A time equal to the expiry already counts as expired.
    setNow(now + 3600);  // expiry reached after the list was built
    handler->checkHandSub();
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(store().GetInt("month_status", -1), 0);
    // A refused reward leaves the stored count alone.
    EXPECT_EQ(store().GetInt("month_countRcv", -1), 4);

    writeRecord("duo", 1, 0, now - kDay, now + 3600, now - kDay);  // bought, expired before first handled
    handler->checkStartSub();
    handler->checkHandSub();
    EXPECT_TRUE(announced.empty());
}

TEST_F(HandleSubTest, RecordsThatDoNotParseLoadAsInactiveAndWriteNothing) {
    const int64_t now = localSeconds(2026, 7, 4, 10, 0, 0);
    setNow(now);
    // A text with no comma logs "loadData 2". One that has commas but is not exactly three plain
    // decimal int64 values logs "loadData 1"; spaces, hex, an empty last piece and a number too
    // large all fail.
    const std::pair<const char*, const char*> texts[] = {
        {"abc", "loadData 2"},
        {"", "loadData 2"},
        {"12345,678", "loadData 1"},
        {"1,2,3,4", "loadData 1"},
        {"a,b,c", "loadData 1"},
        {"1767225600,x,1767225600", "loadData 1"},
        {" 1767225600,1799999999,1767225600", "loadData 1"},
        {"0x10,1799999999,1767225600", "loadData 1"},
        {"1767225600,99999999999999999999,1", "loadData 1"},
        {"1767225600,1799999999,", "loadData 1"},
    };
    for (const auto& [text, line] : texts) {
        // The stored status and count are not zero, so the zeros below must come from the failed
        // load.
        store().SetInt("month_status", 2);
        store().SetInt("month_countRcv", 3);
        store().SetString("month_date", text);
        // The record is loaded on its own here, so its fields can be read without the handler.
        SubResultOb r("month", nullptr, clock);
        engine::log::Capture log;
        r.loadData();
        EXPECT_EQ(r.statusSub, 0) << text;
        EXPECT_EQ(r.countRcv, 0) << text;
        // The three times fall back to the current time, which leaves no running period.
        EXPECT_EQ(r.purchaseDate, now) << text;
        EXPECT_EQ(r.purchaseExpire, now) << text;
        EXPECT_EQ(r.dayDailyRcv, now) << text;
        EXPECT_TRUE(log.contains(std::string("quillo: inapp HandleSub ") + line + " month")) << text;
        EXPECT_EQ(store().GetString("month_date", "?"), text) << "nothing written";
        EXPECT_EQ(store().GetInt("month_status", -1), 2) << text;
        handle();
        EXPECT_FALSE(handler->hasSub("month")) << text;
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(HandleSubTest, RecordsWithExtremeTimesLoadWithoutHarm) {
    // The offset of 840 minutes is 50400 seconds; added to the largest int64 it would not fit, so
    // local dates must be worked out without that overflow.
    clock.set_offset_minutes(840);
    const int64_t now = localSeconds(2026, 7, 4, 10, 0, 840);
    setNow(now);
    const std::string max = "9223372036854775807";
    const std::string min = "-9223372036854775808";
    writeRecord("month", 2, 1, 0, 0, 0);
    // Purchase, expiry and last reward all lie at the largest time: the pass is active but no new
    // day has come.
    store().SetString("month_date", max + "," + max + "," + max);
    handle();
    EXPECT_TRUE(handler->hasSub("month")) << "expiry far ahead";
    EXPECT_TRUE(announced.empty()) << "a last reward in the future gives nothing today";
    store().SetString("month_date", min + "," + max + "," + min);
    handle();
    // The purchase time is raised to day 0, so 4 July 2026, day 20638 since 1970, is announced as
    // 20639.
    ASSERT_EQ(daysOf("month"), (std::vector<int>{static_cast<int>(engine::days_from_civil(2026, 7, 4)) + 1}))
        << "a purchase before 1970 counts from 1970";
    store().SetString("month_date", min + "," + min + "," + min);
    handle();
    EXPECT_FALSE(handler->hasSub("month"));
}

// Purchase late in the evening, next reward just after local midnight: in zones ahead of UTC and
// behind it both moments can fall on one UTC day, and the day number must still move on.
TEST_F(HandleSubTest, LocalMidnightStartsTheNextDayInEveryTimeZone) {
    for (int offset : {0, 420, -300, 840, -660, 330}) {
        SCOPED_TRACE(offset);
        clock.set_offset_minutes(offset);
        // Rewards from the previous zone are dropped; writeRecord below replaces the stored
        // record.
        announced.clear();
        // At offset 420 this is 16:30 UTC, and 00:01 local is 17:01 UTC on the same UTC date, yet
        // it has to be day 2.
        const int64_t bought = localSeconds(2026, 6, 20, 23, 30, offset);
        setNow(bought);
        writeRecord("month", 1, 0, bought, bought + 30 * kDay, bought);
        handle();
        setNow(bought + 29 * kMinute);  // 23:59
        handle();
        EXPECT_EQ(daysOf("month"), (std::vector<int>{1}));
        setNow(bought + 31 * kMinute);  // 00:01 next local day
        handle();
        // At offset 420 the UTC date has changed by now but the local one has not, so no second
        // reward may come.
        setNow(bought + 31 * kMinute + 20 * kHour);  // 20:01 that day
        handle();
        setNow(bought + 31 * kMinute + 24 * kHour);  // 00:01 the day after
        handle();
        EXPECT_EQ(daysOf("month"), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(HandleSubTest, DayNumbersRunOnAcrossAYearEnd) {
    for (int year : {2026, 2028}) {  // a common year and a leap year
        SCOPED_TRACE(year);
        announced.clear();
        const int64_t bought = localSeconds(year, 12, 30, 18, 0, 0);
        setNow(bought);
        writeRecord("month", 1, 0, bought, bought + 30 * kDay, bought);
        handle();
        // The purchase is on 30 December, so the loop visits the 31st and 1 and 2 January. A
        // number taken from the day of the year would fall back at the second step.
        for (int i = 1; i <= 3; ++i) {
            setNow(bought + i * kDay);
            handle();
        }
        EXPECT_EQ(daysOf("month"), (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST_F(HandleSubTest, AClockTurnedBackGivesNothingUntilANewDayIsReallyReached) {
    const int64_t bought = localSeconds(2026, 9, 10, 12, 0, 0);
    setNow(bought);
    writeRecord("month", 1, 0, bought, bought + 30 * kDay, bought);
    handle();
    setNow(bought + kDay);
    handle();
    ASSERT_EQ(daysOf("month"), (std::vector<int>{1, 2}));
    // A time before the purchase must neither give a reward nor move the last reward date back;
    // otherwise the next step would reward day 2 again.
    setNow(bought - 3 * kDay);  // turned back before the purchase
    handle();
    setNow(bought + kDay + 3600);  // back to the day already rewarded
    handle();
    EXPECT_EQ(daysOf("month"), (std::vector<int>{1, 2}));
    // Two days after the purchase is a date later than the last reward, so day 3 follows.
    setNow(bought + 2 * kDay);
    handle();
    EXPECT_EQ(daysOf("month"), (std::vector<int>{1, 2, 3}));
}

TEST_F(HandleSubTest, IsRcvSubOfDayComparesLocalDates) {
    clock.set_offset_minutes(-300);
    // Half past midnight local time, so 31 minutes earlier is yesterday and 29 minutes earlier is
    // today.
    const int64_t now = localSeconds(2026, 1, 1, 0, 30, -300);
    setNow(now);
    const std::pair<int64_t, bool> cases[] = {
        {now - 31 * kMinute, true},
        {now - 29 * kMinute, false},
        {now + 10 * kDay, false},
        {now - 400 * kDay, true},
        {-5, true},
        {0, true},
    };
    // True means the given last reward lies on an earlier local date and another is due. A future
    // time gives false, and times at or before 1970 are accepted.
    for (const auto& [t, want] : cases) EXPECT_EQ(handler->isRcvSubOfDay(t), want) << t;
}

}  // namespace
