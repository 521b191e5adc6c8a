// The day counter: a new day begins when the UTC date differs from the last new day's, midnight
// UTC being the boundary in every time zone; a date never has a second new day however the clock
// moves, and a date that never had one gets it, even behind a date the clock once showed; the
// start-up check runs the daily reset.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "progression/DataManager.h"
#include "progression/GameManager.h"
#include "progression/QuestManager.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::DailyQuestType;
using Quelvane::DataManager;
using Quelvane::GameManager;
using Quelvane::QuestManager;

// One day in milliseconds: 24 * 60 * 60 * 1000.
constexpr int64_t kDay = 86400000;

// UTC milliseconds of a date and time.
int64_t Utc(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0) {
    // Whole days since 1 January 1970 plus the time of day: 2 January 1970 with the default hour
    // gives 86400000 + 43200000 = 129600000. The default is noon, so tests that leave the time out
    // stay well clear of midnight.
    return engine::days_from_civil(y, mo, d) * kDay + h * 3600000LL + mi * 60000LL + s * 1000LL + ms;
}

// Tests set the fake clock and then either ask DataManager directly, where IsNewDay only answers
// and SetNewDay records the day, or call StartGame, which goes through GameManager's start-up
// check and does both along with the daily reset. The preferences last through a test, so a second
// StartGame acts like a later launch on the same device.
class DailyLoginTest : public qvtest::QuestFixture {
protected:
    // Runs the start-up check the way a fresh start of the game does.
    void StartGame() {
        // The previous GameManager is removed first, so a restart runs the check from a new
        // component and not beside the old one. The step is what lets the new component start.
        if (starter) scene->Destroy(starter);
        starter = scene->CreateObject("GameManager");
        starter->AddComponent<GameManager>();
        step();
    }
    engine::GameObject* starter = nullptr;
};

struct NewDayCase {
    const char* name;
    std::optional<int64_t> last;  // the last new day; none: fresh installation
    int64_t now;
    int offsetMinutes;
    bool newDay;
};

// gtest finds this overload through the type's namespace and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const NewDayCase& c, std::ostream* os) {
    *os << c.name;
}

class NewDayRuleTest : public DailyLoginTest, public ::testing::WithParamInterface<NewDayCase> {};

TEST_P(NewDayRuleTest, TheUtcDateDecides) {
    const NewDayCase c = GetParam();
    // The earlier day is recorded by SetNewDay with the clock at that time, the way the game does
    // it. Without one the store stays empty, as on a fresh installation.
    if (c.last) {
        clock.set(*c.last);
        DataManager::SetNewDay();
    }
    clock.set(c.now);
    // The offset moves local time only. At +600 minutes, 01:00 and 20:00 UTC are 11:00 and 06:00
    // of the next local day; at -600 they are 15:00 of the day before and 10:00. The local date
    // changes in both cases while the UTC date does not, so a rule based on local dates would
    // fail.
    clock.set_offset_minutes(c.offsetMinutes);
    EXPECT_EQ(DataManager::IsNewDay(), c.newDay);
}

