// The events of play that advance the daily quests and achievements: each operation advances the
// kinds it names, a daily quest stops at its requirement, every kill reaches the file at once, and
// kinds missing from the tables are left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "progression/QuestManager.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::AchievementDataGroup;
using Quelvane::AchievementType;
using Quelvane::DailyQuestData;
using Quelvane::DailyQuestType;
using Quelvane::QuestManager;

// Raises events through QuestManager's On... methods and reads the effect back from its tables.
// Daily and Achievement find an entry by kind, and the progress it reports lives in the
// preferences store. The parameterized test covers one event per row, and the tests after it cover
// limits, saving to the file, absent kinds and a full day. They start from the loaded tables, so
// requirements are read from the entries and not written as numbers.
class QuestWiringTest : public qvtest::QuestFixture {
protected:
    // Returns a reference into the table, so it must not be kept once the table is changed. For an
    // unknown kind it records a failure and hands back the first entry to let the test finish,
    // which needs a table that is not empty.
    const DailyQuestData& Daily(DailyQuestType type) {
        for (const auto& q : quests->dailyQuestData) {
            if (q.questType == type) return q;
        }
        ADD_FAILURE() << "no daily quest of kind " << static_cast<int>(type);
        return quests->dailyQuestData.front();
    }
    int Achievement(AchievementType type) {
        for (const auto& g : quests->achievementDataGroup) {
            if (g.type == type) return g.process();
        }
        ADD_FAILURE() << "no achievement of kind " << static_cast<int>(type);
        // No test expects a negative count, so -1 cannot pass for a real result.
        return -1;
    }
};

struct WiringCase {
    const char* name;
    std::function<void(QuestManager&)> event;
    // Left empty when the row makes no statement about daily quests; the number after it is then
    // not looked at. The achievement pair works the same way.
    std::optional<DailyQuestType> daily;
    int dailyProgress;
    std::optional<AchievementType> achievement;
    int achievementProgress;
};

