// Daily quests: stored progress and claims, milestone points, the daily reset, the five-day count
// (one per day however often the panel is shown) and the display order.

#include <gtest/gtest.h>

#include <vector>

#include "progression/QuestManager.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::DailyQuestData;
using Quelvane::DailyQuestType;
using Quelvane::QuestManager;
using zephra::sdk::RES_type;

// Runs the daily quest cycle on stored progress, shared by QuestManager's static calls and the
// fixture's quests component. AddDailyQuestProgress raises the number kept for a kind, a
// DailyQuestData compares it with its require, Claim turns a complete quest into milestone points,
// and OnCompleteDailyQuest counts the day once no quest is unfinished. ResetDailyAllQuestProgress
// then starts the next day. Tests that need known numbers replace the loaded table with entries
// built by Quest.
DailyQuestData Quest(DailyQuestType type, int require, int points = 2) {
    DailyQuestData q;
    q.questType = type;
    q.require = require;
    q.milestonePoint = points;
    q.description = "quest";
    q.giftData = {RES_type::GOLD, 50, "Gold"};
    return q;
}

class QuestDailyTest : public qvtest::QuestFixture {
protected:
    // A small table of two quests: kills (10) and levels (2).
    void UseSmallTable() {
        // Replaces the table loaded by the component. Both entries keep the default of 2 points.
        quests->dailyQuestData = {Quest(DailyQuestType::KILLENEMY, 10), Quest(DailyQuestType::PASSLEVEL, 2)};
    }
    // Adds the full requirement on top of whatever is stored, which is enough to complete each
    // quest from any starting progress.
    void CompleteAll() {
        for (const DailyQuestData& q : quests->dailyQuestData)
            QuestManager::AddDailyQuestProgress(q.questType, q.require);
    }
};

TEST_F(QuestDailyTest, AQuestWithoutARequirementIsCompleteFromTheStartOfTheDay) {
    // Progress starts at 0, which already meets a requirement of 0 but not one of 1.
    EXPECT_TRUE(Quest(DailyQuestType::LOGIN, 0).IsComplete());
    EXPECT_FALSE(Quest(DailyQuestType::LOGIN, 1).IsComplete());
}

TEST_F(QuestDailyTest, ProgressAddsUpUnderItsKeyAndTheNewDayClearsProgressAndClaim) {
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 3);
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 3);
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(store().GetInt("daily_quest_KILLENEMY", -1), 6);
    QuestManager::SetDailyClaimState(DailyQuestType::KILLENEMY);
    // The getter reads the other way round from the stored value: true means not yet claimed,
    // while the entry holds 1 once the claim is made.
    EXPECT_FALSE(QuestManager::GetDailyClaimState(DailyQuestType::KILLENEMY));
    EXPECT_EQ(store().GetInt("daily_quest_Claim_KILLENEMY", -1), 1);

    quests->ResetDailyAllQuestProgress();
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::KILLENEMY), 0);
    EXPECT_TRUE(QuestManager::GetDailyClaimState(DailyQuestType::KILLENEMY));
}

TEST_F(QuestDailyTest, ProgressNeverGoesBelowZero) {
    QuestManager::AddDailyQuestProgress(DailyQuestType::UPGRADE, 2);
    // 2 - 5 would be -3; the progress stops at 0.
    QuestManager::AddDailyQuestProgress(DailyQuestType::UPGRADE, -5);
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::UPGRADE), 0);
}

TEST_F(QuestDailyTest, AClaimAddsItsPointsOnceAndTheNewDayClearsThem) {
    UseSmallTable();
    const DailyQuestData& kills = quests->dailyQuestData[0];
    // With an argument dailyMilestone sets the points, without one it reads them. Starting from 3
    // shows that a claim adds to the total: 3 + 2 = 5.
    QuestManager::dailyMilestone(3);
    EXPECT_FALSE(kills.Claim()) << "an unfinished quest cannot be claimed";
    EXPECT_EQ(QuestManager::dailyMilestone(), 3);

    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 10);
    EXPECT_TRUE(kills.Claim());
    EXPECT_EQ(QuestManager::dailyMilestone(), 5);
    // IsClaim follows the same sense as GetDailyClaimState and is false once the quest has been
    // claimed.
    EXPECT_FALSE(kills.IsClaim());
    EXPECT_FALSE(kills.Claim()) << "a second claim the same day adds nothing";
    EXPECT_EQ(QuestManager::dailyMilestone(), 5);

    quests->ResetDailyAllQuestProgress();
    EXPECT_EQ(QuestManager::dailyMilestone(), 0);
}