// The next-month and next-year rows catch a comparison of the day number alone, or of day and
// month without the year. The last function turns each case's name into part of the test name, so
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewDayRuleTest,
    ::testing::Values(
        NewDayCase{"FreshInstallation", std::nullopt, Utc(2026, 1, 1), 0, true},
        NewDayCase{"OneMillisecondOverMidnight", Utc(2026, 1, 1, 23, 59, 59, 999),
                   Utc(2026, 1, 2, 0, 0, 0, 0), 0, true},
        NewDayCase{"LastMillisecondOfTheSameDay", Utc(2026, 1, 1, 0, 0, 0, 0),
                   Utc(2026, 1, 1, 23, 59, 59, 999), 0, false},
        NewDayCase{"SameUtcDateEastOfGreenwich", Utc(2026, 1, 1, 1), Utc(2026, 1, 1, 20), 600, false},
        NewDayCase{"SameUtcDateWestOfGreenwich", Utc(2026, 1, 1, 1), Utc(2026, 1, 1, 20), -600, false},
        NewDayCase{"SameDayOfMonthNextMonth", Utc(2024, 3, 5), Utc(2024, 4, 5), 0, true},
        NewDayCase{"SameDateNextYear", Utc(2024, 3, 5), Utc(2025, 3, 5), 0, true},
        NewDayCase{"ClockTurnedBackOneDay", Utc(2026, 1, 10), Utc(2026, 1, 9), 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyLoginTest, AFreshInstallationStartsItsFirstDayOnce) {
    clock.set(Utc(2026, 2, 14, 9, 30));
    EXPECT_TRUE(DataManager::IsNewDay());
    DataManager::SetNewDay();
    EXPECT_EQ(store().GetInt("total_day_login", 0), 1);
    // The full time is stored as decimal text in milliseconds, not just the date.
    EXPECT_EQ(store().GetString("last_day_login", ""), std::to_string(Utc(2026, 2, 14, 9, 30)));
    EXPECT_FALSE(DataManager::IsNewDay());
}

TEST_F(DailyLoginTest, EachOfSeveralDaysStartsExactlyOneNewDay) {
    clock.set(Utc(2026, 3, 1, 8));
    for (int day = 0; day < 5; ++day) {
        EXPECT_TRUE(DataManager::IsNewDay()) << "day " << day;
        DataManager::SetNewDay();
        // From 08:00, 10 hours lead to 18:00 on the same date and 14 more to 08:00 on the next, so
        // each round covers exactly one day.
        clock.advance_hours(10);  // later the same day
        EXPECT_FALSE(DataManager::IsNewDay()) << "day " << day;
        clock.advance_hours(14);
    }
    EXPECT_EQ(DataManager::totalDayLogin(), 5);
}

TEST_F(DailyLoginTest, ATurnedBackClockNeverStartsASecondNewDayForADateThatHadOne) {
    clock.set(Utc(2026, 5, 10, 12));
    ASSERT_TRUE(DataManager::IsNewDay());
    DataManager::SetNewDay();

    clock.set(Utc(2026, 5, 9, 12));  // turned back one day
    // The clock now shows a date before the last new day, but one that never had its own, so it
    // counts.
    ASSERT_TRUE(DataManager::IsNewDay());
    DataManager::SetNewDay();
    EXPECT_FALSE(DataManager::IsNewDay());

    clock.set(Utc(2026, 5, 10, 15));  // forward again to the day that already had its new day
    // The last new day is now the 9th, yet the 10th is still known to have had one. Remembering
    // only the last day would fail here.
    EXPECT_FALSE(DataManager::IsNewDay());
    clock.set(Utc(2026, 5, 9, 18));  // and back again
    EXPECT_FALSE(DataManager::IsNewDay());
    clock.set(Utc(2026, 5, 7, 18));  // further back, to a date that never had a new day
    EXPECT_TRUE(DataManager::IsNewDay());
    DataManager::SetNewDay();
    clock.set(Utc(2026, 5, 10, 1));
    EXPECT_FALSE(DataManager::IsNewDay());
    clock.set(Utc(2026, 5, 7, 23));
    // Adding the 7th keeps the later dates on record, and the 7th itself is used up as well.
    EXPECT_FALSE(DataManager::IsNewDay());

    // One millisecond into the 11th.
    clock.set(Utc(2026, 5, 11, 0, 0, 0, 1));  // the next real day
    EXPECT_TRUE(DataManager::IsNewDay());
    DataManager::SetNewDay();
    // The 10th, 9th, 7th and 11th, one each.
    EXPECT_EQ(DataManager::totalDayLogin(), 4);
}

TEST_F(DailyLoginTest, AClockRunFiveDaysAheadThenCorrectedStillGivesEveryRealDayItsNewDay) {
    const int64_t first = Utc(2026, 9, 1, 10);
    struct Start {
        int64_t at;
        int loginDays;
    };
    // Starting on 1 September, the clock jumps to the 6th, returns to the 2nd and goes on day by
    // day. When the 6th really comes it already had its new day, so the count stays at 6; the 7th
    // makes it 7.
    const Start starts[] = {
        {first, 1},
        {first + 5 * kDay, 2},  // the clock runs five days ahead
        {first + 1 * kDay, 3},  // corrected
        {first + 2 * kDay, 4},
        {first + 3 * kDay, 5},
        {first + 4 * kDay, 6},
        {first + 5 * kDay + 3600000, 6},  // the date the wrong clock already had
        {first + 6 * kDay, 7},
    };
    for (const Start& s : starts) {
        clock.set(s.at);
        StartGame();
        EXPECT_EQ(DataManager::totalDayLogin(), s.loginDays) << DataManager::MillisecondToDateTime(s.at).day;
        // This holds in the row without a new day too: the count of 1 from the start before is
        // neither reset nor raised.
        EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::LOGIN), 1)
            << "each new day resets the quests and counts its login once";
    }
}