// GoogleTest finds this by its name and argument type and uses it to show a failing row by name,
// as the struct has no output operator.
void PrintTo(const WiringCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture is not a parameterized one, so the parameter interface is added next to it.
class QuestWiringCaseTest : public QuestWiringTest, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(QuestWiringCaseTest, TheEventAdvancesTheKindsItNames) {
    const WiringCase& c = GetParam();
    // Each row runs in its own fixture, so the expected progress counts from zero.
    c.event(*quests);
    if (c.daily) {
        EXPECT_EQ(Daily(*c.daily).Progress(), c.dailyProgress);
    }
    if (c.achievement) {
        EXPECT_EQ(Achievement(*c.achievement), c.achievementProgress);
    }
}

// The health rows fix the boundary: 0.75 counts and 0.7499 does not. A NaN must not count either,
// as every ordering comparison with it is false. Passing a level counts even at 0.2 health.
INSTANTIATE_TEST_SUITE_P(
    Events, QuestWiringCaseTest,
    ::testing::Values(
        WiringCase{"Login", [](QuestManager& q) { q.OnLogin(); }, DailyQuestType::LOGIN, 1,
                   AchievementType::LOGIN, 1},
        WiringCase{"Kills",
                   [](QuestManager& q) {
                       for (int i = 0; i < 3; ++i) q.OnKill();
                   },
                   DailyQuestType::KILLENEMY, 3, AchievementType::KILLENEMY, 3},
        WiringCase{"KillsThenALevelPassed",
                   [](QuestManager& q) {
                       // Passing the level must not add to the kills or clear them. The row needs
                       // a daily requirement of at least 15, because progress stops there.
                       for (int i = 0; i < 15; ++i) q.OnKill();
                       q.OnLevelPassed(0.1f);
                   },
                   DailyQuestType::KILLENEMY, 15, AchievementType::KILLENEMY, 15},
        WiringCase{"LevelPassed", [](QuestManager& q) { q.OnLevelPassed(0.2f); }, DailyQuestType::PASSLEVEL,
                   1, std::nullopt, 0},
        WiringCase{"LevelPassedHealthy", [](QuestManager& q) { q.OnLevelPassed(0.75f); },
                   DailyQuestType::COMPLETE75HP, 1, std::nullopt, 0},
        WiringCase{"LevelPassedJustBelowHealthy", [](QuestManager& q) { q.OnLevelPassed(0.7499f); },
                   DailyQuestType::COMPLETE75HP, 0, std::nullopt, 0},
        WiringCase{"LevelPassedWithNoHealthReading",
                   [](QuestManager& q) { q.OnLevelPassed(std::numeric_limits<float>::quiet_NaN()); },
                   DailyQuestType::COMPLETE75HP, 0, std::nullopt, 0},
        WiringCase{"UpgradeBought", [](QuestManager& q) { q.OnUpgradeBought(); }, DailyQuestType::UPGRADE, 1,
                   AchievementType::UPGRADE1TANK, 1},
        WiringCase{"AdWatched", [](QuestManager& q) { q.OnAdWatched(); }, DailyQuestType::WATCH3ADS, 1,
                   std::nullopt, 0},
        WiringCase{"GoldSpent",
                   [](QuestManager& q) {
                       q.OnGoldSpent(250);
                       // A negative amount is ignored: the total stays 250 and becomes neither 210
                       // nor 290.
                       q.OnGoldSpent(-40);
                   },
                   std::nullopt, 0, AchievementType::SPENDGOLD, 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestWiringTest, ADailyQuestStopsAtItsRequirementWhileItsAchievementKeepsCounting) {
    const int require = Daily(DailyQuestType::KILLENEMY).require;
    // With a requirement of 20, for example, this makes 70 kills: the daily quest stays at 20 and
    // the achievement reaches 70.
    for (int i = 0; i < require + 50; ++i) quests->OnKill();
    EXPECT_EQ(Daily(DailyQuestType::KILLENEMY).Progress(), require);
    EXPECT_EQ(Achievement(AchievementType::KILLENEMY), require + 50);
}

TEST_F(QuestWiringTest, EachKillReachesTheFileAtOnceSoAKilledProcessLosesNone) {
    for (int kills = 1; kills <= 3; ++kills) {
        quests->OnKill();
        // What a fresh process would read from the file now, with this one still running.
        std::unique_ptr<engine::PreferencesStore> reader = engine::PreferencesStore::open(dir.path());
        // The values below prove something only if this second store is really backed by the file.
        ASSERT_TRUE(reader && reader->persistent());
        EXPECT_EQ(reader->GetInt("daily_quest_KILLENEMY", 0), kills);
        EXPECT_EQ(reader->GetInt("process_achievementKILLENEMY", 0), kills);
    }
}

TEST_F(QuestWiringTest, ClaimingADailyQuestCountsTowardTheDailyQuestAchievement) {
    quests->OnLogin();
    // Works only if a single login meets the quest's requirement. The claim itself advances the
    // achievement, with no separate event call.
    ASSERT_TRUE(Daily(DailyQuestType::LOGIN).Claim());
    EXPECT_EQ(Achievement(AchievementType::DAILIQUEST), 1);
}

TEST_F(QuestWiringTest, KindsMissingFromTheTablesAreNotWritten) {
    quests->dailyQuestData.clear();
    quests->achievementDataGroup.clear();
    // Taken after the tables are cleared and before the events, so entries stored earlier do not
    // disturb the comparison.
    const size_t before = store().size();
    quests->OnAdWatched();
    quests->OnUpgradeBought();
    quests->OnGoldSpent(100);
    EXPECT_EQ(store().size(), before);
}

TEST_F(QuestWiringTest, AFinishedAchievementStopsCounting) {
    const AchievementDataGroup* login = nullptr;
    for (const auto& g : quests->achievementDataGroup) {
        if (g.type == AchievementType::LOGIN) login = &g;
    }
    ASSERT_NE(login, nullptr);
    // Tier indexes run from 0, so the number of tiers is one past the last and marks the
    // achievement as finished.
    login->idxAchievement(static_cast<int>(login->achievementData.size()));
    quests->OnLogin();
    // Still 0 after the login, because a finished achievement has no tier left to count toward.
    EXPECT_EQ(login->process(), 0);
}

TEST_F(QuestWiringTest, ADayOfPlayCompletesEveryShippedDailyQuest) {
    quests->OnLogin();
    for (int i = 0; i < Daily(DailyQuestType::KILLENEMY).require; ++i) quests->OnKill();
    for (int i = 0;
         i < std::max(Daily(DailyQuestType::PASSLEVEL).require, Daily(DailyQuestType::COMPLETE75HP).require);
         ++i) {
        quests->OnLevelPassed(0.9f);
    }
    for (int i = 0; i < Daily(DailyQuestType::UPGRADE).require; ++i) quests->OnUpgradeBought();
    for (int i = 0; i < Daily(DailyQuestType::WATCH3ADS).require; ++i) quests->OnAdWatched();
    for (const DailyQuestData& q : quests->dailyQuestData) {
        EXPECT_TRUE(q.IsComplete()) << *Quelvane::DailyQuestTypeName(q.questType);
    }
    // The day counts only if no quest is unfinished, so this confirms the loop above through the
    // manager's own check.
    quests->OnCompleteDailyQuest();
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 1);
}

}  // namespace