TEST_F(QuestDailyTest, TheFiveDayCountRisesOncePerCompleteDayHoweverOftenThePanelIsShown) {
    UseSmallTable();
    quests->OnCompleteDailyQuest();
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 0) << "not every quest is complete";

    for (int day = 1; day <= 5; ++day) {
        CompleteAll();
        // Only the first of the three calls may raise the count. The reset at the end of the round
        // lets the next day count again but leaves the count itself alone.
        for (int shows = 0; shows < 3; ++shows) quests->OnCompleteDailyQuest();
        EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), day);
        EXPECT_EQ(QuestManager::canClaimDailyMilestone(), day == 5);
        quests->ResetDailyAllQuestProgress();
    }
    QuestManager::countDayCompleteDailyQuest(0);  // the five-day chest claimed
    EXPECT_FALSE(QuestManager::canClaimDailyMilestone());
}

// With no entries there is no unfinished quest, so the day counts as complete; the second call on
// the same day must leave the count at 1.
TEST_F(QuestDailyTest, AnEmptyQuestTableCountsEachDayOnce) {
    quests->dailyQuestData.clear();
    quests->OnCompleteDailyQuest();
    quests->OnCompleteDailyQuest();
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 1);
}

// By table index the expected order is 2, 1, 3, 0. The two unfinished quests, 1 and 3, show that
// entries in the same state keep their relative order.
TEST_F(QuestDailyTest, DisplayOrderIsClaimableThenUnfinishedThenClaimedEachInTableOrder) {
    quests->dailyQuestData = {Quest(DailyQuestType::LOGIN, 1), Quest(DailyQuestType::KILLENEMY, 10),
                              Quest(DailyQuestType::PASSLEVEL, 2), Quest(DailyQuestType::UPGRADE, 3)};
    // States in table order: claimed, unfinished, claimable, unfinished.
    QuestManager::AddDailyQuestProgress(DailyQuestType::LOGIN, 1);
    // The claim can succeed only because the progress of 1 was added first.
    ASSERT_TRUE(quests->dailyQuestData[0].Claim());
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 4);
    QuestManager::AddDailyQuestProgress(DailyQuestType::PASSLEVEL, 2);

    std::vector<DailyQuestType> order;
    for (const DailyQuestData& q : quests->GetDailySortData()) order.push_back(q.questType);
    EXPECT_EQ(order, (std::vector<DailyQuestType>{DailyQuestType::PASSLEVEL, DailyQuestType::KILLENEMY,
                                                  DailyQuestType::UPGRADE, DailyQuestType::LOGIN}));
    EXPECT_EQ(quests->dailyQuestData[0].questType, DailyQuestType::LOGIN)
        << "the table itself keeps its order";
}

TEST_F(QuestDailyTest, TheMilestoneChestOpensAtItsPointsOnceADayAndTheResetClearsItsClaim) {
    // Guards the index 0 used below.
    ASSERT_FALSE(quests->dailyMilestoneGift.empty());
    const int require = quests->dailyMilestoneGift[0].require;
    // One point short and then exactly enough, so the boundary itself has to open the chest.
    QuestManager::dailyMilestone(require - 1);
    EXPECT_FALSE(quests->CanClaimMilestone(0));
    QuestManager::dailyMilestone(require);
    EXPECT_TRUE(quests->CanClaimMilestone(0));
    QuestManager::SetDailyMilestoneClaimState(0);
    EXPECT_FALSE(quests->CanClaimMilestone(0));
    // An index equal to the size is one past the last chest and must be refused.
    EXPECT_FALSE(quests->CanClaimMilestone(static_cast<int>(quests->dailyMilestoneGift.size())));

    quests->ResetDailyAllQuestProgress();
    EXPECT_TRUE(QuestManager::GetDailyMilestoneClaimState(0));
    // The reset leaves a stored 0 and does not remove the entry, or the fallback of -1 would come
    // back.
    EXPECT_EQ(store().GetInt("daily_milestone_claim_0", -1), 0);
}

}  // namespace