// What a store holds when it has the last new day, perhaps the latest one, but no record of single
// dates.
struct StoredLayoutCase {
    const char* name;
    std::optional<int64_t> last;    // "last_day_login" of an older version
    std::optional<int64_t> latest;  // "latest_day_login" of an older version
    int64_t now;
    bool newDay;
};

void PrintTo(const StoredLayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredLayoutTest : public DailyLoginTest, public ::testing::WithParamInterface<StoredLayoutCase> {};

TEST_P(StoredLayoutTest, AStoreWithoutTheRecordOfDatesKeepsItsDays) {
    const StoredLayoutCase c = GetParam();
    // Written through the plain setter, because SetNewDay would also write the record of dates
    // that these cases must do without.
    if (c.last) DataManager::lastDayLogin(*c.last);
    if (c.latest) store().SetString("latest_day_login", std::to_string(*c.latest));
    clock.set(c.now);
    EXPECT_EQ(DataManager::IsNewDay(), c.newDay);
    if (c.newDay) {
        DataManager::SetNewDay();
        // Once the day is set, the date counts as had, whatever the old values were.
        EXPECT_FALSE(DataManager::IsNewDay());
    }
}

// Without the record, dates up to the last new day count as had, and so does the latest one; the
// dates between them are free. With the last on the 2nd and the latest on the 7th, the 3rd is new,
// the 7th is not and the 8th is. This keeps the days of a clock that once ran ahead.
INSTANTIATE_TEST_SUITE_P(Cases, StoredLayoutTest,
                         ::testing::Values(StoredLayoutCase{"NextDayAfterTheLastOnly", Utc(2026, 3, 1),
                                                            std::nullopt, Utc(2026, 3, 2), true},
                                           StoredLayoutCase{"SameDayAsTheLastOnly", Utc(2026, 3, 1, 8),
                                                            std::nullopt, Utc(2026, 3, 1, 20), false},
                                           StoredLayoutCase{"BeforeTheLastCountsAsHad", Utc(2026, 3, 10),
                                                            Utc(2026, 3, 10), Utc(2026, 3, 4), false},
                                           StoredLayoutCase{"BetweenTheLastAndAnAheadLatest", Utc(2026, 3, 2),
                                                            Utc(2026, 3, 7), Utc(2026, 3, 3), true},
                                           StoredLayoutCase{"OnTheAheadLatest", Utc(2026, 3, 2),
                                                            Utc(2026, 3, 7), Utc(2026, 3, 7, 18), false},
                                           StoredLayoutCase{"AfterTheAheadLatest", Utc(2026, 3, 2),
                                                            Utc(2026, 3, 7), Utc(2026, 3, 8), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyLoginTest, AnUnreadableRecordOfDatesIsLoggedAndRebuiltFromTheLastAndLatestNewDays) {
    // Leaves the 2nd as the last new day and the 6th as the latest, with the 3rd to the 5th still
    // free between them.
    for (int64_t at : {Utc(2026, 4, 1), Utc(2026, 4, 6), Utc(2026, 4, 2)}) {  // ahead, then corrected
        clock.set(at);
        ASSERT_TRUE(DataManager::IsNewDay());
        DataManager::SetNewDay();
    }
    store().SetString("day_login_granted", "20545:oops");
    clock.set(Utc(2026, 4, 3));
    {
        // Captures the log of this one call, so the message must come from reading the damaged
        // record.
        engine::log::Capture log;
        EXPECT_TRUE(DataManager::IsNewDay()) << "after the last new day and before the latest";
        EXPECT_TRUE(log.contains("day_login_granted"));
    }
    DataManager::SetNewDay();
    EXPECT_TRUE(DataManager::grantedDays().Contains(engine::days_from_civil(2026, 4, 3)))
        << "the record is written anew";
    // The 6th is known from the latest day, the 1st because it lies before the last one, and the
    // 3rd was just added.
    for (int64_t had : {Utc(2026, 4, 6, 20), Utc(2026, 4, 1, 20), Utc(2026, 4, 3, 20)}) {
        clock.set(had);
        EXPECT_FALSE(DataManager::IsNewDay()) << DataManager::MillisecondToDateTime(had).day;
    }
    clock.set(Utc(2026, 4, 4));
    // The rebuilt record does not fill the whole span up to the latest day; the 4th is still free.
    EXPECT_TRUE(DataManager::IsNewDay());
}

TEST_F(DailyLoginTest, MillisecondsBecomeTheUtcDateAndTime) {
    struct Case {
        int64_t ms;
        Quelvane::UtcDateTime expected;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0, 0}},
        {Utc(2024, 2, 29, 23, 59, 59, 999),
         {2024, 2, 29, 23, 59, 59, 999, engine::days_from_civil(2024, 2, 29)}},
        {-1, {1969, 12, 31, 23, 59, 59, 999, -1}},
    };
    // The last field counts days since 1 January 1970. The time -1 ms checks rounding down: it is
    // the last millisecond of 31 December 1969, day -1, where division that cuts toward zero would
    // give day 0.
    for (const Case& c : cases) EXPECT_EQ(DataManager::MillisecondToDateTime(c.ms), c.expected) << c.ms;
}

TEST_F(DailyLoginTest, StartUpOnANewDayResetsTheDailyQuestsAndCountsTheLogin) {
    clock.set(Utc(2026, 7, 1, 20));
    // Counts as the first login day, which makes the total 2 after the start below.
    DataManager::SetNewDay();
    // Each daily value gets something to reset, along with one that must survive: the count of
    // completed days.
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 40);
    QuestManager::SetDailyClaimState(DailyQuestType::KILLENEMY);
    QuestManager::dailyMilestone(60);
    QuestManager::SetDailyMilestoneClaimState(0);
    QuestManager::countDayCompleteDailyQuest(3);

    // Just over four hours after the last new day; the change of date decides, not the time gone
    // by.
    clock.set(Utc(2026, 7, 2, 0, 0, 5));  // over midnight
    StartGame();

    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::KILLENEMY), 0);
    // True means open to claim again: the claims recorded above are gone.
    EXPECT_TRUE(QuestManager::GetDailyClaimState(DailyQuestType::KILLENEMY));
    EXPECT_EQ(QuestManager::dailyMilestone(), 0);
    EXPECT_TRUE(QuestManager::GetDailyMilestoneClaimState(0));
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 3) << "the five-day count is not daily";
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::LOGIN), 1);
    EXPECT_EQ(DataManager::totalDayLogin(), 2);
}

TEST_F(DailyLoginTest, StartUpOnTheSameDayChangesNothing) {
    clock.set(Utc(2026, 7, 1, 8));
    StartGame();
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 40);
    clock.advance_hours(3);
    StartGame();
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::KILLENEMY), 40);
    // The second start must not count another login, and the 40 kills show that it did not reset
    // the quests either.
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::LOGIN), 1);
    EXPECT_EQ(DataManager::totalDayLogin(), 1);
}

// Built on the plain progression fixture instead of the quest fixture, so the scene has no
// QuestManager.
class DailyLoginWithoutQuestsTest : public qvtest::ProgressionFixture {};

TEST_F(DailyLoginWithoutQuestsTest, WithoutAQuestManagerTheNewDayIsKeptForTheNextStart) {
    clock.set(Utc(2026, 8, 1));
    engine::log::Capture log;
    scene->CreateObject("GameManager")->AddComponent<GameManager>();
    step();
    EXPECT_TRUE(log.contains("no QuestManager"));
    // The reset could not run, so the day is not marked as begun: the next start finds it still
    // new, and the login total stays at 0.
    EXPECT_TRUE(DataManager::IsNewDay());
    EXPECT_EQ(DataManager::totalDayLogin(), 0);
}

}  // namespace
